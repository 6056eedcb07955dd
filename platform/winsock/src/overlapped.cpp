// Overlapped receives and sends, and reading their results.
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

#include "socket_state.h"

using namespace bxsock;

namespace {

// A receive without an OVERLAPPED record: what waits in the kernel now, into the caller's
// buffer. A non-blocking socket never waits (WSAEWOULDBLOCK when nothing waits); a
// blocking one waits for data, at most the wait bound. It touches no event.
int ReceiveNow(SOCKET handle, const WSABUF& buffer, LPDWORD received, LPDWORD flags) {
  if (received == nullptr) return Fail(WSAEFAULT);
  SocketRef socket;
  {
    State& state = GetState();
    std::lock_guard<std::mutex> guard(state.lock);
    auto found = state.sockets.find(handle);
    if (found == state.sockets.end()) return Fail(WSAENOTSOCK);
    // The data belongs to the overlapped receive already waiting for it.
    if (found->second->receive_pending) return Fail(WSAEINVAL);
    socket = found->second;
  }
  for (;;) {
    ssize_t count = ::recv(socket->fd, buffer.buf, buffer.len, MSG_DONTWAIT);
    if (count >= 0) {
      *received = static_cast<DWORD>(count);
      *flags = 0;
      return 0;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN) {
      SetErrorFromErrno(errno);
      return SOCKET_ERROR;
    }
    if (socket->non_blocking) return Fail(WSAEWOULDBLOCK);
    if (!WaitReady(socket->fd, POLLIN)) return SOCKET_ERROR;
  }
}

}  // namespace

int WSARecv(SOCKET handle, LPWSABUF buffers, DWORD buffer_count, LPDWORD received, LPDWORD flags,
            LPWSAOVERLAPPED overlapped, LPWSAOVERLAPPED_COMPLETION_ROUTINE routine) {
  if (buffers == nullptr || flags == nullptr) return Fail(WSAEFAULT);
  if (buffer_count != 1 || routine != nullptr) return Fail(WSAEINVAL);
  if (overlapped == nullptr) return ReceiveNow(handle, *buffers, received, flags);
  State& state = GetState();
  std::lock_guard<std::mutex> guard(state.lock);
  auto found = state.sockets.find(handle);
  if (found == state.sockets.end()) return Fail(WSAENOTSOCK);
  SocketObject& socket = *found->second;
  if (socket.receive_pending) return Fail(WSAEINVAL);
  for (;;) {
    ssize_t count = ::recv(socket.fd, buffers->buf, buffers->len, MSG_DONTWAIT);
    if (count >= 0) {
      // Data (or the peer's close) was waiting: the receive completes at once.
      CompleteLocked(state, overlapped, 0, static_cast<ULONG_PTR>(count));
      if (received != nullptr) *received = static_cast<DWORD>(count);
      *flags = 0;
      return 0;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN) {
      SetErrorFromErrno(errno);
      return SOCKET_ERROR;
    }
    overlapped->Internal = kStatusPending;
    overlapped->InternalHigh = 0;
    socket.receive_pending = true;
    socket.receive_buffer = buffers->buf;
    socket.receive_length = buffers->len;
    socket.receive_overlapped = overlapped;
    WakeWaitersLocked(state);
    return Fail(WSA_IO_PENDING);
  }
}

namespace {

// Goes out as far as the kernel takes it at once, after any send still pending on the
// socket; the rest stays pending in the caller's buffer and is written by
// WSAWaitForMultipleEvents once the socket has room again.
int SendOverlapped(SOCKET handle, const WSABUF& buffer, LPDWORD sent, LPWSAOVERLAPPED overlapped) {
  State& state = GetState();
  std::lock_guard<std::mutex> guard(state.lock);
  auto found = state.sockets.find(handle);
  if (found == state.sockets.end()) return Fail(WSAENOTSOCK);
  SocketObject& socket = *found->second;
  overlapped->Internal = kStatusPending;
  overlapped->InternalHigh = 0;
  socket.sends.push_back({buffer.buf, buffer.len, 0, overlapped});
  if (socket.sends.size() == 1) ContinueSendsLocked(state, socket);
  if (overlapped->Internal == kStatusPending) {
    WakeWaitersLocked(state);
    return Fail(WSA_IO_PENDING);
  }
  if (overlapped->Internal != 0) return Fail(static_cast<int>(overlapped->Internal));
  if (sent != nullptr) *sent = buffer.len;
  return 0;
}

// A non-blocking socket's send: what the kernel takes now, after the pending overlapped
// sends (none may be overtaken).
int SendNow(SOCKET handle, const WSABUF& buffer, LPDWORD sent) {
  State& state = GetState();
  std::lock_guard<std::mutex> guard(state.lock);
  auto found = state.sockets.find(handle);
  if (found == state.sockets.end()) return Fail(WSAENOTSOCK);
  if (!found->second->sends.empty()) return Fail(WSAEWOULDBLOCK);
  for (;;) {
    ssize_t count = ::send(found->second->fd, buffer.buf, buffer.len, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      SetErrorFromErrno(errno);
      return SOCKET_ERROR;
    }
    if (sent != nullptr) *sent = static_cast<DWORD>(count);
    return 0;
  }
}

// Writes the whole buffer before returning, as on a blocking socket, waiting at most the
// wait bound for room.
int SendBlocking(const SocketObject& socket, const WSABUF& buffer, LPDWORD sent) {
  const CHAR* data = buffer.buf;
  size_t left = buffer.len;
  while (left > 0) {
    ssize_t count = ::send(socket.fd, data, left, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (count > 0) {
      data += count;
      left -= static_cast<size_t>(count);
      continue;
    }
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && errno == EAGAIN) {
      if (!WaitReady(socket.fd, POLLOUT)) return SOCKET_ERROR;
      continue;
    }
    SetErrorFromErrno(count < 0 ? errno : EPIPE);
    return SOCKET_ERROR;
  }
  if (sent != nullptr) *sent = buffer.len;
  return 0;
}

}  // namespace

int WSASend(SOCKET handle, LPWSABUF buffers, DWORD buffer_count, LPDWORD sent, DWORD flags, LPWSAOVERLAPPED overlapped,
            LPWSAOVERLAPPED_COMPLETION_ROUTINE routine) {
  if (buffers == nullptr) return Fail(WSAEFAULT);
  if (buffer_count != 1 || routine != nullptr) return Fail(WSAEINVAL);
  if (flags != 0) return Fail(WSAEOPNOTSUPP);
  SocketRef socket = FindSocket(handle);
  if (!socket) return SOCKET_ERROR;
  int injected = 0;
  if (TakeInjectedSendFailure(&injected)) return Fail(injected);
  // MSG_NOSIGNAL (in both paths) turns a vanished peer into an error instead of SIGPIPE.
  if (overlapped != nullptr) return SendOverlapped(handle, *buffers, sent, overlapped);
  if (socket->non_blocking) return SendNow(handle, *buffers, sent);
  return SendBlocking(*socket, *buffers, sent);
}

BOOL WSAGetOverlappedResult(SOCKET, LPWSAOVERLAPPED overlapped, LPDWORD transferred, BOOL wait, LPDWORD flags) {
  if (overlapped == nullptr || transferred == nullptr || flags == nullptr) {
    Fail(WSAEFAULT);
    return FALSE;
  }
  if (wait) {
    Fail(WSAEINVAL);
    return FALSE;
  }
  State& state = GetState();
  std::lock_guard<std::mutex> guard(state.lock);
  if (overlapped->Internal == kStatusPending) {
    SetLastError(WSA_IO_INCOMPLETE);
    return FALSE;
  }
  *transferred = static_cast<DWORD>(overlapped->InternalHigh);
  *flags = 0;
  if (overlapped->Internal != 0) {
    SetLastError(static_cast<DWORD>(overlapped->Internal));
    return FALSE;
  }
  return TRUE;
}
