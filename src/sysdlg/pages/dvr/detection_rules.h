#pragma once

#include <QString>

#include <array>

#include "sysdlg/pages/dvr/detection_record.h"

// The Detection page's rules: row texts and what an edit changes. No windows.
namespace tavix::sysdlg {

inline constexpr unsigned kHighestDetectionValue = 15;  // LS, SS, TS
inline constexpr unsigned kHighestReValue = 61;

// The polarity texts: "N.O.", "N.C.", "OFF" on devices with capability 0x80, else "LOW", "HIGH", "OFF".
std::array<const char*, 3> PolarityTexts(bool normallyOpenCapability);

// Columns 1-6 of a channel's row: DETECT, LS, SS, TS, RE, ALARM.
std::array<QString, 6> DetectionRowTexts(const DetectionRow& row, bool normallyOpenCapability);

// What the editor returns: list positions (-1 none), the four values and the area.
struct DetectionChoice {
  int detect = -1;
  BYTE ls = 0, ss = 0, ts = 0, re = 0;
  int polarity = -1;
  tavix::sections::MotionGrid area{};
};

// The choice applied to a row; a list left without a choice keeps the stored value. Says which
// section's values changed.
struct DetectionChange {
  bool live;
  bool alarm;
};
DetectionChange ApplyDetectionChoice(DetectionRow& row, const DetectionChoice& choice);

}  // namespace tavix::sysdlg
