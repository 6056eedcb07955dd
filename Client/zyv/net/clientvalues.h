// The values the protocol client keeps for the screens and the match besides the player
// records: one instance each, all 0 at construction unless said. Message handlers write
// them; the screens read and clear them directly every frame.
#pragma once

#include <windows.h>

#include <vector>

#include "net/playerrecords.h"
#include "shell/widestring.h"

struct ClientValues {
  // The most entries the lists that servers fill may hold, whatever a server sends.
  static constexpr size_t kMaxMembers = 7;    // the others in a room of at most eight
  static constexpr size_t kMaxFriends = 200;  // 25 pages of the messenger's eight rows
  static constexpr size_t kMaxNotes = 100;    // the newest are kept

  ClientValues();

  // The player's own record: the current room, the own state and profile.
  MemberRecord ownRecord;
  INT observer;  // the match runs the player as an observer
  MemberList members;

  std::vector<RoomRecord> roomList;
  INT roomCount;  // at most 8
  INT roomListPage;
  INT roomListOption;
  INT roomListEmptied;
  INT roomKind;        // starts at 1
  INT roomMaxPlayers;  // of the room created or joined from the list; 0 when not known
  INT roomModeCopy;
  INT inRoom;
  INT clientLocation;
  INT location1Seen;
  INT roomCreatePending;
  INT enterRefused;     // the last room-entry result refused the room; the lobby clears it
  INT pendingJoin;      // also the server-change flag of the game login
  INT pendingJoinRoom;  // starts at -1
  INT returnedToLobby;
  INT chatKind;
  WideString chatText;
  INT chatByte;
  INT chatValue;
  INT chatTag;
  char whisperName[21];
  char whisperText[129];
  INT whisperValue;
  std::vector<NoteRecord> notes;
  INT notePending;
  INT messengerLoggedIn;
  std::vector<FriendRecord> friends;
  INT friendCount;
  INT friendRequestPending;
  char friendRequestName[21];  // the pending request, as the pop-up shows it
  INT friendRequestValueA;     // sent back in the answer
  INT friendRequestValueB;
  INT invitationPending;
  char inviterName[21];  // the pending invitation
  INT inviteRoomNumber;
  char inviteServerAddress[21];
  INT inviteServerPort;
  INT inviteGameKind;
  UserInfo userInfo;  // the last user-information answer
  // The messenger window's own values: the common bar's find button asks for the find
  // dialog, the window's find dialog holds the text entry, and the invitation pop-up's
  // box refuses invitations from strangers.
  INT openFindDialog;
  INT textInputActive;
  INT refuseInvites;
  INT userCount;
  char userListText[1024];
  INT userListValue;
  INT userListArrived;  // a user list came; the lobby shows it and clears this
  INT ownStatusSeen;
  INT memberStatusTimer[7];
  INT lastLeftUser;
  INT lastTeamUser;
  // Flags the screens set; the location message clears both. The room sets the visit
  // flag when it opens the inventory and clears it when it loads; the inventory returns
  // to the room while it is set.
  static constexpr size_t kRoomVisitFlag = 0;
  INT screenFlags[2];
};
