/*
 * Presses the playback search key (8319) of an expanded session window and checks the whole
 * exchange with the simulator. It covers the single disk query, the disk names the dialog lists,
 * the search each OK sends, the disabled OK after a short disk reply, and the start date. The
 * start date comes from the device's clock once that is set, otherwise from the wall clock. A
 * scripted modal runner answers the dialog; SetUp installs it and TearDown restores the previous
 * one.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QDialog>
#include <QPushButton>
#include <QTimeEdit>

#include "app/kernel_object.h"
#include "gui/modal_runner.h"
#include "mainwnd/session_window_fixture.h"
#include "platform/wall_clock.h"

using tavix::testsupport::Devsim;

namespace {

class PlaybackSearchKey : public tavix::test::SessionWindowFixture {
 protected:
  void SetUp() override {
    SessionWindowFixture::SetUp();
    previous_ = tavix::gui::setModalRunner(runner_);
  }
  void TearDown() override {
    tavix::gui::setModalRunner(previous_);
    SessionWindowFixture::TearDown();
  }
  std::shared_ptr<tavix::gui::ScriptedModalRunner> runner_ = std::make_shared<tavix::gui::ScriptedModalRunner>();

 private:
  std::shared_ptr<tavix::gui::ModalRunner> previous_;
};

TEST_F(PlaybackSearchKey, AsksForTheDisksThenSendsTheSearchesTheDialogMakes) {
  // Disk numbers 0, 1 and 4 come back as MASTER1, SLAVE1 and EXT-01, listed sorted after ALL.
  Devsim devsim({"--model", "K41R", "--disks", "0,1,4"});
  open(devsim, false);
  press(8192);
  QStringList disks;
  std::vector<bool> closed;
  runner_->setHandler([&](QDialog& dialog) {
    auto* disk = dialog.findChild<QComboBox*>("1514");
    for (int i = 0; i < disk->count(); ++i) disks << disk->itemText(i);
    dialog.findChild<QDateEdit*>("1521")->setDate(QDate(2007, 5, 4));
    dialog.findChild<QTimeEdit*>("1525")->setTime(QTime(13, 2, 9));
    dialog.findChild<QComboBox*>("1511")->setCurrentText("TIME SEARCH");
    disk->setCurrentText("MASTER1");
    // A successful time search leaves the dialog open, so the same dialog goes on to an event
    // search whose OK closes it. That is why closed records false, then true.
    dialog.findChild<QPushButton*>("1")->click();
    closed.push_back(dialog.result() == QDialog::Accepted);
    dialog.findChild<QComboBox*>("1511")->setCurrentText("EVENT SEARCH");
    dialog.findChild<QComboBox*>("1515")->setCurrentIndex(2);
    dialog.findChild<QComboBox*>("1519")->setCurrentText("MOTION");
    dialog.findChild<QPushButton*>("1")->click();
    closed.push_back(dialog.result() == QDialog::Accepted);
    return dialog.result();
  });
  press(8319);
  EXPECT_EQ(disks, (QStringList{"ALL", "EXT-01", "MASTER1", "SLAVE1"}));
  EXPECT_EQ(closed, (std::vector<bool>{false, true}));
  ASSERT_EQ(devsim.requestsTo("/GetDvrHDD.cgi").size(), 1u);
  const auto searches = devsim.requestsTo("/SearchPlayBack.cgi");
  ASSERT_EQ(searches.size(), 2u);
  const std::pair<const char*, const char*> want[][2] = {{{"searchType", "time"}, {"hddNum", "0"}},
                                                         {{"searchType", "event"}, {"channelNum", "2"}}};
  for (std::size_t i = 0; i < searches.size(); ++i) {
    for (const auto& [name, value] : want[i]) EXPECT_EQ(searches[i].param(name), value) << i << " " << name;
    // The year 2007 is sent as 7 in both searches, and the seconds as set in the time field.
    EXPECT_EQ(searches[i].param("year"), "7");
    EXPECT_EQ(searches[i].param("sec"), "9");
  }
  EXPECT_TRUE(windowBoxes->texts().empty());
}

TEST_F(PlaybackSearchKey, AFailedDiskQuerySendsNothingMore) {
  // A 20-byte disk reply counts as a failed query: OK is disabled and even a click sends no
  // search.
  Devsim devsim({"--model", "K41R", "--hdd-reply-bytes", "20"});
  open(devsim, false);
  press(8192);
  bool okEnabled = true;
  runner_->setHandler([&](QDialog& dialog) {
    auto* ok = dialog.findChild<QPushButton*>("1");
    okEnabled = ok->isEnabled();
    ok->click();
    return dialog.result();
  });
  press(8319);
  EXPECT_FALSE(okEnabled);
  EXPECT_TRUE(devsim.requestsTo("/SearchPlayBack.cgi").empty());
}

TEST_F(PlaybackSearchKey, StartsAtTheDevicesDateWhenThePicturesBroughtOneElseToday) {
  Devsim devsim({"--model", "K41R"});
  open(devsim, false);
  press(8192);
  // The wall clock is pinned so that today is known; setWallNow({}) below puts the real clock
  // back.
  tavix::platform::setWallNow([] { return QDateTime(QDate(2026, 12, 13), QTime(9, 30)).toSecsSinceEpoch(); });
  std::vector<QDate> starts;
  runner_->setHandler([&](QDialog& dialog) {
    starts.push_back(dialog.findChild<QDateEdit*>("1521")->date());
    return QDialog::Rejected;
  });
  press(8319);
  // Once the device time is set, the second press starts at its date instead of today's.
  g_lpApp->st_DeviceTime.set(SYSTEMTIME{2025, 3, 0, 14, 22, 5, 0, 0});
  press(8319);
  tavix::platform::setWallNow({});
  EXPECT_EQ(starts, (std::vector<QDate>{QDate(2026, 12, 13), QDate(2025, 3, 14)}));
}

}  // namespace
