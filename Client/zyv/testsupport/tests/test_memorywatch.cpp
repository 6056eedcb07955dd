// The memory watch names what a stretch of a test left behind: the blocks it made and
// kept with the stack that made them, and the earlier blocks it freed; a block made and
// freed inside the stretch is not mentioned.
#include <gtest/gtest.h>

#include <string>

#include "kzmemory.h"
#include "testsupport/memorywatch.h"

// Outside the anonymous namespace so that every build can name it: the sanitizer trees
// from the debug information, the others from the program's exported symbols. The block
// is handed back after an empty barrier, so that an optimising build keeps the frame
// rather than jumping to the allocator.
__attribute__((noinline)) void* KeepABlockOf(DWORD bytes) {
  void* block = KZMalloc(1, bytes, 0, "keep.cpp", 1, "keep");
  asm volatile("" : : "r"(block) : "memory");
  return block;
}

namespace {

TEST(MemoryWatchTest, NamesTheBlocksAStretchKeptAndTheEarlierOnesItFreed) {
  void* earlier = KZMalloc(1, 40, 0, "earlier.cpp", 1, "earlier");
  MemoryWatch watch;
  KZFree(KZMalloc(1, 1000, 0, "passing.cpp", 1, "passing"));
  void* kept = KeepABlockOf(24);
  KZFree(earlier);
  watch.Stop();
  void* afterwards = KZMalloc(1, 8, 0, "afterwards.cpp", 1, "afterwards");
  const std::string report = watch.Report();

  const std::string kept_size = std::to_string(24 + KZ_MEMORY_HEADER_SIZE);
  const std::string earlier_size = std::to_string(40 + KZ_MEMORY_HEADER_SIZE);
  EXPECT_NE(report.find("made and kept " + kept_size + " bytes"), std::string::npos) << report;
  EXPECT_NE(report.find("freed " + earlier_size + " bytes"), std::string::npos) << report;
  EXPECT_NE(report.find("1 blocks made and kept (" + kept_size + " bytes), 1 earlier blocks freed (" + earlier_size +
                        " bytes)"),
            std::string::npos)
      << report;
  // The stack names who made the block, in every build.
  EXPECT_NE(report.find("KeepABlockOf"), std::string::npos) << report;
  KZFree(kept);
  KZFree(afterwards);
}

}  // namespace
