// Tracked blocks live behind a small link record, so the leak list is an intrusive,
// ordered list: a block is found and unlinked in constant time, and the reports walk
// the blocks in the order they were listed.
//
//   malloc'ed base -> [BlockLinks 24 B][MemoryBlockHeader 280 B][data, 16-byte aligned]
#include "kzmemory.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <atomic>
#include <mutex>

#include "kzerror.h"
#include "kzoutput.h"

namespace {

struct BlockLinks {
  BlockLinks* prev;
  BlockLinks* next;
  uint64_t reserved;
};
static_assert((sizeof(BlockLinks) + sizeof(MemoryBlockHeader)) % 16 == 0, "data stays 16-byte aligned");

constexpr size_t kLeadSize = sizeof(BlockLinks);

// Origin texts are formatted when first read. Until then origin[0] is 0 and the
// file, line and function are kept in the origin bytes.
struct PendingOrigin {
  const char* file;
  const char* function;
  int line;
};
constexpr size_t kPendingOffset = 4;
static_assert(kPendingOffset + sizeof(PendingOrigin) <= KZ_MEMORY_ORIGIN_SIZE, "fits in the origin text");

// A short spin lock: the critical sections are a few pointer writes, and every
// allocation of the game passes here. Nothing done while it is held may allocate
// through the global operators (the game routes them here): the reports write
// through the log, whose formatting and conversions never use them.
inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

class SpinLock {
 public:
  void lock() {
    while (locked_.exchange(true, std::memory_order_acquire)) {
      for (int spins = 0; locked_.load(std::memory_order_relaxed); ++spins) {
        if (spins < 64) {
          CpuRelax();
        } else {
          SwitchToThread();
        }
      }
    }
  }
  void unlock() { locked_.store(false, std::memory_order_release); }

 private:
  std::atomic<bool> locked_{false};
};

SpinLock g_lock;

// Freed small blocks are kept per 16-byte size class and handed out again: the 280-byte
// header puts every block beyond the C heap's fast bins, which made each tracked
// allocation several times dearer than a plain one. The cache holds at most 8 MiB.
constexpr size_t kGranule = 16;
constexpr size_t kLargestCachedBlock = 4096;
constexpr size_t kCacheBudget = 8u << 20;
BlockLinks* g_free_blocks[kLargestCachedBlock / kGranule + 1] = {};
size_t g_cached_bytes = 0;
BlockLinks g_list_head{&g_list_head, &g_list_head, 0};
bool g_list_exists = false;
bool g_report_registered = false;
DWORD g_used_size = 0;
DWORD g_next_id = 0;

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

void SetPendingOrigin(MemoryBlockHeader* header, const char* file, int line, const char* function) {
  PendingOrigin pending{file, function, line};
  header->origin[0] = '\0';
  memcpy(header->origin + kPendingOffset, &pending, sizeof(pending));
}

const char* FormatOrigin(MemoryBlockHeader* header) {
  if (header->origin[0] == '\0') {
    PendingOrigin pending;
    memcpy(&pending, header->origin + kPendingOffset, sizeof(pending));
    snprintf(header->origin, KZ_MEMORY_ORIGIN_SIZE, "%s(%d) - %s", pending.file ? pending.file : "(null)",
             pending.line, pending.function ? pending.function : "(null)");
  }
  return header->origin;
}

void Link(BlockLinks* links) {
  links->prev = g_list_head.prev;
  links->next = &g_list_head;
  g_list_head.prev->next = links;
  g_list_head.prev = links;
}

void Unlink(BlockLinks* links) {
  links->prev->next = links->next;
  links->next->prev = links->prev;
  links->prev = links->next = nullptr;
}

// Takes every listed block out of the list and returns the first of the detached
// chain (terminated by null), in list order.
BlockLinks* DetachAll() {
  if (g_list_head.next == &g_list_head) return nullptr;
  BlockLinks* first = g_list_head.next;
  g_list_head.prev->next = nullptr;
  g_list_head.prev = g_list_head.next = &g_list_head;
  return first;
}

bool TotalFits(DWORD count, DWORD size, uint64_t* total) {
  *total = static_cast<uint64_t>(count) * size + KZ_MEMORY_HEADER_SIZE;
  return *total <= 0xFFFFFFFFull;
}

// The size class of a block of `total` bytes (header included), or 0 when it is not cached.
size_t SizeClassOf(uint64_t total) {
  uint64_t bytes = kLeadSize + total;
  return bytes <= kLargestCachedBlock ? static_cast<size_t>((bytes + kGranule - 1) / kGranule) : 0;
}

// Takes a cached block of the size class; called with the lock held.
MemoryBlockHeader* TakeCachedBlock(size_t size_class) {
  BlockLinks* cached = size_class != 0 ? g_free_blocks[size_class] : nullptr;
  if (cached == nullptr) return nullptr;
  g_free_blocks[size_class] = cached->next;
  g_cached_bytes -= size_class * kGranule;
  return HeaderOf(cached);
}

MemoryBlockHeader* AllocateFromHeap(uint64_t total) {
  size_t size_class = SizeClassOf(total);
  void* base = malloc(size_class != 0 ? size_class * kGranule : kLeadSize + total);
  if (base == nullptr) return nullptr;
  return reinterpret_cast<MemoryBlockHeader*>(static_cast<char*>(base) + kLeadSize);
}

// Keeps a freed block for reuse when it fits the cache; called with the lock held.
bool CacheBlock(BlockLinks* links, uint64_t total) {
  size_t size_class = SizeClassOf(total);
  if (size_class == 0 || g_cached_bytes + size_class * kGranule > kCacheBudget) return false;
  links->next = g_free_blocks[size_class];
  g_free_blocks[size_class] = links;
  g_cached_bytes += size_class * kGranule;
  return true;
}

// Fills the header's bookkeeping and lists the block; called with the lock held.
void RegisterBlock(MemoryBlockHeader* header, uint64_t total, int track) {
  BlockLinks* links = LinksOf(header);
  header->id = g_next_id++;
  header->total_size_low = static_cast<DWORD>(total);
  header->total_size_high = 0;
  header->in_use = 1;
  if (track != 0 && g_list_exists) {
    header->tracked = 1;
    Link(links);
  } else {
    header->tracked = 0;
    links->prev = links->next = nullptr;
  }
  g_used_size += static_cast<DWORD>(total);
}

}  // namespace

void* KZMalloc(DWORD count, DWORD size, int track, const char* file, int line, const char* function) {
  uint64_t total;
  if (!TotalFits(count, size, &total)) {
    KZErrorSetCode(KZ_ERROR_OUT_OF_MEMORY);
    return nullptr;
  }
  MemoryBlockHeader* header;
  {
    std::lock_guard<SpinLock> guard(g_lock);
    header = TakeCachedBlock(SizeClassOf(total));
    if (header != nullptr) {
      SetPendingOrigin(header, file, line, function);
      RegisterBlock(header, total, track);
    }
  }
  if (header == nullptr) {
    header = AllocateFromHeap(total);
    if (header == nullptr) {
      KZErrorSetCode(KZ_ERROR_OUT_OF_MEMORY);
      return nullptr;
    }
    SetPendingOrigin(header, file, line, function);
    std::lock_guard<SpinLock> guard(g_lock);
    RegisterBlock(header, total, track);
  }
  // Only the header is read through the list, so the data may be cleared unlocked.
  memset(DataOf(header), 0, total - KZ_MEMORY_HEADER_SIZE);
  return DataOf(header);
}

void* KZMallocF(DWORD count, DWORD size, int track, const char* file, int line, const char* function) {
  return KZMalloc(count, size, track, file, line, function);
}

KZERRORCODE KZFree(void* data) {
  if (data == nullptr) return KZErrorSetCode(KZ_ERROR_INVALID_ARGUMENT);
  MemoryBlockHeader* header = HeaderOf(data);
  BlockLinks* links = LinksOf(header);
  header->in_use = 0;
  bool cached;
  {
    std::lock_guard<SpinLock> guard(g_lock);
    if (header->tracked && g_list_exists && links->prev != nullptr) Unlink(links);
    g_used_size -= TotalOf(header);
    cached = CacheBlock(links, TotalOf(header));
  }
  if (!cached) free(links);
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
  MemoryBlockHeader* header = nullptr;
  if (TotalFits(new_count, size, &new_total)) {
    {
      std::lock_guard<SpinLock> guard(g_lock);
      header = TakeCachedBlock(SizeClassOf(new_total));
    }
    if (header == nullptr) header = AllocateFromHeap(new_total);
  }
  if (header == nullptr) {
    KZErrorSetCode(KZ_ERROR_OUT_OF_MEMORY);
    return nullptr;
  }
  if (track == 2) track = static_cast<int>(old_header->tracked);
  // The caller's old count is trusted no further than the block really reaches.
  uint64_t copy = old_total < new_total ? old_total : new_total;
  if (copy > TotalOf(old_header)) copy = TotalOf(old_header);
  memcpy(header, old_header, copy);
  memset(reinterpret_cast<char*>(header) + copy, 0, new_total - copy);
  KZFree(data);
  SetPendingOrigin(header, file, line, function);
  {
    std::lock_guard<SpinLock> guard(g_lock);
    RegisterBlock(header, new_total, track);
  }
  return DataOf(header);
}

int KZTurnShedMemory(int on) {
  std::lock_guard<SpinLock> guard(g_lock);
  if (on == 0) {
    // The blocks stay allocated and keep their tracked flag; they are just no longer listed.
    for (BlockLinks* links = DetachAll(); links != nullptr;) {
      BlockLinks* next = links->next;
      links->prev = links->next = nullptr;
      links = next;
    }
    g_list_exists = false;
    return 1;
  }
  if (g_list_exists) return 1;
  g_list_exists = true;
  if (!g_report_registered) {
    atexit(&KZ_shedmemory_Close);
    g_report_registered = true;
  }
  return 1;
}

int KZShedMemoryGetState(void) {
  std::lock_guard<SpinLock> guard(g_lock);
  return g_list_exists ? 1 : 0;
}

DWORD KZMemoryGetUsedSize(void) {
  std::lock_guard<SpinLock> guard(g_lock);
  return g_used_size;
}

void KZ_shedmemory_Close(void) {
  BlockLinks* leaked;
  {
    std::lock_guard<SpinLock> guard(g_lock);
    leaked = DetachAll();
    g_list_exists = false;
    g_report_registered = false;
  }
  // The unreleased blocks are reported but stay allocated: objects destroyed after
  // this report may still free them, and the process is ending anyway.
  int index = 0;
  for (BlockLinks* links = leaked; links != nullptr; ++index) {
    BlockLinks* next = links->next;
    links->prev = links->next = nullptr;
    MemoryBlockHeader* header = HeaderOf(links);
    KZOutputString(u"[*MEM unref#%d] %hs (Size: %u+%u)\n", index, FormatOrigin(header), TotalOf(header),
                   KZ_MEMORY_HEADER_SIZE);
    links = next;
  }
}

void KZShedMemoryOutputUsedInfo(void) {
  std::lock_guard<SpinLock> guard(g_lock);
  if (!g_list_exists) {
    KZOutputString(u"[*MEM] Memory shed is not used.\n");
    return;
  }
  KZOutputString(u"[*MEM] Usage: %d(0x%08X) byte(s)\n", g_used_size, g_used_size);
  DWORD listed_total = 0;
  int index = 0;
  for (BlockLinks* links = g_list_head.next; links != &g_list_head; links = links->next, ++index) {
    MemoryBlockHeader* header = HeaderOf(links);
    KZOutputString(u"[*MEM#%d - %d] Size: %u byte(s) (%hs)\n", index, header->id, TotalOf(header),
                   FormatOrigin(header));
    listed_total += TotalOf(header);
  }
  KZOutputString(u"[*MEM] User allocation size: %d(0x%08X) byte(s)\n", listed_total, listed_total);
}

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
  std::lock_guard<SpinLock> guard(g_lock);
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
