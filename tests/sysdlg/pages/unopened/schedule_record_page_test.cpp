/*
 * Tests the schedule record page by driving its Add, Edit and Delete buttons. SetUp pins the wall
 * clock and installs a scripted modal runner before the page is built, so each Time Setting dialog
 * the page opens is answered by answer() and never blocks. answer() records what the dialog showed
 * and then either fills it from `next` or cancels. The tests check the sorted list rows, the
 * messages sent to the device and the schedule table in app->C_SchRecord. TearDown restores the
 * clock and the previous runner so no other test sees them.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QDialog>
#include <QPushButton>
#include <QTreeWidget>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui/modal_runner.h"
#include "platform/wall_clock.h"
#include "stream/schedule_periods.h"
#include "sysdlg/sheet/page_context_fixture.h"
#include "sysdlg/pages/unopened/schedule_record_page.h"

using namespace tavix::sysdlg;
using tavix::stream::LocalMinute;

namespace {

// A period as the Time Setting dialog takes it.
struct Period {
  QDate startDate;
  int startHour, startMinute;
  QDate endDate;
  int endHour, endMinute;
};

// What the dialog showed when it opened.
struct Opened {
  QDate startDate, endDate;
  int startHour, startMinute, endHour, endMinute;
};

class SchedulePageTest : public tavix::test::PageContextFixture {
 protected:
  void SetUp() override {
    // At 13:58:20, the Add dialog opens at now plus five minutes, which is 14:03.
    now = QDateTime(QDate(2030, 5, 10), QTime(13, 58, 20)).toSecsSinceEpoch();
    tavix::platform::setWallNow([this] { return now; });
    runner = std::make_shared<tavix::gui::ScriptedModalRunner>([this](QDialog& dialog) { return answer(dialog); });
    previous = tavix::gui::setModalRunner(runner);
    page = std::make_unique<CScheduleRecordPage>(record, context, nullptr);
    page->load();
  }
  void TearDown() override {
    tavix::platform::setWallNow({});
    tavix::gui::setModalRunner(previous);
  }

  // Called for every modal dialog. It logs the opening values from date edits 1360/1361 and hour
  // and minute lists 1195–1198. An empty `next` returns Rejected, which acts as Cancel.
  int answer(QDialog& dialog) {
    const auto date = [&dialog](int id) { return dialog.findChild<QDateEdit*>(QString::number(id)); };
    const auto list = [&dialog](int id) { return dialog.findChild<QComboBox*>(QString::number(id)); };
    opened.push_back({date(1360)->date(), date(1361)->date(), list(1195)->currentIndex(), list(1196)->currentIndex(),
                      list(1197)->currentIndex(), list(1198)->currentIndex()});
    if (!next) return QDialog::Rejected;
    date(1360)->setDate(next->startDate);
    list(1195)->setCurrentIndex(next->startHour);
    list(1196)->setCurrentIndex(next->startMinute);
    date(1361)->setDate(next->endDate);
    list(1197)->setCurrentIndex(next->endHour);
    list(1198)->setCurrentIndex(next->endMinute);
    dialog.accept();
    return dialog.result();
  }

  // `next` is not cleared afterwards, so a later Edit reuses it unless the test sets or resets it.
  void add(const Period& period) {
    next = period;
    page->control<QPushButton>(1068)->click();
  }
  void press(int id) { page->control<QPushButton>(id)->click(); }
  QTreeWidget* list() const { return page->control<QTreeWidget>(1356); }
  void selectRow(int row) { list()->setCurrentItem(list()->topLevelItem(row)); }
  std::vector<std::string> rows() const {
    std::vector<std::string> texts;
    for (int i = 0; i < list()->topLevelItemCount(); ++i) {
      const QTreeWidgetItem* item = list()->topLevelItem(i);
      texts.push_back((item->text(0) + " " + item->text(1) + " - " + item->text(2)).toStdString());
    }
    return texts;
  }
  int selectedRow() const {
    const auto selected = list()->selectedItems();
    // Returns -1 when nothing is selected, so selection checks can tell "no row" apart from row 0.
    return selected.isEmpty() ? -1 : list()->indexOfTopLevelItem(selected.front());
  }
  // A period on the given June 2030 day; the start and end dates are the same.
  static Period Day(int day, int startHour, int startMinute, int endHour, int endMinute) {
    return {QDate(2030, 6, day), startHour, startMinute, QDate(2030, 6, day), endHour, endMinute};
  }

  std::time_t now = 0;
  std::shared_ptr<tavix::gui::ScriptedModalRunner> runner;
  std::shared_ptr<tavix::gui::ModalRunner> previous;
  SchedulePageRecord record;
  std::unique_ptr<CScheduleRecordPage> page;
  std::optional<Period> next;
  std::vector<Opened> opened;
};

TEST_F(SchedulePageTest, AddOpensAtNowPlusFiveMinutesAndListsPeriodsSorted) {
  add(Day(3, 10, 0, 11, 0));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].startDate, QDate(2030, 5, 10));
  EXPECT_EQ(opened[0].startHour, 14);
  EXPECT_EQ(opened[0].startMinute, 3);
  EXPECT_EQ(opened[0].endHour, 14);
  EXPECT_EQ(opened[0].endMinute, 3);
  add(Day(1, 8, 30, 9, 0));
  add({QDate(2040, 1, 2), 0, 0, QDate(2040, 1, 2), 1, 0});
  // It ends at 00:00 on the same day, before its 23:59 start, so the page shows "Time setting is
  // wrong" and adds nothing.
  add(Day(2, 23, 59, 0, 0));  // ends before it starts: refused
  // Rows are numbered and sorted by start time, not by the order they were added.
  EXPECT_EQ(rows(), (std::vector<std::string>{"1 2030.06.01 08:30:00 - 2030.06.01 09:00:00",
                                              "2 2030.06.03 10:00:00 - 2030.06.03 11:00:00",
                                              "3 2040.01.02 00:00:00 - 2040.01.02 01:00:00"}));
  EXPECT_EQ(device.events, (std::vector<std::string>{"text Time setting is wrong"}));
  EXPECT_EQ(app->C_SchRecord.m_nScheduleCount, 3u);
  EXPECT_EQ(app->C_SchRecord.m_bScheduleTimesPreset, 0u);
}

// A period starting at 11:00, exactly where another ends, counts as covered, and a zero-length
// period is wrong. 11:01 is accepted. Then eight of the nine single-day adds fit, which fills the
// table at 10 entries, and the ninth is refused as too many.
TEST_F(SchedulePageTest, RefusedPeriodsLeaveTableAndListAsTheyWere) {
  add(Day(3, 10, 0, 11, 0));
  add(Day(3, 11, 0, 12, 0));
  add(Day(3, 11, 5, 11, 5));
  add(Day(3, 11, 1, 12, 0));
  for (int day = 4; day < 13; ++day) add(Day(day, 1, 0, 2, 0));
  EXPECT_EQ(device.events, (std::vector<std::string>{"text Time setting is covered with other setting",
                                                     "text Time setting is wrong",
                                                     "text Schedule record setting is too many,you could not add any more."}));
  EXPECT_EQ(list()->topLevelItemCount(), 10);
  EXPECT_EQ(app->C_SchRecord.m_nScheduleCount, 10u);
  // The accepted 11:01 period sits in slot 1, so the refusals changed nothing in the table.
  EXPECT_EQ(app->C_SchRecord.m_Schedule[1].tStart, LocalMinute(2030, 6, 3, 11, 1));
}

// After a delete, the table is compacted, leaving slot 3 unused. The selection moves to the row
// that took the deleted one's place, or to the first row when the last row was deleted.
TEST_F(SchedulePageTest, DeleteRenumbersAndSelectsTheNextOrTheFirstRow) {
  for (int day = 1; day <= 4; ++day) add(Day(day, 1, 0, 2, 0));
  selectRow(1);
  press(1069);
  EXPECT_EQ(rows(), (std::vector<std::string>{"1 2030.06.01 01:00:00 - 2030.06.01 02:00:00",
                                              "2 2030.06.03 01:00:00 - 2030.06.03 02:00:00",
                                              "3 2030.06.04 01:00:00 - 2030.06.04 02:00:00"}));
  EXPECT_EQ(selectedRow(), 1);
  EXPECT_EQ(app->C_SchRecord.m_nScheduleCount, 3u);
  EXPECT_EQ(app->C_SchRecord.m_Schedule[3].dwUsed, 0u);
  selectRow(2);
  press(1069);
  EXPECT_EQ(selectedRow(), 0);
  EXPECT_EQ(list()->topLevelItemCount(), 2);
}

TEST_F(SchedulePageTest, EditAndDeleteWithoutARowShowTheAccountWording) {
  add(Day(1, 1, 0, 2, 0));
  list()->clearSelection();
  // With no row selected, Edit and Delete each show box 4086 and open no dialog, so `opened` still
  // holds only the Add dialog.
  press(1119);
  press(1069);
  EXPECT_EQ(device.events, (std::vector<std::string>{"box 4086", "box 4086"}));
  EXPECT_EQ(opened.size(), 1u);
  EXPECT_EQ(list()->topLevelItemCount(), 1);
}

TEST_F(SchedulePageTest, EditOpensAtTheEntrysTimesAndMayOverlapOnlyItself) {
  add(Day(1, 1, 0, 2, 0));
  add(Day(2, 1, 0, 2, 0));
  selectRow(1);
  next = Day(2, 1, 30, 3, 0);
  press(1119);
  // The third dialog is the Edit, and it opens at the selected entry's own date and hours.
  ASSERT_EQ(opened.size(), 3u);
  EXPECT_EQ(opened[2].startDate, QDate(2030, 6, 2));
  EXPECT_EQ(opened[2].startHour, 1);
  EXPECT_EQ(opened[2].endHour, 2);
  EXPECT_EQ(rows().back(), "2 2030.06.02 01:30:00 - 2030.06.02 03:00:00");
  EXPECT_EQ(app->C_SchRecord.m_bScheduleTimesPreset, 0u);
  // Onto the first period: refused, nothing moves.
  selectRow(1);
  next = Day(1, 1, 30, 3, 0);
  press(1119);
  EXPECT_EQ(device.events, (std::vector<std::string>{"text Time setting is covered with other setting"}));
  EXPECT_EQ(rows().back(), "2 2030.06.02 01:30:00 - 2030.06.02 03:00:00");
  // Moved before the first: the list follows the new order.
  selectRow(1);
  // Moving the entry to May 31 puts it first, so the list is re-sorted after an edit as well.
  next = {QDate(2030, 5, 31), 1, 0, QDate(2030, 5, 31), 2, 0};
  press(1119);
  EXPECT_EQ(rows().front(), "1 2030.05.31 01:00:00 - 2030.05.31 02:00:00");
  // Cancel changes nothing.
  next.reset();
  selectRow(0);
  press(1119);
  EXPECT_EQ(rows().front(), "1 2030.05.31 01:00:00 - 2030.05.31 02:00:00");
}

}  // namespace
