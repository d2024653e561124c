// The built program as a process of its own on a private X server: a dead key typed into the login
// window's port or address on a French or German keyboard, through Qt's input method, and the login
// it makes.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "sysdlg/keyboard_layout.h"
#include "sysdlg/program_process.h"

namespace {

using tavix::test::process::ComposeInputMethod;
using tavix::test::process::LayoutName;
using tavix::test::process::LayoutTyping;
using tavix::test::process::OnPath;
using tavix::test::process::ProgramProcess;
using tavix::test::process::TypingLayouts;
using tavix::test::process::UseKeyboardLayout;

// A box of the login window (its middle), and the text typed there: the dead key goes in after
// `before`, then `after` follows.
struct LoginBoxCase {
  const char* name;
  int x;
  int y;
  std::function<std::string(const ProgramProcess&)> before;
  std::function<std::string(const ProgramProcess&)> after;
};

std::string PortHead(const ProgramProcess& program) { return std::to_string(program.devsim_->port()).substr(0, 2); }
std::string PortTail(const ProgramProcess& program) { return std::to_string(program.devsim_->port()).substr(2); }

const LoginBoxCase kLoginBoxCases[] = {
    {"port", 143, 222, PortHead, PortTail},
    {"address", 183, 186, [](const ProgramProcess&) { return std::string("127.0.0"); },
     [](const ProgramProcess&) { return std::string(".1"); }},
};

class ProgramTypingLogin : public LayoutTyping {};

// A dead key types nothing in the port or the address: the simulator's port and address, typed with
// a dead key inside them, are what the login reaches.
TEST_P(ProgramTypingLogin, ADeadKeyInThePortOrTheAddressLeavesTheKeyAfterItAsTyped) {
  if (!OnPath("setxkbmap")) GTEST_SKIP() << "setxkbmap sets the keyboard layout";
  const ComposeInputMethod inputMethod;
  for (const LoginBoxCase& c : kLoginBoxCases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(StartToLogin({"--model", "K41R", "--firmware", "1046"}));
    ASSERT_TRUE(UseKeyboardLayout(*this, GetParam()));
    ASSERT_TRUE(ClickIn(login_, c.x, c.y));
    ASSERT_TRUE(PressKeys({"ctrl+a"}));
    ASSERT_TRUE(TypeText(c.before(*this)));
    ASSERT_TRUE(PressKeys({"dead_circumflex"}));
    ASSERT_TRUE(TypeText(c.after(*this)));
    EXPECT_TRUE(LogIn()) << "the login did not reach the simulator";
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, ProgramTypingLogin, TypingLayouts(), LayoutName);

}  // namespace
