// The process-wide state of the socket layer: the table of open sockets with their
// pending receives, the events, and the wake-up through which a thread asleep in
// WSAWaitForMultipleEvents learns that the set of pending receives changed.
//
// One lock guards everything here, including every write into an OVERLAPPED record,
// so a completion and the program reading its result never race.
//
// An event's state is kept here; its eventfd only makes its handle unique. Setting an
// event writes the wake-up descriptor of each thread asleep in poll, so setting, testing
// and resetting events costs no system call while nobody sleeps (the case while a stream
// of receives keeps completing at once), and a sleeping wait watches one descriptor of
// its own rather than all of its events.
#pragma once

// The system's socket declarations come before <winsock2.h>, which then uses them.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include <winsock2.h>

namespace bxsock {

// Status kept in OVERLAPPED::Internal while an operation is in flight.
constexpr ULONG_PTR kStatusPending = 0x103;

// An overlapped send the kernel has not taken in full yet: the caller's buffer, how much
// of it is written, and the record its result goes to.
struct PendingSend {
  const CHAR* buffer;
  ULONG length;
  ULONG written;
  LPWSAOVERLAPPED overlapped;
};

// One open socket. The descriptor is closed when the last holder lets go, so a call
// working on it in another thread never sees its number handed to a new descriptor.
struct SocketObject {
  explicit SocketObject(int descriptor) : fd(descriptor) {}
  ~SocketObject();
  SocketObject(const SocketObject&) = delete;
  SocketObject& operator=(const SocketObject&) = delete;

  const int fd;
  // The pending receive, valid while receive_pending is set.
  bool receive_pending = false;
  CHAR* receive_buffer = nullptr;
  ULONG receive_length = 0;
  LPWSAOVERLAPPED receive_overlapped = nullptr;
  // Overlapped sends waiting for room in the kernel's buffer, oldest first; they go out
  // in this order, before any later send.
  std::deque<PendingSend> sends;
  // Set through ioctlsocket(FIONBIO) or WSAEventSelect: sends without an OVERLAPPED
  // record never wait, and connects return while the connection is being made.
  std::atomic<bool> non_blocking{false};
  // A connection attempt is under way (watched by WSAWaitForMultipleEvents).
  bool connect_pending = false;
  // WSAEventSelect: the events asked for, their event, those recorded since the last
  // WSAEnumNetworkEvents, and the result of the connection attempt.
  long selected_events = 0;
  HANDLE select_event = nullptr;
  long recorded_events = 0;
  int connect_error = 0;
};

using SocketRef = std::shared_ptr<SocketObject>;

struct EventSlot {
  bool live = false;
  bool signaled = false;
};

struct State {
  std::mutex lock;
  int startups = 0;
  SOCKET next_handle = 0x100;
  std::unordered_map<SOCKET, SocketRef> sockets;
  std::vector<EventSlot> events;  // by eventfd descriptor
  // The wake-up descriptors of the threads in (or about to enter) poll: written when an
  // event is set or the pending operations change, so a wait watches one descriptor of
  // its own instead of one per event.
  std::vector<int> waiter_fds;
};

State& GetState();

// The Windows Sockets code for errno `error`.
int CodeFromErrno(int error);
// Maps errno to the Windows Sockets code and stores it as the last error.
void SetErrorFromErrno(int error);
// Stores `code` as the last error and returns SOCKET_ERROR.
int Fail(int code);

// The socket behind `handle`, or null (with WSAENOTSOCK stored). Takes the lock.
SocketRef FindSocket(SOCKET handle);

// Under the lock: the descriptor behind a live event handle, or -1.
int EventDescriptorLocked(const State& state, WSAEVENT event);
// Under the lock: sets an event (when it is live), waking threads asleep in poll when it
// was clear.
void SignalLocked(State& state, HANDLE event);
// Under the lock: stores a result in `overlapped` and sets its event.
void CompleteLocked(State& state, LPWSAOVERLAPPED overlapped, ULONG_PTR status, ULONG_PTR bytes);
// Under the lock: ends the socket's pending receive with `status` (no bytes).
void AbortReceiveLocked(State& state, SocketObject& socket, ULONG_PTR status);
// Under the lock: writes as much of the socket's pending sends as the kernel takes now,
// completing each one that is written in full; an error completes them all with it.
void ContinueSendsLocked(State& state, SocketObject& socket);
// Under the lock: records the end of the socket's connection attempt (0 or a Windows
// Sockets code) and sets its WSAEventSelect event.
void FinishConnectLocked(State& state, SocketObject& socket, int error);
// Under the lock: ends every pending send of the socket with `status`.
void AbortSendsLocked(State& state, SocketObject& socket, ULONG_PTR status);
// Under the lock: wakes threads asleep in WSAWaitForMultipleEvents so they rebuild their
// watch lists.
void WakeWaitersLocked(const State& state);

// The bound of connect and (not overlapped) send waits, in milliseconds.
DWORD WaitBound();
// True (with the code) when a test has asked for this send to fail.
bool TakeInjectedSendFailure(int* code);
// Waits until `fd` reports one of `events` (poll flags) or the wait bound has passed;
// false with WSAETIMEDOUT (or the poll error) stored when it did not.
bool WaitReady(int fd, short events);

}  // namespace bxsock
