/*
 * Looks up a user-level row by index, checked against the table's size.
 */
#include "ptz/user_level_table.h"

namespace tavix::ptz {

const UserLevelRow* FindUserLevel(std::size_t index) {
  return index < UserLevelTable.size() ? &UserLevelTable[index] : nullptr;
}

}  // namespace tavix::ptz
