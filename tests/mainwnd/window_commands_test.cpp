/*
 * Unit tests for the window's command helpers. They cover the panel-key lookup and menu rights,
 * PTZ request bodies and reset-reply parsing, the video click mode, re-login status texts, and
 * colour conversion and parsing. Camera-state decoding and the zoom and rotate request targets are
 * also checked. The request builders read the global g_szSessionID, so the tests set it before
 * building a target and clear it afterwards.
 */
#include <gtest/gtest.h>

#include "app/session_globals.h"
#include "mainwnd/camera_state.h"
#include "mainwnd/color_values.h"
#include "mainwnd/panel_key_table.h"
#include "mainwnd/ptz_commands.h"
#include "mainwnd/relogin_status.h"

using tavix::mainwnd::CameraRotateQuery;
using tavix::mainwnd::CameraState;
using tavix::mainwnd::CameraZoomQuery;
using tavix::mainwnd::ColorFamily;
using tavix::mainwnd::ColorFamilyOf;
using tavix::mainwnd::ColorValues;
using tavix::mainwnd::DecodeCameraState;
using tavix::mainwnd::DefaultColorValues;
using tavix::mainwnd::DeviceColorValues;
using tavix::mainwnd::DialogColorValues;
using tavix::mainwnd::kPanelKeys;
using tavix::mainwnd::MenuAllowed;
using tavix::mainwnd::PanelKeyIndexOf;
using tavix::mainwnd::ParseGetColorReply;
using tavix::mainwnd::ParsePtzResetReply;
using tavix::mainwnd::PtzReleaseBody;
using tavix::mainwnd::PtzResetEntry;
using tavix::mainwnd::PtzSelectBody;
using tavix::mainwnd::ReloginStatusViewOf;
using tavix::mainwnd::SetColorQuery;
using tavix::mainwnd::TypedColorValue;
using tavix::mainwnd::VideoClickModeFor;

TEST(PanelKeyTable, IndexTurboAndMenu) {
  struct Case {
    WORD id;
    std::size_t index;
    bool turbo;
  };
  // Ids are not in index order, and 8273 and 8573 both map to index 20.
  constexpr Case kCases[] = {{8250, 0, false}, {8265, 15, false}, {8273, 20, false}, {8573, 20, false},
                             {8291, 30, true}, {8290, 33, true},  {8240, 54, true},  {8242, 56, false},
                             {8244, 58, true}, {8356, 67, false}, {8319, 25, false}};
  for (const auto& c : kCases) {
    auto index = PanelKeyIndexOf(c.id);
    ASSERT_TRUE(index) << c.id;
    EXPECT_EQ(*index, c.index) << c.id;
    EXPECT_EQ(kPanelKeys[*index].turbo, c.turbo) << c.id;
  }
  // 8284 has no entry in the table.
  EXPECT_FALSE(PanelKeyIndexOf(8284));
  // Level 0 may open the menu on K43R but level 2 may not. Level 1 is refused on K41R, while level
  // 3 is allowed on K47R.
  EXPECT_TRUE(MenuAllowed(0, "K43R"));
  EXPECT_FALSE(MenuAllowed(2, "K43R"));
  EXPECT_FALSE(MenuAllowed(1, "K41R"));
  EXPECT_TRUE(MenuAllowed(3, "K47R"));
}

TEST(PtzCommands, BodiesByPtzNumber) {
  // Numbers 1 to 9 give second byte 5 and third byte n + 5 (1 → 6, 9 → 14). Numbers 10 to 16 give
  // second byte 6 and third byte n - 5 (10 → 5, 16 → 11).
  EXPECT_EQ(PtzSelectBody(10), (std::vector<BYTE>{2, 6, 5, 1, 50}));
  EXPECT_EQ(PtzSelectBody(9), (std::vector<BYTE>{2, 5, 14, 1, 50}));
  EXPECT_EQ(PtzSelectBody(1), (std::vector<BYTE>{2, 5, 6, 1, 50}));
  EXPECT_EQ(PtzSelectBody(16), (std::vector<BYTE>{2, 6, 11, 1, 50}));
  // Only numbers 1 to 16 produce a body.
  EXPECT_FALSE(PtzSelectBody(17));
  EXPECT_FALSE(PtzSelectBody(0));
  EXPECT_EQ(PtzReleaseBody(), (std::vector<BYTE>{1, 16, 1, 50}));
}

TEST(PtzCommands, ParsesTheResetReply) {
  // Each SID starts an entry. STYPE 1 becomes 18 with SPROTOCOL 1 and 11 with SPROTOCOL 0, while
  // STYPE 4 stays 4.
  EXPECT_EQ(ParsePtzResetReply("SLAVENUM=2;SID=1;STYPE=1;SPROTOCOL=1;SID=2;STYPE=4;SPROTOCOL=0;"),
            (std::vector<PtzResetEntry>{{1, 18}, {2, 4}}));
  // A second STYPE without a new SID adds an entry under the last SID, here {1, 8}.
  EXPECT_EQ(ParsePtzResetReply("SLAVENUM=2;SID=1;STYPE=1;SPROTOCOL=0;STYPE=8;"),
            (std::vector<PtzResetEntry>{{1, 11}, {1, 8}}));
  EXPECT_TRUE(ParsePtzResetReply("").empty());
  // A SLAVENUM of 255 with no SID entries yields 30 entries.
  EXPECT_EQ(ParsePtzResetReply("SLAVENUM=255;").size(), 30u);
}

TEST(PtzCommands, ClickModeByTypeAndFirmware) {
  // Type 11 gives mode 2 on both models. Type 18 gives 1 with a last argument of 0 and 2 with 2,
  // while type 8 gives 1 with 2.
  EXPECT_EQ(VideoClickModeFor(11, "K41R", "1034", 0), 2);
  EXPECT_EQ(VideoClickModeFor(18, "K41R", "1035", 0), 1);
  EXPECT_EQ(VideoClickModeFor(18, "K41R", "1035", 2), 2);
  EXPECT_EQ(VideoClickModeFor(8, "K47R", "1046", 2), 1);
  EXPECT_EQ(VideoClickModeFor(11, "K47R", "1046", 0), 2);
}

TEST(ReloginStatus, TextsAndImages) {
  struct Case {
    LONG code;
    std::uintptr_t seconds;
    const char* text;  // null: none
    int image;         // -1: none
  };
  const Case cases[] = {
      {0, 125, "ESCAPED TIME:  02:05", -1},
      {0, 3599, "ESCAPED TIME:  59:59", -1},
      {1, 0, "Start login", -1},
      {2, 0, "Server is too busy!! Try later !!", -1},
      {3, 0, "Login process is failed,wait a moment !!", -1},
      {5, 0, "Start to get image!!", 0},
      {6, 0, nullptr, 1},
      {7, 0, "System relogin too many user.Wait for 40 sec!!\nApplication will try again.", -1},
      {4, 0, nullptr, -1},
      {9, 0, nullptr, -1},
  };
  for (const auto& c : cases) {
    const auto view = ReloginStatusViewOf(c.code, c.seconds);
    EXPECT_EQ(view.text.has_value(), c.text != nullptr) << c.code;
    if (c.text) {
      EXPECT_EQ(*view.text, c.text) << c.code;
    }
    EXPECT_EQ(view.connectImage.value_or(-1), c.image) << c.code;
  }
  // Code 8 puts the view into waiting.
  EXPECT_TRUE(ReloginStatusViewOf(8, 0).waiting);
}

TEST(ColorValues, ShiftsForTheServers) {
  // The family depends on the model and the second argument: K41R gets Plain with 1 and no family
  // with 0.
  EXPECT_EQ(ColorFamilyOf("K47R", 0), ColorFamily::Shifted);
  EXPECT_EQ(ColorFamilyOf("K41R", 1), ColorFamily::Plain);
  EXPECT_EQ(ColorFamilyOf("K41R", 0), ColorFamily::None);
  const ColorValues device{0, 77, 200};
  const ColorValues shown = DialogColorValues(ColorFamily::Shifted, device);
  // The shifted family moves the first and third values by 128 (0 → 128, 200 → 72) and keeps the
  // second. The conversion back restores the device values.
  EXPECT_EQ(shown, (ColorValues{128, 77, 72}));
  EXPECT_EQ(DeviceColorValues(ColorFamily::Shifted, shown), device);
  EXPECT_EQ(DialogColorValues(ColorFamily::Plain, device), device);
  EXPECT_EQ(DefaultColorValues(ColorFamily::Shifted), (ColorValues{175, 150, 130}));
  EXPECT_EQ(DefaultColorValues(ColorFamily::Plain), (ColorValues{128, 128, 128}));
}

TEST(ColorValues, TypedNumbers) {
  struct Case {
    const char* text;
    int want;  // -1: keeps the number
  };
  // Digits are gathered past letters ("1a2" → 12). Values above 255, even ones too long for an
  // int, become 255. Text with no digit gives nothing.
  const Case cases[] = {{"300", 255}, {"12", 12}, {"1a2", 12}, {"abc", -1}, {"", -1}, {"99999999999", 255}, {"0", 0}};
  for (const auto& c : cases) EXPECT_EQ(TypedColorValue(c.text).value_or(-1), c.want) << c.text;
}

TEST(ColorValues, RequestsAndReplies) {
  // Values are ordered brightness, contrast, hue. A missing CON becomes 128 and a missing HUE 0,
  // and a reply with none of the keys gives nothing.
  EXPECT_EQ(ParseGetColorReply("CON=10;BRI=20;HUE=30;"), (ColorValues{20, 10, 30}));
  EXPECT_EQ(ParseGetColorReply("BRI=5;"), (ColorValues{5, 128, 0}));
  EXPECT_FALSE(ParseGetColorReply("ERROR;"));
  g_szSessionID.set("");
  EXPECT_EQ(SetColorQuery({0, 77, 200}).Target(), "/SetColor.cgi?CON=77&BRI=0&HUE=200");
  g_szSessionID.set("S");
  // With a session ID the Cookie parameter comes first, and the values go out in CON, BRI, HUE
  // order.
  EXPECT_EQ(SetColorQuery({1, 2, 3}).Target(), "/SetColor.cgi?Cookie=S&CON=2&BRI=1&HUE=3");
  // Cleared so that later tests in the process do not send this cookie.
  g_szSessionID.set("");
}

TEST(CameraState, DecodesAndBuildsRequests) {
  // The low bits give the first field, bit 7 the second and bit 6 the third: 0x83 → {3, 1, 0},
  // 0x45 → {5, 0, 1}.
  EXPECT_EQ(DecodeCameraState(0x83), (CameraState{3, 1, 0}));
  EXPECT_EQ(DecodeCameraState(0x45), (CameraState{5, 0, 1}));
  g_szSessionID.set("");
  EXPECT_EQ(CameraZoomQuery(3).Target(), "/OV9653Zoom.cgi?MODE=3");
  // For the same state the flag changes both the parameter order and the values sent.
  EXPECT_EQ(CameraRotateQuery(true, {3, 1, 0}).Target(), "/OV9653Rotate.cgi?HR=0&VR=0");
  EXPECT_EQ(CameraRotateQuery(false, {3, 1, 0}).Target(), "/OV9653Rotate.cgi?VR=1&HR=1");
}
