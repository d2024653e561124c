/*
 * Checks that the resolution and quality buttons each send the next value to the device with the
 * session cookie, and update the setting and the button image. Once the device answers 500, a
 * second press leaves both at the value already sent and shows exactly one box with the button's
 * failure text. Each case runs on its own simulator and a freshly set up fixture.
 */
#include <atomic>
#include <string>

#include <gtest/gtest.h>

#include "mainwnd/session_window_fixture.h"

using tavix::testsupport::Devsim;

namespace {

class ViewButtons : public tavix::test::SessionWindowFixture {};

// Each button sends the next value; a refused change keeps the old value and its image.
TEST_F(ViewButtons, ADeviceRefusalRestoresTheValueAndSaysSo) {
  struct Case {
    int id;
    std::string path;
    std::string name;
    // Pointer to the atomic field in CIniSettings that the button changes, so one loop covers both
    // buttons.
    std::atomic<DWORD> CIniSettings::*setting;
    DWORD before;
    DWORD sent;
    const char* failure;
  };
  // Resolution goes from 0 to 1; quality starts at 2 and the press is expected to send 0.
  const Case cases[] = {
      {1007, "/Setresolution.cgi", "RES", &CIniSettings::m_dwImageResolution, 0, 1,
       "Send the change resolution command is failed"},
      {1008, "/Setquality.cgi", "QUA", &CIniSettings::m_dwAlarmTriggerQuality, 2, 0, "change image quality is failed !!"},
  };
  for (const auto& c : cases) {
    Devsim devsim;
    open(devsim, false);
    auto& setting = g_lpApp->CSettingINI.*c.setting;
    // The starting value is forced so that the value sent is known in advance.
    setting = c.before;
    press(c.id);
    auto sent = devsim.requestsTo(c.path);
    ASSERT_EQ(sent.size(), 1u) << c.path;
    EXPECT_EQ(sent[0].param("Cookie"), g_szSessionID.get()) << c.path;
    EXPECT_EQ(sent[0].param(c.name), std::to_string(c.sent)) << c.path;
    EXPECT_EQ(sent[0].status, 200) << c.path;
    EXPECT_EQ(setting.load(), c.sent) << c.path;
    EXPECT_EQ(control(c.id)->imageIndex(), c.sent) << c.path;
    EXPECT_TRUE(windowBoxes->texts().empty()) << c.path;

    // From here on the simulator answers this path with status 500.
    devsim.setControl(c.path + "=status-500\n");
    press(c.id);
    ASSERT_EQ(devsim.requestsTo(c.path).size(), 2u) << c.path;
    EXPECT_EQ(setting.load(), c.sent) << c.path;
    EXPECT_EQ(control(c.id)->imageIndex(), c.sent) << c.path;
    ASSERT_EQ(windowBoxes->texts().size(), 1u) << c.path;
    EXPECT_EQ(windowBoxes->texts()[0], c.failure) << c.path;
    // Resets the fixture so that the next case starts with no boxes and a new window.
    TearDown();
    SetUp();
  }
}

}  // namespace
