#pragma once

#include <QString>

#include <array>

#include "sysdlg/pages/dvr/camera_record.h"

// The DVR page's rules: row texts, the title filter and what an edit changes. No windows.
namespace tavix::sysdlg {

inline constexpr int kCameraTitleLength = 6;

// Columns 1-7 of a channel's row: title, BR, CT, SU, HU, COV, REC.
std::array<QString, 7> CameraRowTexts(const CameraRow& row);

// What the title field keeps of a typed or pasted text: 0-9 and A-Z, a-z upper-cased, everything
// else dropped.
QString FilterCameraTitle(const QString& typed);

// What the editor returns: the title as shown, the four values, and list positions (-1 none).
struct CameraChoice {
  QString title;
  BYTE brightness = 0, contrast = 0, saturation = 0, hue = 0;
  int covert = -1, record = -1;
};

// The choice applied to a row; a list left without a choice, and a title left as shown, keep the
// stored bytes; an edited title keeps the encoding it came in. Says which section's values changed.
struct CameraChange {
  bool live;
  bool record;
};
CameraChange ApplyCameraChoice(CameraRow& row, const CameraChoice& choice);

}  // namespace tavix::sysdlg
