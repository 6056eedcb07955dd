// The tracked allocator. Every block carries a 280-byte header directly before the
// data the caller sees; with the leak tracker on, tracked blocks are listed and the
// ones still live at exit are reported as "[*MEM unref#...]" lines.
//
// Blocks are 16-byte aligned. The file and function texts given to KZMalloc and
// KZRealloc must stay valid while the block lives (string literals, as the macros
// below pass): the origin text is formatted from them when somebody reads it.
#pragma once

#include "kzdef.h"

#define KZ_MEMORY_HEADER_SIZE 280u
#define KZ_MEMORY_ORIGIN_SIZE 260u

#pragma pack(push, 1)
struct MemoryBlockHeader {
  DWORD id;
  DWORD total_size_low;
  DWORD total_size_high;
  DWORD tracked;
  DWORD in_use;
  char origin[KZ_MEMORY_ORIGIN_SIZE];
};
#pragma pack(pop)
#ifdef __cplusplus
static_assert(sizeof(MemoryBlockHeader) == KZ_MEMORY_HEADER_SIZE, "the block header is 280 bytes");
#endif

KZAPI void* KZMalloc(DWORD count, DWORD size, int track, const char* file, int line, const char* function);
KZAPI void* KZMallocF(DWORD count, DWORD size, int track, const char* file, int line, const char* function);
// As KZMalloc, with the data left as it comes: for a block the caller fills whole at once
// (an archive member inflated into it), which would otherwise be written twice.
KZAPI void* KZ_memory_MallocUncleared(DWORD count, DWORD size, int track, const char* file, int line,
                                      const char* function);
// Releases a block; null stores and returns 0x10010, otherwise returns 0.
KZAPI KZERRORCODE KZFree(void* data);
// Moves a block to new_count x size bytes; track 2 keeps the old block's tracked flag.
KZAPI void* KZRealloc(void* data, DWORD old_count, DWORD new_count, DWORD size, int track, const char* file, int line,
                      const char* function);

KZAPI int KZTurnShedMemory(int on);
KZAPI int KZShedMemoryGetState(void);
KZAPI DWORD KZMemoryGetUsedSize(void);
KZAPI void KZShedMemoryOutputUsedInfo(void);
// The exit report; registered with the at-exit list when tracking is first turned on.
KZAPI void KZ_shedmemory_Close(void);

KZAPI DWORD KZMemoryGetID(const void* data);
KZAPI DWORD KZMemoryGetSize(const void* data);
KZAPI ULONGLONG KZMemoryGetSize64(const void* data);
KZAPI DWORD KZMemoryGetStyle(const void* data);
KZAPI DWORD KZMemoryGetAllocState(const void* data);
KZAPI const char* KZMemoryGetInfo(const void* data);

// A test's view of every block: called after a block is made (made 1) and before it is
// freed (made 0), on the thread doing it, with the data the caller sees and the block's
// size with its header (what KZMemoryGetUsedSize counts). The watcher must not allocate
// through this allocator. Null stops the calls.
typedef void (*KZMEMORYWATCH)(const void* data, DWORD total, int made);
KZAPI void KZMemorySetWatch(KZMEMORYWATCH watch);

KZAPI void KZZeroMemoryC(void* destination, DWORD count);
KZAPI void KZCopyMemoryC(void* destination, const void* source, DWORD count);
// Copies bytes with the two 4-bit halves of each byte exchanged; returns the end of the copy.
KZAPI void* KZMemoryCopyMask(void* destination, const void* source, DWORD count, int flag);

#define KZ_MALLOC(count, size) KZMalloc((count), (size), 1, __FILE__, __LINE__, __PRETTY_FUNCTION__)
#define KZ_MALLOC_UNCLEARED(count, size) \
  KZ_memory_MallocUncleared((count), (size), 1, __FILE__, __LINE__, __PRETTY_FUNCTION__)
#define KZ_MALLOC_UNTRACKED(count, size) KZMalloc((count), (size), 0, __FILE__, __LINE__, __PRETTY_FUNCTION__)
#define KZ_REALLOC(data, old_count, new_count, size) \
  KZRealloc((data), (old_count), (new_count), (size), 2, __FILE__, __LINE__, __PRETTY_FUNCTION__)
