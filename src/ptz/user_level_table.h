#pragma once

#include <array>
#include <cstddef>

#include "platform/types.h"

namespace tavix::ptz {

constexpr std::size_t kUserLevelCount = 4;
constexpr std::size_t kUserLevelControlCount = 9;

// Rows of the table, as b_UserLevelIndex selects them.
constexpr BYTE USERLEVEL_ROW_SUPERVISOR = 0;
constexpr BYTE USERLEVEL_ROW_HIGH_USER = 1;
constexpr BYTE USERLEVEL_ROW_GUEST = 2;
constexpr BYTE USERLEVEL_ROW_NORMAL_USER = 3;

// The supervisor's USERLEVEL value, and the lowest rank that sees the ranked panel keys.
constexpr BYTE kSupervisorUserLevel = 30;
constexpr BYTE kRankedMinimumRank = 30;

// One kind of account: its rank (sent to RS-485 peripherals as the operator's rank),
// its USERLEVEL value, its name's string id and which tool buttons it may use.
struct UserLevelRow {
  BYTE index;
  BYTE rank;
  BYTE userLevel;
  BYTE reserved;
  DWORD stringId;
  DWORD managedCount;
  std::array<DWORD, kUserLevelControlCount> controlIds;
  std::array<DWORD, kUserLevelControlCount> enabled;
};

// Connect, resolution, quality, snapshot, record, system setting, panel expand, panel
// collapse, power.
constexpr std::array<DWORD, kUserLevelControlCount> kUserLevelControlIds = {1002, 1007, 1008, 1004, 1005,
                                                                            1006, 8192, 8193, 8311};

}  // namespace tavix::ptz

constexpr std::array<tavix::ptz::UserLevelRow, tavix::ptz::kUserLevelCount> UserLevelTable = {{
    {0, 60, 30, 0, 3011, 8, tavix::ptz::kUserLevelControlIds, {1, 1, 1, 1, 1, 1, 1, 1, 1}},
    {1, 40, 20, 0, 8332, 8, tavix::ptz::kUserLevelControlIds, {1, 1, 1, 1, 1, 0, 1, 1, 0}},
    {2, 4, 0, 0, 3013, 8, tavix::ptz::kUserLevelControlIds, {1, 0, 0, 0, 0, 0, 0, 0, 0}},
    {3, 20, 10, 0, 3012, 8, tavix::ptz::kUserLevelControlIds, {1, 0, 0, 1, 1, 0, 1, 1, 0}},
}};

namespace tavix::ptz {

// The row of a user-level index, or null for an index the table does not hold.
const UserLevelRow* FindUserLevel(std::size_t index);

}  // namespace tavix::ptz
