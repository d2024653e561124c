/*
 * Window-free rules for the Alarm page. They cover how a click on "Email" or "FTP" moves the
 * stored method code, which boxes a method shows checked, and which duration texts a device family
 * lists.
 */
#include "sysdlg/pages/alarm/alarm_rules.h"

namespace ts = tavix::sections;

namespace tavix::sysdlg {
namespace {

// The family's own texts, blanks included, beside the codes of sections/code_lists.h.
constexpr const char* kCompactDurations[] = {"3      SEC", "15     SEC", "30     SEC",
                                             "1      MIN", "30     MIN", "AUTO"};
constexpr const char* kDvrDurations[] = {"5      SEC", "10     SEC", "20     SEC", "40     SEC"};

}  // namespace

// Only the e-mail part changes from these two codes: FTP alone (2) gains it and becomes both (3),
// and both drops back to FTP (2). Every other code gives 1.
BYTE MethodAfterEmail(BYTE method) {
  switch (method) {
    case 2: return 3;
    case 3: return 2;
    default: return 1;
  }
}

// Off (0) gains FTP and becomes 2, e-mail (1) gains it and becomes both (3), and both drops back
// to e-mail (1). Any other code, FTP alone included, gives 2.
BYTE MethodAfterFtp(BYTE method) {
  switch (method) {
    case 0: return 2;
    case 1: return 3;
    case 3: return 1;
    default: return 2;
  }
}

MethodBoxes MethodBoxesOf(BYTE method) { return {method == 1 || method == 3, method == 2 || method == 3}; }

// Compact families are matched by a bit test and the DVR family by equality. Any other family gets
// an empty span.
std::span<const char* const> DurationTexts(ts::Family family) {
  if (family & ts::kCompactFamilies) return kCompactDurations;
  if (family == ts::kFamilyDvr) return kDvrDurations;
  return {};
}

}  // namespace tavix::sysdlg
