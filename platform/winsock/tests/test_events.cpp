/*
 * Checks socket events and WSAWaitForMultipleEvents: which index wins, how a set event reaches a
 * sleeping thread, how many wake-ups that costs, when a timed wait ends, and which arguments and
 * handles are refused. Most checks use the public calls; WaitForEventWaiter and the wake-up count
 * also reach into the process-wide State, under its lock. An entry left behind in waiter_fds would
 * make WaitForEventWaiter report a sleeper that is not there.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

#include <winsock2.h>

#include "../src/socket_state.h"

namespace {

using Clock = std::chrono::steady_clock;

// Waits until a thread sleeps in (or is about to enter) a wait for events.
bool WaitForEventWaiter() {
  // Shorter than the one-minute wait of the test that uses it, so a waiter that never registers is
  // reported as a failure.
  auto give_up = Clock::now() + std::chrono::seconds(20);
  for (;;) {
    {
      // The lock is released before the sleep below, so the waiting thread can take it to register
      // itself.
      bxsock::State& state = bxsock::GetState();
      std::lock_guard<std::mutex> guard(state.lock);
      if (!state.waiter_fds.empty()) return true;
    }
    if (Clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// Owns a run of events and closes them when the test leaves its scope, also when a failed ASSERT
// returns early.
class EventSet {
 public:
  explicit EventSet(size_t count) {
    for (size_t i = 0; i < count; ++i) events_.push_back(WSACreateEvent());
  }
  ~EventSet() {
    for (WSAEVENT event : events_) WSACloseEvent(event);
  }
  WSAEVENT operator[](size_t i) const { return events_[i]; }
  const WSAEVENT* data() const { return events_.data(); }
  DWORD size() const { return static_cast<DWORD>(events_.size()); }

 private:
  std::vector<WSAEVENT> events_;
};

TEST(SocketEvents, ManualResetAndLowestIndexWins) {
  EventSet events(WSA_MAXIMUM_WAIT_EVENTS);
  for (DWORD i = 0; i < events.size(); ++i) ASSERT_NE(events[i], WSA_INVALID_EVENT);

  EXPECT_EQ(WSAWaitForMultipleEvents(events.size(), events.data(), FALSE, 0, FALSE), WSA_WAIT_TIMEOUT);
  // The highest index is set first, so the later win of index 5 shows that position decides, not
  // the order of setting.
  ASSERT_TRUE(WSASetEvent(events[63]));
  EXPECT_EQ(WSAWaitForMultipleEvents(events.size(), events.data(), FALSE, 0, FALSE), WSA_WAIT_EVENT_0 + 63);
  ASSERT_TRUE(WSASetEvent(events[5]));
  ASSERT_TRUE(WSASetEvent(events[5])) << "setting twice is harmless";
  // An infinite timeout returns at once here, because an event is already set.
  EXPECT_EQ(WSAWaitForMultipleEvents(events.size(), events.data(), FALSE, WSA_INFINITE, FALSE), WSA_WAIT_EVENT_0 + 5);
  EXPECT_EQ(WSAWaitForMultipleEvents(events.size(), events.data(), FALSE, 0, FALSE), WSA_WAIT_EVENT_0 + 5)
      << "a wait does not reset the event";
  ASSERT_TRUE(WSAResetEvent(events[5]));
  // Index 63 has stayed set throughout: the waits that reported 5 did not consume it.
  EXPECT_EQ(WSAWaitForMultipleEvents(events.size(), events.data(), FALSE, 0, FALSE), WSA_WAIT_EVENT_0 + 63);
  ASSERT_TRUE(WSAResetEvent(events[63]));
  ASSERT_TRUE(WSAResetEvent(events[63])) << "resetting a clear event is harmless";
  EXPECT_EQ(WSAWaitForMultipleEvents(events.size(), events.data(), FALSE, 0, FALSE), WSA_WAIT_TIMEOUT);
}

TEST(SocketEvents, WaitEndsWhenAnotherThreadSetsAnEvent) {
  EventSet events(3);
  // The event is set once the waiter sleeps; a wait that missed it would run its minute out.
  auto started = Clock::now();
  std::thread setter([&] {
    // EXPECT rather than ASSERT: an ASSERT would leave the lambda before the event is set and the
    // waiter would sleep its full minute.
    EXPECT_TRUE(WaitForEventWaiter());
    WSASetEvent(events[2]);
  });
  EXPECT_EQ(WSAWaitForMultipleEvents(events.size(), events.data(), FALSE, 60000, FALSE), WSA_WAIT_EVENT_0 + 2);
  setter.join();
  // Thirty seconds lies above the 20 the setter may spend looking for the waiter and below the 60
  // of a missed wake-up.
  EXPECT_LT(Clock::now() - started, std::chrono::seconds(30));
}

// A thread asleep in a wait is woken once when an event is set; setting it again, while
// it stays set, wakes nobody (a stream of completions on one event costs one wake-up).
TEST(SocketEvents, SettingAnEventThatIsSetWakesNobody) {
  EventSet events(1);
  // Non-blocking, so reading it when no wake-up came fails at once instead of hanging the test.
  int waiter = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  ASSERT_GE(waiter, 0);
  bxsock::State& state = bxsock::GetState();
  {
    std::lock_guard<std::mutex> guard(state.lock);
    // Registered by hand, the descriptor stands for a sleeping thread, so wake-ups can be counted
    // without one.
    state.waiter_fds.push_back(waiter);
  }
  // Reading an eventfd returns the sum written since the last read and resets it to 0, so each
  // call counts only new wake-ups; two wakes before a read would give 2.
  auto wakes = [&] {
    uint64_t count = 0;
    return read(waiter, &count, sizeof(count)) == sizeof(count) ? count : 0;
  };
  ASSERT_TRUE(WSASetEvent(events[0]));
  ASSERT_TRUE(WSASetEvent(events[0]));
  EXPECT_EQ(wakes(), 1u);
  ASSERT_TRUE(WSAResetEvent(events[0]));
  ASSERT_TRUE(WSASetEvent(events[0]));
  EXPECT_EQ(wakes(), 1u) << "set again after a reset";
  {
    std::lock_guard<std::mutex> guard(state.lock);
    // Taken off the list before it is closed, so no later signal writes to a closed descriptor
    // number.
    state.waiter_fds.clear();
  }
  close(waiter);
}

TEST(SocketEvents, TimedWaitReturnsAfterItsTime) {
  EventSet events(1);
  auto started = Clock::now();
  EXPECT_EQ(WSAWaitForMultipleEvents(1, events.data(), FALSE, 80, FALSE), WSA_WAIT_TIMEOUT);
  auto elapsed = Clock::now() - started;
  // Allows 5 ms less than the 80 asked for, to tolerate rounding in the timeout.
  EXPECT_GE(elapsed, std::chrono::milliseconds(75));
  EXPECT_LT(elapsed, std::chrono::seconds(20)) << "the wait ends at its time, not never";
}

TEST(SocketEvents, BadArgumentsAndHandlesFail) {
  // One more than the limit, all of them real events, so the 65-event case can fail only for its
  // count.
  EventSet events(WSA_MAXIMUM_WAIT_EVENTS + 1);
  WSAEVENT closed = WSACreateEvent();
  // No socket event may be created after this one is closed: the kernel could hand out the same
  // descriptor number again and make the stale handle live.
  ASSERT_TRUE(WSACloseEvent(closed));
  WSAEVENT with_closed[2] = {events[0], closed};
  WSAEVENT kernel_event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  WSAEVENT with_kernel_event[1] = {kernel_event};

  struct Case {
    const char* name;
    DWORD count;
    const WSAEVENT* list;
    BOOL wait_all;
    DWORD error;
  } cases[] = {
      {"no events", 0, events.data(), FALSE, WSA_INVALID_PARAMETER},
      {"65 events", WSA_MAXIMUM_WAIT_EVENTS + 1, events.data(), FALSE, WSA_INVALID_PARAMETER},
      {"null list", 1, nullptr, FALSE, WSA_INVALID_PARAMETER},
      {"waiting for all", 1, events.data(), TRUE, WSAEINVAL},
      {"a closed event", 2, with_closed, FALSE, WSA_INVALID_HANDLE},
      {"a kernel event", 1, with_kernel_event, FALSE, WSA_INVALID_HANDLE},
  };
  for (const Case& c : cases) {
    // Cleared so that an error left by the previous case cannot satisfy this one.
    SetLastError(0);
    EXPECT_EQ(WSAWaitForMultipleEvents(c.count, c.list, c.wait_all, 0, FALSE), WSA_WAIT_FAILED) << c.name;
    EXPECT_EQ(static_cast<DWORD>(WSAGetLastError()), c.error) << c.name;
  }

  for (WSAEVENT bad : {closed, kernel_event, WSA_INVALID_EVENT}) {
    EXPECT_FALSE(WSASetEvent(bad));
    EXPECT_FALSE(WSAResetEvent(bad));
    EXPECT_FALSE(WSACloseEvent(bad));
    // Checks the code left by WSACloseEvent, the last of the three calls; the first two are
    // checked only for failing.
    EXPECT_EQ(WSAGetLastError(), WSA_INVALID_HANDLE);
  }
  // The refused call leaves the event open, so EventSet still closes it at the end.
  EXPECT_FALSE(CloseHandle(events[0])) << "a socket event is no kernel object";
  EXPECT_TRUE(CloseHandle(kernel_event));
}

}  // namespace
