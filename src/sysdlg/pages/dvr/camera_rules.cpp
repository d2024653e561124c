/*
 * Window-free rules of the DVR page. They give the list texts of a row and the title filter
 * applied while typing. They also apply an editor choice to a stored row and report which of the
 * two sections it changed.
 */
#include "sysdlg/pages/dvr/camera_rules.h"

#include "sysdlg/controls/device_text.h"

namespace tavix::sysdlg {

std::array<QString, 7> CameraRowTexts(const CameraRow& row) {
  // Only a stored 1 reads YES, and any other byte reads NO.
  auto yesNo = [](BYTE value) { return QString(value == 1 ? "YES" : "NO"); };
  return {ShowDeviceText(row.title), QString::number(row.brightness), QString::number(row.contrast),
          QString::number(row.saturation), QString::number(row.hue), yesNo(row.covert), yesNo(row.record)};
}

QString FilterCameraTitle(const QString& typed) {
  QString kept;
  for (QChar c : typed) {
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))
      kept += c;
    else if (c >= 'a' && c <= 'z')
      kept += c.toUpper();
  }
  return kept;
}

CameraChange ApplyCameraChoice(CameraRow& row, const CameraChoice& choice) {
  const CameraRow before = row;
  row.brightness = choice.brightness;
  row.contrast = choice.contrast;
  row.saturation = choice.saturation;
  row.hue = choice.hue;
  // The shown title is turned back into bytes against the stored title, then cut to 6 bytes.
  row.title = CutDeviceText(DeviceTextBytes(choice.title, row.title), kCameraTitleLength);
  if (choice.covert >= 0) row.covert = static_cast<BYTE>(choice.covert);
  if (choice.record >= 0) row.record = static_cast<BYTE>(choice.record);
  // record belongs to "DVRREC", and every other value to "DVRLIVE". Example: only record going 0
  // to 1 gives {false, true}.
  CameraRow liveOnly = row;
  liveOnly.record = before.record;
  return {!(liveOnly == before), row.record != before.record};
}

}  // namespace tavix::sysdlg
