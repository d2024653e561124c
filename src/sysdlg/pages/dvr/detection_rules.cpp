/*
 * Turns a DetectionRow into list texts and works out which section an editor choice changed. Live
 * values and polarity are compared apart, so the page can raise only the flag of the section that
 * needs sending.
 */
#include "sysdlg/pages/dvr/detection_rules.h"

namespace tavix::sysdlg {

std::array<const char*, 3> PolarityTexts(bool normallyOpenCapability) {
  if (normallyOpenCapability) return {"N.O.", "N.C.", "OFF"};
  return {"LOW", "HIGH", "OFF"};
}

std::array<QString, 6> DetectionRowTexts(const DetectionRow& row, bool normallyOpenCapability) {
  const auto polarity = PolarityTexts(normallyOpenCapability);
  // A stored polarity above 2 shows as OFF. DETECT shows ON only for exactly 1.
  return {row.detect == 1 ? "ON" : "OFF",  QString::number(row.ls), QString::number(row.ss),
          QString::number(row.ts),         QString::number(row.re),
          QString::fromLatin1(polarity[row.polarity < 3 ? row.polarity : 2])};
}

DetectionChange ApplyDetectionChoice(DetectionRow& row, const DetectionChoice& choice) {
  const DetectionRow before = row;
  // -1 means no list position was chosen, so the stored byte stays.
  if (choice.detect >= 0) row.detect = static_cast<BYTE>(choice.detect);
  row.ls = choice.ls;
  row.ss = choice.ss;
  row.ts = choice.ts;
  row.re = choice.re;
  row.area = choice.area;
  if (choice.polarity >= 0) row.polarity = static_cast<BYTE>(choice.polarity);
  // Comparing with the polarity put back isolates the live fields. For example, changing only
  // polarity from 0 to 2 returns live false and alarm true.
  DetectionRow liveOnly = row;
  liveOnly.polarity = before.polarity;
  return {!(liveOnly == before), row.polarity != before.polarity};
}

}  // namespace tavix::sysdlg
