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
      matchStartReceived(0),
      matchRunning(0),
      matchTime(0),
      clientLocation(0),
      gameLoginAccepted(0),
      pendingJoin(0),
      pendingJoinRoom(-1),
      resultCode(0),
      resultFlag(0),
      chatTag(0),
      recordByte79(0),
      teamResultSide(0),
      tutorialStarted(0),
      tutorialFlag5(0),
      tutorialResultSeen(0),
      loginValue1(0),
      loginValue2(0),
      loginValue3(1),
      serverValue(0) {
  Zero(screenFlags);
  Zero(eventValues);
  Zero(eventTable);
  Zero(levelUpFlags);
  memset(&lastStats, 0, sizeof(lastStats));
  Zero(matchValues);
  Zero(memberLoading);
}
