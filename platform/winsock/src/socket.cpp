// Creating, connecting, configuring and closing sockets.
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

#include "socket_state.h"

using namespace bxsock;

SOCKET WSASocket(int family, int type, int protocol, LPWSAPROTOCOL_INFO info, GROUP group, DWORD) {
  State& state = GetState();
  {
    std::lock_guard<std::mutex> guard(state.lock);
    if (state.startups == 0) {
      Fail(WSANOTINITIALISED);
      return INVALID_SOCKET;
    }
  }
  if (info != nullptr || group != 0) {
    Fail(WSAEINVAL);
    return INVALID_SOCKET;
  }
  // Every socket works without blocking underneath; the calls that must wait (connect,
  // send) wait with a bound, and receives complete through the event wait.
  int fd = ::socket(family, type | SOCK_NONBLOCK | SOCK_CLOEXEC, protocol);
  if (fd < 0) {
    SetErrorFromErrno(errno);
    return INVALID_SOCKET;
  }
  auto socket = std::make_shared<SocketObject>(fd);
  std::lock_guard<std::mutex> guard(state.lock);
  SOCKET handle = state.next_handle;
  state.next_handle += 4;
  state.sockets.emplace(handle, std::move(socket));
  return handle;
}

int WSAConnect(SOCKET handle, const sockaddr* name, int name_length, LPWSABUF caller_data, LPWSABUF callee_data,
               LPQOS socket_qos, LPQOS group_qos) {
  SocketRef socket = FindSocket(handle);
  if (!socket) return SOCKET_ERROR;
  if (name == nullptr || name_length <= 0) return Fail(WSAEFAULT);
  if (caller_data != nullptr || callee_data != nullptr || socket_qos != nullptr || group_qos != nullptr) {
    return Fail(WSAEINVAL);
  }
  if (::connect(socket->fd, name, static_cast<socklen_t>(name_length)) == 0) {
    State& state = GetState();
    std::lock_guard<std::mutex> guard(state.lock);
    FinishConnectLocked(state, *socket, 0);
    return 0;
  }
  if (errno != EINPROGRESS && errno != EINTR) {
    SetErrorFromErrno(errno);
    return SOCKET_ERROR;
  }
  if (socket->non_blocking) {
    // Finished by the wait, which watches the socket from now on.
    State& state = GetState();
    std::lock_guard<std::mutex> guard(state.lock);
    socket->connect_pending = true;
    WakeWaitersLocked(state);
    return Fail(WSAEWOULDBLOCK);
  }
  // The caller expects a finished connection, as from a blocking socket, but not a wait
  // of minutes for an address that never answers.
  if (!WaitReady(socket->fd, POLLOUT)) return SOCKET_ERROR;
  int error = 0;
  socklen_t length = sizeof(error);
  if (getsockopt(socket->fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
  if (error != 0) {
    SetErrorFromErrno(error);
    return SOCKET_ERROR;
  }
  return 0;
}

int setsockopt(SOCKET handle, int level, int name, const char* value, int length) {
  SocketRef socket = FindSocket(handle);
  if (!socket) return SOCKET_ERROR;
  if (value == nullptr || length <= 0) return Fail(WSAEFAULT);
  if (level == SOL_SOCKET && (name == SO_SNDBUF || name == SO_RCVBUF) && length >= static_cast<int>(sizeof(int))) {
    int size = 0;
    memcpy(&size, value, sizeof(size));
    // A size of 0 asks for sends and receives straight from the program's buffers; the
    // kernel here always buffers, so the request is accepted as it stands.
    if (size == 0) return 0;
  }
  if (::setsockopt(socket->fd, level, name, static_cast<const void*>(value), static_cast<socklen_t>(length)) != 0) {
    SetErrorFromErrno(errno);
    return SOCKET_ERROR;
  }
  return 0;
}

int ioctlsocket(SOCKET handle, long command, u_long* argument) {
  if (argument == nullptr) return Fail(WSAEFAULT);
  if (command != static_cast<long>(FIONBIO)) return Fail(WSAEINVAL);
  State& state = GetState();
  std::lock_guard<std::mutex> guard(state.lock);
  auto found = state.sockets.find(handle);
  if (found == state.sockets.end()) return Fail(WSAENOTSOCK);
  found->second->non_blocking = *argument != 0;
  return 0;
}

int WSAEventSelect(SOCKET handle, HANDLE event, long network_events) {
  if ((network_events & ~FD_CONNECT) != 0) return Fail(WSAEINVAL);
  State& state = GetState();
  std::lock_guard<std::mutex> guard(state.lock);
  auto found = state.sockets.find(handle);
  if (found == state.sockets.end()) return Fail(WSAENOTSOCK);
  if (network_events != 0 && EventDescriptorLocked(state, event) < 0) return Fail(WSAEINVAL);
  SocketObject& socket = *found->second;
  socket.selected_events = network_events;
  socket.select_event = network_events != 0 ? event : nullptr;
  socket.recorded_events = 0;
  socket.non_blocking = true;
  return 0;
}

int WSAEnumNetworkEvents(SOCKET handle, WSAEVENT event, LPWSANETWORKEVENTS network_events) {
  if (network_events == nullptr) return Fail(WSAEFAULT);
  State& state = GetState();
  std::lock_guard<std::mutex> guard(state.lock);
  auto found = state.sockets.find(handle);
  if (found == state.sockets.end()) return Fail(WSAENOTSOCK);
  SocketObject& socket = *found->second;
  *network_events = WSANETWORKEVENTS{};
  network_events->lNetworkEvents = socket.recorded_events;
  if ((socket.recorded_events & FD_CONNECT) != 0) network_events->iErrorCode[FD_CONNECT_BIT] = socket.connect_error;
  socket.recorded_events = 0;
  if (event != nullptr) {
    int fd = EventDescriptorLocked(state, event);
    if (fd >= 0) state.events[static_cast<size_t>(fd)].signaled = false;
  }
  return 0;
}

int shutdown(SOCKET handle, int how) {
  SocketRef socket = FindSocket(handle);
  if (!socket) return SOCKET_ERROR;
  if (how != SD_RECEIVE && how != SD_SEND && how != SD_BOTH) return Fail(WSAEINVAL);
  static_assert(SD_RECEIVE == SHUT_RD && SD_SEND == SHUT_WR && SD_BOTH == SHUT_RDWR, "same directions");
  if (::shutdown(socket->fd, how) != 0) {
    SetErrorFromErrno(errno);
    return SOCKET_ERROR;
  }
  return 0;
}

int closesocket(SOCKET handle) {
  State& state = GetState();
  SocketRef socket;
  {
    std::lock_guard<std::mutex> guard(state.lock);
    auto found = state.sockets.find(handle);
    if (found == state.sockets.end()) return Fail(WSAENOTSOCK);
    socket = std::move(found->second);
    state.sockets.erase(found);
    AbortReceiveLocked(state, *socket, WSA_OPERATION_ABORTED);
    AbortSendsLocked(state, *socket, WSA_OPERATION_ABORTED);
    WakeWaitersLocked(state);
  }
  // Another thread may still be inside a call on this socket (a send waiting for room, a
  // wait watching it); shutting it down ends those at once, and the descriptor closes
  // when the last of them lets go.
  ::shutdown(socket->fd, SHUT_RDWR);
  return 0;
}
