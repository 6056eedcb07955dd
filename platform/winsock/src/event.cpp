// Socket events (manual-reset; each handle is an eventfd, which keeps it unique) and the
// wait on up to 64 of them, which also completes the pending receives and sends of the
// process. A wait sleeps on one descriptor of its own thread, which setting an event
// writes, plus the sockets with pending operations: never on all 64 events.
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <utility>
#include <vector>

#include "socket_state.h"

using namespace bxsock;

namespace {

WSAEVENT HandleFromDescriptor(int fd) { return reinterpret_cast<WSAEVENT>((static_cast<uintptr_t>(fd) << 2) | 2u); }

void Drain(int fd) {
  uint64_t count = 0;
  while (read(fd, &count, sizeof(count)) < 0 && errno == EINTR) {
  }
}

// Tries the pending receive of a socket that poll reported ready; completes it unless
// the data is gone again.
void TryCompleteLocked(State& state, SocketObject& socket) {
  for (;;) {
    ssize_t count = ::recv(socket.fd, socket.receive_buffer, socket.receive_length, MSG_DONTWAIT);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && errno == EAGAIN) return;
    socket.receive_pending = false;
    if (count >= 0) {
      CompleteLocked(state, socket.receive_overlapped, 0, static_cast<ULONG_PTR>(count));
    } else {
      CompleteLocked(state, socket.receive_overlapped, static_cast<ULONG_PTR>(CodeFromErrno(errno)), 0);
    }
    return;
  }
}

// Ends the connection attempt of a socket that poll reported writable or failed.
void FinishConnectIfDoneLocked(State& state, SocketObject& socket) {
  pollfd entry{socket.fd, POLLOUT, 0};
  if (poll(&entry, 1, 0) != 1) return;
  int error = 0;
  socklen_t length = sizeof(error);
  if (getsockopt(socket.fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
  FinishConnectLocked(state, socket, error == 0 ? 0 : CodeFromErrno(error));
}

// The descriptors one wait watches: the events first, then the wake-up, then the sockets
// with a pending receive or send. Kept per thread so a wait allocates nothing once warmed up.
struct WatchList {
  std::vector<pollfd> fds;
  std::vector<std::pair<SOCKET, SocketRef>> sockets;
};

// The descriptor that wakes this thread's waits, made once per thread.
struct WaiterDescriptor {
  int fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  ~WaiterDescriptor() {
    if (fd >= 0) close(fd);
  }
};

// Holds the watched sockets only for the life of one wait, so a closed socket's
// descriptor is released as soon as the wait returns.
class WatchScope {
 public:
  explicit WatchScope(WatchList& list) : list_(list) {}
  ~WatchScope() {
    list_.fds.clear();
    list_.sockets.clear();
  }

 private:
  WatchList& list_;
};

}  // namespace

WSAEVENT WSACreateEvent() {
  int fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (fd < 0) {
    SetErrorFromErrno(errno);
    return WSA_INVALID_EVENT;
  }
  State& state = GetState();
  std::lock_guard<std::mutex> guard(state.lock);
  if (state.events.size() <= static_cast<size_t>(fd)) state.events.resize(static_cast<size_t>(fd) + 1);
  state.events[static_cast<size_t>(fd)] = EventSlot{true, false};
  return HandleFromDescriptor(fd);
}

BOOL WSACloseEvent(WSAEVENT event) {
  State& state = GetState();
  std::lock_guard<std::mutex> guard(state.lock);
  int fd = EventDescriptorLocked(state, event);
  if (fd < 0) {
    SetLastError(WSA_INVALID_HANDLE);
    return FALSE;
  }
  state.events[static_cast<size_t>(fd)] = EventSlot{};
  close(fd);
  return TRUE;
}

BOOL WSASetEvent(WSAEVENT event) {
  State& state = GetState();
  std::lock_guard<std::mutex> guard(state.lock);
  if (EventDescriptorLocked(state, event) < 0) {
    SetLastError(WSA_INVALID_HANDLE);
    return FALSE;
  }
  SignalLocked(state, event);
  return TRUE;
}

BOOL WSAResetEvent(WSAEVENT event) {
  State& state = GetState();
  std::lock_guard<std::mutex> guard(state.lock);
  int fd = EventDescriptorLocked(state, event);
  if (fd < 0) {
    SetLastError(WSA_INVALID_HANDLE);
    return FALSE;
  }
  state.events[static_cast<size_t>(fd)].signaled = false;
  return TRUE;
}

DWORD WSAWaitForMultipleEvents(DWORD count, const WSAEVENT* events, BOOL wait_all, DWORD timeout, BOOL) {
  if (count == 0 || count > WSA_MAXIMUM_WAIT_EVENTS || events == nullptr) {
    SetLastError(WSA_INVALID_PARAMETER);
    return WSA_WAIT_FAILED;
  }
  if (wait_all) {
    SetLastError(WSAEINVAL);
    return WSA_WAIT_FAILED;
  }
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout == WSA_INFINITE ? 0 : timeout);
  State& state = GetState();
  thread_local WatchList list;
  thread_local WaiterDescriptor waiter;
  if (waiter.fd < 0) {
    SetErrorFromErrno(EMFILE);
    return WSA_WAIT_FAILED;
  }
  bool polled = false;
  for (;;) {
    int wait_ms = -1;
    if (timeout != WSA_INFINITE) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      wait_ms = left > 0 ? static_cast<int>(left) : 0;
    }
    WatchScope scope(list);
    {
      std::lock_guard<std::mutex> guard(state.lock);
      for (DWORD i = 0; i < count; ++i) {
        int fd = EventDescriptorLocked(state, events[i]);
        if (fd < 0) {
          SetLastError(WSA_INVALID_HANDLE);
          return WSA_WAIT_FAILED;
        }
        if (state.events[static_cast<size_t>(fd)].signaled) return WSA_WAIT_EVENT_0 + i;
      }
      if (polled && wait_ms == 0) return WSA_WAIT_TIMEOUT;
      list.fds.push_back({waiter.fd, POLLIN, 0});
      for (const auto& entry : state.sockets) {
        short watched = (entry.second->receive_pending ? POLLIN : 0) |
                        (entry.second->sends.empty() && !entry.second->connect_pending ? 0 : POLLOUT);
        if (watched == 0) continue;
        list.sockets.push_back(entry);
        list.fds.push_back({entry.second->fd, watched, 0});
      }
      // From here on, setting any event or changing the pending receives writes to this
      // thread's descriptor, so nothing is missed while it sleeps.
      state.waiter_fds.push_back(waiter.fd);
    }

    int ready = poll(list.fds.data(), list.fds.size(), wait_ms);
    int poll_error = errno;
    polled = true;
    std::lock_guard<std::mutex> guard(state.lock);
    state.waiter_fds.erase(std::find(state.waiter_fds.begin(), state.waiter_fds.end(), waiter.fd));
    if (ready < 0) {
      if (poll_error == EINTR) continue;
      SetErrorFromErrno(poll_error);
      return WSA_WAIT_FAILED;
    }
    for (size_t j = 0; j < list.sockets.size(); ++j) {
      if (list.fds[1 + j].revents == 0) continue;
      // Only operations still pending on the same socket are taken up: the socket may
      // have been closed, or its operations completed, since the list was taken.
      auto found = state.sockets.find(list.sockets[j].first);
      if (found == state.sockets.end() || found->second != list.sockets[j].second) continue;
      if (found->second->connect_pending) FinishConnectIfDoneLocked(state, *found->second);
      if (found->second->receive_pending) TryCompleteLocked(state, *found->second);
      if (!found->second->sends.empty()) ContinueSendsLocked(state, *found->second);
    }
    if (list.fds[0].revents & POLLIN) Drain(waiter.fd);
  }
}
