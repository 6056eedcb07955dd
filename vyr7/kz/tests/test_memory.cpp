/*
 * Exercises a counting, zero-filling allocator and the tracker that lists blocks still alive.
 * KZMalloc, KZRealloc and KZFree move one usage count by payload plus header, and the header
 * records a block's size, id, track flag and origin text. The tracker lists blocks made with the
 * track flag while it is on; KZ_shedmemory_Close writes what is left of that list and turns the
 * tracker off. The report tests therefore allocate first, close under a LogCapture, compare the
 * text and free the blocks last. Other tests cover a watch callback, a helper program run in a
 * child process and the per-thread error code.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "kz.h"
#include "log_capture.h"

namespace {

// Bytes the allocator adds to a block's payload; the report texts below spell it out as 280.
constexpr DWORD kHeader = KZ_MEMORY_HEADER_SIZE;

// Every test starts and ends with the tracker off, so the at-exit report stays empty.
class Memory : public ::testing::Test {
 protected:
  void SetUp() override { KZTurnShedMemory(0); }
  void TearDown() override { KZTurnShedMemory(0); }
};

TEST_F(Memory, BlockHeaderDescribesTheBlock) {
  struct Case {
    DWORD count, size;
    int track;
  } cases[] = {{0, 4, 0}, {1, 1, 0}, {3, 12, 1}, {1000, 8, 1}};
  KZTurnShedMemory(1);
  for (const Case& c : cases) {
    DWORD used_before = KZMemoryGetUsedSize();
    // The probe shows the id that comes just before the tested block's. It asks for no bytes but
    // still costs a header, which is why the count below grows by two headers: for {3, 12, 1} by 2
    // * 280 + 36 = 596.
    void* probe = KZMalloc(0, 0, 0, "probe.cpp", 1, "probe");
    DWORD id_before = KZMemoryGetID(probe);
    auto* data = static_cast<unsigned char*>(KZMalloc(c.count, c.size, c.track, "origin.cpp", 42, "void f()"));
    ASSERT_NE(data, nullptr);
    SCOPED_TRACE(c.count * c.size);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(data) % 16, 0u);
    EXPECT_EQ(KZMemoryGetID(data), id_before + 1);
    EXPECT_EQ(KZMemoryGetSize(data), c.count * c.size + kHeader);
    EXPECT_EQ(KZMemoryGetSize64(data), c.count * c.size + kHeader);
    EXPECT_EQ(KZMemoryGetStyle(data), static_cast<DWORD>(c.track));
    EXPECT_EQ(KZMemoryGetAllocState(data), 1u);
    EXPECT_STREQ(KZMemoryGetInfo(data), "origin.cpp(42) - void f()");
    EXPECT_TRUE(std::all_of(data, data + c.count * c.size, [](unsigned char b) { return b == 0; }));
    EXPECT_EQ(KZMemoryGetUsedSize(), used_before + 2 * kHeader + c.count * c.size);
    EXPECT_EQ(KZFree(data), 0u);
    KZFree(probe);
  }
}

TEST_F(Memory, OriginTextIsCutAt259Characters) {
  std::string long_function(400, 'x');
  void* data = KZMalloc(1, 1, 0, "f.cpp", 7, long_function.c_str());
  // The prefix "f.cpp(7) - " takes 11 characters, so 248 of the 400 x's remain.
  EXPECT_EQ(strlen(KZMemoryGetInfo(data)), 259u);
  EXPECT_EQ(std::string(KZMemoryGetInfo(data)).substr(0, 11), "f.cpp(7) - ");
  KZFree(data);
}

TEST_F(Memory, FailuresSetTheirCodes) {
  KZErrorSetCode(0);
  EXPECT_EQ(KZFree(nullptr), KZ_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(KZErrorGetCode(), KZ_ERROR_INVALID_ARGUMENT);

  KZErrorSetCode(0);
  EXPECT_EQ(KZRealloc(nullptr, 1, 2, 4, 0, "f", 1, "g"), nullptr);
  EXPECT_EQ(KZErrorGetCode(), KZ_ERROR_INVALID_ARGUMENT);

  // The total (header included) must fit in 32 bits.
  KZErrorSetCode(0);
  // The product is 2^32, which 32-bit arithmetic would wrap to 0 and so pass for a tiny request.
  EXPECT_EQ(KZMalloc(0x10000, 0x10000, 0, "f", 1, "g"), nullptr);
  EXPECT_EQ(KZErrorGetCode(), KZ_ERROR_OUT_OF_MEMORY);
  KZErrorSetCode(0);
  // One byte past the largest payload: with the header the total comes to exactly 2^32.
  EXPECT_EQ(KZMalloc(1, 0xFFFFFFFFu - kHeader + 1, 0, "f", 1, "g"), nullptr);
  EXPECT_EQ(KZErrorGetCode(), KZ_ERROR_OUT_OF_MEMORY);

  void* block = KZMalloc(1, 4, 0, "f", 1, "g");
  KZErrorSetCode(0);
  // After the block come the old count, the new count and the element size; the new payload is
  // again 2^32 bytes.
  EXPECT_EQ(KZRealloc(block, 1, 0x10000, 0x10000, 0, "f", 1, "g"), nullptr);
  EXPECT_EQ(KZErrorGetCode(), KZ_ERROR_OUT_OF_MEMORY);
  EXPECT_EQ(KZMemoryGetAllocState(block), 1u) << "a failed move leaves the old block alone";
  KZFree(block);
}

TEST_F(Memory, ReallocKeepsDataAndZeroFillsTheGrowth) {
  auto* data = static_cast<unsigned char*>(KZMalloc(1, 4, 0, "a.cpp", 1, "a"));
  memcpy(data, "\x11\x22\x33\x44", 4);
  DWORD used = KZMemoryGetUsedSize();
  // One element of 4 bytes grows to two. The size and the origin must come from the new call,
  // while the count moves by just the 4 added bytes, because the old header goes as the new one
  // comes.
  auto* grown = static_cast<unsigned char*>(KZRealloc(data, 1, 2, 4, 0, "b.cpp", 2, "b"));
  ASSERT_NE(grown, nullptr);
  EXPECT_EQ(memcmp(grown, "\x11\x22\x33\x44\0\0\0\0", 8), 0);
  EXPECT_EQ(KZMemoryGetSize(grown), 8 + kHeader);
  EXPECT_STREQ(KZMemoryGetInfo(grown), "b.cpp(2) - b");
  EXPECT_EQ(KZMemoryGetUsedSize(), used + 4);

  // Shrinks 8 bytes to one element of 2. The count ends 2 below `used`, which was taken when the
  // payload was 4.
  auto* shrunk = static_cast<unsigned char*>(KZRealloc(grown, 2, 1, 2, 0, "c.cpp", 3, "c"));
  EXPECT_EQ(memcmp(shrunk, "\x11\x22", 2), 0);
  EXPECT_EQ(KZMemoryGetUsedSize(), used - 2);
  KZFree(shrunk);
}

// Small blocks, blocks just past the reuse cache and blocks of their own pages: each comes
// zero-filled, even where a dirty block of its size was freed just before.
TEST_F(Memory, EveryBlockSizeComesZeroFilled) {
  // With the 280-byte header the second size makes a total of 4096 and the third 4097, so the two
  // fall on either side of that limit.
  const DWORD sizes[] = {64, 4096 - kHeader, 4096 - kHeader + 1, 64 * 1024, 1024 * 1024};
  auto zero = [](const unsigned char* data, DWORD size) {
    return std::all_of(data, data + size, [](unsigned char b) { return b == 0; });
  };
  for (DWORD size : sizes) {
    SCOPED_TRACE(size);
    auto* dirty = static_cast<unsigned char*>(KZMalloc(1, size, 0, "a", 1, "a"));
    // The pattern makes leftovers visible if the same memory is handed out again.
    memset(dirty, 0xAB, size);
    KZFree(dirty);
    auto* data = static_cast<unsigned char*>(KZMalloc(1, size, 0, "b", 1, "b"));
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(zero(data, size));
    memset(data, 0xCD, size);
    KZFree(data);

    auto* small = static_cast<unsigned char*>(KZMalloc(1, 4, 0, "c", 1, "c"));
    memcpy(small, "wxyz", 4);
    // Grows 4 one-byte elements by `size` more, so the zero check starts behind the 4 copied
    // bytes.
    auto* grown = static_cast<unsigned char*>(KZRealloc(small, 4, size + 4, 1, 0, "d", 1, "d"));
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(memcmp(grown, "wxyz", 4), 0);
    EXPECT_TRUE(zero(grown + 4, size));
    KZFree(grown);
  }
}

// Blocks freed in random order are handed out again each once, whole and zero-filled,
// past the point where the freed blocks of their size outgrow their first store.
TEST_F(Memory, FreedBlocksComeBackOnceEachAndZeroFilled) {
  constexpr DWORD kSize = 96;
  constexpr size_t kCount = 1000;
  std::vector<unsigned char*> blocks(kCount);
  for (unsigned char*& block : blocks) {
    block = static_cast<unsigned char*>(KZMalloc(1, kSize, 0, "a", 1, "a"));
    ASSERT_NE(block, nullptr);
    memset(block, 0xAB, kSize);
  }
  // A fixed seed repeats the same shuffled order from run to run.
  std::shuffle(blocks.begin(), blocks.end(), std::mt19937(7));
  for (unsigned char* block : blocks) KZFree(block);
  for (unsigned char*& block : blocks) {
    block = static_cast<unsigned char*>(KZMalloc(1, kSize, 0, "b", 1, "b"));
    ASSERT_NE(block, nullptr);
    ASSERT_TRUE(std::all_of(block, block + kSize, [](unsigned char b) { return b == 0; }));
    memset(block, 0xCD, kSize);
  }
  std::vector<unsigned char*> sorted = blocks;
  std::sort(sorted.begin(), sorted.end());
  // In address order each block must start at least 96 bytes after the one before. A block handed
  // out twice would show up as two equal addresses.
  for (size_t i = 1; i < kCount; ++i) EXPECT_GE(sorted[i], sorted[i - 1] + kSize) << "blocks overlap";
  for (unsigned char* block : blocks) KZFree(block);
}

// A block left uncleared is in every other way a block of the allocator: its size, its
// count in the memory in use and its tracking, for each kind of block.
TEST_F(Memory, UnclearedBlocksAreOrdinaryBlocks) {
  KZTurnShedMemory(1);
  for (DWORD size : {DWORD{64}, 4096 - kHeader + 1, DWORD{1024 * 1024}}) {
    SCOPED_TRACE(size);
    const DWORD used = KZMemoryGetUsedSize();
    auto* data = static_cast<unsigned char*>(KZ_memory_MallocUncleared(1, size, 1, "u", 1, "u"));
    ASSERT_NE(data, nullptr);
    // Writes the whole payload, whose first contents the test leaves unread; the header values
    // checked next must come through this unchanged.
    memset(data, 0x5A, size);
    EXPECT_EQ(KZMemoryGetSize(data), size + kHeader);
    EXPECT_EQ(KZMemoryGetStyle(data), 1u) << "tracked";
    EXPECT_EQ(KZMemoryGetUsedSize(), used + size + kHeader);
    KZFree(data);
    EXPECT_EQ(KZMemoryGetUsedSize(), used);
  }
}

TEST_F(Memory, ReallocNeverReadsPastTheOldBlock) {
  // The caller overstates the old count; the copy stops at the block's real end (ASan checks).
  auto* data = static_cast<unsigned char*>(KZMalloc(1, 4, 0, "a", 1, "a"));
  memcpy(data, "abcd", 4);
  // Claims 1000 old bytes where the block has 4, so a copy that trusted the count would read 996
  // bytes past it. The 4 zeros checked after "abcd" show that the rest was filled, not copied.
  auto* moved = static_cast<unsigned char*>(KZRealloc(data, 1000, 1000, 1, 0, "b", 1, "b"));
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(memcmp(moved, "abcd\0\0\0\0", 8), 0);
  KZFree(moved);
}

TEST_F(Memory, ReallocTrackFlagTwoKeepsTheOldFlag) {
  KZTurnShedMemory(1);
  void* tracked = KZMalloc(1, 4, 1, "a", 1, "a");
  void* untracked = KZMalloc(1, 4, 0, "a", 1, "a");
  // The fifth argument is the track flag. With 2 the new block takes over what the old one had,
  // instead of being set to 0 or 1.
  tracked = KZRealloc(tracked, 1, 2, 4, 2, "a", 2, "a");
  untracked = KZRealloc(untracked, 1, 2, 4, 2, "a", 2, "a");
  EXPECT_EQ(KZMemoryGetStyle(tracked), 1u);
  EXPECT_EQ(KZMemoryGetStyle(untracked), 0u);
  KZFree(tracked);
  KZFree(untracked);
}

TEST_F(Memory, CopyMaskSwapsNibbles) {
  const unsigned char source[] = {0x12, 0xAB, 0xF0, 0x00};
  unsigned char out[4];
  // The result points just past the last byte written, not at the start of `out`; 0x12 becomes
  // 0x21 and 0xF0 becomes 0x0F.
  EXPECT_EQ(KZMemoryCopyMask(out, source, 4, 1), out + 4);
  const unsigned char expected[] = {0x21, 0xBA, 0x0F, 0x00};
  EXPECT_EQ(memcmp(out, expected, 4), 0);
}

TEST_F(Memory, ExitReportListsOnlyTrackedLiveBlocksInOrder) {
  // Has the track flag but is made while the tracker is off, so it must not be listed later.
  void* before_tracking = KZMalloc(1, 5, 1, "early.cpp", 1, "early");
  KZTurnShedMemory(1);
  void* leaked_a = KZMalloc(1, 12, 1, "leak.cpp", 10, "int a()");
  void* untracked = KZMalloc(1, 7, 0, "quiet.cpp", 20, "b");
  void* freed = KZMalloc(1, 9, 1, "gone.cpp", 30, "c");
  void* leaked_b = KZMalloc(2, 3, 1, "leak.cpp", 40, "int d()");
  KZFree(freed);

  LogCapture output;
  // Writes one line per listed block, then turns the tracker off. The `unref#` numbers count the
  // lines from 0, and Size starts with the total including the header: 12 + 280 = 292 and 2 * 3 +
  // 280 = 286.
  KZ_shedmemory_Close();
  EXPECT_EQ(output.Text(),
            "[*MEM unref#0] leak.cpp(10) - int a() (Size: 292+280)\n"
            "[*MEM unref#1] leak.cpp(40) - int d() (Size: 286+280)\n");
  EXPECT_EQ(KZShedMemoryGetState(), 0);

  // Reported blocks stay valid, and freeing them afterwards is an ordinary free.
  for (void* block : {before_tracking, leaked_a, untracked, leaked_b}) EXPECT_EQ(KZFree(block), 0u);
}

struct ExitResult {
  int exit_code;  // -1 when the program did not exit normally
  std::string output;
};

// Runs the leaking helper program with the headless switch on and collects what it wrote.
ExitResult RunLeakingProgram(const char* argument) {
  ChildOutcome outcome = RunInChild(
      [argument] {
        // Set in the child, so the test program's own environment stays as it is.
        setenv("KZ_HEADLESS", "1", 1);
        // The leak is the point: a sanitizer's own leak check must not end the program.
        const char* sanitizer = getenv("ASAN_OPTIONS");
        // Added behind whatever options are set already, so those still reach the program.
        setenv("ASAN_OPTIONS", (std::string(sanitizer ? sanitizer : "") + ":detect_leaks=0").c_str(), 1);
        execl(KZ_LEAK_ON_EXIT, KZ_LEAK_ON_EXIT, argument, static_cast<char*>(nullptr));
        // Reached when execl failed. _exit skips the exit handlers inherited from the test
        // program, and 127 cannot be taken for the expected 3.
        _exit(127);
      },
      true);
  // WEXITSTATUS has a meaning just for a normal exit; a program killed by a signal gives -1, which
  // cannot match the expected code.
  return {WIFEXITED(outcome.status) ? WEXITSTATUS(outcome.status) : -1, outcome.output};
}

// The report runs after the thread's own objects are gone; a text converted before it
// must not leave the report with a dead converter.
TEST(MemoryExitReport, AProgramThatReturnsFromMainReportsItsLeaks) {
  // Both ways of starting the helper must give the same output. Its exit code 3 has to survive the
  // report, and the leaked 24 bytes show as 304 with the header.
  for (const char* argument : {"plain", "crash-handler"}) {
    ExitResult result = RunLeakingProgram(argument);
    EXPECT_EQ(result.exit_code, 3) << argument << ":\n" << result.output;
    EXPECT_EQ(result.output,
              "[leak] started\n"
              "[*MEM unref#0] leak.cpp(7) - int main() (Size: 304+280)\n")
        << argument;
  }
}

TEST_F(Memory, TurningTrackingOffForgetsTheListButNotTheBlocks) {
  KZTurnShedMemory(1);
  void* block = KZMalloc(1, 16, 1, "a", 1, "a");
  // Drops the list while the block lives on with its track flag set. Turning the tracker on again
  // starts an empty list, so the later free has to cope with a block that has the flag but no
  // place in that list.
  KZTurnShedMemory(0);
  EXPECT_EQ(KZMemoryGetStyle(block), 1u);
  KZTurnShedMemory(1);
  void* listed = KZMalloc(1, 16, 1, "listed.cpp", 2, "b");
  KZFree(block);  // tracked, but not in the new list

  LogCapture output;
  KZ_shedmemory_Close();
  EXPECT_EQ(output.Text(), "[*MEM unref#0] listed.cpp(2) - b (Size: 296+280)\n");
  KZFree(listed);
}

TEST_F(Memory, UsageReport) {
  {
    // The inner scope ends this capture before the one below opens.
    LogCapture output;
    KZShedMemoryOutputUsedInfo();
    EXPECT_EQ(output.Text(), "[*MEM] Memory shed is not used.\n");
  }
  KZTurnShedMemory(1);
  void* a = KZMalloc(1, 20, 1, "u.cpp", 1, "a");
  void* b = KZMalloc(1, 30, 1, "u.cpp", 2, "b");
  // Read from the allocator, since other blocks may be in use too. The sizes below are fixed: 20 +
  // 280 = 300, 30 + 280 = 310, and 610 together.
  DWORD used = KZMemoryGetUsedSize();
  LogCapture output;
  KZShedMemoryOutputUsedInfo();
  char expected[512];
  snprintf(expected, sizeof(expected),
           "[*MEM] Usage: %u(0x%08X) byte(s)\n"
           "[*MEM#0 - %u] Size: 300 byte(s) (u.cpp(1) - a)\n"
           "[*MEM#1 - %u] Size: 310 byte(s) (u.cpp(2) - b)\n"
           "[*MEM] User allocation size: 610(0x00000262) byte(s)\n",
           used, used, KZMemoryGetID(a), KZMemoryGetID(b));
  EXPECT_EQ(output.Text(), expected);
  KZFree(a);
  KZFree(b);
}

TEST_F(Memory, FreeingFromTheMiddleKeepsListOrder) {
  KZTurnShedMemory(1);
  std::vector<void*> blocks;
  // The loop index serves as the line number, which tells the blocks apart in the report.
  for (int i = 0; i < 6; ++i) blocks.push_back(KZMalloc(1, 1, 1, "o.cpp", i, "f"));
  // Takes out the first, an inner and the last entry, the three places where unlinking from a list
  // can differ.
  KZFree(blocks[0]);
  KZFree(blocks[3]);
  KZFree(blocks[5]);
  LogCapture output;
  KZ_shedmemory_Close();
  EXPECT_EQ(output.Text(),
            "[*MEM unref#0] o.cpp(1) - f (Size: 281+280)\n"
            "[*MEM unref#1] o.cpp(2) - f (Size: 281+280)\n"
            "[*MEM unref#2] o.cpp(4) - f (Size: 281+280)\n");
  for (int i : {1, 2, 4}) KZFree(blocks[i]);
}

TEST_F(Memory, ThreadsAllocateAndFreeConcurrently) {
  KZTurnShedMemory(1);
  DWORD used_before = KZMemoryGetUsedSize();
  auto worker = [](unsigned seed) {
    std::mt19937 random(seed);
    std::vector<void*> live;
    for (int i = 0; i < 20000; ++i) {
      // Two draws in three allocate, so the live set grows while blocks are freed from random
      // places in it. Sizes run from 0 to 63 and the track flag is random, which mixes listed and
      // unlisted blocks.
      if (live.empty() || random() % 3 != 0) {
        live.push_back(KZMalloc(1, random() % 64, static_cast<int>(random() % 2), "t.cpp", i, "w"));
      } else {
        size_t index = random() % live.size();
        KZFree(live[index]);
        // Fills the gap with the last pointer, so removal shifts nothing; the order of `live` does
        // not matter.
        live[index] = live.back();
        live.pop_back();
      }
    }
    for (void* block : live) KZFree(block);
  };
  std::vector<std::thread> threads;
  for (unsigned seed = 1; seed <= 4; ++seed) threads.emplace_back(worker, seed);
  for (auto& thread : threads) thread.join();
  // Read after the joins, when each worker has freed what it still had. A lost update of the
  // shared count would show here.
  EXPECT_EQ(KZMemoryGetUsedSize(), used_before);
  LogCapture output;
  KZ_shedmemory_Close();
  EXPECT_EQ(output.Text(), "");
}

TEST_F(Memory, BlocksCrossThreadsAndOutliveTheirThread) {
  KZTurnShedMemory(1);
  DWORD used_before = KZMemoryGetUsedSize();
  std::vector<void*> blocks;
  // Made by a thread that ends, freed here; and made here, freed by a running thread.
  std::thread([&blocks] {
    // The vector needs no lock, because the main thread touches it again only after the join.
    for (int i = 0; i < 3; ++i) blocks.push_back(KZMalloc(1, 10, 1, "worker.cpp", i, "w"));
  }).join();
  void* mine = KZMalloc(1, 20, 1, "main.cpp", 7, "m");
  void* given_away = KZMalloc(1, 30, 1, "main.cpp", 8, "m");
  std::thread([given_away] { KZFree(given_away); }).join();
  KZFree(blocks[1]);
  // Left are two of the worker's three 10-byte blocks and `mine`, each with a header.
  EXPECT_EQ(KZMemoryGetUsedSize(), used_before + 2 * (10 + kHeader) + 20 + kHeader);

  // Each thread's blocks are listed in the order it made them; ids order the threads.
  LogCapture output;
  KZ_shedmemory_Close();
  std::string report = output.Text();
  // Searching leaves open the leading numbers and where the main thread's line stands; the count
  // of three lines below rules out extras.
  size_t first = report.find("] worker.cpp(0) - w (Size: 290+280)\n");
  size_t second = report.find("] worker.cpp(2) - w (Size: 290+280)\n");
  EXPECT_NE(first, std::string::npos) << report;
  EXPECT_NE(second, std::string::npos) << report;
  EXPECT_LT(first, second) << report;
  EXPECT_NE(report.find("] main.cpp(7) - m (Size: 300+280)\n"), std::string::npos) << report;
  EXPECT_EQ(report.find("worker.cpp(1)"), std::string::npos) << report;
  EXPECT_EQ(report.find("main.cpp(8)"), std::string::npos) << report;
  EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 3) << report;
  for (void* block : {blocks[0], blocks[2], mine}) KZFree(block);
  EXPECT_EQ(KZMemoryGetUsedSize(), used_before);
}

// What the watcher heard, in order; it must not allocate through the allocator.
struct WatchEvent {
  // The payload address, as the allocating call returned it.
  const void* data;
  // Payload plus header, the amount by which the usage count moves.
  DWORD total;
  // 1 for a block made, 0 for one freed.
  int made;
};
WatchEvent g_events[8];
std::atomic<int> g_eventCount{0};
void RecordEvent(const void* data, DWORD total, int made) {
  // Each call claims its own slot in one atomic step, as a free may come from another thread.
  // Events past the eighth are counted but not stored.
  int at = g_eventCount.fetch_add(1);
  if (at < 8) g_events[at] = {data, total, made};
}

TEST_F(Memory, AWatcherHearsEveryBlockMadeAndFreedWithWhatTheCountMoves) {
  g_eventCount = 0;
  DWORD used_before = KZMemoryGetUsedSize();
  KZMemorySetWatch(&RecordEvent);
  void* first = KZMalloc(1, 10, 1, "a.cpp", 1, "a");
  void* grown = KZRealloc(first, 1, 2, 10, 2, "b.cpp", 2, "b");
  std::thread([grown] { KZFree(grown); }).join();
  void* untracked = KZMalloc(1, 5, 0, "c.cpp", 3, "c");
  // Ends the watch before the last free, so that one is not heard and five events remain.
  KZMemorySetWatch(nullptr);
  KZFree(untracked);

  // A move is the old block freed, then the new one made; another thread's free is heard too.
  const WatchEvent expected[] = {{first, 10 + kHeader, 1},
                                 {first, 10 + kHeader, 0},
                                 {grown, 20 + kHeader, 1},
                                 {grown, 20 + kHeader, 0},
                                 {untracked, 5 + kHeader, 1}};
  // Stops the test on another count, since the loop could then compare slots that this test did
  // not write.
  ASSERT_EQ(g_eventCount.load(), 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(g_events[i].data, expected[i].data) << i;
    EXPECT_EQ(g_events[i].total, expected[i].total) << i;
    EXPECT_EQ(g_events[i].made, expected[i].made) << i;
  }
  EXPECT_EQ(KZMemoryGetUsedSize(), used_before);
}

TEST(Errors, CodesSplitIntoClassAndResult) {
  // The class goes into the upper 16 bits and the result below: 1 and 16 give 0x10000 + 0x10.
  // Making a code also stores it as the current one, which GetLastError returns as well.
  EXPECT_EQ(KZErrorMakeCode(1, 16), 0x10010u);
  EXPECT_EQ(KZErrorGetCode(), 0x10010u);
  EXPECT_EQ(KZErrorGetCodeClass(), 1u);
  EXPECT_EQ(KZErrorGetCodeResult(), 16u);
  EXPECT_EQ(GetLastError(), 0x10010u);
  EXPECT_EQ(KZErrorSetCode(0x2FFFE), 0x2FFFEu);
  EXPECT_EQ(KZErrorGetCodeClass(), 2u);
  EXPECT_EQ(KZErrorGetCodeResult(), 0xFFFEu);
  // The result is taken whole, also above its 16 bits.
  EXPECT_EQ(KZErrorMakeCode(2, 0x10005), 0x30005u);
  EXPECT_EQ(KZErrorGetCode(), 0x30005u);
  EXPECT_EQ(KZErrorMakeCode(0, 0xFFFFFFFFu), 0xFFFFFFFFu);
}

TEST(Errors, EachThreadStartsWithCodeOne) {
  KZErrorSetCode(0x10013);
  KZERRORCODE seen = 0;
  // The new thread sees its own starting code, and its run leaves this thread's code as it was.
  std::thread([&seen] { seen = KZErrorGetCode(); }).join();
  EXPECT_EQ(seen, 1u);
  EXPECT_EQ(KZErrorGetCode(), 0x10013u);
}

}  // namespace
