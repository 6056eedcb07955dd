/*
 * Holds the experience table and the rank mark cells, and works out level gains and the level bar
 * from them. Both calculations read the start of level + 1, so the highest level must never reach
 * that index: ReachesNextLevel refuses it and LevelPercent clamps to the level below.
 */
#include "shell/leveltables.h"

const LevelExpTableType LevelExpTable = {
    {0,     0,     300,   676,    1123,   1653,   2284,   3034,   3926,   4985,  6244,
     7740,  9518,  11632, 14144,  17129,  20677,  24894,  29906,  35863,  42942, 51356,
     61356, 73241, 87366, 104154, 124107, 147821, 176005, 209501, 249312, 296627},
    {0,    299,  375,  446,  530,  630,  749,   890,   1058,  1258,  1495,  1777,  2112,  2511,  2984,  3547,
     4216, 5011, 5956, 7078, 8413, 9999, 11884, 14124, 16787, 19952, 23713, 28183, 33496, 39810, 47314, 9703370},
};

namespace {

constexpr __KZRECT Cell(LONG left, LONG top) { return __KZRECT{left, top, left + 50, top + 50}; }
// Levels 2 to 26 fill five columns row by row; 27 to 31 the fifth row from column 5.
constexpr __KZRECT MarkCell(int level) {
  // Level 13 gives 11 % 5 = 1 and 11 / 5 = 2, so its cell starts at (50, 100). Level 26 ends the
  // block at (200, 200), and level 27 follows at (250, 200).
  return level == 0    ? Cell(250, 50)
         : level == 1  ? Cell(250, 0)
         : level <= 26 ? Cell(50 * ((level - 2) % 5), 50 * ((level - 2) / 5))
                       : Cell(250 + 50 * (level - 27), 200);
}

}  // namespace

const __KZRECT RankMarkRects[kRankMarkCount] = {
    MarkCell(0),  MarkCell(1),  MarkCell(2),  MarkCell(3),  MarkCell(4),  MarkCell(5),  MarkCell(6),  MarkCell(7),
    MarkCell(8),  MarkCell(9),  MarkCell(10), MarkCell(11), MarkCell(12), MarkCell(13), MarkCell(14), MarkCell(15),
    MarkCell(16), MarkCell(17), MarkCell(18), MarkCell(19), MarkCell(20), MarkCell(21), MarkCell(22), MarkCell(23),
    MarkCell(24), MarkCell(25), MarkCell(26), MarkCell(27), MarkCell(28), MarkCell(29), MarkCell(30), MarkCell(31)};

bool RankMarkRect(int level, __KZRECT* out) {
  if (level < 0 || level >= kRankMarkCount) return false;
  *out = RankMarkRects[level];
  return true;
}

bool ReachesNextLevel(int level, long long before, long long after) {
  if (level < kLowestLevel || level >= kHighestLevel) return false;
  const long long next = LevelExpTable.start[level + 1];
  // At level 1 the next start is 300, so a rise from 250 to 320 is a gain, while a later rise from
  // 320 is not.
  return before < next && after >= next;
}

unsigned LevelPercent(unsigned level, unsigned experience) {
  const unsigned first = kLowestLevel;
  const unsigned last = kHighestLevel - 1;  // the last level with a following start
  if (level < first) level = first;
  if (level > last) level = last;
  const unsigned base = LevelExpTable.start[level];
  // The span ends on the last point before the next level, where the bar reads 100. Level 2 runs
  // from 300 to 675, a span of 375, so 487 points give 18700 / 375 = 49.
  const unsigned span = LevelExpTable.start[level + 1] - base - 1;
  // Without this return the unsigned subtraction below would wrap for experience under the level's
  // start.
  if (experience <= base) return 0;
  const unsigned long long percent = (static_cast<unsigned long long>(experience) - base) * 100 / span;
  return percent > 100 ? 100 : static_cast<unsigned>(percent);
}
