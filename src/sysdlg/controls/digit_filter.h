#pragma once

#include <cstdint>
#include <functional>

class QLineEdit;

namespace tavix::sysdlg {

// Runs on what the user types into a numeric edit: the digits are kept and read as a number, the
// rule gives the number to show, and the text is rewritten with the caret at its end. An emptied
// edit stays empty (the page's leave check deals with it). The edit holds at most 5 characters and
// takes its keys without the input method (gui::TakeKeysWithoutInputMethod).
using TypedNumberRule = std::function<std::uint32_t(std::uint32_t typed)>;
void FilterTypedDigits(QLineEdit& edit, TypedNumberRule rule);

}  // namespace tavix::sysdlg
