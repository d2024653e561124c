// The built program as a process of its own on a private X server: a dead key typed into the login
// window's port on a French or German keyboard, through Qt's input method, and the login it makes.
#include <gtest/gtest.h>

#include <string>

#include "sysdlg/keyboard_layout.h"
#include "sysdlg/program_process.h"

namespace {

using tavix::test::process::ComposeInputMethod;
using tavix::test::process::OnPath;
using tavix::test::process::ProgramProcess;
using tavix::test::process::UseKeyboardLayout;

// The middle of the port box in the login window.
constexpr int kPortX = 143;
constexpr int kPortY = 222;

class ProgramTypingLoginPort : public ProgramProcess, public ::testing::WithParamInterface<const char*> {};

// A dead key types nothing in the port: the simulator's port, typed with a dead key inside it, is the
// port the login reaches.
TEST_P(ProgramTypingLoginPort, ADeadKeyInThePortLeavesTheDigitAfterItAsTyped) {
  if (!OnPath("setxkbmap")) GTEST_SKIP() << "setxkbmap sets the keyboard layout";
  const ComposeInputMethod inputMethod;
  ASSERT_TRUE(StartToLogin({"--model", "K41R", "--firmware", "1046"}));
  ASSERT_TRUE(UseKeyboardLayout(*this, GetParam()));
  const std::string port = std::to_string(devsim_->port());
  ASSERT_TRUE(ClickIn(login_, kPortX, kPortY));
  ASSERT_TRUE(PressKeys({"ctrl+a"}));
  ASSERT_TRUE(TypeText(port.substr(0, 2)));
  ASSERT_TRUE(PressKeys({"dead_circumflex"}));
  ASSERT_TRUE(TypeText(port.substr(2)));
  EXPECT_TRUE(LogIn()) << "the login did not reach the simulator";
}

INSTANTIATE_TEST_SUITE_P(Layouts, ProgramTypingLoginPort, ::testing::Values("fr", "de"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
