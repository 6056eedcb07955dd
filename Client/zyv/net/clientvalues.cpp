#include "net/clientvalues.h"

#include <cstring>

namespace {
template <typename T, size_t N>
void Zero(T (&array)[N]) {
  memset(array, 0, sizeof(array));
}
}  // namespace

ClientValues::ClientValues()
    : observer(0),
      roomCount(0),
      roomListPage(0),
      roomListOption(0),
      roomListEmptied(0),
      roomKind(1),
      roomMaxPlayers(0),
      roomModeCopy(0),
      inRoom(0),
      clientLocation(0),
      location1Seen(0),
      roomCreatePending(0),
      enterRefused(0),
      pendingJoin(0),
      pendingJoinRoom(-1),
      returnedToLobby(0),
      chatKind(0),
      chatByte(0),
      chatValue(0),
      chatTag(0),
      whisperValue(0),
      notePending(0),
      messengerLoggedIn(0),
      friendCount(0),
      friendRequestPending(0),
      friendRequestValueA(0),
      friendRequestValueB(0),
      invitationPending(0),
      inviteRoomNumber(0),
      inviteServerPort(0),
      inviteGameKind(0),
      userInfo(),
      openFindDialog(0),
      textInputActive(0),
      refuseInvites(0),
      userCount(0),
      userListValue(0),
      userListArrived(0),
      ownStatusSeen(0),
      lastLeftUser(0),
      lastTeamUser(0) {
  Zero(whisperName);
  Zero(whisperText);
  Zero(friendRequestName);
  Zero(inviterName);
  Zero(inviteServerAddress);
  Zero(userListText);
  Zero(memberStatusTimer);
  Zero(screenFlags);
}
