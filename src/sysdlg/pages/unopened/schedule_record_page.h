#pragma once

#include "sysdlg/sheet/page_contract.h"

class QTreeWidget;

namespace tavix::sysdlg {

// The Schedule Record page keeps its periods in the schedule recorder's table, not in a record.
struct SchedulePageRecord : PageRecord {};

// "Schedule Record": up to ten recording periods of the schedule recorder, added, edited and
// deleted through the Time Setting dialog and listed in order of their start. The table lives in
// memory only. No family's sheet shows the page.
class CScheduleRecordPage : public ConfigPage {
 public:
  CScheduleRecordPage(SchedulePageRecord& record, const PageContext& context, QWidget* parent);

  void load() override;
  void save() override {}

  void OnAdd();
  void OnDelete();
  void OnEdit();

 private:
  void SortAndRefill();
  void AddRow(int index);
  int SelectedRow() const;

  const PageContext& context_;
  QTreeWidget* m_ScheduleList;
};

}  // namespace tavix::sysdlg
