// Records the match messages keep beside the player records: the tutorial's progress
// (one process-wide record that the application clears at start and the tutorial screens
// read and write), the last player statistics the server sent, and the match family's
// records the screens read.
#pragma once

#include <windows.h>

#include <cstddef>

#include "net/playerrecords.h"

// The tutorial's progress, in the order the tutorial screens lay it out.
struct TutorialBonus {
  float time;
  INT value;
};
struct TutorialProgressRecord {
  INT tutorialLesson;  // sent back, plus one, in the progress message
  INT tutorialPage;
  WORD tutorialValue;
  float tutorialTimes[2];
  INT tutorialResultFirst;  // the first of the three results
  INT tutorialBytes[3];
  INT tutorialResultsRest[2];  // the second and third results
  TutorialBonus tutorialBonus[3];
};
static_assert(sizeof(TutorialProgressRecord) == 68, "the tutorial progress record keeps its size");

extern TutorialProgressRecord g_TutorialProgress;

// The statistics of the last MSG_STATS, whoever they describe; the inventory reads them.
struct StatsRecord {
  INT playerId;
  INT statA;
  INT hpMax;
  INT bpMax;
  INT statB;
  INT statC;
  INT statD;
  INT statE;
  ArmInfo arms[UserProfile::kArmCount];
};

// What the match family's messages leave for the screens; all 0 at start.
struct MatchRecords {
  INT matchStartReceived = 0;
  INT matchRunning = 0;
  INT matchTime = 0;
  // A level gained in the last match, by player entry (0 the player, i member i - 1);
  // the result screen reads and clears them.
  static constexpr size_t kLevelUpEntries = 8;
  INT levelUpFlags[kLevelUpEntries] = {};
  StatsRecord lastStats = {};  // the last MSG_STATS
  INT matchValues[4] = {};
  INT memberLoading[8] = {};
  INT teamResultSide = 0;
  INT tutorialStarted = 0;
  INT tutorialFlag5 = 0;
  INT tutorialResultSeen = 0;
  INT eventValues[14] = {};
  // The event board: 25 pairs (cell, number); a pair whose number is 0 is free.
  static constexpr int kEventTableSize = 25;
  INT eventTable[kEventTableSize][2] = {};
};
