// Warms 64 MiB of heap and waits for the warm-up when its argument is "warm" or
// "warm-then-keep-less" (the latter then lets the heap keep less freed memory than the
// warm-up did and frees a block, as a later part of a program may), then takes an 8 MiB
// block without touching it and prints whether all of the block's pages are in memory.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "win32/bxplatform.h"

namespace {

constexpr size_t kBlock = size_t{8} << 20;
constexpr size_t kFreedBlock = size_t{256} << 10;

bool AllResident(const void* block) {
  const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t start = (reinterpret_cast<uintptr_t>(block) + page - 1) & ~(page - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(block) + kBlock) & ~(page - 1);
  std::vector<unsigned char> resident((end - start) / page);
  if (mincore(reinterpret_cast<void*>(start), end - start, resident.data()) != 0) return false;
  for (unsigned char in_memory : resident)
    if ((in_memory & 1) == 0) return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const bool keep_less = argc > 1 && strcmp(argv[1], "warm-then-keep-less") == 0;
  if (keep_less || (argc > 1 && strcmp(argv[1], "warm") == 0)) {
    BxWarmHeap(size_t{64} << 20);
    BxWaitForWarmHeap();
  }
  if (keep_less) {
    BxKeepFreedHeap(size_t{1} << 20);
    // A freed block of this size makes the heap give back what it holds beyond that
    // (through a volatile pointer, which the compiler cannot leave out).
    void* volatile freed = malloc(kFreedBlock);
    free(freed);
  }
  void* block = malloc(kBlock);
  if (block == nullptr) return 1;
  printf("%s\n", AllResident(block) ? "resident" : "not resident");
  free(block);
  return 0;
}
