// The session's records that several message families write and the screens read: the
// player's own record, the room's other members, where the player is and what the
// screens flag. The protocol client keeps the one instance (GameClient::Session()); all
// 0 at construction unless said.
#pragma once

#include <windows.h>

#include <vector>

#include "net/playerrecords.h"

struct SessionRecords {
  // The most entries the lists that servers fill may hold, whatever a server sends.
  static constexpr size_t kMaxMembers = 7;  // the others in a room of at most eight

  SessionRecords();

  // The player's own record: the current room, the own state and profile.
  MemberRecord ownRecord;
  INT observer;  // the match runs the player as an observer
  MemberList members;

  INT clientLocation;
  INT pendingJoin;      // also the server-change flag of the game login
  INT pendingJoinRoom;  // starts at -1
  INT chatTag;
  // The last result code a server sent, the game server's or the messenger's (30 from
  // either is the double login); the flag is set by the notice's code and never cleared.
  INT resultCode;
  INT resultFlag;
  // Flags the screens set; the location message clears both. The room sets the visit
  // flag when it opens the inventory and clears it when it loads; the inventory returns
  // to the room while it is set.
  static constexpr size_t kRoomVisitFlag = 0;
  INT screenFlags[2];

  // The nickname of the player or of a member of the room ("" for none).
  const char* NicknameOf(INT playerId) const;
};
