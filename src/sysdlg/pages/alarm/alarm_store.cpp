/*
 * Writes the Alarm page's record into the "ALARM" bytes of the section set and sends that section
 * once. Each value is compared with the snapshot taken when the page loaded, and only the values
 * that differ are written. The video sources are merged into the device's byte, so that byte's
 * upper bits survive.
 */
#include "sections/field_table.h"
#include "sysdlg/pages/alarm/alarm_record.h"
#include "sysdlg/sheet/config_snapshot.h"
#include "sysdlg/sheet/section_set.h"

namespace ts = tavix::sections;
using enum tavix::sections::FieldId;

namespace tavix::sysdlg {
namespace {

// The four alarm-input bits of the video-source byte.
constexpr BYTE kSourceBits = 0x0F;

// The byte keeps bits above the four sources that the device set: only the four are written.
bool WriteSourceBits(SectionSet& sections, BYTE bits) {
  const ts::FieldDescriptor* field = ts::FindField(AlarmVideoSource, sections.device());
  const std::span<BYTE> alarm = sections.bytes(ts::SectionId::Alarm);
  // If the device has no such field, or its offset lies past the section, nothing is written. The
  // false result means this value does not count as a change.
  if (!field || field->offset >= alarm.size()) return false;
  BYTE& stored = alarm[field->offset];
  // Example: stored 0xA5 and bits 0x03 give (0xA5 & 0xF0) | 0x03 = 0xA3.
  stored = static_cast<BYTE>((stored & ~kSourceBits) | (bits & kSourceBits));
  return true;
}

}  // namespace

int StoreAlarm(AlarmRecord& record, StoreContext& context) {
  const ConfigSnapshot& snapshot = context.snapshot;
  SectionSet& sections = context.sections;
  bool written = false;
  if (record.method != snapshot.alarmTrigger) written |= sections.setNumber(AlarmTrigger, record.method);
  if (record.pictureSize != snapshot.alarmPictureSize) written |= sections.setNumber(AlarmPictureSize, record.pictureSize);
  // The device stores the count and the record stores its list position, so position 4 is written
  // as 5 pictures. A -1 leaves an out-of-list count as the device had it.
  if (record.postNumber >= 0 && record.postNumber != snapshot.postCountIndex)
    written |= sections.setNumber(AlarmPostPictures, record.postNumber + 1);
  if (record.sourceBits != snapshot.alarmVideoSource) written |= WriteSourceBits(sections, record.sourceBits);
  if (record.duration >= 0 && record.duration != snapshot.alarmDurationIndex)
    written |= sections.setNumber(AlarmDuration, record.duration);
  // The section is sent only when at least one write reported success. A failed send shows 4012,
  // yet the result is 0 in both cases.
  if (written && !context.device.SendSection(ts::SectionId::Alarm)) context.device.ShowMessage(4012);
  return 0;
}

}  // namespace tavix::sysdlg
