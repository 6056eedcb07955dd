#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// A probe's first line and its exit status, run by the shell.
struct ProbeRun {
  std::string line;
  int status = -1;
};

ProbeRun RunProbe(const std::string& command) {
  FILE* probe = popen(command.c_str(), "r");
  if (probe == nullptr) return {"no probe"};
  char line[512] = {};
  const bool read = fgets(line, sizeof(line), probe) != nullptr;
  const int status = pclose(probe);
  return {read ? line : "no line", status};
}

// The probe's line when started with `environment` (as `env` takes it) and one argument.
std::string ProbeLine(const std::string& environment) {
  return RunProbe("env -u GLIBC_TUNABLES -u BX_PROBE_STARTS " + environment + " '" HUGEPAGE_PROBE "' 'one arg'").line;
}

TEST(HugePageHeap, TheProgramStartsAgainOnceUnderItsOwnNameWithTheTunableAddedToWhatItWasGiven) {
  struct Case {
    const char* environment;
    const char* line;
  };
  const Case cases[] = {
      {"", "2 glibc.malloc.hugetlb=1 one arg "},
      {"GLIBC_TUNABLES=", "2 glibc.malloc.hugetlb=1 one arg "},
      {"GLIBC_TUNABLES=glibc.malloc.mxfast=0", "2 glibc.malloc.mxfast=0:glibc.malloc.hugetlb=1 one arg "},
      // The user's own choice stands, and the program is not started again.
      {"GLIBC_TUNABLES=glibc.malloc.hugetlb=0", "1 glibc.malloc.hugetlb=0 one arg "},
  };
  // The process keeps its program's name (the kernel keeps its first 15 characters).
  const std::string program(HUGEPAGE_PROBE);
  const std::string name = program.substr(program.rfind('/') + 1, 15);
  for (const Case& c : cases) EXPECT_EQ(ProbeLine(c.environment), c.line + name + "\n") << c.environment;
}

// The warm-up probe's line for each argument.
struct WarmHeapCase {
  const char* argument;
  const char* line;
};
void ExpectWarmHeapLines(const std::vector<WarmHeapCase>& cases) {
  for (const WarmHeapCase& c : cases) {
    const ProbeRun run = RunProbe(std::string("'" WARMHEAP_PROBE "' ") + c.argument);
    EXPECT_EQ(run.status, 0) << c.argument;
    EXPECT_EQ(run.line, c.line) << c.argument;
  }
}

// The heap warmed at the start hands out blocks whose pages are in memory before
// anything touches them; without it a fresh block's pages are not. A later, smaller
// figure for the freed memory the heap keeps gives back nothing warmed.
TEST(WarmHeap, ABlockTakenAfterTheWarmUpIsInMemoryUntouched) {
  ExpectWarmHeapLines({{"warm", "resident\n"}, {"cold", "not resident\n"}, {"warm-then-keep-less", "resident\n"}});
}

// A block below the size the heap was let serve comes from the heap, also after a later,
// smaller figure; by default one that large gets a mapping of its own, given back to the
// system when freed.
TEST(WarmHeap, TheHeapServesLargeBlocksItselfOnceLetTo) {
  ExpectWarmHeapLines(
      {{"served", "from the heap\n"}, {"served-then-less", "from the heap\n"}, {"mapped", "a mapping of its own\n"}});
}

// The warmed heap keeps a freed block's pages for the next block it hands out; trimmed,
// it gives them back to the system, though the block lies below others still in use.
TEST(WarmHeap, AFreedBlockKeepsItsPagesUntilTheHeapIsTrimmed) {
  ExpectWarmHeapLines({{"kept", "freed pages in memory\n"}, {"trimmed", "freed pages given back\n"}});
}

// Once trimmed, the heap keeps its pages as they are: the kernel would otherwise merge the
// pages a trim left in use with their given-back neighbours into huge pages again, and the
// process would regain in the background what the trim gave back. On a heap grown on huge
// pages too.
TEST(WarmHeap, ATrimmedHeapIsNoLongerMergedIntoHugePages) {
  ExpectWarmHeapLines({{"pages", "merged, then kept\n"}});
  const ProbeRun huge = RunProbe("env GLIBC_TUNABLES=glibc.malloc.hugetlb=1 '" WARMHEAP_PROBE "' pages");
  EXPECT_EQ(huge.line, "merged, then kept\n");
}

}  // namespace
