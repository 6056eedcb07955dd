#include "hud/resultrecord.h"

ResultRecord ReadResultRecord(const UserRecord& user) {
  ResultRecord record;
  record.name = user.profile.nickname;
  record.level = user.status;
  record.rank = user.resultValue;
  record.score = user.results1[2];
  record.killsGained = user.results1[0];
  record.totalKills = user.beans;
  record.totalExp = static_cast<unsigned>(user.profileValue);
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
