// One player's match result as the result screen and its rows show it, read out of the
// player record the result messages filled.
#pragma once

#include <windows.h>

#include "net/playerrecords.h"

struct ResultRecord {
  const char* name = "";
  int level = 0;
  int rank = 0;  // final rank, 0 for none
  int score = 0;
  int killsGained = 0;
  int totalKills = 0;
  unsigned totalExp = 0;
  int expGained = 0;
  int moneyGained = 0;  // low 32 bits
  LONGLONG totalMoney = 0;
  int team = 0;
  int teamValue[2] = {};
  int winningTeam = 0;  // 0, 1, or 2 for neither
  int bonus1 = 0;
  int bonus2 = 0;
  int avatarIconFlag = 0;
  int itemIcon = 0;
  int avatarValue = 0;
};

ResultRecord ReadResultRecord(const UserRecord& user);
