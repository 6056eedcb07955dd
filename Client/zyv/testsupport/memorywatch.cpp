#include "testsupport/memorywatch.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kzmemory.h"

// Present in the sanitizer trees: names a code address with its function, file and line.
extern "C" void __sanitizer_symbolize_pc(void* pc, const char* format, char* out, size_t out_size)
    __attribute__((weak));

namespace {

constexpr int kFrames = 24;
constexpr size_t kLiveSlots = size_t{1} << 18;
constexpr size_t kFreedKept = 256;
constexpr size_t kBlocksReported = 40;

struct Block {
  const void* data;
  DWORD total;
  int frames;
  void* stack[kFrames];
};

// Nothing here comes from the tracked allocator, which the watcher runs inside, and
// nothing is ever freed: a thread may still be in the watcher when a watch stops.
struct WatchState {
  std::atomic_flag busy = ATOMIC_FLAG_INIT;
  bool active = false;
  Block* live = nullptr;  // open addressing, linear probes, no tombstones
  size_t liveCount = 0;
  bool liveFull = false;
  Block freed[kFreedKept];
  size_t freedKept = 0;
  size_t freedCount = 0;
  uint64_t freedBytes = 0;
};
WatchState g_state;

size_t SlotOf(const void* data) { return (reinterpret_cast<uintptr_t>(data) >> 4) * 0x9E3779B97F4A7C15ull >> 46; }
static_assert((size_t{1} << (64 - 46)) == kLiveSlots, "the hash spans the table");

void Capture(Block* block, const void* data, DWORD total) {
  block->data = data;
  block->total = total;
  block->frames = backtrace(block->stack, kFrames);
}

void AddLive(WatchState* state, const void* data, DWORD total) {
  if (state->liveCount + 1 >= kLiveSlots) {
    state->liveFull = true;
    return;
  }
  size_t slot = SlotOf(data);
  while (state->live[slot].data != nullptr) slot = (slot + 1) & (kLiveSlots - 1);
  Capture(&state->live[slot], data, total);
  ++state->liveCount;
}

// Takes a block out, shifting later probes back so no lookup passes over a hole.
bool RemoveLive(WatchState* state, const void* data) {
  size_t slot = SlotOf(data);
  while (state->live[slot].data != data) {
    if (state->live[slot].data == nullptr) return false;
    slot = (slot + 1) & (kLiveSlots - 1);
  }
  size_t hole = slot;
  for (size_t next = (hole + 1) & (kLiveSlots - 1); state->live[next].data != nullptr;
       next = (next + 1) & (kLiveSlots - 1)) {
    size_t home = SlotOf(state->live[next].data);
    bool homeInGap = hole <= next ? (home > hole && home <= next) : (home > hole || home <= next);
    if (homeInGap) continue;
    state->live[hole] = state->live[next];
    hole = next;
  }
  state->live[hole].data = nullptr;
  --state->liveCount;
  return true;
}

void Lock(WatchState* state) {
  while (state->busy.test_and_set(std::memory_order_acquire)) {
  }
}
void Unlock(WatchState* state) { state->busy.clear(std::memory_order_release); }

void Watch(const void* data, DWORD total, int made) {
  WatchState* state = &g_state;
  Lock(state);
  if (!state->active) {
  } else if (made != 0) {
    AddLive(state, data, total);
  } else if (!RemoveLive(state, data)) {
    ++state->freedCount;
    state->freedBytes += total;
    if (state->freedKept < kFreedKept) Capture(&state->freed[state->freedKept++], data, total);
  }
  Unlock(state);
}

// Outside the sanitizer trees: the nearest exported symbol, demangled, and its module
// (a program shows its own functions when it is linked to export them).
void NameFromSymbols(void* pc, char* line, size_t size) {
  Dl_info info;
  if (dladdr(pc, &info) == 0) {
    snprintf(line, size, "%p", pc);
    return;
  }
  const char* module = info.dli_fname != nullptr ? info.dli_fname : "?";
  if (info.dli_sname == nullptr) {
    snprintf(line, size, "%p in %s", pc, module);
    return;
  }
  int status = 0;
  char* demangled = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
  const long offset = static_cast<const char*>(pc) - static_cast<const char*>(info.dli_saddr);
  snprintf(line, size, "%p %s+%#lx in %s", pc, status == 0 ? demangled : info.dli_sname, offset, module);
  free(demangled);
}

// Whether `pc` lies in the same module as `known`.
bool SameModule(const void* pc, const void* known) {
  Dl_info at, of;
  return dladdr(pc, &at) != 0 && dladdr(known, &of) != 0 && at.dli_fbase == of.dli_fbase;
}

// The first frame past the watcher and the allocator's calls of it: how many of them a
// stack holds depends on what the build inlines, so they are told by their modules.
int FirstCallerFrame(const Block& block) {
  const void* allocator = reinterpret_cast<const void*>(&KZMalloc);
  int i = 0;
  while (i < block.frames && !SameModule(block.stack[i], allocator)) ++i;
  while (i < block.frames && SameModule(block.stack[i], allocator)) ++i;
  return i;
}

void AppendStack(std::string* out, const Block& block) {
  for (int i = FirstCallerFrame(block); i < block.frames; ++i) {
    char line[512];
    if (__sanitizer_symbolize_pc != nullptr) {
      __sanitizer_symbolize_pc(block.stack[i], "%p %F %L", line, sizeof(line));
    } else {
      NameFromSymbols(block.stack[i], line, sizeof(line));
    }
    *out += "      ";
    *out += line;
    *out += '\n';
  }
}

void AppendBlock(std::string* out, const char* what, const Block& block) {
  char line[96];
  snprintf(line, sizeof(line), "  %s %u bytes at %p\n", what, static_cast<unsigned>(block.total), block.data);
  *out += line;
  AppendStack(out, block);
}

}  // namespace

MemoryWatch::MemoryWatch() {
  void* warm[1];
  backtrace(warm, 1);  // loads the unwinder before it is needed inside the allocator
  WatchState* state = &g_state;
  Lock(state);
  if (state->live == nullptr) state->live = static_cast<Block*>(calloc(kLiveSlots, sizeof(Block)));
  memset(state->live, 0, kLiveSlots * sizeof(Block));
  state->liveCount = 0;
  state->liveFull = false;
  state->freedKept = 0;
  state->freedCount = 0;
  state->freedBytes = 0;
  state->active = true;
  Unlock(state);
  KZMemorySetWatch(&Watch);
}

MemoryWatch::~MemoryWatch() { Stop(); }

void MemoryWatch::Stop() {
  KZMemorySetWatch(nullptr);
  Lock(&g_state);
  g_state.active = false;
  Unlock(&g_state);
}

std::string MemoryWatch::Report() {
  Stop();
  const WatchState* state = &g_state;
  std::string out;
  uint64_t liveBytes = 0;
  size_t reported = 0;
  for (size_t i = 0; i < kLiveSlots; ++i) {
    const Block& block = state->live[i];
    if (block.data == nullptr) continue;
    liveBytes += block.total;
    if (reported++ < kBlocksReported) AppendBlock(&out, "made and kept", block);
  }
  for (size_t i = 0; i < state->freedKept && i < kBlocksReported; ++i) AppendBlock(&out, "freed", state->freed[i]);
  char sums[200];
  snprintf(sums, sizeof(sums), "%zu blocks made and kept (%llu bytes), %zu earlier blocks freed (%llu bytes)%s\n",
           state->liveCount, static_cast<unsigned long long>(liveBytes), state->freedCount,
           static_cast<unsigned long long>(state->freedBytes), state->liveFull ? ", table full" : "");
  return out + sums;
}
