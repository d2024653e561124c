#pragma once

#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "sysdlg/program_process.h"

namespace tavix::test::process {

// A typing test, run once for each keyboard layout (its parameter), each step under kStartBoundMs.
class LayoutTyping : public ProgramProcess, public ::testing::WithParamInterface<const char*> {};

// The layouts a typing test runs on: French, whose digits need Shift, and German.
inline auto TypingLayouts() { return ::testing::Values("fr", "de"); }
inline std::string LayoutName(const ::testing::TestParamInfo<const char*>& info) { return info.param; }

// The input method the window system hands keys to, as users without another one have it; set for
// the test's own process, which the program inherits.
class ComposeInputMethod {
 public:
  ComposeInputMethod() {
    if (const char* was = std::getenv("QT_IM_MODULE")) was_ = was;
    ::setenv("QT_IM_MODULE", "compose", 1);
  }
  ~ComposeInputMethod() {
    if (was_)
      ::setenv("QT_IM_MODULE", was_->c_str(), 1);
    else
      ::unsetenv("QT_IM_MODULE");
  }
  ComposeInputMethod(const ComposeInputMethod&) = delete;
  ComposeInputMethod& operator=(const ComposeInputMethod&) = delete;

 private:
  std::optional<std::string> was_;
};

// Sets the keyboard `layout` ("fr", "de", ...) on the program's X server. The server compiles the
// keymap in a process of its own, which now and then fails on a busy machine ("Error loading new
// keyboard description"): a few tries, each decided by how setxkbmap ended.
inline ::testing::AssertionResult UseKeyboardLayout(const ProgramProcess& program, const char* layout) {
  constexpr int kTries = 3;
  for (int i = 0; i < kTries; ++i) {
    Child tool({"setxkbmap", "-display", program.x_->display(), layout}, program.env_, false);
    if (tool.started() && EndedWell(tool.end(kExitBoundMs))) return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "setxkbmap could not set the " << layout << " layout in " << kTries
                                       << " tries";
}

}  // namespace tavix::test::process
