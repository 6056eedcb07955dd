/*
 * Implements a growable array of KZITEM values. The allocating calls come in a tracked and an
 * untracked form that share the helpers Create, Realloc, Copy and Add and differ only in the flag
 * handed to KZMalloc; the other underscore names do the same as their plain twins. The size stays
 * at or below the allocated count. Closing or clearing an array releases its buffer but not what
 * the items point to; the erase calls release items on request.
 */
#include "kzarray.h"

#include <cstring>

#include "kzerror.h"
#include "kzmemory.h"

namespace {

constexpr int kTracked = 1;
constexpr int kUntracked = 0;

int Realloc(__KZARRAY* array, DWORD allocation, int track);

// The new array is stored in out before its buffer is allocated, so a return of 0 can still leave
// an array there that the caller has to close, as Copy does. Realloc reads size and items at once,
// so the memory from KZMalloc has to start zeroed.
int Create(__KZARRAY** out, DWORD allocation, int track) {
  auto* array = static_cast<__KZARRAY*>(KZMalloc(1, sizeof(__KZARRAY), track, __FILE__, __LINE__, __func__));
  if (array == nullptr) return 0;
  *out = array;
  return allocation > 0 ? Realloc(array, allocation, track) : 1;
}

// Moves the items to a new buffer and frees the old one. If the allocation fails, the array stays
// as it was. Shrinking drops the tail: 10 items reallocated to 4 keep the first 4.
int Realloc(__KZARRAY* array, DWORD allocation, int track) {
  if (array == nullptr) return 0;
  auto* items = static_cast<KZITEM*>(KZMalloc(allocation, sizeof(KZITEM), track, __FILE__, __LINE__, __func__));
  if (items == nullptr) return 0;
  // Cut before the copy, which would otherwise run past the end of a smaller buffer.
  if (array->size >= allocation) array->size = allocation;
  if (array->size > 0) memcpy(items, array->items, array->size * sizeof(KZITEM));
  if (array->items != nullptr) KZFree(array->items);
  array->items = items;
  array->allocated = allocation;
  return 1;
}

// The copy is shallow: items that are pointers are shared with the source, so only one of the two
// arrays may free them. It takes over the source's allocated count, not just its size, and out is
// written only on success.
int Copy(__KZARRAY** out, const __KZARRAY* source, int track) {
  if (source == nullptr) return 0;
  __KZARRAY* array = nullptr;
  if (!Create(&array, source->allocated, track)) {
    if (array != nullptr) KZCloseArray(array);
    return 0;
  }
  if (source->size > 0) memcpy(array->items, source->items, source->size * sizeof(KZITEM));
  array->size = source->size;
  *out = array;
  return 1;
}

int Add(__KZARRAY* array, KZITEM item, int track) {
  if (array == nullptr) return 0;
  // Roughly doubles a full array, so repeated adds allocate 1, 3, 7, then 15 places; the + 1 gets
  // an empty array started.
  if (array->size >= array->allocated && !Realloc(array, array->size * 2 + 1, track)) return 0;
  array->items[array->size++] = item;
  return 1;
}

}  // namespace

int KZCreateArray(__KZARRAY** out, DWORD allocation) { return Create(out, allocation, kTracked); }
int _KZCreateArray(__KZARRAY** out, DWORD allocation) { return Create(out, allocation, kUntracked); }

void KZCloseArray(__KZARRAY* array) {
  if (array == nullptr) return;
  // The buffer goes first, as its pointer is lost with the array itself.
  KZArrayClear(array);
  KZFree(array);
}
void _KZCloseArray(__KZARRAY* array) { KZCloseArray(array); }

// Gives back the buffer as well as the items' places, so the next add allocates again. The array
// itself stays usable.
void KZArrayClear(__KZARRAY* array) {
  if (array == nullptr) return;
  if (array->items != nullptr) KZFree(array->items);
  array->items = nullptr;
  array->allocated = 0;
  array->size = 0;
}
void _KZArrayClear(__KZARRAY* array) { KZArrayClear(array); }

int KZArrayRealloc(__KZARRAY* array, DWORD allocation) { return Realloc(array, allocation, kTracked); }
int _KZArrayRealloc(__KZARRAY* array, DWORD allocation) { return Realloc(array, allocation, kUntracked); }

int KZArrayCopy(__KZARRAY** out, const __KZARRAY* source) { return Copy(out, source, kTracked); }
int _KZArrayCopy(__KZARRAY** out, const __KZARRAY* source) { return Copy(out, source, kUntracked); }

int KZArrayAdd(__KZARRAY* array, KZITEM item) { return Add(array, item, kTracked); }
int _KZArrayAdd(__KZARRAY* array, KZITEM item) { return Add(array, item, kUntracked); }

// Closes the gap and keeps the order: erasing index 1 of 5 moves 3 items down. An index out of
// range does nothing, and the allocated count is unchanged.
void KZArrayErase(__KZARRAY* array, DWORD index, int free_item) {
  if (array == nullptr || index >= array->size) return;
  if (free_item) {
    // The item is taken for a pointer here, so free_item may be set only for items that KZFree can
    // release.
    KZFree(reinterpret_cast<void*>(array->items[index]));
    array->items[index] = 0;
  }
  memmove(array->items + index, array->items + index + 1, (array->size - index - 1) * sizeof(KZITEM));
  --array->size;
}
void _KZArrayErase(__KZARRAY* array, DWORD index, int free_item) { KZArrayErase(array, index, free_item); }

// Both ends are included, and last is cut to the final item: with 10 items, first 3 and last 20
// erase items 3 to 9 and leave 3.
void KZArrayEraseRange(__KZARRAY* array, DWORD first, DWORD last, int free_items) {
  // Refusing first beyond the end guarantees that last is still not below first after the cut that
  // follows.
  if (array == nullptr || array->size == 0 || last < first || first >= array->size) return;
  if (last >= array->size) last = array->size - 1;
  if (free_items) {
    for (DWORD i = first; i <= last; ++i) {
      KZFree(reinterpret_cast<void*>(array->items[i]));
      array->items[i] = 0;
    }
  }
  memmove(array->items + first, array->items + last + 1, (array->size - last - 1) * sizeof(KZITEM));
  array->size -= last - first + 1;
}
void _KZArrayEraseRange(__KZARRAY* array, DWORD first, DWORD last, int free_items) {
  KZArrayEraseRange(array, first, last, free_items);
}

// Compares the stored values and returns the first match, so pointers match by address and not by
// content.
DWORD KZArrayFind(const __KZARRAY* array, KZITEM item) {
  if (array == nullptr) return KZ_ARRAY_NOT_FOUND;
  for (DWORD i = 0; i < array->size; ++i)
    if (array->items[i] == item) return i;
  return KZ_ARRAY_NOT_FOUND;
}
DWORD _KZArrayFind(const __KZARRAY* array, KZITEM item) { return KZArrayFind(array, item); }

// Returns the index of the first item for which the predicate gives nonzero; the items after it
// are not visited.
DWORD KZArrayFindElement(__KZARRAY* array, KZARRAYPREDICATE predicate) {
  if (array == nullptr || predicate == nullptr) return KZ_ARRAY_NOT_FOUND;
  for (DWORD i = 0; i < array->size; ++i)
    if (predicate(array, array->items[i], i)) return i;
  return KZ_ARRAY_NOT_FOUND;
}
DWORD _KZArrayFindElement(__KZARRAY* array, KZARRAYPREDICATE predicate) {
  return KZArrayFindElement(array, predicate);
}

// Unlike the calls above, the accessors from here on check nothing: the array must not be null,
// and an index must be below its size.
KZITEM KZArrayAt(const __KZARRAY* array, DWORD index) { return array->items[index]; }
KZITEM KZArrayGetAt(const __KZARRAY* array, DWORD index) { return array->items[index]; }
KZITEM _KZArrayAt(const __KZARRAY* array, DWORD index) { return array->items[index]; }
KZITEM _KZArrayGetAt(const __KZARRAY* array, DWORD index) { return array->items[index]; }

DWORD KZArrayGetSize(const __KZARRAY* array) { return array->size; }
DWORD _KZArrayGetSize(const __KZARRAY* array) { return array->size; }

DWORD KZArrayGetAllocSize(const __KZARRAY* array) { return array->allocated; }
DWORD _KZArrayGetAllocSize(const __KZARRAY* array) { return array->allocated; }

int KZArrayIsEmpty(const __KZARRAY* array) { return array->size == 0 ? 1 : 0; }
int _KZArrayIsEmpty(const __KZARRAY* array) { return array->size == 0 ? 1 : 0; }

// Points into the live buffer, so it is stale after a reallocation, an add that grows the array,
// or a clear.
KZITEM* KZArrayGetPtr(const __KZARRAY* array) { return array->items; }
KZITEM* _KZArrayGetPtr(const __KZARRAY* array) { return array->items; }
