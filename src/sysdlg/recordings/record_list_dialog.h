#pragma once

#include <QDialog>

#include <functional>
#include <vector>

#include "net/search_list_reply.h"

class QCheckBox;
class QTreeWidget;

namespace tavix::sysdlg {

// The record list: one row per downloaded recording, filtered by event class. Picking a row
// fills the pending backup request, asks for the Network Backup page and closes with 0.
class CRecordListDlg : public QDialog {
 public:
  CRecordListDlg(QWidget* parent, const std::vector<tavix::net::SearchListRecord>& records, const QString& caption,
                 BYTE hddIndex, BYTE listType, std::function<void()> showBackupPage);

  void FillList();

 private:
  void OnFilter(bool tavix::net::RecordFilters::*member);
  void Pick(bool fromButton);
  void AddRow(std::size_t index, int number);

  const std::vector<tavix::net::SearchListRecord>& records_;
  BYTE hddIndex_;
  std::function<void()> showBackupPage_;
  tavix::net::RecordFilters filters_;
  QTreeWidget* list_;
  QCheckBox* alarm_;
  QCheckBox* manual_;
  QCheckBox* motion_;
  QCheckBox* system_;
};

}  // namespace tavix::sysdlg
