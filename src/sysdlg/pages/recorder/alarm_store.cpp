/*
 * Writes the Alarm page's changed fields into the Alarm section. The section is sent once when any
 * write reported a change, and a failed send shows 4012. The result is always 0.
 */
#include "sysdlg/pages/recorder/alarm_record.h"
#include "sysdlg/sheet/config_snapshot.h"
#include "sysdlg/sheet/section_set.h"

namespace ts = tavix::sections;
using enum tavix::sections::FieldId;

namespace tavix::sysdlg {

int StoreAlarm(AlarmRecord& record, StoreContext& context) {
  const ConfigSnapshot& snapshot = context.snapshot;
  SectionSet& sections = context.sections;
  bool written = false;
  if (record.method != snapshot.alarmTrigger) written |= sections.setNumber(AlarmTrigger, record.method);
  if (record.pictureSize != snapshot.alarmPictureSize) written |= sections.setNumber(AlarmPictureSize, record.pictureSize);
  // A negative position means no selection and is skipped. The field holds the position plus one,
  // so position 0 is written as 1.
  if (record.postNumber >= 0 && record.postNumber != snapshot.postCountIndex)
    written |= sections.setNumber(AlarmPostPictures, record.postNumber + 1);
  if (record.sourceBits != snapshot.alarmVideoSource) written |= sections.setNumber(AlarmVideoSource, record.sourceBits);
  // A negative duration means no selection and is skipped; otherwise the position is written as it
  // is.
  if (record.duration >= 0 && record.duration != snapshot.alarmDurationIndex)
    written |= sections.setNumber(AlarmDuration, record.duration);
  if (written && !context.device.SendSection(ts::SectionId::Alarm)) context.device.ShowMessage(4012);
  return 0;
}

}  // namespace tavix::sysdlg
