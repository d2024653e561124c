// The built program as a process of its own on a private X server, typed into as a user types: X key
// events from a French keyboard, through Qt's input method, into the Network page's address controls,
// and what APPLY sends the simulator.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sysdlg/keyboard_layout.h"
#include "sysdlg/program_process.h"

namespace {

using tavix::test::process::ComposeInputMethod;
using tavix::test::process::OnPath;
using tavix::test::process::ProgramProcess;
using tavix::test::process::UseKeyboardLayout;

// Where the IP section keeps the mask, the gateway and the web port (two bytes, low byte first).
constexpr std::size_t kNetMaskAt = 8;
constexpr std::size_t kGatewayAt = 12;
constexpr std::size_t kWebPortAt = 16;

class ProgramTyping : public ProgramProcess, public ::testing::WithParamInterface<const char*> {
 public:
  // Types `text` and presses `keys` (xdotool key names) in turn, in the window that has the focus.
  ::testing::AssertionResult Type(const std::vector<std::vector<std::string>>& steps) const {
    for (const std::vector<std::string>& step : steps) {
      const bool typed = step.front() == "type" ? TypeText(step.back())
                                                : PressKeys(std::vector<std::string>(step.begin() + 1, step.end()));
      if (!typed) return ::testing::AssertionFailure() << "xdotool could not " << step.front() << " " << step.back();
    }
    return ::testing::AssertionSuccess();
  }
  // The `width` bytes at `at` in the IP section APPLY sent.
  std::string Sent(std::size_t at, std::size_t width = 4) const {
    for (const auto& request : devsim_->requestsTo("/SetSysCfg.cgi"))
      if (request.param("Option") == "IP" && request.body.size() >= at + width) return request.body.substr(at, width);
    return {};
  }
};

std::string Bytes(unsigned char a, unsigned char b, unsigned char c, unsigned char d) {
  return {static_cast<char>(a), static_cast<char>(b), static_cast<char>(c), static_cast<char>(d)};
}

// A dead key types nothing in an address box or a box of digits: the key after it arrives as typed,
// through the window system's input method, on a French keyboard (whose digits need Shift) and a
// German one.
TEST_P(ProgramTyping, ADeadKeyInABoxOfDigitsLeavesTheKeyAfterItAsTyped) {
  if (!OnPath("setxkbmap")) GTEST_SKIP() << "setxkbmap sets the keyboard layout";
  const ComposeInputMethod inputMethod;
  ASSERT_TRUE(SignInToMainWindow({"--model", "K41R", "--firmware", "1046"}));
  ASSERT_TRUE(UseKeyboardLayout(*this, GetParam()));
  ASSERT_TRUE(OpenSystemConfig());
  const std::size_t before = devsim_->requestsTo("/SetSysCfg.cgi").size();
  // From the page tree EXIT and APPLY come first in the tab order, then the Network page's Server IP,
  // Gateway and Net Mask, four boxes each, then its Web Port; a box reached by Tab has its text
  // selected.
  std::vector<std::string> toGateway(7, "Tab");
  toGateway.insert(toGateway.begin(), "key");
  std::vector<std::string> toApply(13, "shift+Tab");
  toApply.insert(toApply.begin(), "key");
  toApply.push_back("space");
  ASSERT_TRUE(Type({toGateway,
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
                    toApply}));
  ASSERT_TRUE(RequestCame("/SetSysCfg.cgi", before, tavix::test::process::kStartBoundMs)) << "APPLY sent nothing";
  ASSERT_TRUE(tavix::test::process::LookUntil([&] { return !Sent(kGatewayAt).empty(); })) << "no IP section sent";
  EXPECT_EQ(Sent(kGatewayAt), Bytes(192, 168, 1, 12));
  EXPECT_EQ(Sent(kNetMaskAt), Bytes(255, 255, 255, 0));
  EXPECT_EQ(Sent(kWebPortAt, 2), std::string("\x91\x1F", 2));  // 8081
}

INSTANTIATE_TEST_SUITE_P(Layouts, ProgramTyping, ::testing::Values("fr", "de"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
