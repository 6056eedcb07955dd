#include "net/sessionrecords.h"

#include <cstring>

namespace {
template <typename T, size_t N>
void Zero(T (&array)[N]) {
  memset(array, 0, sizeof(array));
}
}  // namespace

SessionRecords::SessionRecords() : observer(0), clientLocation(0), pendingJoin(0), pendingJoinRoom(-1), chatTag(0) {
  Zero(screenFlags);
}
