// The built program as a process of its own on a private X server, typed into as a user types: X key
// events from a French or German keyboard, through Qt's input method, into the Network page's address
// controls and the FTP page's port, and what APPLY sends the simulator.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "sysdlg/keyboard_layout.h"
#include "sysdlg/program_process.h"

namespace {

using tavix::test::process::ComposeInputMethod;
using tavix::test::process::kStartBoundMs;
using tavix::test::process::LayoutName;
using tavix::test::process::LayoutTyping;
using tavix::test::process::LookUntil;
using tavix::test::process::OnPath;
using tavix::test::process::TypingLayouts;
using tavix::test::process::UseKeyboardLayout;

// xdotool's steps: {"type", text} types the text, {"key", names...} presses the keys in turn.
using Steps = std::vector<std::vector<std::string>>;

// `count` presses of `key`, then `more`.
std::vector<std::string> Presses(int count, const std::string& key, const std::vector<std::string>& more = {}) {
  std::vector<std::string> step{"key"};
  step.insert(step.end(), static_cast<std::size_t>(count), key);
  step.insert(step.end(), more.begin(), more.end());
  return step;
}

std::string Bytes(std::initializer_list<unsigned char> bytes) { return std::string(bytes.begin(), bytes.end()); }

// Bytes of a section APPLY sent: the section's Option name, where they are, what they must be.
struct SentBytes {
  const char* option;
  std::size_t at;
  std::string bytes;
};

// Keys from the page tree, its focus on the Network page, to APPLY, and what APPLY must send.
struct TypingCase {
  const char* name;
  Steps steps;
  std::vector<SentBytes> sent;
};

// From the page tree EXIT and APPLY come first in the tab order, then the page's boxes; a box reached
// by Tab has its text selected.
const TypingCase kPageTypingCases[] = {
    // The Network page's Server IP, Gateway and Net Mask, four boxes each, then its Web Port (two
    // bytes, low byte first).
    {"network",
     {Presses(7, "Tab"),
      {"type", "192.168.1"},
      {"key", "dead_circumflex"},
      {"type", ".12"},
      {"key", "Tab"},
      {"type", "2"},
      {"key", "dead_circumflex"},
      {"type", "55.255.255.0"},
      {"key", "Tab"},
      {"type", "80"},
      {"key", "dead_circumflex"},
      {"type", "81"},
      Presses(13, "shift+Tab", {"space"})},
     {{"IP", 12, Bytes({192, 168, 1, 12})}, {"IP", 8, Bytes({255, 255, 255, 0})}, {"IP", 16, Bytes({0x91, 0x1F})}}},
    // The Network item opened, down past DDNS and Mail to FTP; its UserName and Password, then its
    // Port.
    {"ftp port",
     {Presses(1, "Right", {"Down", "Down", "Down"}),
      Presses(5, "Tab"),
      {"type", "2"},
      {"key", "dead_circumflex"},
      {"type", "1"},
      Presses(3, "shift+Tab", {"space"})},
     {{"FTP", 100, Bytes({21, 0})}}},
};

class ProgramTyping : public LayoutTyping {
 public:
  ::testing::AssertionResult Type(const Steps& steps) const {
    for (const std::vector<std::string>& step : steps) {
      const bool typed = step.front() == "type" ? TypeText(step.back())
                                                : PressKeys(std::vector<std::string>(step.begin() + 1, step.end()));
      if (!typed) return ::testing::AssertionFailure() << "xdotool could not " << step.front() << " " << step.back();
    }
    return ::testing::AssertionSuccess();
  }
  // The `width` bytes at `at` in the `option` section APPLY sent.
  std::string Sent(const std::string& option, std::size_t at, std::size_t width) const {
    for (const auto& request : devsim_->requestsTo("/SetSysCfg.cgi"))
      if (request.param("Option") == option && request.body.size() >= at + width) return request.body.substr(at, width);
    return {};
  }
};

// A dead key types nothing in an address box or a box of digits: the key after it arrives as typed,
// through the window system's input method, on a French keyboard (whose digits need Shift) and a
// German one.
TEST_P(ProgramTyping, ADeadKeyInABoxOfDigitsLeavesTheKeyAfterItAsTyped) {
  if (!OnPath("setxkbmap")) GTEST_SKIP() << "setxkbmap sets the keyboard layout";
  const ComposeInputMethod inputMethod;
  for (const TypingCase& c : kPageTypingCases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(SignInToMainWindow({"--model", "K41R", "--firmware", "1046"}));
    ASSERT_TRUE(UseKeyboardLayout(*this, GetParam()));
    ASSERT_TRUE(OpenSystemConfig());
    const std::size_t before = devsim_->requestsTo("/SetSysCfg.cgi").size();
    ASSERT_TRUE(Type(c.steps));
    ASSERT_TRUE(RequestCame("/SetSysCfg.cgi", before, kStartBoundMs)) << "APPLY sent nothing";
    const SentBytes& first = c.sent.front();
    ASSERT_TRUE(LookUntil(
        [&] { return !Sent(first.option, first.at, first.bytes.size()).empty(); }, kStartBoundMs))
        << "no " << first.option << " section sent";
    for (const SentBytes& sent : c.sent)
      EXPECT_EQ(Sent(sent.option, sent.at, sent.bytes.size()), sent.bytes) << sent.option << " at " << sent.at;
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, ProgramTyping, TypingLayouts(), LayoutName);

}  // namespace
