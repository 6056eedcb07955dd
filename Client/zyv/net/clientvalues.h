// The values the protocol client keeps for the screens and the match besides the player
// records: one instance each, all 0 at construction unless said. Message handlers write
// them; the screens read and clear them directly every frame.
#pragma once

#include <windows.h>

#include <vector>

#include "net/playerrecords.h"

struct ClientValues {
  // The most entries the lists that servers fill may hold, whatever a server sends.
  static constexpr size_t kMaxMembers = 7;  // the others in a room of at most eight

  ClientValues();

  // The player's own record: the current room, the own state and profile.
  MemberRecord ownRecord;
  INT observer;  // the match runs the player as an observer
  MemberList members;

  INT clientLocation;
  INT pendingJoin;      // also the server-change flag of the game login
  INT pendingJoinRoom;  // starts at -1
  INT chatTag;
  // Flags the screens set; the location message clears both. The room sets the visit
  // flag when it opens the inventory and clears it when it loads; the inventory returns
  // to the room while it is set.
  static constexpr size_t kRoomVisitFlag = 0;
  INT screenFlags[2];
};
