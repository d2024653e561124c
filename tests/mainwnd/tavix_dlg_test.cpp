/*
 * Tests the CTavixDlg main window against a Devsim simulator. SetUp writes solid-colour skin
 * bitmaps so pixel reads can tell the background, the status bar, and the allowed and restricted
 * button images apart. Each test opens the window through the fixture and checks geometry taken
 * from the layout rows, the channel strip, the panel, full-screen mode, painting, and the status
 * and info lines. Calls made from worker threads are checked by joining the thread first and then
 * pumping events with processUntil, because the window queues these calls to the GUI thread.
 */
#include "mainwnd/tavix_dlg.h"

#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "mainwnd/main_window_fixture.h"
#include "mainwnd/cmos_toolbar.h"
#include "mainwnd/main_window_runner.h"
#include "app/worker_threads.h"
#include "gui/window_shape.h"
#include "platform/sync.h"
#include "platform/window_messages.h"
#include "stream/stream_hooks.h"
#include "stream/stream_messages.h"

using tavix::app::MainWindowEnd;
using tavix::app::VideoPicture;
using tavix::mainwnd::CameraState;
using tavix::mainwnd::LayoutRowAt;
using tavix::mainwnd::QtMainWindowRunner;
using tavix::mainwnd::SetupFailure;
using tavix::mainwnd::SetupFailureTextId;
using tavix::ptz::DeviceTypeRow;
using tavix::ptz::PanelKeyEnabled;
using tavix::ptz::PanelKeyRect;
using tavix::ptz::PanelRect;
using tavix::skin::LayoutTableRow;
using tavix::testsupport::Devsim;

namespace {

// Four distinct colours, so a single pixel shows which bitmap was painted there.
const QColor kBackground(20, 60, 120);
const QColor kStatusBar(200, 200, 200);
const QColor kAllowed(0, 160, 0);
const QColor kRestricted(90, 90, 90);

class MainWindowTest : public ::testing::Test, protected tavix::test::MainWindowFixture {
 protected:
  void SetUp() override {
    // Each background exists in a plain form and an _EX form, both 40 x 40.
    for (const char* name : {"N_VGA_BG", "N_QVGA_BG", "P_VGA_BG", "P_QVGA_BG"}) {
      skin.add(std::string(name) + ".bmp", kBackground, 40, 40);
      skin.add(std::string(name) + "_EX.bmp", kBackground, 40, 40);
    }
    skin.add("VGA_Status_Bar.bmp", kStatusBar);
    skin.add("StatusBar.bmp", kStatusBar);
    // Enabled images are painted in kAllowed and the _n images in kRestricted, so a grab can tell
    // an enabled button from a disabled one.
    for (const char* name : {"qvga", "qvga_over", "vga", "vga_over", "link", "link_over", "link_off", "link_off_over"})
      skin.add(std::string(name) + ".bmp", kAllowed, 26, 26);
    for (const char* name : {"qvga_n", "vga_n", "link_n", "link_off_n"})
      skin.add(std::string(name) + ".bmp", kRestricted, 26, 26);
  }

  QRect geometryOf(int id) const { return control(id)->geometry(); }

  // Used only by the P20T tests; the CMOS folder must exist before its bitmaps are added, and each
  // of the eight modes gets an up image and a down image.
  void addCameraToolbarSkin() {
    std::filesystem::create_directories(skin.path() / "BMP" / "CMOS");
    skin.add("CMOS/ToolBarBG.bmp", Qt::darkGray, 45, 300);
    for (const char* name : {"FullFrame", "QFrame_LT", "QFrame_RT", "QFrame_LB", "QFrame_RB", "QFrame_CN", "CMOS_HR",
                             "CMOS_VR"}) {
      skin.add(std::string("CMOS/") + name + "_UP.bmp", Qt::gray, 30, 30);
      skin.add(std::string("CMOS/") + name + "_DOWN.bmp", Qt::white, 30, 30);
    }
  }
};

// The default simulator gives layout 0: a 722 x 608 window at the work area's top-left, titled
// with the local address.
TEST_F(MainWindowTest, BuildsTheRecorderWindowFromItsLayoutRow) {
  Devsim devsim;
  ASSERT_EQ(open(devsim), 1);
  EXPECT_EQ(window->size(), QSize(722, 608));
  EXPECT_EQ(window->pos(), window->workArea().topLeft());
  EXPECT_EQ(window->windowTitle(), "Lumora : 127.0.0.1");
  EXPECT_FALSE(window->windowIcon().pixmap(32, 32).isNull());

  const char* tips[] = {"Minimized", "Full screen", "Close"};
  for (int i = 0; i < 3; ++i) {
    // The caption buttons step 17 pixels from x 663, giving 663, 680 and 697, each 13 x 13 at y 8;
    // there are only three.
    EXPECT_EQ(geometryOf(8200 + i), QRect(663 + i * 17, 8, 13, 13)) << i;
    EXPECT_EQ(control(8200 + i)->toolTip(), tips[i]);
  }
  EXPECT_EQ(control(8203), nullptr);
  // While the panel is collapsed only the expand button 8192 is visible; 8193 stays hidden.
  EXPECT_EQ(geometryOf(8192), QRect(345, 571, 32, 32));
  EXPECT_FALSE(control(8192)->isHidden());
  EXPECT_TRUE(control(8193)->isHidden());
  EXPECT_TRUE(control(8311)->isHidden());
  EXPECT_EQ(control(8311)->toolTip(), "Power");
  // Every panel key exists, hidden while the panel is collapsed.
  EXPECT_TRUE(control(8240)->isHidden());
  EXPECT_EQ(control(8240)->toolTip(), "LEFT");

  // Seven tool buttons, the last at the table rectangle, the others to its left.
  const int tools[] = {1002, 1007, 1008, 999, 1004, 1005, 1006};
  // The buttons are 26 wide and touch each other: n = 0 gives 688 - 6 x 26 = 532, and n = 6 gives
  // 688.
  for (int n = 0; n < 7; ++n) EXPECT_EQ(geometryOf(tools[n]), QRect(688 - (6 - n) * 26, 34, 26, 26)) << tools[n];
  EXPECT_EQ(control(1005)->toolTip(), "RECORD");

  // Rounded corners: the region leaves the corner pixels out.
  const QRegion region = tavix::gui::WindowShape(*window);
  // Each corner pixel is cut out of the shape, while a point in the middle of the top edge (361,
  // 0) stays inside it.
  for (QPoint corner : {QPoint(0, 0), QPoint(721, 0), QPoint(0, 607), QPoint(721, 607)})
    EXPECT_FALSE(region.contains(corner)) << corner.x() << "," << corner.y();
  EXPECT_TRUE(region.contains(QPoint(10, 10)));
  EXPECT_TRUE(region.contains(QPoint(361, 0)));

  const QImage shot = window->grab().toImage();
  // A pixel at y 300 shows the background, and one at y 80 shows the status bar.
  EXPECT_EQ(shot.pixelColor(300, 300), kBackground);
  EXPECT_EQ(shot.pixelColor(300, 80), kStatusBar);
  EXPECT_EQ(window->statusText(), "Start to get image!!");
}

TEST_F(MainWindowTest, SizesTheWindowByStandardAndPictureSize) {
  struct Case {
    const char* model;
    const char* standard;
    DWORD resolution;
    WORD layout;
    QSize size;
  };
  // Picture size 0 gives a full-size window and sizes 1 and 2 give a small one; PAL adds 97 rows
  // at full size (705 - 608) and 48 at small size (414 - 366). K47R uses its own layout rows, 6
  // and 9.
  const Case cases[] = {
      {"K41R", "ntsc", 0, 0, {722, 608}}, {"K41R", "ntsc", 1, 1, {370, 366}}, {"K41R", "pal", 0, 2, {722, 705}},
      {"K41R", "pal", 2, 3, {370, 414}},  {"K47R", "ntsc", 0, 6, {722, 608}}, {"K47R", "pal", 1, 9, {370, 414}},
  };
  for (const Case& c : cases) {
    Devsim devsim({"--model", c.model, "--video-mode", c.standard});
    app.settings().m_dwImageResolution = c.resolution;
    ASSERT_EQ(open(devsim), 1) << c.model;
    EXPECT_EQ(app->w_LayoutIndex, c.layout) << c.model << " " << c.standard << " " << c.resolution;
    EXPECT_EQ(window->size(), c.size) << c.model << " " << c.standard << " " << c.resolution;
  }
}

// Expanding adds 72 rows (608 to 680) and keeps the top-left corner; the new bottom-right corner
// is also cut out of the shape.
TEST_F(MainWindowTest, ExpandGrowsTheWindowWithItsCornerFixed) {
  Devsim devsim;
  ASSERT_EQ(open(devsim), 1);
  const QPoint corner = window->pos();
  control(8192)->click();
  EXPECT_TRUE(window->panelExpanded());
  EXPECT_EQ(window->size(), QSize(722, 680));
  EXPECT_EQ(window->pos(), corner);
  EXPECT_TRUE(control(8192)->isHidden());
  EXPECT_FALSE(control(8193)->isHidden());
  EXPECT_FALSE(tavix::gui::WindowShape(*window).contains(QPoint(721, 679)));
  control(8193)->click();
  EXPECT_EQ(window->size(), QSize(722, 608));
  EXPECT_FALSE(control(8192)->isHidden());
}

TEST_F(MainWindowTest, ChannelStripOpensOnThePageOfTheSavedChannel) {
  Devsim devsim;
  app.settings().m_bSelectedChannel = 12;
  ASSERT_EQ(open(devsim), 1);
  // The saved channel 12 opens the page that shows channels 9..16, with 12 marked by image 0 and
  // the others by image 1.
  for (int channel = 0; channel <= 16; ++channel) {
    EXPECT_EQ(control(8410 + channel)->isHidden(), channel < 9) << channel;
    EXPECT_EQ(control(8410 + channel)->imageIndex(), channel == 12 ? 0 : 1) << channel;
  }
  EXPECT_FALSE(control(8427)->isHidden());
  EXPECT_TRUE(control(8428)->isHidden());
  EXPECT_EQ(control(8422)->toolTip(), "Channel 12");

  // Paging back brings channel 0 into view and swaps which paging button is visible.
  control(8427)->click();
  EXPECT_FALSE(control(8410)->isHidden());
  EXPECT_TRUE(control(8427)->isHidden());
  EXPECT_FALSE(control(8428)->isHidden());
}

TEST_F(MainWindowTest, PressingAChannelAsksTheDeviceUnlessItIsCurrent) {
  Devsim devsim;
  app.settings().m_bSelectedChannel = 3;
  ASSERT_EQ(open(devsim), 1);
  // A press on the current channel 3 sends no request.
  control(8413)->click();
  EXPECT_TRUE(devsim.requestsTo("/SetChannel.cgi").empty());
  control(8415)->click();
  const auto requests = devsim.requestsTo("/SetChannel.cgi");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].param("CH"), "5");
  // The mark moves only when the stream reports the new channel.
  EXPECT_EQ(control(8415)->imageIndex(), 1);
  // The press on channel 5 alone moves nothing; only SetCurrentChannel moves the mark and saves 5
  // as the selected channel.
  window->channelBar().SetCurrentChannel(5);
  EXPECT_EQ(control(8415)->imageIndex(), 0);
  EXPECT_EQ(control(8413)->imageIndex(), 1);
  EXPECT_EQ(app.settings().m_bSelectedChannel.load(), 5);
}

TEST_F(MainWindowTest, AChannelPressAsksTheRecorderForItsPtzCamerasFirst) {
  Devsim devsim({"--slaves", "3:1:1,5:9:0"});
  ASSERT_EQ(open(devsim), 1);
  // The reset count is read after opening, so only the reset caused by the press is counted.
  const std::size_t resets = devsim.requestsTo("/PTZReset.cgi").size();
  control(8415)->click();
  EXPECT_EQ(devsim.requestsTo("/PTZReset.cgi").size(), resets + 1);
  EXPECT_EQ(devsim.requestsTo("/SetChannel.cgi").size(), 1u);
  // STYPE 1 with protocol 1 is a Pelco camera; any other type is taken as it is.
  EXPECT_EQ(app->C_ControlD.TypeOfKind2At(1), 18);
  EXPECT_EQ(app->C_ControlD.TypeOfKind2At(2), 9);
}

// A status 500 on the channel request shows exactly one box.
TEST_F(MainWindowTest, AFailedChannelRequestIsShown) {
  Devsim devsim({"--fault", "/SetChannel.cgi=status-500"});
  ASSERT_EQ(open(devsim), 1);
  control(8412)->click();
  ASSERT_EQ(boxTexts().size(), 1u);
  EXPECT_EQ(boxTexts()[0], "Send command timeout");
}

TEST_F(MainWindowTest, K47RHasTwoChannelButtons) {
  Devsim devsim({"--model", "K47R"});
  // K47R clamps a saved 0 to channel 1, so 8411 carries the mark, and its two 35-wide buttons sit
  // side by side with no 8410.
  app.settings().m_bSelectedChannel = 0;
  ASSERT_EQ(open(devsim), 1);
  EXPECT_EQ(geometryOf(8411), QRect(20, 32, 35, 28));
  EXPECT_EQ(geometryOf(8412), QRect(55, 32, 35, 28));
  EXPECT_EQ(control(8411)->imageIndex(), 0);
  EXPECT_EQ(control(8412)->imageIndex(), 1);
  EXPECT_EQ(control(8410), nullptr);
}

TEST_F(MainWindowTest, SingleChannelRecorderGetsSixToolButtons) {
  Devsim devsim({"--model", "K43R", "--multich", "0"});
  ASSERT_EQ(open(devsim), 1);
  EXPECT_EQ(control(999), nullptr);
  EXPECT_EQ(control(8410), nullptr);
  const int tools[] = {1002, 1007, 1008, 1004, 1005, 1006};
  // Without the 999 button the row has six buttons, starting at 688 - 5 x 26 = 558.
  for (int n = 0; n < 6; ++n) EXPECT_EQ(geometryOf(tools[n]), QRect(688 - (5 - n) * 26, 34, 26, 26)) << tools[n];
}

// For a guest only 1002 is enabled; the colour at 5,5 comes from its _n or normal skin image, and
// the panel's expand button is hidden and disabled.
TEST_F(MainWindowTest, AGuestMayOnlyConnect) {
  Devsim devsim({"--account", "guest:guest:0"});
  ASSERT_EQ(open(devsim, "guest", "guest"), 1);
  EXPECT_TRUE(control(1002)->isEnabled());
  for (int id : {1007, 1008, 999, 1004, 1005, 1006}) EXPECT_FALSE(control(id)->isEnabled()) << id;
  EXPECT_EQ(control(1002)->grab().toImage().pixelColor(5, 5), kAllowed);
  EXPECT_EQ(control(1007)->grab().toImage().pixelColor(5, 5), kRestricted);
  // Nor may a guest open the panel.
  EXPECT_TRUE(control(8192)->isHidden());
  EXPECT_FALSE(control(8192)->isEnabled());
}

TEST_F(MainWindowTest, WorkerCallsRunOnTheGuiThread) {
  Devsim devsim;
  ASSERT_EQ(open(devsim), 1);
  ASSERT_EQ(control(1002)->imageIndex(), 0);
  std::thread worker([this] {
    window->SetStateByFlag(1, 1);
    window->SetStatusText("from a worker");
  });
  worker.join();
  // Queued, not done: the worker returned before the GUI thread ran the call.
  EXPECT_EQ(control(1002)->imageIndex(), 0);
  // Only when events are pumped does the queued call run, after which the image index and the
  // status text both change.
  EXPECT_TRUE(processUntil([this] { return control(1002)->imageIndex() == 1; }));
  EXPECT_EQ(window->statusText(), "from a worker");
}

// The first simulator is scoped so it is gone before the second one starts; the device-info fault
// maps to text 4065, and the unknown product id X99Z to UnknownModel and text 4093.
TEST_F(MainWindowTest, ASetUpWithoutADeviceNamesTheFailure) {
  {
    Devsim devsim({"--fault", "/Getdeviceinfo.cgi=status-500"});
    EXPECT_EQ(open(devsim), 0);
    EXPECT_EQ(window->failure(), SetupFailure::DeviceInfo);
    EXPECT_EQ(SetupFailureTextId(window->failure()), 4065u);
  }
  Devsim devsim({"--product-id", "X99Z"});
  EXPECT_EQ(open(devsim), 0);
  EXPECT_EQ(window->failure(), SetupFailure::UnknownModel);
  EXPECT_EQ(SetupFailureTextId(window->failure()), 4093u);
}

TEST_F(MainWindowTest, AFailedSetUpIsShownClosesInOrderAndSendsTheUserBackToTheLogin) {
  Devsim devsim({"--fault", "/Getdeviceinfo.cgi=status-500"});
  ASSERT_TRUE(logIn(devsim, "admin", "admin"));
  QtMainWindowRunner runner;
  // The runner drives the whole window lifecycle: it ends with SetupFailed, shows only text 4065,
  // and clears lp_MainDialog to null.
  EXPECT_EQ(runner.Run(), MainWindowEnd::SetupFailed);
  EXPECT_EQ(boxTexts(), std::vector<QString>{QString::fromStdString(text(4065))});
  EXPECT_EQ(app->lp_MainDialog.load(), nullptr);
}

}  // namespace

namespace {

void mouse(QWidget& widget, QEvent::Type type, QPoint at) {
  // A move carries no button; a press carries LeftButton as both cause and state; a release
  // carries LeftButton as cause and no button in its state. sendEvent delivers the event at once.
  QMouseEvent event(type, at, widget.mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                    type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&widget, &event);
}

TEST_F(MainWindowTest, AClickIntoTheVideoPositionsThePtzCamera) {
  // Channel 1 carries a PTZ slave (type 1 reads as 11 on recorders).
  Devsim devsim({"--masters", "0:14,1:1", "--capability", "0x2"});
  app.settings().m_bSelectedChannel = 1;
  ASSERT_EQ(open(devsim), 1);
  // With a PTZ slave on channel 1 and capability 0x2, the window opens in click mode 2; setting
  // f_StreamAlive lets the clicks be sent.
  EXPECT_EQ(app->b_VideoClickMode, 2);
  app->f_StreamAlive = 1;

  struct Case {
    QPoint at;
    BYTE cell;
  };
  // Three points in the video, near its top-left, bottom-right and middle, each with the cell byte
  // the request must carry.
  const Case cases[] = {{{43, 97}, 0x11}, {{681, 551}, 0xC0}, {{362, 324}, 0x68}};
  std::size_t sent = 0;
  for (const Case& c : cases) {
    mouse(*window, QEvent::MouseMove, c.at);
    mouse(*window, QEvent::MouseButtonPress, c.at);
    mouse(*window, QEvent::MouseButtonRelease, c.at);
    // The request reaches the simulator later, so the test pumps events until the count passes
    // what was already checked.
    ASSERT_TRUE(processUntil([&] { return devsim.requestsTo("/RS485Cmd.cgi").size() > sent; }));
    const auto request = devsim.requestsTo("/RS485Cmd.cgi")[sent++];
    // The checksum is the sum of the five bytes before it, wrapped to a byte: for cell 0x11 the
    // sum is 208 + 1 + 60 + 82 + 17 = 368, which wraps to 0x70.
    const BYTE sum = static_cast<BYTE>(0xD0 + 1 + 60 + 0x52 + c.cell);
    EXPECT_EQ(request.body, std::string({7, '\xD0', 1, 60, 0x52, static_cast<char>(c.cell), 0,
                                         static_cast<char>(sum), 1, 0x32}));
    EXPECT_EQ(request.param("CH"), "0");
    EXPECT_EQ(request.param("MASTER"), "0");
    // Every accepted click sets the mark to four frames.
    EXPECT_EQ(app->w_MarkFrames, 4);
  }
  // A click on the video's border sends nothing.
  mouse(*window, QEvent::MouseMove, {42, 200});
  mouse(*window, QEvent::MouseButtonPress, {42, 200});
  QCoreApplication::processEvents();
  // At x 42 the point lies on the video's border, so the move and press send no request.
  EXPECT_EQ(devsim.requestsTo("/RS485Cmd.cgi").size(), sent);
}

TEST_F(MainWindowTest, ClicksAndKeysAreSeenBeforeTheControlsTakeThem) {
  Devsim devsim;
  ASSERT_EQ(open(devsim), 1);
  tavix::StoreHandleMember(app->h_StopAlarmAudioEvent, tavix::platform::createEvent(false, false));
  app->f_AlarmAudioPlaying = 1;
  // A click on the full-screen button while the alarm sounds silences it and still presses the button.
  CVtxButton* fullScreen = control(8201);
  const QPoint centre = fullScreen->rect().center();
  mouse(*fullScreen, QEvent::MouseButtonPress, centre);
  mouse(*fullScreen, QEvent::MouseButtonRelease, centre);
  // The click clears the playing flag and signals the stop event (a zero-timeout wait returns 0),
  // and the button still switches to full screen.
  EXPECT_EQ(app->f_AlarmAudioPlaying, 0);
  EXPECT_EQ(tavix::platform::waitOne(tavix::CopyHandleMember(app->h_StopAlarmAudioEvent), 0), 0);
  EXPECT_TRUE(window->IsFullScreen());

  // Enter is swallowed wherever the focus is; Esc on a control leaves full-screen view.
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  // sendEvent returns true for both keys, showing they were consumed; Enter changes nothing, while
  // Esc leaves full screen.
  EXPECT_TRUE(QCoreApplication::sendEvent(control(1002), &enter));
  EXPECT_TRUE(window->IsFullScreen());
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  EXPECT_TRUE(QCoreApplication::sendEvent(control(1002), &esc));
  EXPECT_FALSE(window->IsFullScreen());
}

}  // namespace

namespace {

TEST_F(MainWindowTest, TheExpandedPanelShowsTheKeysOfTheDeviceType) {
  Devsim devsim;
  ASSERT_EQ(open(devsim), 1);
  control(8192)->click();
  // The session's own table: firmware "1046" has lost the search key.
  const DeviceTypeRow& type = window->panelTypes()[14];
  // Type 14 is read from the window's own table, in which button 8319 stays hidden.
  EXPECT_TRUE(control(8319)->isHidden());
  int shown = 0;
  for (const PanelButtonDesc& key : type.buttons) {
    CVtxButton* button = control(key.w_ControlId);
    ASSERT_NE(button, nullptr) << key.w_ControlId;
    // Every placed key is shown except 8312; each one takes the rectangle from PanelKeyRect with
    // index 0 and the enabled state from PanelKeyEnabled.
    const bool placed = key.w_Flags & PANELFLAG_PLACED;
    // The multi-channel recorder never shows the PTZ-control key.
    const bool want = placed && key.w_ControlId != 8312;
    EXPECT_EQ(!button->isHidden(), want) << key.w_ControlId;
    if (!want) continue;
    ++shown;
    const PanelRect& r = PanelKeyRect(key, 0);
    EXPECT_EQ(button->geometry(), QRect(r.left, r.top, r.width(), r.height())) << key.w_ControlId;
    EXPECT_EQ(button->isEnabled(), PanelKeyEnabled(key)) << key.w_ControlId;
  }
  // More than twenty shown keys shows the loop compared real buttons and did not pass over an
  // empty row.
  EXPECT_GT(shown, 20);
  EXPECT_EQ(control(8250)->toolTip(), "CH 1");
  EXPECT_EQ(control(8310)->toolTip(), "TURBO_OFF");

  // Collapsing hides every key of the type again.
  control(8193)->click();
  for (const PanelButtonDesc& key : type.buttons) EXPECT_TRUE(control(key.w_ControlId)->isHidden());
}

TEST_F(MainWindowTest, ACameraChannelCollapsesThePanelAndCentresTheWindow) {
  Devsim devsim;
  ASSERT_EQ(open(devsim), 1);
  control(8192)->click();
  ASSERT_TRUE(window->panelExpanded());
  // Channel 3 is a camera: its type folds the panel away.
  window->channelBar().SetCurrentChannel(3);
  // The panel folds, and the window returns to 722 x 608 centred in the work area: x = left +
  // (width - 722) / 2.
  EXPECT_FALSE(window->panelExpanded());
  EXPECT_EQ(window->size(), QSize(722, 608));
  const QRect work = window->workArea();
  EXPECT_EQ(window->pos(), QPoint(work.left() + (work.width() - 722) / 2, work.top() + (work.height() - 608) / 2));
  EXPECT_TRUE(control(8192)->isHidden());
  EXPECT_TRUE(control(8193)->isHidden());
  EXPECT_TRUE(control(8240)->isHidden());
}

}  // namespace

namespace {

TEST_F(MainWindowTest, ASmallerPictureFromTheStreamSwitchesLayoutAndSkin) {
  Devsim devsim;
  ASSERT_EQ(open(devsim), 1);
  ASSERT_EQ(window->size(), QSize(722, 608));
  // The compose thread reports a QVGA picture: the view mode calls into the window.
  std::thread compose([this] { app->C_ViewMode.SetResolution(320, 228); });
  compose.join();
  // The layout index changes on the compose thread at once, while the resize reaches the window
  // only through queued events.
  EXPECT_EQ(app->w_LayoutIndex, 1);
  EXPECT_TRUE(processUntil([this] { return window->size() == QSize(370, 366); }));
  processUntil([] { return true; });
  EXPECT_EQ(geometryOf(1006), QRect(336, 35, 26, 26));
  EXPECT_EQ(geometryOf(8192), QRect(166, 329, 32, 32));
  // The narrow strip shows four rows a page.
  for (int channel = 0; channel <= 16; ++channel) EXPECT_EQ(control(8410 + channel)->isHidden(), channel > 3) << channel;
  // The narrow strip shows rows 0..3 and keeps the next-page button visible.
  EXPECT_FALSE(control(8428)->isHidden());
}

}  // namespace

namespace {

TEST_F(MainWindowTest, PaintsTheNewestPictureInTheVideoRectangle) {
  Devsim devsim;
  ASSERT_EQ(open(devsim), 1);
  // A 640 x 456 picture of one colour, bottom-up blue-green-red rows.
  std::vector<BYTE> rows(640 * 456 * 3);
  // Each pixel is stored as blue, green, red, while QColor takes red, green, blue, hence (90, 200,
  // 30) below.
  for (std::size_t i = 0; i < rows.size(); i += 3) {
    rows[i] = 30;       // blue
    rows[i + 1] = 200;  // green
    rows[i + 2] = 90;   // red
  }
  std::thread drawing([&] { window->PresentPicture(VideoPicture{rows.data(), 640, 456, false}); });
  drawing.join();
  processUntil([] { return true; });
  const QImage shot = window->grab().toImage();
  // (42, 96) and (681, 551) lie inside the video rectangle and (20, 300) lies outside it.
  EXPECT_EQ(shot.pixelColor(42, 96), QColor(90, 200, 30));
  EXPECT_EQ(shot.pixelColor(681, 551), QColor(90, 200, 30));
  EXPECT_EQ(shot.pixelColor(20, 300), kBackground);
}

TEST_F(MainWindowTest, FullScreenHidesTheChromeAndEscBringsItBack) {
  Devsim devsim;
  ASSERT_EQ(open(devsim), 1);
  control(8201)->click();
  EXPECT_TRUE(window->IsFullScreen());
  // The mode change is taken only once: a second take reports none.
  EXPECT_TRUE(window->TakeScreenModeChange());
  EXPECT_FALSE(window->TakeScreenModeChange());
  std::thread drawing([this] { window->EnterFullScreen(); });
  drawing.join();
  ASSERT_TRUE(processUntil([this] { return window->size() == window->workArea().size(); }));
  // In full screen the shape is empty (no rounded region) and every chrome control is hidden.
  EXPECT_TRUE(tavix::gui::WindowShape(*window).isEmpty());
  for (int id : {8200, 8201, 8202, 1002, 1006, 8410, 8192}) EXPECT_TRUE(control(id)->isHidden()) << id;
  // The status line rests while the picture fills the screen.
  window->SetStatusText("FR:10 fps");
  // The status text set during full screen is ignored.
  EXPECT_EQ(window->statusText(), "Start to get image!!");

  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(window.get(), &esc);
  EXPECT_FALSE(window->IsFullScreen());
  EXPECT_EQ(window->size(), QSize(722, 608));
  const QRect work = window->workArea();
  // Esc restores 722 x 608 centred in the work area, brings the chrome back and restores the
  // rounded shape.
  EXPECT_EQ(window->pos(), QPoint(work.left() + (work.width() - 722) / 2, work.top() + (work.height() - 608) / 2));
  for (int id : {8200, 8201, 8202, 1002, 1006, 8410, 8192}) EXPECT_FALSE(control(id)->isHidden()) << id;
  // The rounded window region is back.
  EXPECT_EQ(tavix::gui::WindowShape(*window).boundingRect(), QRect(0, 0, 722, 608));
  EXPECT_FALSE(tavix::gui::WindowShape(*window).contains(QPoint(0, 0)));
  EXPECT_TRUE(tavix::gui::WindowShape(*window).contains(QPoint(361, 304)));
}

TEST_F(MainWindowTest, TheP20TCameraToolbarStartsAndStaysOnTheWorkArea) {
  addCameraToolbarSkin();
  Devsim devsim({"--model", "P20T"});
  ASSERT_EQ(open(devsim), 1);
  CCmosToolBarDialog* toolbar = window->cmosToolBar();
  ASSERT_NE(toolbar, nullptr);
  const QRect work = window->workArea();
  // Shown, so the window's moves reach the toolbar as they do on a desktop.
  window->show();
  // The toolbar overlaps the window's left edge by 2 pixels, shares its top, and both lie inside
  // the work area, both after opening and after a round trip through full screen.
  const auto glued = [&] {
    EXPECT_TRUE(work.contains(toolbar->geometry())) << toolbar->x() << "," << toolbar->y();
    EXPECT_TRUE(work.contains(window->geometry())) << window->x() << "," << window->y() << " in " << work.width()
                                                   << "x" << work.height();
    EXPECT_EQ(toolbar->x() + toolbar->width() - 2, window->x());
    EXPECT_EQ(toolbar->y(), window->y());
  };
  glued();

  control(8201)->click();
  std::thread drawing([this] { window->EnterFullScreen(); });
  drawing.join();
  ASSERT_TRUE(processUntil([this] { return window->size() == window->workArea().size(); }));
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(window.get(), &esc);
  ASSERT_FALSE(window->IsFullScreen());
  glued();
  if (qEnvironmentVariableIsSet("TAVIX_SAVE_PICTURES")) {
    // The pair as it stands on the work area.
    QImage desk(work.size(), QImage::Format_RGB32);
    desk.fill(Qt::black);
    QPainter painter(&desk);
    painter.drawImage(window->pos() - work.topLeft(), window->grab().toImage());
    painter.drawImage(toolbar->pos() - work.topLeft(), toolbar->grab().toImage());
    desk.save("/tmp/p20t_window_and_toolbar.png");
  }
}

// The switch to full screen paints the last picture zoomed before the first screen-sized
// one arrives, and the way back paints the last full-screen picture at the window's size.
TEST_F(MainWindowTest, EachSwitchOfTheScreenModePaintsTheLastPictureAtOnce) {
  // The window picture is green-toned, and the full-screen picture carries its own colours and the
  // screen size, so each grab shows which picture was painted.
  Devsim devsim;
  ASSERT_EQ(open(devsim), 1);
  const auto solid = [](BYTE blue, BYTE green, BYTE red) {
    std::vector<BYTE> rows(640 * 456 * 3);
    for (std::size_t i = 0; i < rows.size(); i += 3) {
      rows[i] = blue;
      rows[i + 1] = green;
      rows[i + 2] = red;
    }
    return rows;
  };
  const std::vector<BYTE> windowPicture = solid(30, 200, 90);
  std::thread([&] { window->PresentPicture(VideoPicture{windowPicture.data(), 640, 456, false}); }).join();
  processUntil([] { return true; });

  // Three points across the whole screen still show the window-sized picture, zoomed before any
  // screen-sized picture has arrived.
  control(8201)->click();
  ASSERT_TRUE(window->TakeScreenModeChange());
  std::thread([this] { window->EnterFullScreen(); }).join();
  ASSERT_TRUE(processUntil([this] { return window->size() == window->workArea().size(); }));
  const QSize screen = window->workArea().size();
  QImage shot = window->grab().toImage();
  for (const QPoint at : {QPoint(0, 0), QPoint(screen.width() / 2, screen.height() / 2),
                          QPoint(screen.width() - 1, screen.height() - 1)}) {
    EXPECT_EQ(shot.pixelColor(at), QColor(90, 200, 30)) << at.x() << "," << at.y();
  }

  const std::vector<BYTE> screenPicture = solid(150, 20, 220);
  std::thread([&] {
    window->PresentPicture(VideoPicture{screenPicture.data(), 640, 456, true, screen.width(), screen.height()});
  }).join();
  processUntil([] { return true; });
  // Leaving full screen paints the last screen-sized picture at once at the video rectangle of the
  // window.
  window->leaveFullScreen();
  shot = window->grab().toImage();
  EXPECT_EQ(shot.pixelColor(42, 96), QColor(220, 20, 150));
  EXPECT_EQ(shot.pixelColor(681, 551), QColor(220, 20, 150));
  EXPECT_EQ(shot.pixelColor(20, 300), kBackground);
}

TEST_F(MainWindowTest, StatusTextsFromSeveralThreadsEachReplaceTheLastWhole) {
  Devsim devsim;
  ASSERT_EQ(open(devsim), 1);
  std::vector<std::string> texts;
  // Each text is "thread t" followed by forty of one letter, so a text mixed from two writers
  // could match none of them.
  for (int t = 0; t < 4; ++t) texts.push_back("thread " + std::to_string(t) + std::string(40, static_cast<char>('a' + t)));
  std::atomic<int> running{4};
  std::vector<std::thread> writers;
  for (int t = 0; t < 4; ++t) {
    writers.emplace_back([&, t] {
      for (int n = 0; n < 200; ++n) window->SetStatusText(texts[t]);
      --running;
    });
  }
  // The GUI thread paints the status line while the texts change.
  while (running > 0) {
    // The GUI thread keeps painting and pumping events while the writers run, so reads and writes
    // overlap.
    window->grab();
    QCoreApplication::processEvents();
  }
  for (std::thread& writer : writers) writer.join();
  processUntil([] { return true; });
  // The final text must equal one whole text from a writer.
  EXPECT_NE(std::find(texts.begin(), texts.end(), window->statusText()), texts.end()) << window->statusText();
}

}  // namespace

namespace {

TEST_F(MainWindowTest, TheHeadersChannelStandsBesideTheOnlineIconWhileFramesAreCounted) {
  Devsim devsim;
  ASSERT_EQ(open(devsim), 1);
  // Header number 8 is expected in a 12 x 14 box placed from the layout row's entries 77 and 76.
  app->C_RtpHeader.m_bHeaderNumber = 8;
  const LayoutTableRow& row = LayoutRowAt(app->w_LayoutIndex);
  const QRect number(row[77] + 4, row[76] + 2, 12, 14);
  auto darkPixels = [&] {
    const QImage shot = window->grab().toImage();
    int dark = 0;
    for (int y = number.top(); y <= number.bottom(); ++y)
      for (int x = number.left(); x <= number.right(); ++x) dark += shot.pixelColor(x, y).lightness() < 100;
    return dark;
  };
  // While the status still reads the start text, frames are not counted and the box stays empty.
  EXPECT_EQ(darkPixels(), 0);  // "Start to get image!!"
  // Once a frame-rate status is set, the channel number is drawn, so the box gains dark pixels.
  window->SetStatusText("FR:25.00 fps DR:900 kbps ");
  EXPECT_GT(darkPixels(), 4);
}

TEST_F(MainWindowTest, TheP20TCameraToolbarFollowsTheReportedState) {
  addCameraToolbarSkin();
  Devsim devsim({"--model", "P20T"});
  ASSERT_EQ(open(devsim), 1);
  CCmosToolBarDialog* toolbar = window->cmosToolBar();
  ASSERT_NE(toolbar, nullptr);
  auto mark = [toolbar](int mode) { return toolbar->findChild<CVtxButton*>(QString::number(8600 + mode))->imageIndex(); };
  EXPECT_EQ(mark(0), 1);

  // The frame-header parser reports zoom mode 3 with the horizontal flip.
  std::thread parser([this] { app->lp_MainDialog.load()->ShowCameraState(0x83); });
  // The state arrives from another thread and is applied only when events are pumped; mode 3 then
  // carries the mark and mode 0 loses it.
  parser.join();
  ASSERT_TRUE(processUntil([&] { return mark(3) == 1; }));
  EXPECT_EQ(mark(0), 0);
  EXPECT_EQ(toolbar->state(), (CameraState{3, 1, 0}));

  // A press asks the camera; the mark waits for its report.
  toolbar->findChild<CVtxButton*>("8601")->click();
  // The press on 8601 asks the camera but leaves the mark on mode 3 until a report comes.
  EXPECT_EQ(mark(1), 0);
  EXPECT_EQ(mark(3), 1);
  toolbar->findChild<CVtxButton*>("8606")->click();
  const auto zoom = devsim.requestsTo("/OV9653Zoom.cgi");
  ASSERT_EQ(zoom.size(), 1u);
  EXPECT_EQ(zoom[0].param("MODE"), "1");
  const auto rotate = devsim.requestsTo("/OV9653Rotate.cgi");
  ASSERT_EQ(rotate.size(), 1u);
  // The rotate request carries HR before VR in its target.
  EXPECT_LT(rotate[0].target.find("HR=0"), rotate[0].target.find("VR=0"));

  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(toolbar, &press);
  }
  // Neither Enter nor Esc closes the toolbar.
  EXPECT_FALSE(toolbar->isHidden());
}

}  // namespace

namespace {

TEST_F(MainWindowTest, TheInfoLineShowsTheAddressUnderThePointer) {
  Devsim devsim;
  ASSERT_EQ(open(devsim), 1);
  struct Case {
    QPoint mouse;
    BYTE state;
  };
  // The line runs from (542, 7) to (662, 21), edges included.
  const Case cases[] = {{{542, 7}, 0}, {{662, 21}, 0}, {{600, 30}, 1}, {{100, 10}, 1}};
  // Points on the line's edges give state 0; points below it or left of it give state 1.
  for (const Case& c : cases) {
    app->pt_Mouse = {c.mouse.x(), c.mouse.y()};
    // The state is recomputed only when the posted refresh message is handled, which the following
    // processEvents runs.
    tavix::platform::postMessage(app->h_MainDialogHandle, WM_REFRESH_INDICATOR, 0, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(app->b_InfoLineState, c.state) << c.mouse.x() << "," << c.mouse.y();
  }
}

}  // namespace

namespace {

// A title of 40 bytes that is not UTF-8 (an older device's Latin-1 letters).
const std::string kLongLatin1Title = std::string(20, '\xC4') + std::string(20, '\xE9');

// Scans the rectangle with both edges included, row by row, and returns at the first pixel that
// passes the test.
bool anyPixel(const QImage& shot, const QRect& area, const std::function<bool(QColor)>& test) {
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (test(shot.pixelColor(x, y))) return true;
  return false;
}

TEST_F(MainWindowTest, ALongDeviceTitleEndsBeforeTheCaptionButtons) {
  Devsim devsim;
  ASSERT_EQ(open(devsim), 1);
  // The forty non-UTF-8 bytes must still be drawn and must be clipped to the info line.
  app->str_DeviceTitle.set(kLongLatin1Title);
  app->b_InfoLineState = 1;
  const QImage shot = window->grab().toImage();
  if (qEnvironmentVariableIsSet("TAVIX_SAVE_PICTURES")) shot.save("/tmp/main_window_long_title.png");
  const auto yellowish = [](QColor c) { return c.red() > 150 && c.green() > 150 && c.blue() < 100; };
  // The title is painted in the info line (542..662) and nowhere right of it.
  EXPECT_TRUE(anyPixel(shot, QRect(542, 7, 120, 15), yellowish));
  // The caption buttons' strip, x 663..721, gets no title pixels.
  EXPECT_FALSE(anyPixel(shot, QRect(663, 0, 59, 30), yellowish));
}

TEST_F(MainWindowTest, ALongCameraTextEndsBeforeTheStatusIcons) {
  Devsim devsim;
  ASSERT_EQ(open(devsim), 1);
  const LayoutTableRow& row = LayoutRowAt(app->w_LayoutIndex);
  window->SetStatusText("FR:10 fps");
  // Doubled to eighty bytes, which is longer than the span, so the text is elided.
  window->SetInfoText(kLongLatin1Title + kLongLatin1Title);
  QCoreApplication::processEvents();
  const QImage shot = window->grab().toImage();
  if (qEnvironmentVariableIsSet("TAVIX_SAVE_PICTURES")) shot.save("/tmp/main_window_long_camera_text.png");
  const auto dark = [](QColor c) { return c.lightness() < 100; };
  // Dark pixels from x 160 to 200 past the line's start show that the text is drawn.
  EXPECT_TRUE(anyPixel(shot, QRect(row[16] + 160, row[17] + 2, 40, 12), dark));
  // Nothing of the text between its end and the online icon.
  EXPECT_FALSE(anyPixel(shot, QRect(row[75] - 3, row[17] + 2, 3, 12), dark));
}

}  // namespace
