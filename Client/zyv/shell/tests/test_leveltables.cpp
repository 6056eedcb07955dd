// The shared level tables: the starts the level bar and the result screen share, the
// spans the result screen shows, the level a match's experience gains, and the level
// marks' cells by level, with levels outside the table refused.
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

// Level 3 runs from 676 to 1122; level 4 starts at 1123.
TEST(LevelTables, ALevelIsGainedWhereTheExperienceReachesTheNextLevelsStart) {
  const struct {
    const char* what;
    int level;
    long long before, after;
    bool gained;
  } cases[] = {
      {"just below the next start", 3, 800, 1122, false},
      {"at the next start", 3, 800, 1123, true},
      {"above the next start", 3, 800, 1200, true},
      {"past two starts", 3, 800, 1700, true},
      {"nothing gained", 3, 800, 800, false},
      {"over the start before the match", 3, 1130, 1200, false},
      {"the first level", 1, 0, 300, true},
      {"the level below the highest", 30, 296000, 296627, true},
      {"the highest level", 31, 296627, 9999999, false},
      {"no level", 0, 0, 5000, false},
      {"a level above the table", 32, 0, 99999999, false},
  };
  for (const auto& c : cases) EXPECT_EQ(ReachesNextLevel(c.level, c.before, c.after), c.gained) << c.what;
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
