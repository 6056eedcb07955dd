/*
 * Exercises the growable array of KZITEM values: how its capacity grows, how it is cut, copied,
 * erased and searched, and which memory style its storage gets. The tests mostly build an array
 * with ArrayOf, make one change and compare the whole content through Items, so order and count
 * are checked together. Memory results are read from global state, the used-size counter and the
 * tracking switch, so a test that touches these has to leave them as it found them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "kz.h"

namespace {

// With size 0 both ends are the same pointer, null included, so an empty array gives an empty
// vector.
std::vector<KZITEM> Items(const __KZARRAY* array) {
  return std::vector<KZITEM>(KZArrayGetPtr(array), KZArrayGetPtr(array) + KZArrayGetSize(array));
}

__KZARRAY* ArrayOf(std::vector<KZITEM> items) {
  __KZARRAY* array = nullptr;
  // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function with a
  // result can't do.
  EXPECT_EQ(KZCreateArray(&array, 0), 1);
  for (KZITEM item : items) KZArrayAdd(array, item);
  return array;
}

TEST(Array, GrowsTwiceThePlusOne) {
  __KZARRAY* array = nullptr;
  ASSERT_EQ(KZCreateArray(&array, 0), 1);
  EXPECT_EQ(KZArrayGetPtr(array), nullptr);
  EXPECT_EQ(KZArrayIsEmpty(array), 1);
  std::vector<DWORD> allocations;
  for (KZITEM i = 0; i < 8; ++i) {
    ASSERT_EQ(KZArrayAdd(array, i), 1);
    allocations.push_back(KZArrayGetAllocSize(array));
  }
  // A full array grows to twice its capacity plus one: 0, 1, 3, 7, 15. The second, fourth and
  // eighth adds find it full; the adds between them use the room left over.
  EXPECT_EQ(allocations, (std::vector<DWORD>{1, 3, 3, 7, 7, 7, 7, 15}));
  EXPECT_EQ(KZArrayAt(array, 5), 5u);
  EXPECT_EQ(KZArrayGetAt(array, 7), 7u);
  KZCloseArray(array);
}

TEST(Array, ItemsHoldWholePointers) {
  int value = 0;
  __KZARRAY* array = ArrayOf({reinterpret_cast<KZITEM>(&value)});
  EXPECT_EQ(reinterpret_cast<int*>(KZArrayAt(array, 0)), &value);
  KZCloseArray(array);
}

TEST(Array, ReallocTruncatesAndCopyDuplicates) {
  __KZARRAY* array = ArrayOf({1, 2, 3, 4, 5});
  // A size below the item count drops the tail, and the capacity becomes exactly 3, not the next
  // step of the growth series.
  ASSERT_EQ(KZArrayRealloc(array, 3), 1);
  EXPECT_EQ(Items(array), (std::vector<KZITEM>{1, 2, 3}));
  EXPECT_EQ(KZArrayGetAllocSize(array), 3u);

  __KZARRAY* copy = nullptr;
  ASSERT_EQ(KZArrayCopy(&copy, array), 1);
  EXPECT_EQ(Items(copy), Items(array));
  EXPECT_NE(KZArrayGetPtr(copy), KZArrayGetPtr(array));
  // Clearing gives up the capacity too, but the array object remains and still has to be closed.
  // The copy has its own storage and keeps its items.
  KZArrayClear(array);
  EXPECT_EQ(KZArrayGetSize(array), 0u);
  EXPECT_EQ(KZArrayGetAllocSize(array), 0u);
  EXPECT_EQ(Items(copy), (std::vector<KZITEM>{1, 2, 3}));
  KZCloseArray(array);
  KZCloseArray(copy);
}

TEST(Array, EraseMovesLaterItemsDown) {
  struct Case {
    DWORD index;
    // Four items have indexes 0 to 3, so 4 (one past the end) and 99 must leave the array
    // unchanged.
    std::vector<KZITEM> left;
  } cases[] = {{0, {20, 30, 40}}, {2, {10, 20, 40}}, {3, {10, 20, 30}}, {4, {10, 20, 30, 40}}, {99, {10, 20, 30, 40}}};
  for (const Case& c : cases) {
    __KZARRAY* array = ArrayOf({10, 20, 30, 40});
    KZArrayErase(array, c.index, 0);
    EXPECT_EQ(Items(array), c.left) << "index " << c.index;
    KZCloseArray(array);
  }
  __KZARRAY* empty = ArrayOf({});
  // Index 0 is already out of range here; with an unsigned size, a "last index" of size minus one
  // would wrap to a huge number.
  KZArrayErase(empty, 0, 0);
  EXPECT_EQ(KZArrayGetSize(empty), 0u);
  KZCloseArray(empty);
}

TEST(Array, EraseWithFreeFlagReleasesTheBlock) {
  DWORD used = KZMemoryGetUsedSize();
  void* block = KZMalloc(1, 100, 0, "a", 1, "a");
  __KZARRAY* array = ArrayOf({reinterpret_cast<KZITEM>(block)});
  // Read after the array exists, so the drop below is the block's alone: the counter charges 380
  // for this 100-byte request.
  DWORD with_block = KZMemoryGetUsedSize();
  KZArrayErase(array, 0, 1);
  EXPECT_EQ(KZArrayGetSize(array), 0u);
  EXPECT_EQ(KZMemoryGetUsedSize(), with_block - 380);
  KZCloseArray(array);
  EXPECT_EQ(KZMemoryGetUsedSize(), used);
}

TEST(Array, EraseRangeRemovesBothEnds) {
  struct Case {
    DWORD first, last;
    // Both ends are inclusive: 1..2 removes the values 2 and 3. A last index past the end (3..99)
    // is cut to the array, while a reversed range (3..1) or a first index past the end (7..9)
    // removes nothing.
    std::vector<KZITEM> left;
  } cases[] = {{1, 2, {1, 4, 5}}, {0, 4, {}}, {3, 99, {1, 2, 3}}, {2, 2, {1, 2, 4, 5}}, {3, 1, {1, 2, 3, 4, 5}},
               {7, 9, {1, 2, 3, 4, 5}}};
  for (const Case& c : cases) {
    __KZARRAY* array = ArrayOf({1, 2, 3, 4, 5});
    KZArrayEraseRange(array, c.first, c.last, 0);
    EXPECT_EQ(Items(array), c.left) << c.first << ".." << c.last;
    KZCloseArray(array);
  }
}

TEST(Array, FindReturnsTheFirstMatch) {
  __KZARRAY* array = ArrayOf({5, 7, 5, 9});
  EXPECT_EQ(KZArrayFind(array, 5), 0u);
  EXPECT_EQ(KZArrayFind(array, 9), 3u);
  EXPECT_EQ(KZArrayFind(array, 6), KZ_ARRAY_NOT_FOUND);

  // Static, so the lambda can use it without a capture; only a lambda without captures converts to
  // a plain function pointer. The clear keeps a repeated run in the same process from seeing old
  // entries.
  static std::vector<std::pair<KZITEM, DWORD>> seen;
  seen.clear();
  auto over_six = [](__KZARRAY*, KZITEM item, DWORD index) -> int {
    seen.emplace_back(item, index);
    return item > 6;
  };
  EXPECT_EQ(KZArrayFindElement(array, over_six), 1u);
  // The search ends at the first nonzero answer: 7 at index 1 matches, so indexes 2 and 3 are not
  // visited.
  EXPECT_EQ(seen, (std::vector<std::pair<KZITEM, DWORD>>{{5, 0}, {7, 1}}));
  EXPECT_EQ(KZArrayFindElement(array, nullptr), KZ_ARRAY_NOT_FOUND);
  KZCloseArray(array);
}

TEST(Array, UnderscoreNamesUseUntrackedStorage) {
  KZTurnShedMemory(1);
  __KZARRAY* untracked = nullptr;
  __KZARRAY* tracked = nullptr;
  ASSERT_EQ(_KZCreateArray(&untracked, 2), 1);
  ASSERT_EQ(KZCreateArray(&tracked, 2), 1);
  EXPECT_EQ(KZMemoryGetStyle(untracked), 0u);
  EXPECT_EQ(KZMemoryGetStyle(KZArrayGetPtr(untracked)), 0u);
  EXPECT_EQ(KZMemoryGetStyle(tracked), 1u);
  EXPECT_EQ(KZMemoryGetStyle(KZArrayGetPtr(tracked)), 1u);
  _KZArrayAdd(untracked, 1);
  _KZArrayAdd(untracked, 2);
  // Three adds to an array created with 2 make the storage grow, so the next check sees the
  // reallocated block, not the first one.
  _KZArrayAdd(untracked, 3);
  EXPECT_EQ(KZMemoryGetStyle(KZArrayGetPtr(untracked)), 0u);
  _KZCloseArray(untracked);
  KZCloseArray(tracked);
  // The switch is global; left on, it would change the style of blocks made by later tests.
  KZTurnShedMemory(0);
}

}  // namespace
