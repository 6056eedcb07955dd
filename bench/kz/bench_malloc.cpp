// Tracked allocation against the C heap: N live blocks, then all freed in random order.
// The tracked blocks' baseline does the same bookkeeping plainly over malloc: each block
// with the allocator's header (id, size, flags and where it was asked for) before its
// zeroed data, listed in a plain table of live blocks until it is freed; the bare C heap
// is shown beside for reference.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <random>
#include <vector>

#include "interleaved.h"
#include "kz.h"

namespace {

constexpr DWORD kBlockSize = 64;

std::vector<size_t> RandomOrder(size_t count) {
  std::vector<size_t> order(count);
  std::iota(order.begin(), order.end(), 0);
  std::shuffle(order.begin(), order.end(), std::mt19937(12345));
  return order;
}

void BM_PlainMalloc(benchmark::State& state) {
  size_t count = static_cast<size_t>(state.range(0));
  std::vector<void*> blocks(count);
  std::vector<size_t> order = RandomOrder(count);
  for (auto _ : state) {
    for (size_t i = 0; i < count; ++i) blocks[i] = malloc(kBlockSize);
    benchmark::ClobberMemory();
    for (size_t i : order) free(blocks[i]);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * count));
}

void BM_TrackedKZMalloc(benchmark::State& state) {
  size_t count = static_cast<size_t>(state.range(0));
  std::vector<void*> blocks(count);
  std::vector<size_t> order = RandomOrder(count);
  KZTurnShedMemory(1);
  for (auto _ : state) {
    for (size_t i = 0; i < count; ++i) blocks[i] = KZMalloc(1, kBlockSize, 1, __FILE__, __LINE__, __func__);
    benchmark::ClobberMemory();
    for (size_t i : order) KZFree(blocks[i]);
  }
  KZTurnShedMemory(0);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * count));
}

// The plain form of a tracked heap: every block leads with the index of its entry in the
// list of live blocks and the allocator's 280-byte header (id, size, flags, and the file,
// line and function it was asked for where its origin text goes); the list starts over
// once no listed block lives.
class PlainTrackedHeap {
 public:
  void* Allocate(uint32_t size, const char* file, int line, const char* function) {
    auto* block = static_cast<Block*>(malloc(sizeof(Block) + size));
    if (block == nullptr) return nullptr;
    MemoryBlockHeader& header = block->header;
    header.id = next_id_++;
    header.total_size_low = static_cast<uint32_t>(sizeof(MemoryBlockHeader) + size);
    header.total_size_high = 0;
    header.tracked = 1;
    header.in_use = 1;
    header.origin[0] = '\0';
    memcpy(header.origin + 4, &file, sizeof(file));
    memcpy(header.origin + 4 + sizeof(file), &function, sizeof(function));
    memcpy(header.origin + 4 + 2 * sizeof(file), &line, sizeof(line));
    block->entry = list_.size();
    list_.push_back({header.id, header.total_size_low, file, function, line, true});
    ++live_;
    used_ += header.total_size_low;
    memset(block + 1, 0, size);
    return block + 1;
  }
  void Free(void* data) {
    Block* block = static_cast<Block*>(data) - 1;
    block->header.in_use = 0;
    list_[block->entry].listed = false;
    used_ -= block->header.total_size_low;
    if (--live_ == 0) list_.clear();
    free(block);
  }

 private:
  struct Block {
    size_t entry;
    char unused[16];  // the data stays 16-byte aligned, as the allocator's
    MemoryBlockHeader header;
  };
  static_assert(sizeof(Block) % 16 == 0, "the data stays 16-byte aligned");
  struct Entry {
    uint32_t id, total;
    const char* file;
    const char* function;
    int line;
    bool listed;
  };
  std::vector<Entry> list_;
  uint32_t next_id_ = 0;
  size_t live_ = 0;
  int64_t used_ = 0;
};

void BM_PlainTrackedMalloc(benchmark::State& state) {
  size_t count = static_cast<size_t>(state.range(0));
  std::vector<void*> blocks(count);
  std::vector<size_t> order = RandomOrder(count);
  PlainTrackedHeap heap;
  for (auto _ : state) {
    for (size_t i = 0; i < count; ++i) blocks[i] = heap.Allocate(kBlockSize, __FILE__, __LINE__, __func__);
    benchmark::ClobberMemory();
    for (size_t i : order) heap.Free(blocks[i]);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * count));
}

// Short turns: a round of 1,000 blocks takes microseconds.
BENCHMARK(BM_PlainMalloc)->Arg(1000)->Arg(100000)->MinTime(0.2);
BENCHMARK(BM_PlainTrackedMalloc)->Arg(1000)->Arg(100000)->MinTime(0.2);
BENCHMARK(BM_TrackedKZMalloc)->Arg(1000)->Arg(100000)->MinTime(0.2);

}  // namespace

// The repetitions take turns, so a pair sees the same disturbances.
BX_BENCHMARK_MAIN_INTERLEAVED()
