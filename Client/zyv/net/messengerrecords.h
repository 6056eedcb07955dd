// What the messenger's messages leave for the screens, and the messenger window's own
// values the screens share through it; all 0 and empty at start.
#pragma once

#include <windows.h>

#include <vector>

#include "net/playerrecords.h"

struct MessengerRecords {
  // The most entries the lists the messenger server fills may hold, whatever it sends.
  static constexpr size_t kMaxFriends = 200;  // 25 pages of the messenger's eight rows
  static constexpr size_t kMaxNotes = 100;    // the newest are kept

  INT messengerLoggedIn = 0;
  char whisperName[21] = {};
  char whisperText[129] = {};
  INT whisperValue = 0;
  std::vector<NoteRecord> notes;
  INT notePending = 0;
  std::vector<FriendRecord> friends;
  INT friendCount = 0;
  INT friendRequestPending = 0;
  char friendRequestName[21] = {};  // the pending request, as the pop-up shows it
  INT friendRequestValueA = 0;      // sent back in the answer
  INT friendRequestValueB = 0;
  INT invitationPending = 0;
  char inviterName[21] = {};  // the pending invitation
  INT inviteRoomNumber = 0;
  char inviteServerAddress[21] = {};
  INT inviteServerPort = 0;
  INT inviteGameKind = 0;
  UserInfo userInfo = {};  // the last user-information answer
  // The messenger window's own values: the common bar's find button asks for the find
  // dialog, the window's find dialog holds the text entry, and the invitation pop-up's
  // box refuses invitations from strangers.
  INT openFindDialog = 0;
  INT textInputActive = 0;
  INT refuseInvites = 0;
  INT userCount = 0;
  char userListText[1024] = {};
  INT userListValue = 0;
  INT userListArrived = 0;  // a user list came; the lobby shows it and clears this
};
