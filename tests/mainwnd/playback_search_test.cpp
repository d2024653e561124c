/*
 * Builds the playback search dialog directly, with a fixed disk list and a send function that
 * plays the device's part. It checks the sorted lists and defaults, that every date fits its box,
 * and which device times give a start date. It also checks the greying of event-only fields in a
 * time search, the query each search produces and when OK closes the dialog. The wall clock is
 * pinned only around construction, since the dialog reads today when it is built.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QPushButton>
#include <QTimeEdit>

#include "mainwnd/playback_search_dlg.h"
#include "platform/wall_clock.h"

using tavix::mainwnd::CPlaybackSearchDlg;
using tavix::mainwnd::DiskChoice;
using tavix::mainwnd::PlaybackSearch;

namespace {

// Returns item texts in list order, so the comparisons also check the sorting.
QStringList Entries(const QComboBox& list) {
  QStringList texts;
  for (int i = 0; i < list.count(); ++i) texts << list.itemText(i);
  return texts;
}

const std::vector<DiskChoice> kDisks = {{"MASTER1", 0}, {"SLAVE1", 1}, {"EXT-01", 4}};

TEST(PlaybackSearchDialog, ListsAreSortedWithTheTopmostEntriesChosenFromTodayOn) {
  tavix::platform::setWallNow([] { return QDateTime(QDate(2026, 12, 13), QTime(15, 4)).toSecsSinceEpoch(); });
  CPlaybackSearchDlg dialog("K45R", kDisks, [](const PlaybackSearch&) { return 1; }, nullptr);
  tavix::platform::setWallNow({});
  const auto* disks = dialog.findChild<QComboBox*>("1514");
  EXPECT_EQ(Entries(*disks), (QStringList{"ALL", "EXT-01", "MASTER1", "SLAVE1"}));
  EXPECT_EQ(disks->currentText(), "ALL");
  EXPECT_EQ(Entries(*dialog.findChild<QComboBox*>("1511")), (QStringList{"EVENT SEARCH", "TIME SEARCH"}));
  EXPECT_EQ(Entries(*dialog.findChild<QComboBox*>("1519")), (QStringList{"ALARM", "MOTION"}));
  EXPECT_EQ(Entries(*dialog.findChild<QComboBox*>("1515")), (QStringList{"1", "2", "3", "4"}));
  EXPECT_EQ(dialog.search().hddNum, "ALL");
  EXPECT_EQ(dialog.findChild<QDateEdit*>("1521")->date(), QDate(2026, 12, 13));
  // The start time is midnight of today, not the pinned 15:04.
  EXPECT_EQ(dialog.findChild<QTimeEdit*>("1525")->time(), QTime(0, 0));
}

TEST(PlaybackSearchDialog, EveryDateShowsWhole) {
  CPlaybackSearchDlg dialog("K41R", kDisks, [](const PlaybackSearch&) { return 1; }, nullptr);
  dialog.show();
  auto* date = dialog.findChild<QDateEdit*>("1521");
  // Days 22 to 28 of every month are drawn with the box's own locale and format, so the widest
  // text of each month is measured against the box.
  for (int month = 1; month <= 12; ++month)
    for (int day = 22; day <= 28; ++day) {
      const QString text = date->locale().toString(QDate(2030, month, day), date->displayFormat());
      // Room for the text and the drop-down button beside it, about as wide as the box is high.
      EXPECT_GE(date->width() - date->fontMetrics().horizontalAdvance(text), date->height()) << text.toStdString();
    }
}

struct DeviceDateCase {
  SYSTEMTIME time;
  std::optional<QDate> want;
};

TEST(PlaybackSearchDialog, StartsAtTheDevicesDateOnlyWhenItNamesOne) {
  // The day of week is not checked: 30 November 2026 with day of week 0 still gives its date. A
  // zeroed time, a year before 2000, 29 February of the non-leap 2027 and month 13 give no date.
  const DeviceDateCase cases[] = {{{2026, 11, 0, 30, 23, 59, 59, 0}, QDate(2026, 11, 30)},
                                  {{2000, 1, 6, 1, 0, 0, 0, 0}, QDate(2000, 1, 1)},
                                  {{}, std::nullopt},
                                  {{1999, 12, 5, 31, 0, 0, 0, 0}, std::nullopt},
                                  {{2027, 2, 0, 29, 0, 0, 0, 0}, std::nullopt},
                                  {{2026, 13, 0, 1, 0, 0, 0, 0}, std::nullopt}};
  for (const DeviceDateCase& c : cases)
    EXPECT_EQ(tavix::mainwnd::DeviceDate(c.time), c.want) << c.time.wYear << "-" << c.time.wMonth << "-" << c.time.wDay;
}

TEST(PlaybackSearchDialog, TimeSearchGreysChannelAndEventType) {
  CPlaybackSearchDlg dialog("K41R", kDisks, [](const PlaybackSearch&) { return 1; }, nullptr);
  auto* type = dialog.findChild<QComboBox*>("1511");
  type->setCurrentText("TIME SEARCH");
  EXPECT_FALSE(dialog.findChild<QComboBox*>("1515")->isEnabled());
  EXPECT_FALSE(dialog.findChild<QComboBox*>("1519")->isEnabled());
  type->setCurrentText("EVENT SEARCH");
  EXPECT_TRUE(dialog.findChild<QComboBox*>("1515")->isEnabled());
  EXPECT_TRUE(dialog.findChild<QComboBox*>("1519")->isEnabled());
}

TEST(PlaybackSearchDialog, SendsTheSearchAndClosesOnlyAfterASuccessfulEventSearch) {
  struct Case {
    const char* name;
    const char* type;
    int channel;
    const char* eventType;
    const char* disk;
    int answer;
    std::string query;
    bool closes;
  };
  // The disk names MASTER1 and EXT-01 go out as their numbers 0 and 4, while ALL is sent as text.
  // MOTION goes out as eventType 1 and ALARM as 0. A time search leaves out channelNum and
  // eventType.
  const Case kCases[] = {
      {"time", "TIME SEARCH", 0, "MOTION", "MASTER1", 1,
       "searchType=time&year=7&month=5&day=4&hour=13&min=2&sec=9&hddNum=0", false},
      {"event", "EVENT SEARCH", 2, "MOTION", "ALL", 1,
       "searchType=event&channelNum=2&eventType=1&year=7&month=5&day=4&hour=13&min=2&sec=9&hddNum=ALL", true},
      {"alarm refused", "EVENT SEARCH", 0, "ALARM", "EXT-01", 0,
       "searchType=event&channelNum=0&eventType=0&year=7&month=5&day=4&hour=13&min=2&sec=9&hddNum=4", false},
  };
  // The send function's answer decides closing: only the event search answered 1 accepts the
  // dialog. The time search stays open even on 1, and an answer of 0 keeps it open.
  for (const Case& c : kCases) {
    std::vector<std::string> sent;
    CPlaybackSearchDlg dialog("K41R", kDisks, [&](const PlaybackSearch& search) {
      sent.push_back(tavix::mainwnd::BuildPlaybackSearchQuery(search, "").Target());
      return c.answer;
    }, nullptr);
    dialog.findChild<QComboBox*>("1511")->setCurrentText(c.type);
    dialog.findChild<QComboBox*>("1515")->setCurrentIndex(c.channel);
    dialog.findChild<QComboBox*>("1519")->setCurrentText(c.eventType);
    dialog.findChild<QComboBox*>("1514")->setCurrentText(c.disk);
    dialog.findChild<QDateEdit*>("1521")->setDate(QDate(2007, 5, 4));
    dialog.findChild<QTimeEdit*>("1525")->setTime(QTime(13, 2, 9));
    dialog.findChild<QPushButton*>("1")->click();
    ASSERT_EQ(sent.size(), 1u) << c.name;
    EXPECT_EQ(sent[0], "/SearchPlayBack.cgi?" + c.query) << c.name;
    EXPECT_EQ(dialog.result() == QDialog::Accepted, c.closes) << c.name;
  }
}

TEST(PlaybackSearchQuery, StartsWithTheCookieOfTheSession) {
  PlaybackSearch search;
  // A cookie comes first in the query; a default search is a time search for year 0, month 1, day
  // 1 at midnight on ALL disks.
  EXPECT_EQ(tavix::mainwnd::BuildPlaybackSearchQuery(search, "abc").Target(),
            "/SearchPlayBack.cgi?Cookie=abc&searchType=time&year=0&month=1&day=1&hour=0&min=0&sec=0&hddNum=ALL");
}

TEST(PlaybackSearchDialog, WithoutTheDiskListOkSendsNothing) {
  int sends = 0;
  // std::nullopt in place of the disk list leaves the list empty and OK disabled, so a click never
  // reaches the send function.
  CPlaybackSearchDlg dialog("K41R", std::nullopt, [&](const PlaybackSearch&) { return ++sends; }, nullptr);
  auto* ok = dialog.findChild<QPushButton*>("1");
  EXPECT_FALSE(ok->isEnabled());
  ok->click();
  EXPECT_EQ(sends, 0);
  EXPECT_EQ(dialog.findChild<QComboBox*>("1514")->count(), 0);
}

}  // namespace
