// Records the match messages keep beside the player records: the tutorial's progress
// (one process-wide record that the application clears at start and the tutorial screens
// read and write) and the last player statistics the server sent.
#pragma once

#include <windows.h>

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
