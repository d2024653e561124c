#include <gtest/gtest.h>

#include <QLineEdit>

#include "support_qt/input_method_answer.h"
#include "sysdlg/controls/digit_filter.h"

namespace tavix::sysdlg {
namespace {

// A numeric field has nothing to compose: it takes its keys without the input method, so a digit
// after a dead key arrives as typed, also after it was read-only or disabled.
TEST(DigitFilter, TheFieldTakesNoInputMethod) {
  QLineEdit digits("80");
  FilterTypedDigits(digits, [](std::uint32_t typed) { return typed; });
  digits.show();
  EXPECT_FALSE(test::TakesInputMethod(digits));
  digits.setReadOnly(true);
  digits.setReadOnly(false);
  digits.setEnabled(false);
  digits.setEnabled(true);
  EXPECT_FALSE(test::TakesInputMethod(digits));
}

}  // namespace
}  // namespace tavix::sysdlg
