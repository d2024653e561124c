// The built program as a process of its own on a private X server: a dead key and a letter typed
// through Qt's input method into a read-only box leave its text as it was. The rule is the
// program's own, installed by its main, not the test program's.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "sysdlg/keyboard_layout.h"
#include "sysdlg/program_process.h"

namespace {

using tavix::test::process::ComposeInputMethod;
using tavix::test::process::LookUntil;
using tavix::test::process::OnPath;
using tavix::test::process::ProgramProcess;
using tavix::test::process::UseKeyboardLayout;

// The middle of the upgrade window's read-only path box, and of the login window's user box.
constexpr int kUpgradePathX = 178;
constexpr int kUpgradePathY = 72;
constexpr int kLoginUserX = 183;
constexpr int kLoginUserY = 114;

// The folder the upgrade window finds, and the account of that name the login reaches with it.
constexpr const char* kUpgradeFolder = "fw";

class ProgramTypingReadOnly : public ProgramProcess {};

// A dead circumflex and "e" typed into the upgrade window's read-only path box change nothing: the
// box's whole text, copied into the login window's user box, logs in as the folder it showed.
TEST_F(ProgramTypingReadOnly, ADeadKeyAndALetterLeaveTheUpgradeWindowsPathBoxAsItWas) {
  if (!OnPath("setxkbmap")) GTEST_SKIP() << "setxkbmap sets the keyboard layout";
  const ComposeInputMethod inputMethod;
  ASSERT_TRUE(StartToLogin({"--model", "K41R", "--firmware", "1070", "--account", std::string(kUpgradeFolder) + ":admin:30"},
                           "Upgrade DVR FW Path=" + std::string(kUpgradeFolder) + "\n"));
  ASSERT_TRUE(UseKeyboardLayout(*this, "de"));
  ASSERT_TRUE(ClickUpgrade());
  const std::optional<std::string> upgrade = FindWindow("^Upgrade Firware$");
  ASSERT_TRUE(upgrade) << "no upgrade window";
  ASSERT_TRUE(Focus(*upgrade));
  ASSERT_TRUE(ClickIn(*upgrade, kUpgradePathX, kUpgradePathY));
  ASSERT_TRUE(PressKeys({"End", "dead_circumflex", "e", "ctrl+a", "ctrl+c", "Escape"}));
  ASSERT_TRUE(LookUntil([&] { return !VisibleWindows().count(*upgrade); })) << "the upgrade window stayed";

  const std::size_t logins = devsim_->requestsTo("/Login.cgi").size();
  ASSERT_TRUE(Focus(login_));
  ASSERT_TRUE(ClickIn(login_, kLoginUserX, kLoginUserY));
  ASSERT_TRUE(PressKeys({"ctrl+a", "ctrl+v", "Return"}));
  ASSERT_TRUE(RequestCame("/Login.cgi", logins)) << "no login";
  EXPECT_EQ(devsim_->requestsTo("/Login.cgi").back().param("Username"), std::string(kUpgradeFolder));
}

}  // namespace
