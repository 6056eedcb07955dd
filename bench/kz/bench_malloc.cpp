// Tracked allocation against the C heap: N live blocks, then all freed in random order.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <random>
#include <vector>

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

BENCHMARK(BM_PlainMalloc)->Arg(1000)->Arg(100000);
BENCHMARK(BM_TrackedKZMalloc)->Arg(1000)->Arg(100000);

}  // namespace

BENCHMARK_MAIN();
