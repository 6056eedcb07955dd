#include "hud/resultrecord.h"

#include "shell/leveltables.h"

namespace {

// The highest level whose start the experience has reached.
int LevelReached(unsigned experience) {
  int level = kLowestLevel;
  while (level < kHighestLevel && experience >= LevelExpTable.start[level + 1]) ++level;
  return level;
}

}  // namespace

ResultRecord ReadResultRecord(const UserRecord& user) {
  ResultRecord record;
  record.name = user.profile.nickname;
  record.totalExp = static_cast<unsigned>(user.profileValue);
  // The result adds experience at once, while the server names the new level in a
  // message of its own that may come later: a level the experience has already reached
  // is shown, so the level mark, the experience line and the level gained agree.
  record.level = user.status;
  if (record.level >= kLowestLevel && record.level < LevelReached(record.totalExp))
    record.level = LevelReached(record.totalExp);
  record.rank = user.resultValue;
  record.score = user.results1[2];
  record.killsGained = user.results1[0];
  record.totalKills = user.beans;
  record.expGained = user.results2[0];
  record.moneyGained = user.results2[1];
  record.totalMoney = user.money3;
  record.team = user.team;
  record.teamValue[0] = user.results2[3];
  record.teamValue[1] = user.results2[4];
  record.winningTeam = user.results2[5];
  record.bonus1 = user.results3[0];
  record.bonus2 = user.results3[1];
  record.avatarIconFlag = user.results3[2];
  record.itemIcon = user.results3[4];
  record.avatarValue = user.profile.avatarValue;
  return record;
}
