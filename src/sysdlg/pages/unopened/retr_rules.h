#pragma once

#include <optional>
#include <string>

// The R.E.T.R. page's typed time limit.
namespace tavix::sysdlg {

// A typed hour or minute: its digits only, read as a number and held to 0..`maximum`;
// nothing when no digit was typed.
std::optional<int> TypedClockValue(std::string text, int maximum);

}  // namespace tavix::sysdlg
