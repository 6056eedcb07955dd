// Warms 64 MiB of heap and waits for the warm-up when its argument is "warm", then takes
// an 8 MiB block without touching it and prints whether all of the block's pages are in
// memory.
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
  const bool warm = argc > 1 && strcmp(argv[1], "warm") == 0;
  if (warm) {
    BxWarmHeap(size_t{64} << 20);
    BxWaitForWarmHeap();
  }
  void* block = malloc(kBlock);
  if (block == nullptr) return 1;
  printf("%s\n", AllResident(block) ? "resident" : "not resident");
  free(block);
  return 0;
}
