// Pictures decoded ahead of need on a thread of their own. A loader that knows which
// files it will make textures of soon hands their bytes over; the texture built later of
// the same bytes takes the decoded picture, or waits for it while the thread is at it,
// instead of decoding it itself. A picture the thread has not begun yet is taken back and
// decoded by whoever needs it first, so nobody waits behind pictures needed later. The
// result is the one the decoder would give then, failure included. A process that may
// run on one processor only decodes nothing ahead: the thread would only take turns with
// the load.
#include <sched.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>

#include "d3dximage.h"

namespace d3dximage {

namespace {

struct Decoded {
  bool started = false;
  bool done = false;
  Result result = Result::kInvalidData;
  SourceImage image;
};

class AheadStore {
 public:
  void Add(const void* data, size_t size) {
    std::string bytes(static_cast<const char*>(data), size);
    std::lock_guard<std::mutex> hold(lock_);
    if (!decoded_.emplace(bytes, Decoded{}).second) return;  // already on its way
    queue_.push_back(std::move(bytes));
    if (!worker_.joinable()) worker_ = std::thread(&AheadStore::Work, this);
    changed_.notify_all();
  }

  bool Take(const void* data, size_t size, Result* result, SourceImage* image) {
    std::unique_lock<std::mutex> hold(lock_);
    if (decoded_.empty()) return false;
    const std::string bytes(static_cast<const char*>(data), size);
    auto found = decoded_.find(bytes);
    if (found != decoded_.end() && !found->second.started) {
      decoded_.erase(found);  // the thread passes over it
      return false;
    }
    // Found again after each wake: the store may have grown or been forgotten meanwhile.
    while (found != decoded_.end() && !found->second.done) {
      changed_.wait(hold);
      found = decoded_.find(bytes);
    }
    if (found == decoded_.end()) return false;
    *result = found->second.result;
    *image = std::move(found->second.image);
    decoded_.erase(found);
    return true;
  }

  void Finish() {
    std::unique_lock<std::mutex> hold(lock_);
    changed_.wait(hold, [&] { return queue_.empty() && !busy_; });
  }

  void Forget() {
    std::unique_lock<std::mutex> hold(lock_);
    queue_.clear();
    changed_.wait(hold, [&] { return !busy_; });
    decoded_.clear();
  }

 private:
  [[noreturn]] void Work() {
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
      changed_.wait(hold, [&] { return !queue_.empty(); });
      const std::string bytes = std::move(queue_.front());
      queue_.pop_front();
      auto entry = decoded_.find(bytes);
      if (entry == decoded_.end()) {  // taken back or forgotten
        changed_.notify_all();
        continue;
      }
      entry->second.started = true;
      busy_ = true;
      hold.unlock();
      Decoded decoded;
      decoded.result = DecodeImage(bytes.data(), bytes.size(), &decoded.image);
      decoded.started = decoded.done = true;
      hold.lock();
      busy_ = false;
      entry = decoded_.find(bytes);
      if (entry != decoded_.end()) entry->second = std::move(decoded);
      changed_.notify_all();
    }
  }

  std::mutex lock_;
  std::condition_variable changed_;
  std::unordered_map<std::string, Decoded> decoded_;  // by the file's bytes
  std::deque<std::string> queue_;
  bool busy_ = false;  // the thread is decoding
  std::thread worker_;
};

std::atomic<unsigned> g_test_processors{0};

// The processors the calling thread may run on; the loader's is the main thread, whose
// mask is the one the process was started with. The mask has room for CPU_SETSIZE
// processors; only a machine with more fails the call, and it has plenty.
unsigned ProcessorsToRunOn() {
  cpu_set_t mask;
  CPU_ZERO(&mask);
  if (sched_getaffinity(0, sizeof(mask), &mask) != 0) return CPU_SETSIZE;
  return static_cast<unsigned>(CPU_COUNT(&mask));
}

// Lives as long as the process: its thread may still be waiting when the process ends.
AheadStore& Store() {
  static AheadStore* store = new AheadStore();
  return *store;
}

}  // namespace

bool DecodesAhead() {
  const unsigned set = g_test_processors.load();
  return (set != 0 ? set : ProcessorsToRunOn()) > 1;
}

void TestSetProcessorCount(unsigned count) { g_test_processors.store(count); }

void DecodeAhead(const void* data, size_t size) {
  if (data != nullptr && size != 0 && DecodesAhead()) Store().Add(data, size);
}

bool TakeDecodedAhead(const void* data, size_t size, Result* result, SourceImage* image) {
  return data != nullptr && Store().Take(data, size, result, image);
}

void FinishDecodingAhead() { Store().Finish(); }

void ForgetDecodedAhead() { Store().Forget(); }

}  // namespace d3dximage
