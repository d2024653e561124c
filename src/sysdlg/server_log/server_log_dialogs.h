#pragma once

#include <QDialog>

#include <cstdint>
#include <span>
#include <vector>

#include "net/server_log_records.h"
#include "sysdlg/server_log/server_log_rows.h"

class QCheckBox;
class QHBoxLayout;
class QTreeWidget;

namespace tavix::sysdlg {

class SheetDevice;

// What a log dialog is made of: its filter boxes, first mask, row rule and columns.
struct LogDialogKind {
  const char* objectName;
  std::span<const LogFilter> filters;
  std::uint32_t mask;
  std::vector<LogRow> (*rows)(const std::vector<tavix::net::ServerLogRecord>&, std::uint32_t);
  bool channelColumn;
  int filterColumns;
};

// The downloaded log as a list, with a box per kind of event to hide or show it. Sends nothing.
class ServerLogListView : public QDialog {
 public:
  ServerLogListView(const LogDialogKind& kind, std::vector<tavix::net::ServerLogRecord> records, QWidget* parent);

  std::uint32_t mask() const { return mask_; }
  QTreeWidget* list() const { return list_; }

 protected:
  // The row under the list where the dialog's buttons go.
  QHBoxLayout* buttonRow() const { return buttons_; }

 private:
  void FillEventList();

  const LogDialogKind& kind_;
  std::vector<tavix::net::ServerLogRecord> records_;
  std::uint32_t mask_;
  QTreeWidget* list_;
  QHBoxLayout* buttons_;
};

// The recorders' log: "CH" column, "OK".
class CDvrServerLogDlg : public ServerLogListView {
 public:
  CDvrServerLogDlg(std::vector<tavix::net::ServerLogRecord> records, QWidget* parent);
};

// The other models' log: "CLEAR SERVER LOG" asks, then empties the device's log and closes; "EXIT".
class CServerLogDlg : public ServerLogListView {
 public:
  CServerLogDlg(std::vector<tavix::net::ServerLogRecord> records, SheetDevice& device, QWidget* parent);

 private:
  void OnClearServerLog();

  SheetDevice& device_;
};

// A filter box click: its bit leaves the mask when it was in it, else joins it.
std::uint32_t ToggleLogFilter(std::uint32_t mask, std::uint32_t bit);

// The small "Server Log List" window: a list, four boxes that do nothing, "OK" closes, "CLEAR ALL",
// Escape and the close box leave it open. Nothing opens it.
class CServerLogListDlg : public QDialog {
 public:
  explicit CServerLogListDlg(QWidget* parent);

  void reject() override;
};

}  // namespace tavix::sysdlg
