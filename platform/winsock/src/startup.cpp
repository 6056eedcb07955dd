// Start-up and clean-up of the socket layer, and its last error.
#include <sys/socket.h>

#include <vector>

#include "socket_state.h"

using namespace bxsock;

namespace {
constexpr WORD kHighestVersion = MAKEWORD(2, 2);
}

int WSAStartup(WORD version_requested, LPWSADATA data) {
  if (data == nullptr) return WSAEFAULT;
  BYTE major = LOBYTE(version_requested);
  BYTE minor = HIBYTE(version_requested);
  if (major == 0) return WSAVERNOTSUPPORTED;
  bool above_highest = major > 2 || (major == 2 && minor > 2);
  data->wVersion = above_highest ? kHighestVersion : version_requested;
  data->wHighVersion = kHighestVersion;
  State& state = GetState();
  std::lock_guard<std::mutex> guard(state.lock);
  ++state.startups;
  return 0;
}

int WSACleanup() {
  State& state = GetState();
  std::vector<SocketRef> closing;
  {
    std::lock_guard<std::mutex> guard(state.lock);
    if (state.startups == 0) return Fail(WSANOTINITIALISED);
    if (--state.startups > 0) return 0;
    for (auto& entry : state.sockets) {
      AbortReceiveLocked(state, *entry.second, WSA_OPERATION_ABORTED);
      AbortSendsLocked(state, *entry.second, WSA_OPERATION_ABORTED);
      closing.push_back(entry.second);
    }
    state.sockets.clear();
    WakeWaitersLocked(state);
  }
  // Ends calls still at work on these sockets in other threads; each descriptor closes
  // when its last holder lets go.
  for (const SocketRef& socket : closing) ::shutdown(socket->fd, SHUT_RDWR);
  return 0;
}

int WSAGetLastError() { return static_cast<int>(GetLastError()); }
