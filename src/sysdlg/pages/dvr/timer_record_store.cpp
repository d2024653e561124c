/*
 * Writes the schedule at APPLY. Each of the seven rows is rebuilt from its loaded row and its
 * controls. Only when some row's day, start or end differs are all seven rows written to the
 * RecTimer fields and the DvrRec section sent; a failed send shows 4012. loadedRows then takes the
 * written rows, so later compares start from them. The function returns 0 in every case.
 */
#include "sysdlg/pages/dvr/timer_record_page.h"

#include <array>
#include <cstddef>

#include "net/recorder_page_rules.h"
#include "sections/field_descriptor.h"
#include "sysdlg/sheet/section_set.h"

namespace tavix::sysdlg {

int StoreTimerRecord(TimerRecordRecord& record, StoreContext& context) {
  if (!record.loaded) return 0;
  std::array<tavix::net::TimerRow, 7> rows{};
  bool changed = false;
  for (std::size_t i = 0; i < 7; ++i) {
    rows[i] = tavix::net::TimerRowFromControls(record.loadedRows[i], record.controls[i]);
    const tavix::net::TimerRow& was = record.loadedRows[i];
    changed |= rows[i].day != was.day || rows[i].start != was.start || rows[i].end != was.end;
  }
  if (!changed) return 0;
  using tavix::sections::FieldId;
  for (std::size_t i = 0; i < 7; ++i) {
    const int index = static_cast<int>(i);
    context.sections.setNumber(FieldId::RecTimerOn, rows[i].day, index);
    context.sections.setNumber(FieldId::RecTimerStart, rows[i].start, index);
    context.sections.setNumber(FieldId::RecTimerEnd, rows[i].end, index);
  }
  record.loadedRows = rows;
  if (!context.device.SendSection(tavix::sections::SectionId::DvrRec)) context.device.ShowMessage(4012);
  return 0;
}

}  // namespace tavix::sysdlg
