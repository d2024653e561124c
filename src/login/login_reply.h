#pragma once

#include <string_view>

#include "platform/types.h"

struct KernelObject;

namespace tavix::login {

// What the login window shows after its login; wParam of WM_LOGIN_FAILED for the failures (lParam
// is the address, in host byte order, with kAddressUnreachable, else 0).
enum class LoginReplyResult : WORD {
  kOk = 0,
  kProcedureFailed = 1,     // "Login procedure failed"
  kTooManyUsers = 2,        // "Too many user"
  kUnsupported = 3,         // "No support this device"
  kAddressNotFound = 4,     // a box: the typed name could not be looked up
  kAddressUnreachable = 5,  // a box: the typed name leads to an address no device can be reached at
};

// The model codes the login window accepts, in the order they are checked.
inline constexpr std::string_view kLoginModelCodes[] = {"K41R", "K47R", "K43R", "K45R",
                                                        "H61N", "H63N", "H65N", "P20T"};

bool IsLoginModelCode(std::string_view code);

// Takes a "/Login.cgi" reply as the login window does: the session identifier, firmware
// version and model code, then (for an accepted model) the MAC address with its last two
// bytes and the host name. A reply without a usable session identifier fails with
// kProcedureFailed and stores nothing; a model code outside kLoginModelCodes fails with
// kUnsupported and leaves no session identifier or firmware version behind.
LoginReplyResult TakeLoginDialogReply(std::string_view reply, KernelObject& app);

}  // namespace tavix::login
