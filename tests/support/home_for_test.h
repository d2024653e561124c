#pragma once

#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/folders.h"

namespace tavix::test {

// While it lives, HOME is `home` (unset when nothing) and the password database gives
// `passwordHome` for the process's user; both are restored at its end.
class HomeForTest {
 public:
  HomeForTest(const char* home, std::optional<std::filesystem::path> passwordHome) {
    if (const char* was = ::getenv("HOME")) saved_ = was;
    if (home != nullptr) {
      ::setenv("HOME", home, 1);
    } else {
      ::unsetenv("HOME");
    }
    platform::setPasswordHomeLookup([passwordHome] { return passwordHome; });
  }
  ~HomeForTest() {
    platform::setPasswordHomeLookup({});
    if (saved_) {
      ::setenv("HOME", saved_->c_str(), 1);
    } else {
      ::unsetenv("HOME");
    }
  }
  HomeForTest(const HomeForTest&) = delete;
  HomeForTest& operator=(const HomeForTest&) = delete;

 private:
  std::optional<std::string> saved_;
};

}  // namespace tavix::test
