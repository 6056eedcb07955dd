// The growable array of pointer-sized items (object pointers or integers). The plain
// names keep their storage in tracked blocks, the names with a leading underscore in
// untracked ones. Growth is 2n+1. Indexes at or past the size are ignored by the
// operations that remove; KZArrayAt needs an index below the size.
#pragma once

#include "kzdef.h"

struct __KZARRAY {
  KZITEM* items;
  DWORD allocated;
  DWORD size;
};

typedef int (*KZARRAYPREDICATE)(__KZARRAY* array, KZITEM item, DWORD index);

#define KZ_ARRAY_NOT_FOUND 0xFFFFFFFFu

KZAPI int KZCreateArray(__KZARRAY** out, DWORD allocation);
KZAPI int _KZCreateArray(__KZARRAY** out, DWORD allocation);
KZAPI void KZCloseArray(__KZARRAY* array);
KZAPI void _KZCloseArray(__KZARRAY* array);
KZAPI void KZArrayClear(__KZARRAY* array);
KZAPI void _KZArrayClear(__KZARRAY* array);
KZAPI int KZArrayRealloc(__KZARRAY* array, DWORD allocation);
KZAPI int _KZArrayRealloc(__KZARRAY* array, DWORD allocation);
KZAPI int KZArrayCopy(__KZARRAY** out, const __KZARRAY* source);
KZAPI int _KZArrayCopy(__KZARRAY** out, const __KZARRAY* source);
KZAPI int KZArrayAdd(__KZARRAY* array, KZITEM item);
KZAPI int _KZArrayAdd(__KZARRAY* array, KZITEM item);
// With free_item set, the item is a KZMalloc block and is freed first.
KZAPI void KZArrayErase(__KZARRAY* array, DWORD index, int free_item);
KZAPI void _KZArrayErase(__KZARRAY* array, DWORD index, int free_item);
// Removes the items first to last, both included (last is capped at size - 1).
KZAPI void KZArrayEraseRange(__KZARRAY* array, DWORD first, DWORD last, int free_items);
KZAPI void _KZArrayEraseRange(__KZARRAY* array, DWORD first, DWORD last, int free_items);
KZAPI DWORD KZArrayFind(const __KZARRAY* array, KZITEM item);
KZAPI DWORD _KZArrayFind(const __KZARRAY* array, KZITEM item);
KZAPI DWORD KZArrayFindElement(__KZARRAY* array, KZARRAYPREDICATE predicate);
KZAPI DWORD _KZArrayFindElement(__KZARRAY* array, KZARRAYPREDICATE predicate);
KZAPI KZITEM KZArrayAt(const __KZARRAY* array, DWORD index);
KZAPI KZITEM KZArrayGetAt(const __KZARRAY* array, DWORD index);
KZAPI KZITEM _KZArrayAt(const __KZARRAY* array, DWORD index);
KZAPI KZITEM _KZArrayGetAt(const __KZARRAY* array, DWORD index);
KZAPI DWORD KZArrayGetSize(const __KZARRAY* array);
KZAPI DWORD _KZArrayGetSize(const __KZARRAY* array);
KZAPI DWORD KZArrayGetAllocSize(const __KZARRAY* array);
KZAPI DWORD _KZArrayGetAllocSize(const __KZARRAY* array);
KZAPI int KZArrayIsEmpty(const __KZARRAY* array);
KZAPI int _KZArrayIsEmpty(const __KZARRAY* array);
KZAPI KZITEM* KZArrayGetPtr(const __KZARRAY* array);
KZAPI KZITEM* _KZArrayGetPtr(const __KZARRAY* array);
