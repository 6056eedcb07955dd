/*
 * Sets the session's starting values and looks up nicknames, trying the own record before the
 * members.
 */
#include "net/sessionrecords.h"

#include <cstring>

namespace {
template <typename T, size_t N>
void Zero(T (&array)[N]) {
  memset(array, 0, sizeof(array));
}
}  // namespace

SessionRecords::SessionRecords()
    : observer(0), clientLocation(0), pendingJoin(0), pendingJoinRoom(-1), chatTag(0), resultCode(0), resultFlag(0) {
  Zero(screenFlags);
}

// The result points into a record, so changing the member list can invalidate it.
const char* SessionRecords::NicknameOf(INT playerId) const {
  if (playerId == ownRecord.user.playerId) return ownRecord.user.profile.nickname;
  for (const MemberRecord& member : members) {
    if (member.user.playerId == playerId) return member.user.profile.nickname;
  }
  return "";
}
