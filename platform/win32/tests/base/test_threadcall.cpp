// Calls posted to a thread: they run on that thread only, when it asks, in the order
// they were posted, and each post wakes the waiting loop.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

struct Log {
  std::vector<int> order;
  std::vector<std::thread::id> threads;
};

struct Entry {
  Log* log;
  int value;
};

void Record(void* context) {
  auto* entry = static_cast<Entry*>(context);
  entry->log->order.push_back(entry->value);
  entry->log->threads.push_back(std::this_thread::get_id());
  // The first call posts one more, which still runs in the same round.
  if (entry->value == 1) {
    static Entry follower{nullptr, 3};
    follower.log = entry->log;
    BxPostThreadCall(GetCurrentThreadId(), &Record, &follower);
  }
}

std::atomic<int> g_wakes{0};

TEST(ThreadCalls, RunOnTheOwningThreadInOrderWhenItAsks) {
  BxSetThreadCallWaker([] { ++g_wakes; });
  Log log;
  Entry first{&log, 1};
  Entry second{&log, 2};
  DWORD self = GetCurrentThreadId();
  std::thread poster([&] {
    BxPostThreadCall(self, &Record, &first);
    BxPostThreadCall(self, &Record, &second);
    // Asking on the posting thread runs nothing of another thread's.
    EXPECT_EQ(BxRunThreadCalls(), 0);
  });
  poster.join();
  BxSetThreadCallWaker(nullptr);
  EXPECT_EQ(g_wakes.load(), 2);
  EXPECT_TRUE(log.order.empty()) << "nothing runs before the thread asks";

  EXPECT_EQ(BxRunThreadCalls(), 3);
  EXPECT_EQ(log.order, (std::vector<int>{1, 2, 3}));
  for (std::thread::id thread : log.threads) EXPECT_EQ(thread, std::this_thread::get_id());
  EXPECT_EQ(BxRunThreadCalls(), 0);
}

}  // namespace
