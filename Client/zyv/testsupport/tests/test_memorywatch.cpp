// The memory watch names what a stretch of a test left behind: the blocks it made and
// kept with the stack that made them, and the earlier blocks it freed; a block made and
// freed inside the stretch is not mentioned.
#include <gtest/gtest.h>

#include <string>

#include "kzmemory.h"
#include "testsupport/memorywatch.h"

namespace {

__attribute__((noinline)) void* KeepABlockOf(DWORD bytes) { return KZMalloc(1, bytes, 0, "keep.cpp", 1, "keep"); }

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
  // The stack names who made the block (the tests run in the sanitizer trees, whose
  // symbolizer names functions).
  EXPECT_NE(report.find("KeepABlockOf"), std::string::npos) << report;
  KZFree(kept);
  KZFree(afterwards);
}

}  // namespace
