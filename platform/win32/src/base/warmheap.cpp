// The C heap readied for a match before the first one loads. A match load takes about a
// hundred megabytes, and memory a process has never touched costs far more than the
// work done in it: each first touch is a page fault, and on a virtual machine the host
// may have to find the page as well. The heap is grown once when the program starts, and
// a thread of its own faults the pages in while the program opens its window and logs
// in, so the load finds them ready. The heap may also be told to give its free pages
// back, once a large stretch of work has freed what it made.
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "win32/bxplatform.h"

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23  // Linux 5.14
#endif

namespace {

// The heap grows in pieces the heap itself serves.
constexpr size_t kPiece = size_t{16} << 20;

struct Pages {
  uintptr_t start;
  size_t length;
};

// The whole pages inside a block.
Pages PagesWithin(const void* block, size_t bytes) {
  const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t start = (reinterpret_cast<uintptr_t>(block) + page - 1) & ~(page - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(block) + bytes) & ~(page - 1);
  return {start, end > start ? end - start : 0};
}

// Faults the pages in without writing them, so the heap may hand them out meanwhile.
void FaultIn(const std::vector<Pages>& pieces) {
  for (const Pages& pages : pieces) madvise(reinterpret_cast<void*>(pages.start), pages.length, MADV_POPULATE_WRITE);
}

// The thread that faults the pages in; one still running when the process ends is let go.
struct Warming {
  std::mutex lock;
  std::thread thread;
  ~Warming() {
    if (thread.joinable()) thread.detach();
  }
};

Warming& TheWarming() {
  static Warming warming;
  return warming;
}

// The largest figures callers have asked for the heap's settings (the blocks it serves
// itself, the freed memory it keeps), and the lock that sets them.
std::mutex g_heap_figures_lock;
size_t g_served_heap_blocks = 0;
size_t g_kept_free_heap = 0;

// Sets the heap's `parameter` to `bytes` unless a larger figure already stands, which then
// stays: each caller asks for what its own work needs, and none undoes another's. False
// when the heap refuses the figure.
bool RaiseHeapFigure(int parameter, size_t bytes, size_t* standing) {
  bytes = std::min<size_t>(bytes, INT_MAX);
  std::lock_guard<std::mutex> hold(g_heap_figures_lock);
  if (bytes <= *standing) return true;
  if (mallopt(parameter, static_cast<int>(bytes)) == 0) return false;
  *standing = bytes;
  return true;
}

// The span of the heap's own mappings (the program break's), from the process's map; false
// when the process has none.
bool HeapSpan(uintptr_t* start, uintptr_t* end) {
  FILE* maps = fopen("/proc/self/maps", "r");
  if (maps == nullptr) return false;
  *start = UINTPTR_MAX;
  *end = 0;
  char line[512];
  while (fgets(line, sizeof(line), maps) != nullptr) {
    if (strstr(line, "[heap]") == nullptr) continue;
    unsigned long first = 0, last = 0;
    if (sscanf(line, "%lx-%lx", &first, &last) != 2) continue;
    *start = std::min<uintptr_t>(*start, first);
    *end = std::max<uintptr_t>(*end, last);
  }
  fclose(maps);
  return *end > *start;
}

// Keeps the heap in the pages it has. A heap grown on huge pages asks the kernel for them,
// and the kernel then also merges small pages into huge ones in the background: each
// stretch of two megabytes a trim left with one page in use would be filled in again,
// page by page as the scan comes round, so a trimmed process would regain over minutes
// what the trim gave back, by an amount set by the kernel's timing rather than by what
// the program holds. The huge pages already in place stay.
void KeepHeapPagesAsTheyAre() {
  uintptr_t start = 0, end = 0;
  if (HeapSpan(&start, &end)) madvise(reinterpret_cast<void*>(start), end - start, MADV_NOHUGEPAGE);
}

// The trims asked for, for the tests.
std::atomic<DWORD> g_heap_trims{0};

}  // namespace

bool BxServeHeapBlocksUpTo(size_t bytes) { return RaiseHeapFigure(M_MMAP_THRESHOLD, bytes, &g_served_heap_blocks); }

void BxKeepFreedHeap(size_t bytes) { RaiseHeapFigure(M_TRIM_THRESHOLD, bytes, &g_kept_free_heap); }

void BxWarmHeap(size_t bytes) {
  // Blocks as large as a picture's texels come from the heap, and the heap keeps what is
  // freed rather than give it back, so the pages warmed stay the ones handed out. The
  // threads started from now on take their blocks from the same heap rather than from
  // fresh ones of their own, so the warm pages serve them too (a thread that decodes
  // pictures for the load, say). A heap the C library does not run (a sanitizer's)
  // refuses.
  if (bytes == 0 || !BxServeHeapBlocksUpTo(kBxLargestHeapServedBlock) || mallopt(M_ARENA_MAX, 1) == 0) return;
  BxKeepFreedHeap(bytes * 2);
  // The lists are made before the pieces, so the pieces lie side by side and are freed
  // into one free top the heap can cut any block from.
  const size_t piece_count = (bytes + kPiece - 1) / kPiece;
  std::vector<void*> blocks;
  std::vector<Pages> pieces;
  blocks.reserve(piece_count);
  pieces.reserve(piece_count);
  for (size_t grown = 0; grown < bytes; grown += kPiece) {
    void* block = malloc(kPiece);
    if (block == nullptr) break;
    blocks.push_back(block);
    pieces.push_back(PagesWithin(block, kPiece));
  }
  for (void* block : blocks) free(block);
  Warming& warming = TheWarming();
  std::lock_guard<std::mutex> hold(warming.lock);
  if (warming.thread.joinable()) warming.thread.join();
  warming.thread = std::thread(FaultIn, std::move(pieces));
}

void BxWaitForWarmHeap() {
  Warming& warming = TheWarming();
  std::lock_guard<std::mutex> hold(warming.lock);
  if (warming.thread.joinable()) warming.thread.join();
}

void BxTrimHeap() {
  g_heap_trims.fetch_add(1, std::memory_order_relaxed);
  KeepHeapPagesAsTheyAre();
  malloc_trim(0);
}

DWORD BxTestHeapTrims() { return g_heap_trims.load(std::memory_order_relaxed); }
