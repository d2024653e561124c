/*
 * Checks that LoadStringText returns the stored text for known ids and an empty string for ids 1
 * and 99999.
 */
#include "res/string_table.h"

#include <gtest/gtest.h>

using tavix::res::LoadStringText;

TEST(StringTable, FindsTextsByIdAndNothingForUnknownIds) {
  EXPECT_EQ(LoadStringText(4116), "Snapshot is failed,please check snapshot path is valid.");
  EXPECT_EQ(LoadStringText(4096), "Load alarm audio file is failed");
  EXPECT_TRUE(LoadStringText(1).empty());
  EXPECT_TRUE(LoadStringText(99999).empty());
}
