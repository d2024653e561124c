/*
 * Tests the schedule table helpers, which add, edit and delete recording periods in a fixed table
 * with a separate count of used entries, and formats their times. The first test runs a list of
 * steps in order against one table and count, so each step starts from the state the earlier ones
 * left. After each step it checks the returned result, the starts of the used entries and that
 * each entry's used flag matches its place relative to the count. Other tests cover a full table
 * and times past 2038.
 */
#include "stream/schedule_periods.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tavix::stream;

namespace {

// Every period falls on June 1, so the rows differ only by year and time of day.
std::time_t At(int year, int hour, int minute) { return LocalMinute(year, 6, 1, hour, minute); }

enum class Op { Add, Edit, Delete };

struct Step {
  const char* what;
  Op op;
  int index;
  SchedulePeriod period;
  ScheduleResult result;
  // Expected starts of the entries below the count after the step, which shows both sorting and
  // what a refused change left alone.
  std::vector<std::time_t> starts;  // the used entries' starts afterwards, in table order
};

std::vector<std::time_t> Starts(const ScheduleTable& table, DWORD count) {
  std::vector<std::time_t> starts;
  for (DWORD i = 0; i < count; ++i) starts.push_back(table[i].tStart);
  return starts;
}

TEST(SchedulePeriods, AddEditAndDeleteKeepTheTableSortedAndFreeOfOverlaps) {
  // A period that merely touches another, sharing its end minute, is refused as Covered; starting
  // one minute later is stored. Editing index 0 from 8:00 to 2035 moves that entry to index 2.
  const Step steps[] = {
      {"first period", Op::Add, 0, {At(2030, 10, 0), At(2030, 11, 0)}, ScheduleResult::Stored, {At(2030, 10, 0)}},
      {"starts as another ends", Op::Add, 0, {At(2030, 11, 0), At(2030, 12, 0)}, ScheduleResult::Covered, {At(2030, 10, 0)}},
      {"a minute later", Op::Add, 0, {At(2030, 11, 1), At(2030, 12, 0)}, ScheduleResult::Stored, {At(2030, 10, 0), At(2030, 11, 1)}},
      {"ends as another starts", Op::Add, 0, {At(2030, 9, 0), At(2030, 10, 0)}, ScheduleResult::Covered, {At(2030, 10, 0), At(2030, 11, 1)}},
      {"start and end in one minute", Op::Add, 0, {At(2030, 13, 5), At(2030, 13, 5)}, ScheduleResult::Wrong, {At(2030, 10, 0), At(2030, 11, 1)}},
      {"end before start", Op::Add, 0, {At(2030, 14, 0), At(2030, 13, 0)}, ScheduleResult::Wrong, {At(2030, 10, 0), At(2030, 11, 1)}},
      {"around another", Op::Add, 0, {At(2030, 8, 0), At(2030, 23, 0)}, ScheduleResult::Covered, {At(2030, 10, 0), At(2030, 11, 1)}},
      {"2040 after 2030", Op::Add, 0, {At(2040, 1, 0), At(2040, 2, 0)}, ScheduleResult::Stored, {At(2030, 10, 0), At(2030, 11, 1), At(2040, 1, 0)}},
      {"earlier added later", Op::Add, 0, {At(2030, 8, 0), At(2030, 9, 0)}, ScheduleResult::Stored, {At(2030, 8, 0), At(2030, 10, 0), At(2030, 11, 1), At(2040, 1, 0)}},
      {"edit overlapping only itself", Op::Edit, 1, {At(2030, 9, 30), At(2030, 10, 30)}, ScheduleResult::Stored, {At(2030, 8, 0), At(2030, 9, 30), At(2030, 11, 1), At(2040, 1, 0)}},
      {"edit onto another", Op::Edit, 1, {At(2030, 8, 30), At(2030, 9, 45)}, ScheduleResult::Covered, {At(2030, 8, 0), At(2030, 9, 30), At(2030, 11, 1), At(2040, 1, 0)}},
      {"edit moves past the others", Op::Edit, 0, {At(2035, 8, 0), At(2035, 9, 0)}, ScheduleResult::Stored, {At(2030, 9, 30), At(2030, 11, 1), At(2035, 8, 0), At(2040, 1, 0)}},
      {"delete index 1", Op::Delete, 1, {}, ScheduleResult::Stored, {At(2030, 9, 30), At(2035, 8, 0), At(2040, 1, 0)}},
  };
  ScheduleTable table{};
  DWORD count = 0;
  for (const Step& step : steps) {
    // Deleting returns nothing, so its row expects Stored.
    ScheduleResult result = ScheduleResult::Stored;
    if (step.op == Op::Add) result = AddPeriod(table, count, step.period);
    if (step.op == Op::Edit) result = EditPeriod(table, count, step.index, step.period);
    if (step.op == Op::Delete) DeletePeriod(table, count, step.index);
    EXPECT_EQ(result, step.result) << step.what;
    EXPECT_EQ(Starts(table, count), step.starts) << step.what;
    // Used entries must be packed at the front: flag 1 below the count, 0 from the count to the
    // end of the table.
    for (DWORD i = 0; i < table.size(); ++i) EXPECT_EQ(table[i].dwUsed, i < count ? 1u : 0u) << step.what << " " << i;
  }
}

TEST(SchedulePeriods, AnEleventhPeriodIsRefusedAndChangesNothing) {
  ScheduleTable table{};
  DWORD count = 0;
  // Ten half-hour periods at hours 0 to 9, with no two touching, so only the count limit can
  // refuse the eleventh.
  for (int i = 0; i < 10; ++i)
    ASSERT_EQ(AddPeriod(table, count, {At(2031, i, 0), At(2031, i, 30)}), ScheduleResult::Stored) << i;
  const ScheduleTable before = table;
  EXPECT_EQ(AddPeriod(table, count, {At(2031, 20, 0), At(2031, 21, 0)}), ScheduleResult::TooMany);
  EXPECT_EQ(count, 10u);
  for (std::size_t i = 0; i < table.size(); ++i) EXPECT_EQ(table[i].tStart, before[i].tStart);
}

TEST(SchedulePeriods, RowsShowLocalTimeOfSecondsBeyond2038) {
  EXPECT_EQ(FormatScheduleTime(LocalMinute(2040, 2, 29, 23, 59)), "2040.02.29 23:59:00");
  EXPECT_EQ(FormatScheduleTime(LocalMinute(2007, 1, 5, 7, 3)), "2007.01.05 07:03:00");
  // Seconds from 2040 exceed 2^31, beyond a signed 32-bit time, so the 2040 row shows formatting
  // still works there.
  EXPECT_GT(LocalMinute(2040, 1, 1, 0, 0), std::time_t{1} << 31);
}

}  // namespace
