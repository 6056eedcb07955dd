// The values the protocol client keeps for the screens and the match besides the player
// records: one instance each, all 0 at construction unless said. Message handlers write
// them; the screens read and clear them directly every frame.
#pragma once

#include <windows.h>

#include <vector>

#include "net/matchrecords.h"
#include "net/playerrecords.h"

struct ClientValues {
  // The most entries the lists that servers fill may hold, whatever a server sends.
  static constexpr size_t kMaxMembers = 7;  // the others in a room of at most eight

  ClientValues();

  // The player's own record: the current room, the own state and profile.
  MemberRecord ownRecord;
  INT observer;  // the match runs the player as an observer
  MemberList members;

  INT matchStartReceived;
  INT matchRunning;
  INT matchTime;
  INT clientLocation;
  INT gameLoginAccepted;
  INT pendingJoin;      // also the server-change flag of the game login
  INT pendingJoinRoom;  // starts at -1
  INT resultCode;       // 30 from any source is the double login
  INT resultFlag;
  INT chatTag;
  INT recordByte79;
  // Flags the screens set; the location message clears both. The room sets the visit
  // flag when it opens the inventory and clears it when it loads; the inventory returns
  // to the room while it is set.
  static constexpr size_t kRoomVisitFlag = 0;
  INT screenFlags[2];
  INT eventValues[14];
  // The event board: 25 pairs (cell, number); a pair whose number is 0 is free.
  static constexpr int kEventTableSize = 25;
  INT eventTable[kEventTableSize][2];
  // A level gained in the last match, by player entry (0 the player, i member i - 1);
  // the result screen reads and clears them.
  static constexpr size_t kLevelUpEntries = 8;
  INT levelUpFlags[kLevelUpEntries];
  StatsRecord lastStats;  // the last MSG_STATS
  INT matchValues[4];
  INT memberLoading[8];
  INT teamResultSide;
  INT tutorialStarted;
  INT tutorialFlag5;
  INT tutorialResultSeen;
  INT loginValue1;
  INT loginValue2;
  INT loginValue3;  // starts at 1
  INT serverValue;  // kept from the game server's value message; nothing reads it
};
