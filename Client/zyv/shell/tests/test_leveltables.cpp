// The shared level tables: the starts the level bar and the result screen share, the
// spans the result screen shows, and the level marks' cells by level, with levels
// outside the table refused.
#include <gtest/gtest.h>

#include "shell/leveltables.h"

namespace {

TEST(LevelTables, StartsRiseAndTheLevelBarReadsThem) {
  for (int level = kLowestLevel; level < kHighestLevel; ++level)
    EXPECT_LT(LevelExpTable.start[level], LevelExpTable.start[level + 1]) << level;
  EXPECT_EQ(LevelExpTable.start[1], 0u);
  EXPECT_EQ(LevelExpTable.start[kHighestLevel], 296627u);
  EXPECT_EQ(LevelExpTable.span[1], 299u);
  EXPECT_EQ(LevelExpTable.span[4], 530u);
  EXPECT_EQ(LevelExpTable.span[kHighestLevel], 9703370u);
  // The level bar reads the same starts: 150 of level 2's 375 points.
  EXPECT_EQ(LevelPercent(2, 300 + 150), 40u);
}

TEST(LevelTables, MarkCellsByLevel) {
  const struct {
    int level;
    __KZRECT cell;
  } cases[] = {{0, {250, 50, 300, 100}},   {1, {250, 0, 300, 50}},     {2, {0, 0, 50, 50}},       {7, {0, 50, 50, 100}},
               {26, {200, 200, 250, 250}}, {27, {250, 200, 300, 250}}, {31, {450, 200, 500, 250}}};
  for (const auto& c : cases) {
    __KZRECT cell{};
    ASSERT_TRUE(RankMarkRect(c.level, &cell)) << c.level;
    EXPECT_EQ(cell.left, c.cell.left) << c.level;
    EXPECT_EQ(cell.top, c.cell.top) << c.level;
    EXPECT_EQ(cell.right, c.cell.right) << c.level;
    EXPECT_EQ(cell.bottom, c.cell.bottom) << c.level;
  }
  __KZRECT untouched{1, 2, 3, 4};
  EXPECT_FALSE(RankMarkRect(-1, &untouched));
  EXPECT_FALSE(RankMarkRect(32, &untouched));
  EXPECT_EQ(untouched.left, 1);
}

}  // namespace
