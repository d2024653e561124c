/*
 * Drives the Detection page's editor inside the system-config sheet of a real main window on a
 * simulated device. The fixture installs the system dialog maker and a scripted modal runner, so
 * each modal editor calls a test handler with the open dialog and takes its return value as the
 * result. TearDown restores both and flushes deferred deletes, which lets restart give each table
 * case a fresh window. The tests check that the channel is set before an editor opens, that
 * dropping the sheet ends an open editor and its preview thread, and that an area drawn over the
 * live picture reaches the device on Apply.
 */
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "gui/modal_runner.h"
#include "mainwnd/session_window_fixture.h"
#include "mainwnd/system_dialog_maker.h"
#include "platform/sync.h"
#include "sysdlg/pages/dvr/area_view.h"
#include "sysdlg/pages/dvr/area_view_mouse.h"
#include "sysdlg/pages/dvr/detection_edit_dlg.h"
#include "sysdlg/sheet/system_dialog.h"

using tavix::sysdlg::MySystemDialog;
using tavix::sysdlg::PageNumber;
using tavix::testsupport::Devsim;

namespace {

using tavix::test::AreaMouseEvent;
using tavix::test::NtscCellMiddle;

constexpr int kSystemConfig = 1006;
constexpr int kConnect = 1002;
constexpr int kApply = 8001;

// Pixels near the simulator's yellow bar; its pictures went through JPEG.
int YellowPixels(const QImage& shot) {
  int count = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) {
      const QColor c = shot.pixelColor(x, y);
      count += c.red() > 190 && c.green() > 190 && c.blue() < 70;
    }
  return count;
}

// The Detection page's editor opened from the sheet of a real main window.
class DetectionEditorInSheet : public tavix::test::SessionWindowFixture {
 protected:
  void SetUp() override {
    SessionWindowFixture::SetUp();
    tavix::mainwnd::SetSystemDialogMaker(tavix::sysdlg::OpenSystemDialog);
    previousRunner_ = tavix::gui::setModalRunner(runner_);
  }
  void TearDown() override {
    SessionWindowFixture::TearDown();
    tavix::gui::setModalRunner(previousRunner_);
    tavix::mainwnd::SetSystemDialogMaker({});
    // Widgets deleted later are destroyed now, before a following SetUp builds new ones.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  void restart() {
    TearDown();
    SetUp();
  }

  // The main window on a live stream (the simulator's, when `threads`), SYSTEM CONFIG pressed and
  // the Detection page shown.
  bool openDetection(const Devsim& devsim, bool threads = false) {
    open(devsim, threads);
    // With threads, it waits for the simulator's stream and then marks the stream alive in both
    // paths.
    if (threads && !tavix::test::processEventsUntil([] { return g_lpApp->f_StreamAlive.load() != 0; })) return false;
    g_lpApp->f_StreamAlive = 1;
    press(kSystemConfig);
    auto* sheet = dynamic_cast<MySystemDialog*>(g_lpApp->lp_SystemDialog);
    if (!sheet || !sheet->window()) return false;
    auto* tree = sheet->window()->findChild<QTreeWidget*>("32494");
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
      if ((*it)->text(0) == "Detection") tree->setCurrentItem(*it);
    page_ = sheet->page(PageNumber::Detection);
    return page_ != nullptr;
  }
  // Opens row's editor with Edit; `work` runs while it is open and gives its result.
  void edit(int row, std::function<int(QDialog&)> work) {
    // The handler is set before the click because the click runs the editor modally and the
    // handler runs inside that call.
    runner_->setHandler(std::move(work));
    auto* list = page_->control<QTreeWidget>(1413);
    list->setCurrentItem(list->topLevelItem(row));
    page_->control<QPushButton>(1068)->click();
  }

  std::shared_ptr<tavix::gui::ScriptedModalRunner> runner_ = std::make_shared<tavix::gui::ScriptedModalRunner>();
  tavix::sysdlg::ConfigPage* page_ = nullptr;

 private:
  std::shared_ptr<tavix::gui::ModalRunner> previousRunner_;
};

TEST_F(DetectionEditorInSheet, TheChannelIsAskedForBeforeItsEditorOpens) {
  struct Case {
    BYTE multiChannel, barChannel;
    std::size_t panelKeys;
    std::vector<std::string> setChannel;
  };
  // Only multi-channel mode on a nonzero bar channel switches channels, sending no panel key;
  // editing row 3 asks for CH 4.
  const Case kCases[] = {{0, 5, 1, {}}, {1, 0, 1, {}}, {1, 5, 0, {"4"}}};
  for (const Case& c : kCases) {
    restart();
    Devsim devsim({"--model", "K41R"});
    ASSERT_TRUE(openDetection(devsim));
    KernelObject& app = *g_lpApp;
    app.b_MultiChannel = c.multiChannel;
    window->channelBar().SetCurrentChannel(c.barChannel);
    // The recorder's own front panel (type 14) is the current bus device.
    app.C_ControlD.Reset();
    app.C_ControlD.Add(0, 0, 14, tavix::ptz::SLAVE_KIND2);
    app.C_ControlD.MakeCurrent(tavix::ptz::SLAVE_KIND2, 0);
    // The 99 shows that the handler never ran.
    std::size_t keysAtOpen = 99;
    std::vector<std::string> channelsAtOpen;
    edit(3, [&](QDialog&) {
      keysAtOpen = devsim.requestsTo("/RS485Cmd.cgi").size();
      for (const auto& request : devsim.requestsTo("/SetChannel.cgi")) channelsAtOpen.push_back(request.param("CH").value_or(""));
      return static_cast<int>(QDialog::Rejected);
    });
    const std::string name = std::to_string(c.multiChannel) + " on " + std::to_string(c.barChannel);
    EXPECT_EQ(keysAtOpen, c.panelKeys) << name;
    EXPECT_EQ(channelsAtOpen, c.setChannel) << name;
    EXPECT_TRUE(windowBoxes->texts().empty()) << name;
  }
}

TEST_F(DetectionEditorInSheet, DroppingTheSheetClosesAnOpenAreaEditorAndEndsItsPreview) {
  // Pressing SYSTEM CONFIG again and pressing CONNECT must each drop the sheet.
  for (const int press : {kSystemConfig, kConnect}) {
    restart();
    Devsim devsim({"--model", "K41R"});
    ASSERT_TRUE(openDetection(devsim));
    g_lpApp->f_SessionActive = 1;
    bool closedWithTheSheet = false;
    edit(0, [&](QDialog& dialog) {
      dialog.findChild<QPushButton*>("1068")->click();
      EXPECT_TRUE(tavix::test::processEventsUntil([] { return g_lpApp->f_PreviewRequest.load() != 0; }));
      // No picture comes: the preview thread waits for one until the sheet goes.
      this->press(press);
      // Read inside the handler: by the time press returns, the editor has been rejected and the
      // preview request cleared.
      closedWithTheSheet = dialog.result() == QDialog::Rejected && g_lpApp->f_PreviewRequest.load() == 0;
      // The thread has ended: a picture the drawing hands over now stays untaken.
      EXPECT_TRUE(tavix::platform::releaseSemaphore(g_lpApp->h_PreviewReadySemaphore, 1));
      QCoreApplication::processEvents();
      // The count released above is still there to take, since no preview thread consumed it.
      EXPECT_EQ(tavix::platform::waitOne(g_lpApp->h_PreviewReadySemaphore, 0), 0);
      return dialog.result();
    });
    EXPECT_TRUE(closedWithTheSheet) << press;
    EXPECT_EQ(g_lpApp->lp_SystemDialog, nullptr) << press;
    EXPECT_FALSE(g_lpApp->f_SystemDialogOpen) << press;
  }
}

TEST_F(DetectionEditorInSheet, AnAreaDrawnOverTheLivePictureReachesTheDevice) {
  Devsim devsim({"--model", "K41R"});
  ASSERT_TRUE(openDetection(devsim, true));
  constexpr int kChannel = 2;
  // Each channel's area takes 24 bytes of DVRLIVE starting at 388.
  constexpr std::size_t kArea = 388 + 24 * kChannel;
  std::string want(reinterpret_cast<const char*>(g_lpApp->cfg_DVRLIVE), 772);
  int yellow = 0;
  edit(kChannel, [&](QDialog& dialog) {
    dialog.findChild<QPushButton*>("1068")->click();
    auto* view = dynamic_cast<tavix::sysdlg::CDetectionEditDlg&>(dialog).areaView();
    EXPECT_TRUE(tavix::test::processEventsUntil([view] { return view->pictureShown(); }));
    yellow = YellowPixels(view->grab().toImage());
    AreaMouseEvent(view, QEvent::MouseButtonPress, NtscCellMiddle(2, 3));
    AreaMouseEvent(view, QEvent::MouseMove, NtscCellMiddle(2, 3));
    AreaMouseEvent(view, QEvent::MouseMove, NtscCellMiddle(4, 5));
    AreaMouseEvent(view, QEvent::MouseButtonRelease, NtscCellMiddle(4, 5));
    // Button 1 is the editor's OK, which keeps the drawn area.
    dialog.findChild<QPushButton*>("1")->click();
    return dialog.result();
  });
  // The simulator's colour bars, a yellow one among them, fill the view.
  EXPECT_GT(yellow, 1000);
  // Rows 2-4 are bytes 4-9; columns 3-5 are bits 3-5 of each row's low byte.
  for (std::size_t row = 2; row <= 4; ++row) want[kArea + 2 * row + 1] = static_cast<char>(want[kArea + 2 * row + 1] ^ 0x38);
  auto* sheet = dynamic_cast<MySystemDialog*>(g_lpApp->lp_SystemDialog);
  ASSERT_NE(sheet, nullptr);
  sheet->window()->findChild<QPushButton*>(QString::number(kApply))->click();
  std::vector<std::string> bodies;
  for (const auto& request : devsim.requestsTo("/SetSysCfg.cgi"))
    if (request.param("Option") == "DVRLIVE") bodies.push_back(request.body);
  // Apply must send DVRLIVE exactly once.
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(bodies[0], want);
}

}  // namespace
