#pragma once

#include <string>

#include "sysdlg/sheet/page_contract.h"

class QPlainTextEdit;
class QTreeWidget;

namespace tavix::sysdlg {

// The Alarm List page: the alarm recordings this program registered in AlarmData.dat, to play with
// the companion player or to delete from the list (the recordings themselves stay).
class AlarmDataPage : public ConfigPage {
 public:
  AlarmDataPage(PageRecord& record, const PageContext& context, QWidget* parent);

  void load() override { LoadAlarmList(); }
  void save() override {}

 private:
  void LoadAlarmList(int selectRow = 0);
  void OnClickAlarmList();
  void OnDblclkAlarmList();
  void OnPlay();
  void OnDelete();
  void OnClearAll();
  // Rewrites the list without the marked records and tells the user when that was not done (in
  // trace.log also when the program's close ended its wait). False when the page may not go on.
  bool SaveDeleted();
  void PlayRecordFile(const std::string& path);
  int selectedRow() const;
  void showPath(const std::string& text);

  const PageContext& context_;
  QTreeWidget* list_;
  QPlainTextEdit* path_;
  // The path the read-only box shows, with its own bytes: PLAY plays this, never the box's text.
  std::string shownPath_;
};

}  // namespace tavix::sysdlg
