// Warms 64 MiB of heap and waits for the warm-up when its argument is "warm" or
// "warm-then-keep-less" (the latter then lets the heap keep less freed memory than the
// warm-up did and frees a block, as a later part of a program may), then takes an 8 MiB
// block without touching it and prints whether all of the block's pages are in memory.
// With "kept" or "trimmed" it warms the heap likewise, takes an 8 MiB block and a small
// one after it (so the large one is not at the heap's top), frees the large one, trims
// the heap when the argument is "trimmed", and prints whether any page inside the freed
// block is still in memory. With "served" it lets the heap serve blocks up to the largest
// size it may, with "served-then-less" it then asks for blocks up to 1 MiB only (as a later
// part of a program may), with "mapped" it does not, then takes an 8 MiB block and prints
// whether the block has a mapping of its own. With "pages" it warms the heap, frees a
// large block below a small one and trims the heap, and prints before and after the trim
// whether the kernel may still merge the heap's pages into huge ones.
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "win32/bxplatform.h"

namespace {

constexpr size_t kBlock = size_t{8} << 20;
constexpr size_t kFreedBlock = size_t{256} << 10;

// How many of the whole pages inside `block` are in memory, and how many there are; the
// first page is left out, as a freed block's links are written there.
std::pair<size_t, size_t> ResidentPages(const void* block) {
  const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t start = ((reinterpret_cast<uintptr_t>(block) + page - 1) & ~(page - 1)) + page;
  const uintptr_t end = (reinterpret_cast<uintptr_t>(block) + kBlock) & ~(page - 1);
  std::vector<unsigned char> resident((end - start) / page);
  if (mincore(reinterpret_cast<void*>(start), end - start, resident.data()) != 0) return {0, 1};
  size_t in = 0;
  for (unsigned char in_memory : resident) in += in_memory & 1;
  return {in, resident.size()};
}

void Warm() {
  BxWarmHeap(size_t{64} << 20);
  BxWaitForWarmHeap();
}

// "merged" when the kernel may merge any of the heap's pages into huge ones, "kept" when
// every mapping of the heap forbids it.
const char* HeapPageMerging() {
  FILE* smaps = fopen("/proc/self/smaps", "r");
  if (smaps == nullptr) return "no map";
  bool in_heap = false, kept = true;
  char line[512];
  while (fgets(line, sizeof(line), smaps) != nullptr) {
    unsigned long start = 0, end = 0;
    if (sscanf(line, "%lx-%lx ", &start, &end) == 2) in_heap = strstr(line, "[heap]") != nullptr;
    if (in_heap && strncmp(line, "VmFlags:", 8) == 0 && strstr(line, " nh") == nullptr) kept = false;
  }
  fclose(smaps);
  return kept ? "kept" : "merged";
}

// Whether a fresh block of kBlock bytes gets a mapping of its own.
bool BlockIsMapped() {
  const size_t mappings = mallinfo2().hblks;
  void* volatile block = malloc(kBlock);
  const bool mapped = mallinfo2().hblks > mappings;
  free(block);
  return mapped;
}

}  // namespace

int main(int argc, char** argv) {
  const char* mode = argc > 1 ? argv[1] : "";
  const bool serve_less = strcmp(mode, "served-then-less") == 0;
  if (serve_less || strcmp(mode, "served") == 0 || strcmp(mode, "mapped") == 0) {
    if (strcmp(mode, "mapped") != 0 && !BxServeHeapBlocksUpTo(kBxLargestHeapServedBlock)) return 1;
    if (serve_less && !BxServeHeapBlocksUpTo(size_t{1} << 20)) return 1;
    printf("%s\n", BlockIsMapped() ? "a mapping of its own" : "from the heap");
    return 0;
  }
  if (strcmp(mode, "pages") == 0) {
    Warm();
    void* large = malloc(kBlock);
    void* small = malloc(64);
    if (large == nullptr || small == nullptr) return 1;
    free(large);
    const char* before = HeapPageMerging();
    BxTrimHeap();
    printf("%s, then %s\n", before, HeapPageMerging());
    free(small);
    return 0;
  }
  if (strcmp(mode, "kept") == 0 || strcmp(mode, "trimmed") == 0) {
    Warm();
    void* large = malloc(kBlock);
    void* small = malloc(64);
    if (large == nullptr || small == nullptr) return 1;
    free(large);
    if (strcmp(mode, "trimmed") == 0) BxTrimHeap();
    printf("%s\n", ResidentPages(large).first != 0 ? "freed pages in memory" : "freed pages given back");
    free(small);
    return 0;
  }
  const bool keep_less = strcmp(mode, "warm-then-keep-less") == 0;
  if (keep_less || strcmp(mode, "warm") == 0) Warm();
  if (keep_less) {
    BxKeepFreedHeap(size_t{1} << 20);
    // A freed block of this size makes the heap give back what it holds beyond that
    // (through a volatile pointer, which the compiler cannot leave out).
    void* volatile freed = malloc(kFreedBlock);
    free(freed);
  }
  void* block = malloc(kBlock);
  if (block == nullptr) return 1;
  const std::pair<size_t, size_t> pages = ResidentPages(block);
  printf("%s\n", pages.first == pages.second ? "resident" : "not resident");
  free(block);
  return 0;
}
