// The level tables every screen shares: where each level's experience starts and how
// far it runs, and the cell of each level's mark in "rankmark.png".
#pragma once

#include "vyr.h"

const int kLowestLevel = 1;
const int kHighestLevel = 31;

struct LevelExpTableType {
  // Indexed by level; entry 0 is unused.
  unsigned start[kHighestLevel + 1];
  unsigned span[kHighestLevel + 1];
};
extern const LevelExpTableType LevelExpTable;

// Indexed by level 0..31: 50 by 50 cells of "rankmark.png".
const int kRankMarkCount = 32;
extern const __KZRECT RankMarkRects[kRankMarkCount];

// The mark's cell of a level; levels outside the table have none (false).
bool RankMarkRect(int level, __KZRECT* out);

// Whether a player at `level` whose experience rose from `before` to `after` points
// reached the start of the next level in that rise: the player gained a level. The
// highest level has none above it, and a level outside the table gains none.
bool ReachesNextLevel(int level, long long before, long long after);

// The level bar's percent for level `level` at `experience` points. Levels outside the
// table show as the nearest level in it; the result stays within 0..100.
unsigned LevelPercent(unsigned level, unsigned experience);
