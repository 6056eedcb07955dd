// Tracked blocks live behind a small link record:
//
//   malloc'ed base -> [BlockLinks 24 B][MemoryBlockHeader 280 B][data, 16-byte aligned]
//
// Every thread allocates from a heap of its own: its cache of freed blocks, its range
// of block ids and its table of listed blocks are touched by that thread alone, so the
// common path takes no lock and no atomic read-modify-write. A block freed by another
// thread goes back to its heap through the heap's lock-free return stack. A heap whose
// thread has ended becomes shared: it is used under the registry lock until a new
// thread adopts it.
//
// The leak list is the union of the heaps' tables, reported in id order. Ids are handed
// to each heap in batches, so one thread's blocks are numbered 0, 1, 2, ... as if the
// heap were one, and the report of a single thread lists its blocks in allocation
// order. A table entry is written like a sequence lock, so a report made while other
// threads allocate sees each entry whole or passes over it; table pages are never
// returned to the C heap, so a report never reads freed memory.
#include "kzmemory.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include "kzerror.h"
#include "kzoutput.h"
#include "win32/bxplatform.h"

#if defined(__GNUC__)
#define KZ_FAST_TLS __attribute__((tls_model("initial-exec")))
#else
#define KZ_FAST_TLS
#endif

namespace {

struct Heap;
struct Slot;

struct BlockLinks {
  Heap* heap;        // the heap the block came from
  Slot* slot;        // its leak-list entry, null when it is not listed
  BlockLinks* next;  // in a return stack
};
static_assert(sizeof(BlockLinks) == 24, "the link record is 24 bytes");
static_assert((sizeof(BlockLinks) + sizeof(MemoryBlockHeader)) % 16 == 0, "data stays 16-byte aligned");

constexpr size_t kLeadSize = sizeof(BlockLinks);

// One leak-list entry. Written only by the heap's owner; `listed` is also cleared by
// whoever frees the block.
struct Slot {
  std::atomic<uint32_t> version;  // odd while the entry is being written
  std::atomic<uint32_t> listed;
  std::atomic<uint32_t> id;
  std::atomic<uint32_t> total;
  std::atomic<uint32_t> generation;  // of the leak list the block joined
  std::atomic<int> line;
  std::atomic<const char*> file;
  std::atomic<const char*> function;
};

// A page of entries, aligned to its size so an entry finds its page by address.
constexpr size_t kChunkBytes = 64 * 1024;
constexpr uint32_t kSlotsPerChunk = 1600;
struct SlotChunk {
  std::atomic<SlotChunk*> next;  // the next newer page
  SlotChunk* prev;               // owner only, like everything below but `used`
  std::atomic<uint32_t> used;    // entries handed out
  uint32_t live;                 // listed blocks not yet freed
  SlotChunk* spare_next;
  Slot slots[kSlotsPerChunk];
};
static_assert(sizeof(SlotChunk) <= kChunkBytes, "a page fits its alignment");

SlotChunk* ChunkOf(Slot* slot) {
  return reinterpret_cast<SlotChunk*>(reinterpret_cast<uintptr_t>(slot) & ~(uintptr_t{kChunkBytes} - 1));
}

// Freed small blocks are kept per 16-byte size class and handed out again: the 280-byte
// header puts every block beyond the C heap's fast bins.
constexpr size_t kGranule = 16;
constexpr size_t kLargestCachedBlock = 4096;
constexpr size_t kSizeClasses = kLargestCachedBlock / kGranule + 1;
constexpr size_t kCacheBudget = 48u << 20;  // per heap
constexpr uint32_t kIdBatch = 1024;
constexpr uint32_t kFirstCacheCapacity = 64;
// Taking a cached block fetches the one this many takes ahead, so the misses of blocks
// freed in random order overlap instead of following one another.
constexpr uint32_t kPrefetchAhead = 8;

// The freed blocks of one size class, in an array rather than linked through the blocks:
// the next block is found without reading the one taken, a miss on each.
struct BlockCache {
  BlockLinks** blocks = nullptr;  // from the C heap: the global operators may lead back here
  uint32_t count = 0;
  uint32_t capacity = 0;
};

struct Heap {
  // Touched by other threads.
  alignas(64) std::atomic<BlockLinks*> returned{nullptr};
  std::atomic<bool> shared{false};  // no owner: used under g_registry_lock only
  bool adoptable = false;
  std::atomic<Heap*> next_heap{nullptr};
  // Bytes allocated minus bytes freed through this heap; written by its user only.
  alignas(64) std::atomic<int64_t> used{0};
  uint32_t next_id = 0;
  uint32_t id_end = 0;
  size_t cached_bytes = 0;
  std::atomic<SlotChunk*> first_chunk{nullptr};
  SlotChunk* last_chunk = nullptr;
  SlotChunk* spare_chunks = nullptr;
  BlockCache cache[kSizeClasses];
};

// Guards the heap registry, shared heaps and the reports. Nothing done while it is held
// may allocate through the global operators (the game routes them here).
std::mutex g_registry_lock;
std::atomic<Heap*> g_heaps{nullptr};
Heap g_fallback_heap;  // for threads past the end of their own heap
std::atomic<uint32_t> g_next_id{0};
std::atomic<bool> g_list_exists{false};
std::atomic<uint32_t> g_generation{0};
bool g_report_registered = false;
std::atomic<KZMEMORYWATCH> g_watch{nullptr};

// A match load makes and drops tens of megabytes of pictures and models each time. The C
// heap would give large freed blocks back to the system (unmapped, or trimmed off the
// heap's top) and take the pages again, a page fault for each, at the next load; it keeps
// them for reuse instead, blocks up to its largest heap-served size included.
constexpr size_t kHeldFreeTop = size_t{256} << 20;
struct HeapReuse {
  HeapReuse() {
    BxServeHeapBlocksUpTo(kBxLargestHeapServedBlock);
    BxKeepFreedHeap(kHeldFreeTop);
  }
};
const HeapReuse g_heap_reuse;

thread_local Heap* t_heap KZ_FAST_TLS = nullptr;
thread_local bool t_heap_released KZ_FAST_TLS = false;

// Our own counters change by plain stores: only the heap's user writes them.
void AddUsed(Heap* heap, int64_t bytes) {
  heap->used.store(heap->used.load(std::memory_order_relaxed) + bytes, std::memory_order_relaxed);
}

MemoryBlockHeader* HeaderOf(const void* data) {
  return reinterpret_cast<MemoryBlockHeader*>(const_cast<char*>(static_cast<const char*>(data)) -
                                              sizeof(MemoryBlockHeader));
}
BlockLinks* LinksOf(MemoryBlockHeader* header) {
  return reinterpret_cast<BlockLinks*>(reinterpret_cast<char*>(header) - kLeadSize);
}
MemoryBlockHeader* HeaderOf(BlockLinks* links) {
  return reinterpret_cast<MemoryBlockHeader*>(reinterpret_cast<char*>(links) + kLeadSize);
}
char* DataOf(MemoryBlockHeader* header) { return reinterpret_cast<char*>(header) + sizeof(MemoryBlockHeader); }

DWORD TotalOf(const MemoryBlockHeader* header) { return header->total_size_low; }

// Origin texts are formatted when first read. Until then origin[0] is 0 and the
// file, line and function are kept in the origin bytes.
struct PendingOrigin {
  const char* file;
  const char* function;
  int line;
};
constexpr size_t kPendingOffset = 4;
static_assert(kPendingOffset + sizeof(PendingOrigin) <= KZ_MEMORY_ORIGIN_SIZE, "fits in the origin text");

// Field by field: a record built on the stack and copied whole stalls on store forwarding.
void SetPendingOrigin(MemoryBlockHeader* header, const char* file, int line, const char* function) {
  char* pending = header->origin + kPendingOffset;
  header->origin[0] = '\0';
  memcpy(pending + offsetof(PendingOrigin, file), &file, sizeof(file));
  memcpy(pending + offsetof(PendingOrigin, function), &function, sizeof(function));
  memcpy(pending + offsetof(PendingOrigin, line), &line, sizeof(line));
}

void FormatOriginText(char* out, const char* file, int line, const char* function) {
  snprintf(out, KZ_MEMORY_ORIGIN_SIZE, "%s(%d) - %s", file ? file : "(null)", line, function ? function : "(null)");
}

const char* FormatOrigin(MemoryBlockHeader* header) {
  if (header->origin[0] == '\0') {
    PendingOrigin pending;
    memcpy(&pending, header->origin + kPendingOffset, sizeof(pending));
    FormatOriginText(header->origin, pending.file, pending.line, pending.function);
  }
  return header->origin;
}

bool TotalFits(DWORD count, DWORD size, uint64_t* total) {
  *total = static_cast<uint64_t>(count) * size + KZ_MEMORY_HEADER_SIZE;
  return *total <= 0xFFFFFFFFull;
}

// Under AddressSanitizer every block is its own exact allocation, freed at once, so the
// sanitizer sees reads past the data and uses after a free. GCC names the sanitizer with
// a macro, clang answers __has_feature.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kCacheBlocks = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kCacheBlocks = false;
#else
constexpr bool kCacheBlocks = true;
#endif
#else
constexpr bool kCacheBlocks = true;
#endif

// The size class of a block of `total` bytes (header included), or 0 when it is not cached.
size_t SizeClassOf(uint64_t total) {
  if (!kCacheBlocks) return 0;
  uint64_t bytes = kLeadSize + total;
  return bytes <= kLargestCachedBlock ? static_cast<size_t>((bytes + kGranule - 1) / kGranule) : 0;
}

// ---- The heap's table of listed blocks (its user only) ----

SlotChunk* NewChunk(Heap* heap) {
  SlotChunk* chunk = heap->spare_chunks;
  if (chunk != nullptr) {
    heap->spare_chunks = chunk->spare_next;
  } else {
    void* memory = aligned_alloc(kChunkBytes, kChunkBytes);
    if (memory == nullptr) return nullptr;
    memset(memory, 0, kChunkBytes);
    chunk = static_cast<SlotChunk*>(memory);
  }
  chunk->next.store(nullptr, std::memory_order_relaxed);
  chunk->prev = heap->last_chunk;
  chunk->used.store(0, std::memory_order_relaxed);
  chunk->live = 0;
  chunk->spare_next = nullptr;
  if (heap->last_chunk != nullptr) {
    heap->last_chunk->next.store(chunk, std::memory_order_release);
  } else {
    heap->first_chunk.store(chunk, std::memory_order_release);
  }
  heap->last_chunk = chunk;
  return chunk;
}

// A page whose blocks are all gone leaves the table (it is kept for reuse).
void RetireChunk(Heap* heap, SlotChunk* chunk) {
  SlotChunk* next = chunk->next.load(std::memory_order_relaxed);
  if (chunk->prev != nullptr) {
    chunk->prev->next.store(next, std::memory_order_release);
  } else {
    heap->first_chunk.store(next, std::memory_order_release);
  }
  next->prev = chunk->prev;
  chunk->spare_next = heap->spare_chunks;
  heap->spare_chunks = chunk;
}

Slot* ListBlock(Heap* heap, const MemoryBlockHeader* header, const char* file, int line, const char* function) {
  SlotChunk* chunk = heap->last_chunk;
  uint32_t index = chunk != nullptr ? chunk->used.load(std::memory_order_relaxed) : kSlotsPerChunk;
  if (index == kSlotsPerChunk) {
    SlotChunk* full = chunk;
    chunk = NewChunk(heap);
    if (chunk == nullptr) return nullptr;  // the block stays unlisted, as when a list cannot grow
    // A page emptied while it was the last one leaves now.
    if (full != nullptr && full->live == 0) RetireChunk(heap, full);
    index = 0;
  }
  Slot* slot = &chunk->slots[index];
  uint32_t version = slot->version.load(std::memory_order_relaxed);
  slot->version.store(version + 1, std::memory_order_relaxed);
  std::atomic_thread_fence(std::memory_order_release);
  slot->id.store(header->id, std::memory_order_relaxed);
  slot->total.store(TotalOf(header), std::memory_order_relaxed);
  slot->generation.store(g_generation.load(std::memory_order_relaxed), std::memory_order_relaxed);
  slot->line.store(line, std::memory_order_relaxed);
  slot->file.store(file, std::memory_order_relaxed);
  slot->function.store(function, std::memory_order_relaxed);
  slot->listed.store(1, std::memory_order_relaxed);
  slot->version.store(version + 2, std::memory_order_release);
  chunk->used.store(index + 1, std::memory_order_release);
  ++chunk->live;
  return slot;
}

// Takes a block of the heap off the list.
void ForgetSlot(Heap* heap, Slot* slot) {
  slot->listed.store(0, std::memory_order_relaxed);
  SlotChunk* chunk = ChunkOf(slot);
  if (--chunk->live == 0 && chunk != heap->last_chunk) RetireChunk(heap, chunk);
}

// ---- Blocks (the heap's user only) ----

inline void PrefetchForWrite(const void* address) {
#if defined(__GNUC__)
  __builtin_prefetch(address, 1);
#else
  (void)address;
#endif
}

bool PushCached(BlockCache* cache, BlockLinks* links) {
  if (cache->count == cache->capacity) {
    uint32_t capacity = cache->capacity != 0 ? cache->capacity * 2 : kFirstCacheCapacity;
    auto* grown = static_cast<BlockLinks**>(realloc(cache->blocks, capacity * sizeof(BlockLinks*)));
    if (grown == nullptr) return false;
    cache->blocks = grown;
    cache->capacity = capacity;
  }
  cache->blocks[cache->count++] = links;
  return true;
}

BlockLinks* PopCached(BlockCache* cache) {
  if (cache->count == 0) return nullptr;
  BlockLinks* links = cache->blocks[--cache->count];
  if (cache->count >= kPrefetchAhead) PrefetchForWrite(cache->blocks[cache->count - kPrefetchAhead]);
  return links;
}

void ReturnToHeap(Heap* heap, BlockLinks* links) {
  if (links->slot != nullptr) ForgetSlot(heap, links->slot);
  size_t size_class = SizeClassOf(TotalOf(HeaderOf(links)));
  if (size_class == 0 || heap->cached_bytes + size_class * kGranule > kCacheBudget ||
      !PushCached(&heap->cache[size_class], links)) {
    free(links);
    return;
  }
  heap->cached_bytes += size_class * kGranule;
}

// Takes in the blocks other threads gave back.
void DrainReturned(Heap* heap) {
  if (heap->returned.load(std::memory_order_relaxed) == nullptr) return;
  BlockLinks* links = heap->returned.exchange(nullptr, std::memory_order_acquire);
  while (links != nullptr) {
    BlockLinks* next = links->next;
    ReturnToHeap(heap, links);
    links = next;
  }
}

// A block of `total` bytes (header included) whose bytes from `zero_from` on are zero.
MemoryBlockHeader* TakeBlock(Heap* heap, uint64_t total, uint64_t zero_from) {
  size_t size_class = SizeClassOf(total);
  BlockLinks* links = size_class != 0 ? PopCached(&heap->cache[size_class]) : nullptr;
  bool zeroed = false;
  if (links != nullptr) {
    heap->cached_bytes -= size_class * kGranule;
  } else if (kLeadSize + total > kLargestCachedBlock && zero_from < total) {
    // A block the cache never holds comes from calloc: the pages of a fresh large block
    // are zero already, and the C heap (or the sanitizer's) does not clear them again.
    links = static_cast<BlockLinks*>(calloc(1, kLeadSize + total));
    zeroed = true;
  } else if (kLeadSize + total > kLargestCachedBlock) {
    links = static_cast<BlockLinks*>(malloc(kLeadSize + total));
  } else {
    links = static_cast<BlockLinks*>(malloc(size_class != 0 ? size_class * kGranule : kLeadSize + total));
  }
  if (links == nullptr) return nullptr;
  links->heap = heap;
  links->slot = nullptr;
  MemoryBlockHeader* header = HeaderOf(links);
  if (!zeroed) memset(reinterpret_cast<char*>(header) + zero_from, 0, total - zero_from);
  return header;
}

uint32_t NextId(Heap* heap) {
  if (heap->next_id == heap->id_end) {
    heap->next_id = g_next_id.fetch_add(kIdBatch, std::memory_order_relaxed);
    heap->id_end = heap->next_id + kIdBatch;
  }
  return heap->next_id++;
}

// Fills the header's bookkeeping and lists the block.
void RegisterBlock(Heap* heap, MemoryBlockHeader* header, uint64_t total, int track, const char* file, int line,
                   const char* function) {
  LinksOf(header)->heap = heap;
  header->id = NextId(heap);
  header->total_size_low = static_cast<DWORD>(total);
  header->total_size_high = 0;
  header->in_use = 1;
  SetPendingOrigin(header, file, line, function);
  if (track != 0 && g_list_exists.load(std::memory_order_relaxed)) {
    header->tracked = 1;
    LinksOf(header)->slot = ListBlock(heap, header, file, line, function);
  } else {
    header->tracked = 0;
  }
  AddUsed(heap, static_cast<int64_t>(total));
  if (KZMEMORYWATCH watch = g_watch.load(std::memory_order_acquire)) watch(DataOf(header), TotalOf(header), 1);
}

// ---- Which heap a thread uses ----

void RegisterHeap(Heap* heap) {
  Heap* head = g_heaps.load(std::memory_order_relaxed);
  do {
    heap->next_heap.store(head, std::memory_order_relaxed);
  } while (!g_heaps.compare_exchange_weak(head, heap, std::memory_order_release, std::memory_order_relaxed));
}

struct FallbackRegistration {
  FallbackRegistration() {
    g_fallback_heap.shared.store(true, std::memory_order_relaxed);
    RegisterHeap(&g_fallback_heap);
  }
};

void EnsureFallbackRegistered() { static FallbackRegistration registration; }

// At thread exit the heap is handed to the registry for the next thread to adopt.
struct HeapRelease {
  bool armed = false;
  ~HeapRelease() {
    Heap* heap = t_heap;
    if (heap == nullptr) return;
    std::lock_guard<std::mutex> guard(g_registry_lock);
    DrainReturned(heap);
    heap->adoptable = true;
    heap->shared.store(true, std::memory_order_release);
    t_heap = nullptr;
    t_heap_released = true;
  }
};
thread_local HeapRelease t_heap_release;

Heap* AttachHeap() {
  if (t_heap_released) return nullptr;
  EnsureFallbackRegistered();
  Heap* heap = nullptr;
  {
    std::lock_guard<std::mutex> guard(g_registry_lock);
    for (Heap* each = g_heaps.load(std::memory_order_acquire); each != nullptr;
         each = each->next_heap.load(std::memory_order_relaxed)) {
      if (each->adoptable) {
        heap = each;
        break;
      }
    }
    if (heap != nullptr) {
      heap->adoptable = false;
      DrainReturned(heap);
      heap->shared.store(false, std::memory_order_release);
    }
  }
  if (heap == nullptr) {
    // Straight from the C heap: the global operators may lead back here.
    void* memory = aligned_alloc(alignof(Heap), (sizeof(Heap) + alignof(Heap) - 1) / alignof(Heap) * alignof(Heap));
    if (memory == nullptr) return nullptr;
    heap = new (memory) Heap();
    RegisterHeap(heap);
  }
  t_heap = heap;
  t_heap_release.armed = true;  // registers the release at thread exit
  return heap;
}

// The heap the calling thread allocates from and counts its frees in: its own, or the
// shared fallback heap under the registry lock.
class HeapAccess {
 public:
  HeapAccess() : heap_(t_heap) {
    if (heap_ == nullptr) heap_ = AttachHeap();
    if (heap_ == nullptr) {
      EnsureFallbackRegistered();
      lock_ = std::unique_lock<std::mutex>(g_registry_lock);
      heap_ = &g_fallback_heap;
    }
    DrainReturned(heap_);
  }
  Heap* get() const { return heap_; }

 private:
  Heap* heap_;
  std::unique_lock<std::mutex> lock_;
};

// A block whose data is zero when `cleared`, left as it comes otherwise.
MemoryBlockHeader* NewBlock(uint64_t total, bool cleared, int track, const char* file, int line, const char* function) {
  HeapAccess access;
  MemoryBlockHeader* header = TakeBlock(access.get(), total, cleared ? KZ_MEMORY_HEADER_SIZE : total);
  if (header != nullptr) RegisterBlock(access.get(), header, total, track, file, line, function);
  return header;
}

void ReleaseBlock(MemoryBlockHeader* header) {
  if (KZMEMORYWATCH watch = g_watch.load(std::memory_order_acquire)) watch(DataOf(header), TotalOf(header), 0);
  BlockLinks* links = LinksOf(header);
  Heap* owner = links->heap;
  header->in_use = 0;
  if (owner == t_heap) {
    AddUsed(owner, -static_cast<int64_t>(TotalOf(header)));
    ReturnToHeap(owner, links);
    return;
  }
  if (links->slot != nullptr) links->slot->listed.store(0, std::memory_order_release);
  {
    HeapAccess access;
    AddUsed(access.get(), -static_cast<int64_t>(TotalOf(header)));
  }
  if (owner->shared.load(std::memory_order_acquire)) {
    std::lock_guard<std::mutex> guard(g_registry_lock);
    if (owner->shared.load(std::memory_order_relaxed)) {
      ReturnToHeap(owner, links);
      return;
    }
  }
  BlockLinks* head = owner->returned.load(std::memory_order_relaxed);
  do {
    links->next = head;
  } while (!owner->returned.compare_exchange_weak(head, links, std::memory_order_release, std::memory_order_relaxed));
}

// ---- Reports (under the registry lock) ----

struct ListedBlock {
  uint32_t id;
  uint32_t total;
  const char* file;
  const char* function;
  int line;
};

// Reads one entry whole, or answers false when it is not listed in `generation` or
// changed while it was read.
bool ReadSlot(const Slot& slot, uint32_t generation, ListedBlock* out) {
  uint32_t before = slot.version.load(std::memory_order_acquire);
  if (before & 1u) return false;
  bool listed =
      slot.listed.load(std::memory_order_relaxed) != 0 && slot.generation.load(std::memory_order_relaxed) == generation;
  out->id = slot.id.load(std::memory_order_relaxed);
  out->total = slot.total.load(std::memory_order_relaxed);
  out->file = slot.file.load(std::memory_order_relaxed);
  out->function = slot.function.load(std::memory_order_relaxed);
  out->line = slot.line.load(std::memory_order_relaxed);
  std::atomic_thread_fence(std::memory_order_acquire);
  return listed && slot.version.load(std::memory_order_relaxed) == before;
}

// The listed blocks of every heap in id order, in a C-heap array the caller frees
// (the global operators may lead back here).
ListedBlock* CollectListed(size_t* count) {
  uint32_t generation = g_generation.load(std::memory_order_relaxed);
  if (t_heap != nullptr) DrainReturned(t_heap);
  size_t capacity = 256;
  size_t size = 0;
  auto* blocks = static_cast<ListedBlock*>(malloc(capacity * sizeof(ListedBlock)));
  for (Heap* heap = g_heaps.load(std::memory_order_acquire); heap != nullptr && blocks != nullptr;
       heap = heap->next_heap.load(std::memory_order_relaxed)) {
    if (heap->shared.load(std::memory_order_acquire)) DrainReturned(heap);
    for (SlotChunk* chunk = heap->first_chunk.load(std::memory_order_acquire); chunk != nullptr && blocks != nullptr;
         chunk = chunk->next.load(std::memory_order_acquire)) {
      uint32_t used = chunk->used.load(std::memory_order_acquire);
      for (uint32_t i = 0; i < used && i < kSlotsPerChunk; ++i) {
        ListedBlock block;
        if (!ReadSlot(chunk->slots[i], generation, &block)) continue;
        if (size == capacity) {
          capacity *= 2;
          auto* grown = static_cast<ListedBlock*>(realloc(blocks, capacity * sizeof(ListedBlock)));
          if (grown == nullptr) break;
          blocks = grown;
        }
        blocks[size++] = block;
      }
    }
  }
  if (blocks == nullptr) {
    *count = 0;
    return nullptr;
  }
  std::sort(blocks, blocks + size, [](const ListedBlock& a, const ListedBlock& b) { return a.id < b.id; });
  // A page that moved while it was read may have been seen twice.
  *count = static_cast<size_t>(
      std::unique(blocks, blocks + size, [](const ListedBlock& a, const ListedBlock& b) { return a.id == b.id; }) -
      blocks);
  return blocks;
}

DWORD UsedSize() {
  int64_t used = 0;
  for (Heap* heap = g_heaps.load(std::memory_order_acquire); heap != nullptr;
       heap = heap->next_heap.load(std::memory_order_relaxed))
    used += heap->used.load(std::memory_order_relaxed);
  return static_cast<DWORD>(used);
}

// Blocks listed so far drop out of the list; new ones join a fresh one.
void StartNewList(bool exists) {
  g_generation.store(g_generation.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  g_list_exists.store(exists, std::memory_order_relaxed);
}

}  // namespace

namespace {

void* Allocate(DWORD count, DWORD size, bool cleared, int track, const char* file, int line, const char* function) {
  uint64_t total;
  MemoryBlockHeader* header =
      TotalFits(count, size, &total) ? NewBlock(total, cleared, track, file, line, function) : nullptr;
  if (header == nullptr) {
    KZErrorSetCode(KZ_ERROR_OUT_OF_MEMORY);
    return nullptr;
  }
  return DataOf(header);
}

}  // namespace

void* KZMalloc(DWORD count, DWORD size, int track, const char* file, int line, const char* function) {
  return Allocate(count, size, true, track, file, line, function);
}

void* KZ_memory_MallocUncleared(DWORD count, DWORD size, int track, const char* file, int line, const char* function) {
  return Allocate(count, size, false, track, file, line, function);
}

void* KZMallocF(DWORD count, DWORD size, int track, const char* file, int line, const char* function) {
  return KZMalloc(count, size, track, file, line, function);
}

KZERRORCODE KZFree(void* data) {
  if (data == nullptr) return KZErrorSetCode(KZ_ERROR_INVALID_ARGUMENT);
  ReleaseBlock(HeaderOf(data));
  return 0;
}

void* KZRealloc(void* data, DWORD old_count, DWORD new_count, DWORD size, int track, const char* file, int line,
                const char* function) {
  if (data == nullptr) {
    KZErrorSetCode(KZ_ERROR_INVALID_ARGUMENT);
    return nullptr;
  }
  MemoryBlockHeader* old_header = HeaderOf(data);
  uint64_t old_total = static_cast<uint64_t>(old_count) * size + KZ_MEMORY_HEADER_SIZE;
  uint64_t new_total;
  if (!TotalFits(new_count, size, &new_total)) {
    KZErrorSetCode(KZ_ERROR_OUT_OF_MEMORY);
    return nullptr;
  }
  // The caller's old count is trusted no further than the block really reaches.
  uint64_t copy = old_total < new_total ? old_total : new_total;
  if (copy > TotalOf(old_header)) copy = TotalOf(old_header);
  MemoryBlockHeader* header;
  {
    HeapAccess access;
    header = TakeBlock(access.get(), new_total, copy);
  }
  if (header == nullptr) {
    KZErrorSetCode(KZ_ERROR_OUT_OF_MEMORY);
    return nullptr;
  }
  if (track == 2) track = static_cast<int>(old_header->tracked);
  memcpy(header, old_header, copy);
  // The old block goes first, so the new one is listed after it is gone.
  ReleaseBlock(old_header);
  HeapAccess access;
  RegisterBlock(access.get(), header, new_total, track, file, line, function);
  return DataOf(header);
}

int KZTurnShedMemory(int on) {
  std::lock_guard<std::mutex> guard(g_registry_lock);
  if (on == 0) {
    // The blocks stay allocated and keep their tracked flag; they are just no longer listed.
    StartNewList(false);
    return 1;
  }
  if (g_list_exists.load(std::memory_order_relaxed)) return 1;
  StartNewList(true);
  if (!g_report_registered) {
    atexit(&KZ_shedmemory_Close);
    g_report_registered = true;
  }
  return 1;
}

int KZShedMemoryGetState(void) { return g_list_exists.load(std::memory_order_relaxed) ? 1 : 0; }

DWORD KZMemoryGetUsedSize(void) { return UsedSize(); }

void KZ_shedmemory_Close(void) {
  size_t count = 0;
  ListedBlock* leaked;
  {
    std::lock_guard<std::mutex> guard(g_registry_lock);
    leaked = g_list_exists.load(std::memory_order_relaxed) ? CollectListed(&count) : nullptr;
    StartNewList(false);
    g_report_registered = false;
  }
  // The unreleased blocks are reported but stay allocated: objects destroyed after
  // this report may still free them, and the process is ending anyway.
  char origin[KZ_MEMORY_ORIGIN_SIZE];
  for (size_t i = 0; i < count; ++i) {
    FormatOriginText(origin, leaked[i].file, leaked[i].line, leaked[i].function);
    KZOutputString(u"[*MEM unref#%d] %hs (Size: %u+%u)\n", static_cast<int>(i), origin, leaked[i].total,
                   KZ_MEMORY_HEADER_SIZE);
  }
  free(leaked);
}

void KZShedMemoryOutputUsedInfo(void) {
  std::lock_guard<std::mutex> guard(g_registry_lock);
  if (!g_list_exists.load(std::memory_order_relaxed)) {
    KZOutputString(u"[*MEM] Memory shed is not used.\n");
    return;
  }
  DWORD used = UsedSize();
  KZOutputString(u"[*MEM] Usage: %d(0x%08X) byte(s)\n", used, used);
  size_t count = 0;
  ListedBlock* listed = CollectListed(&count);
  DWORD listed_total = 0;
  char origin[KZ_MEMORY_ORIGIN_SIZE];
  for (size_t i = 0; i < count; ++i) {
    FormatOriginText(origin, listed[i].file, listed[i].line, listed[i].function);
    KZOutputString(u"[*MEM#%d - %d] Size: %u byte(s) (%hs)\n", static_cast<int>(i), listed[i].id, listed[i].total,
                   origin);
    listed_total += listed[i].total;
  }
  free(listed);
  KZOutputString(u"[*MEM] User allocation size: %d(0x%08X) byte(s)\n", listed_total, listed_total);
}

void KZMemorySetWatch(KZMEMORYWATCH watch) { g_watch.store(watch, std::memory_order_release); }

DWORD KZMemoryGetID(const void* data) { return data ? HeaderOf(data)->id : 0; }

DWORD KZMemoryGetSize(const void* data) { return data ? HeaderOf(data)->total_size_low : 0; }

ULONGLONG KZMemoryGetSize64(const void* data) {
  if (data == nullptr) return 0;
  const MemoryBlockHeader* header = HeaderOf(data);
  return (static_cast<ULONGLONG>(header->total_size_high) << 32) | header->total_size_low;
}

DWORD KZMemoryGetStyle(const void* data) { return data ? HeaderOf(data)->tracked : 0; }

DWORD KZMemoryGetAllocState(const void* data) { return data ? HeaderOf(data)->in_use : 0; }

const char* KZMemoryGetInfo(const void* data) {
  if (data == nullptr) return nullptr;
  std::lock_guard<std::mutex> guard(g_registry_lock);
  return FormatOrigin(HeaderOf(data));
}

void KZZeroMemoryC(void* destination, DWORD count) { memset(destination, 0, count); }

void KZCopyMemoryC(void* destination, const void* source, DWORD count) { memmove(destination, source, count); }

void* KZMemoryCopyMask(void* destination, const void* source, DWORD count, int) {
  auto* out = static_cast<unsigned char*>(destination);
  const auto* in = static_cast<const unsigned char*>(source);
  for (DWORD i = 0; i < count; ++i) out[i] = static_cast<unsigned char>((in[i] << 4) | (in[i] >> 4));
  return out + count;
}
