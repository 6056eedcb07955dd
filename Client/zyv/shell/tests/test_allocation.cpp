// The game's global allocation operators: blocks of the tracked allocator, zero-filled,
// listed when the program itself asks for them, and failing as the C++ runtime's do.
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>
#include <thread>

#include "kzerror.h"
#include "kzmemory.h"
#include "shell/allocation.h"

namespace {

struct Record {
  int values[40];
  char name[32];
  Record* next;
};

class Allocation : public ::testing::Test {
 protected:
  void SetUp() override { KZTurnShedMemory(1); }
  void TearDown() override { KZTurnShedMemory(0); }
};

TEST_F(Allocation, ObjectsAreTrackedBlocksThatStartAtZero) {
  // A freed block of the same size filled with bytes first: whatever is reused comes
  // back cleared.
  for (int round = 0; round < 2; ++round) {
    Record* record = new Record;
    for (int value : record->values) ASSERT_EQ(value, 0);
    EXPECT_EQ(record->name[31], 0);
    EXPECT_EQ(record->next, nullptr);
    EXPECT_EQ(KZMemoryGetSize(record), sizeof(Record) + KZ_MEMORY_HEADER_SIZE);
    EXPECT_EQ(KZMemoryGetAllocState(record), 1u);
    EXPECT_EQ(KZMemoryGetStyle(record), 1u) << "the program's own objects are listed";
    EXPECT_STREQ(KZMemoryGetInfo(record), "nofile(0) - (new)");
    memset(record, 0xA5, sizeof(Record));
    delete record;
  }

  int* numbers = new int[300];
  for (int i = 0; i < 300; ++i) ASSERT_EQ(numbers[i], 0) << i;
  EXPECT_EQ(KZMemoryGetStyle(numbers), 1u);
  delete[] numbers;

  // Even an empty object is a block of its own.
  void* a = ::operator new(0);
  void* b = ::operator new(0);
  EXPECT_NE(a, b);
  ::operator delete(a);
  ::operator delete(b);
}

TEST_F(Allocation, TaggedFormsNameTheirSourceLine) {
  const int line = __LINE__ + 1;
  Record* record = new (__FILE__, line) Record;
  EXPECT_EQ(std::string(KZMemoryGetInfo(record)), std::string(__FILE__) + "(" + std::to_string(line) + ") - (new)");
  delete record;

  char* text = new ("names.cpp", 12) char[64];
  EXPECT_STREQ(KZMemoryGetInfo(text), "names.cpp(12) - (new)");
  EXPECT_EQ(KZMemoryGetSize(text), 64 + KZ_MEMORY_HEADER_SIZE);
  delete[] text;
}

TEST_F(Allocation, WhatALoadedLibraryKeepsIsNotListed) {
  // The C++ runtime's own code grows the string inside its shared library; the block
  // is still the allocator's, but not the program's to answer for.
  std::string text;
  text.reserve(1000);
  EXPECT_EQ(KZMemoryGetAllocState(text.data()), 1u);
  EXPECT_EQ(KZMemoryGetStyle(text.data()), 0u);
}

TEST_F(Allocation, BlocksMoveFreelyBetweenThreads) {
  Record* made_here = new Record;
  Record* made_there = nullptr;
  std::thread worker([&] {
    made_there = new Record;
    delete made_here;
  });
  worker.join();
  EXPECT_EQ(KZMemoryGetStyle(made_there), 1u);
  delete made_there;
}

TEST(AllocationFailure, DeletingNullLeavesTheErrorCodeAlone) {
  KZErrorSetCode(0x1234);
  Record* nothing = nullptr;
  delete nothing;
  delete[] static_cast<int*>(nullptr);
  EXPECT_EQ(KZErrorGetCode(), 0x1234u);
}

TEST(AllocationFailure, SizesBeyondTheAllocatorFailAsTheRuntimeDoes) {
  const size_t too_big = size_t{1} << 33;
  EXPECT_THROW(static_cast<void>(::operator new(too_big)), std::bad_alloc);
  EXPECT_THROW(static_cast<void>(::operator new[](0xFFFFFFFFu)), std::bad_alloc) << "the header does not fit";
  EXPECT_EQ(::operator new(too_big, std::nothrow), nullptr);
  EXPECT_EQ(::operator new[](too_big, std::nothrow), nullptr);

  // The new-handler is asked until it gives up.
  static int calls;
  calls = 0;
  std::set_new_handler([] {
    if (++calls == 3) std::set_new_handler(nullptr);
  });
  EXPECT_THROW(static_cast<void>(::operator new(too_big)), std::bad_alloc);
  EXPECT_EQ(calls, 3);
}

}  // namespace
