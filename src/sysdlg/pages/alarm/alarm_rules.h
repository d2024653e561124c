#pragma once

#include <span>

#include "platform/types.h"
#include "sections/section_device.h"

// The Alarm page's rules: plain functions, no windows.
namespace tavix::sysdlg {

// The alarm method after a click on "Email" or "FTP" (0 off, 1 e-mail, 2 FTP, 3 both).
BYTE MethodAfterEmail(BYTE method);
BYTE MethodAfterFtp(BYTE method);

// Whether "Email" and "FTP" show checked for a method.
struct MethodBoxes {
  bool email;
  bool ftp;
};
MethodBoxes MethodBoxesOf(BYTE method);

// The "Alarm Duration" entries of a family, in the order of its stored codes; none for a family
// without the field.
std::span<const char* const> DurationTexts(tavix::sections::Family family);

}  // namespace tavix::sysdlg
