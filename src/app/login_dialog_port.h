#pragma once

#include <string>

namespace tavix::app {

// What start-up puts into the login dialog's fields before it runs. The password field
// stays empty.
struct LoginDialogFields {
  std::string server;
  std::string userName;
  std::string port;
  std::string bitRate;
};

// The login dialog's modal result when its own login has succeeded.
constexpr int kLoginDialogOk = 1;

// Builds a login dialog, fills its fields, runs it modally and destroys it; returns the
// modal result (kLoginDialogOk only after the dialog's login stored 30 in w_LoginResult).
class LoginDialogRunner {
 public:
  virtual ~LoginDialogRunner() = default;
  virtual int Run(const LoginDialogFields& fields) = 0;
};

}  // namespace tavix::app
