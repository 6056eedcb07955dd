/*
 * Holds the single State behind the socket calls and turns kernel results into what callers see:
 * last-error codes, OVERLAPPED records and event signals. Send, receive and abort results pass
 * through CompleteLocked, which fills the record, then SignalLocked, which sets the event and
 * wakes sleepers through WakeWaitersLocked. The functions ending in Locked need State::lock held
 * by the caller; it is not recursive, so none of them may call FindSocket.
 */
#include "socket_state.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>

namespace bxsock {

namespace {
// Atomics rather than State fields, because WaitReady and TakeInjectedSendFailure use them without
// taking the lock.
std::atomic<DWORD> g_wait_bound{BX_SOCKET_WAIT_BOUND_MS};
std::atomic<DWORD> g_failing_sends{0};
std::atomic<int> g_send_failure{0};
std::atomic<DWORD> g_waits{0};
}  // namespace

// Several errno values share one code, and an unlisted one becomes WSAENETDOWN, so a failure never
// surfaces as 0 or as a raw errno. EPIPE joins ECONNRESET; the send loops also pass EPIPE when the
// kernel takes 0 bytes.
int CodeFromErrno(int error) {
  switch (error) {
    case EAGAIN:
      return WSAEWOULDBLOCK;
    case EINPROGRESS:
      return WSAEINPROGRESS;
    case EALREADY:
      return WSAEALREADY;
    case EACCES:
    case EPERM:
      return WSAEACCES;
    case EFAULT:
      return WSAEFAULT;
    case EINVAL:
      return WSAEINVAL;
    case EMFILE:
    case ENFILE:
      return WSAEMFILE;
    case EBADF:
    case ENOTSOCK:
      return WSAENOTSOCK;
    case EOPNOTSUPP:
      return WSAEOPNOTSUPP;
    case EAFNOSUPPORT:
      return WSAEAFNOSUPPORT;
    case EADDRINUSE:
      return WSAEADDRINUSE;
    case EADDRNOTAVAIL:
      return WSAEADDRNOTAVAIL;
    case ENETDOWN:
      return WSAENETDOWN;
    case ENETUNREACH:
      return WSAENETUNREACH;
    case ECONNABORTED:
      return WSAECONNABORTED;
    case ECONNRESET:
    case EPIPE:
      return WSAECONNRESET;
    case ENOBUFS:
    case ENOMEM:
      return WSAENOBUFS;
    case EISCONN:
      return WSAEISCONN;
    case ENOTCONN:
      return WSAENOTCONN;
    case ESHUTDOWN:
      return WSAESHUTDOWN;
    case ETIMEDOUT:
      return WSAETIMEDOUT;
    case ECONNREFUSED:
      return WSAECONNREFUSED;
    case EHOSTUNREACH:
      return WSAEHOSTUNREACH;
    default:
      return WSAENETDOWN;
  }
}

SocketObject::~SocketObject() { close(fd); }

State& GetState() {
  // Never destroyed: threads may still leave the layer while the process exits.
  static State* state = new State;
  return *state;
}

void SetErrorFromErrno(int error) { SetLastError(static_cast<DWORD>(CodeFromErrno(error))); }

int Fail(int code) {
  SetLastError(static_cast<DWORD>(code));
  return SOCKET_ERROR;
}

// The returned reference keeps the object and its descriptor alive after the lock is released,
// even if closesocket drops the table entry meanwhile. Fields other than fd and non_blocking still
// need the lock.
SocketRef FindSocket(SOCKET handle) {
  State& state = GetState();
  std::lock_guard<std::mutex> guard(state.lock);
  auto found = state.sockets.find(handle);
  if (found == state.sockets.end()) {
    SetLastError(WSAENOTSOCK);
    return nullptr;
  }
  return found->second;
}

int EventDescriptorLocked(const State& state, WSAEVENT event) {
  auto value = reinterpret_cast<uintptr_t>(event);
  // Event handles carry their descriptor shifted left by two with tag 2 in the low bits,
  // which the kernel layer never hands out.
  if ((value & 3u) != 2u) return -1;
  // Descriptor 5 travels as 5 * 4 + 2 = 22, and 22 >> 2 gives 5 back. A null handle has tag 0 and
  // was refused above, so completing a record without an event signals nothing.
  uintptr_t fd = value >> 2;
  if (fd >= state.events.size() || !state.events[fd].live) return -1;
  return static_cast<int>(fd);
}

void SignalLocked(State& state, HANDLE event) {
  int fd = EventDescriptorLocked(state, event);
  if (fd < 0) return;
  EventSlot& slot = state.events[static_cast<size_t>(fd)];
  // A thread asleep in a wait found the event clear when it went to sleep, so it was
  // woken when the event was set: setting it again changes nothing it waits for.
  if (slot.signaled) return;
  slot.signaled = true;
  WakeWaitersLocked(state);
}

// The record is filled before the event is set, so whoever the event wakes finds the result in
// place.
void CompleteLocked(State& state, LPWSAOVERLAPPED overlapped, ULONG_PTR status, ULONG_PTR bytes) {
  overlapped->Internal = status;
  overlapped->InternalHigh = bytes;
  SignalLocked(state, overlapped->hEvent);
}

void AbortReceiveLocked(State& state, SocketObject& socket, ULONG_PTR status) {
  if (!socket.receive_pending) return;
  socket.receive_pending = false;
  CompleteLocked(state, socket.receive_overlapped, status, 0);
}

// If the kernel takes 6 of 10 bytes, written becomes 6, the next try gets EAGAIN, and the entry
// stays at the front to resume at byte 6. A send of length 0 skips the kernel and completes at
// once.
void ContinueSendsLocked(State& state, SocketObject& socket) {
  while (!socket.sends.empty()) {
    PendingSend& send = socket.sends.front();
    if (send.written < send.length) {
      ssize_t count =
          ::send(socket.fd, send.buffer + send.written, send.length - send.written, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (count < 0 && errno == EINTR) continue;
      if (count < 0 && errno == EAGAIN) return;
      if (count <= 0) {
        // This empties the queue, including the entry `send` refers to, so nothing may touch
        // `send` afterwards.
        AbortSendsLocked(state, socket, static_cast<ULONG_PTR>(CodeFromErrno(count < 0 ? errno : EPIPE)));
        return;
      }
      send.written += static_cast<ULONG>(count);
      continue;
    }
    // Copied out first, because pop_front destroys the entry.
    LPWSAOVERLAPPED overlapped = send.overlapped;
    ULONG length = send.length;
    socket.sends.pop_front();
    CompleteLocked(state, overlapped, 0, length);
  }
}

// The attempt stops being pending even when FD_CONNECT was not selected; only the recording and
// the signal depend on the selection.
void FinishConnectLocked(State& state, SocketObject& socket, int error) {
  socket.connect_pending = false;
  if ((socket.selected_events & FD_CONNECT) == 0) return;
  socket.recorded_events |= FD_CONNECT;
  socket.connect_error = error;
  SignalLocked(state, socket.select_event);
}

void AbortSendsLocked(State& state, SocketObject& socket, ULONG_PTR status) {
  while (!socket.sends.empty()) {
    // A partly written send reports its progress with the error: 6 of 10 bytes gives status and 6.
    PendingSend send = socket.sends.front();
    socket.sends.pop_front();
    CompleteLocked(state, send.overlapped, status, send.written);
  }
}

void WakeWaitersLocked(const State& state) {
  uint64_t one = 1;
  for (int fd : state.waiter_fds) {
    while (write(fd, &one, sizeof(one)) < 0 && errno == EINTR) {
    }
  }
}

DWORD WaitBound() { return g_wait_bound.load(std::memory_order_relaxed); }

bool TakeInjectedSendFailure(int* code) {
  DWORD left = g_failing_sends.load();
  // A failed exchange reloads `left`, so the loop ends only when a failure is taken or none
  // remain. With one left, two racing threads cannot both take it.
  while (left > 0) {
    if (g_failing_sends.compare_exchange_weak(left, left - 1)) {
      *code = g_send_failure.load();
      return true;
    }
  }
  return false;
}

bool WaitReady(int fd, short events) {
  g_waits.fetch_add(1, std::memory_order_relaxed);
  using Clock = std::chrono::steady_clock;
  // The deadline is fixed once, so interruptions do not stretch the wait: with a bound of 1000, a
  // signal after 400 ms leaves about 600 for the next poll.
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(WaitBound());
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // A negative timeout would make poll wait forever.
    if (left < 0) left = 0;
    pollfd entry{fd, events, 0};
    int ready = poll(&entry, 1, static_cast<int>(left));
    // Errors and hang-ups also count as ready, so the caller must learn the outcome from its next
    // call or from SO_ERROR.
    if (ready > 0) return true;
    if (ready == 0) {
      SetLastError(WSAETIMEDOUT);
      return false;
    }
    if (errno != EINTR) {
      SetErrorFromErrno(errno);
      return false;
    }
  }
}

}  // namespace bxsock

DWORD BxTestSetSocketWaitBound(DWORD milliseconds) { return bxsock::g_wait_bound.exchange(milliseconds); }

DWORD BxTestSocketWaits() { return bxsock::g_waits.load(std::memory_order_relaxed); }

void BxTestFailSends(DWORD count, int error) {
  // The code is stored before the count, so a send that sees the new count also finds its code.
  bxsock::g_send_failure.store(error);
  bxsock::g_failing_sends.store(count);
}
