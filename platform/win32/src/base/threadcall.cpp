// Calls posted to a thread, run by that thread's message loop.
#include <atomic>
#include <deque>
#include <map>
#include <mutex>

#include <windows.h>

namespace {

struct Posted {
  BXTHREADCALL call;
  void* context;
};

struct Queues {
  std::mutex lock;
  // A thread has an entry only while calls wait for it. PopFor relies on this when it takes the
  // front without testing for an empty queue, so the entry goes with its last call.
  std::map<DWORD, std::deque<Posted>> by_thread;
};

Queues& AllQueues() {
  static Queues* queues = new Queues;  // outlives every thread that may still post
  return *queues;
}

std::atomic<void (*)()> g_waker{nullptr};

bool PopFor(DWORD thread_id, Posted* next) {
  Queues& queues = AllQueues();
  std::lock_guard<std::mutex> hold(queues.lock);
  auto found = queues.by_thread.find(thread_id);
  if (found == queues.by_thread.end()) return false;
  *next = found->second.front();
  found->second.pop_front();
  if (found->second.empty()) queues.by_thread.erase(found);
  return true;
}

}  // namespace

void BxPostThreadCall(DWORD thread_id, BXTHREADCALL call, void* context) {
  {
    Queues& queues = AllQueues();
    std::lock_guard<std::mutex> hold(queues.lock);
    queues.by_thread[thread_id].push_back(Posted{call, context});
  }
  // The queue's lock is already released here, so the waker may itself post or run calls.
  if (void (*waker)() = g_waker.load()) waker();
}

int BxRunThreadCalls() {
  DWORD self = GetCurrentThreadId();
  int ran = 0;
  // Each call runs outside the lock and may post more; those posted to this thread run in the same
  // pass.
  for (Posted next; PopFor(self, &next); ++ran) next.call(next.context);
  return ran;
}

void BxSetThreadCallWaker(void (*waker)()) { g_waker.store(waker); }
