#include "ptz/user_level_table.h"

const UserLevelRow* FindUserLevel(std::size_t index) {
  return index < UserLevelTable.size() ? &UserLevelTable[index] : nullptr;
}
