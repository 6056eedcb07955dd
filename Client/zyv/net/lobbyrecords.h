// The lobby and room records their message families keep for the screens. The player's
// own record and the room's members stay on the protocol client, which every family
// writes.
#pragma once

#include <windows.h>

#include <vector>

#include "net/playerrecords.h"
#include "shell/widestring.h"

// What the lobby's messages leave for the screens; all 0 and empty at start.
struct LobbyRecords {
  std::vector<RoomRecord> roomList;
  INT roomCount = 0;  // at most 8
  INT roomListPage = 0;
  INT roomListOption = 0;
  INT roomListEmptied = 0;
  INT roomMaxPlayers = 0;  // of the room created or joined from the list; 0 when not known
  INT roomCreatePending = 0;
  INT location1Seen = 0;
};

// What the room's messages leave for the screens; all 0 and empty at start unless said.
struct RoomRecords {
  static constexpr size_t kStatusTimers = 7;

  INT roomKind = 1;  // the game kind of the room last entered
  INT roomModeCopy = 0;
  INT inRoom = 0;
  INT enterRefused = 0;     // the last room-entry result refused the room; the lobby clears it
  INT returnedToLobby = 0;  // a member list named player 0; the lobby clears it
  INT chatKind = 0;
  WideString chatText;
  INT chatByte = 0;
  INT chatValue = 0;
  INT ownStatusSeen = 0;
  INT memberStatusTimer[kStatusTimers] = {};
  INT lastLeftUser = 0;
  INT lastTeamUser = 0;
};
