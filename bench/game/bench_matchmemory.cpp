// Four matches in a row against the stand-in servers, in a process whose heap is readied
// as the game program readies it, each from the room's start through the load, the match,
// the result screen and its event board back to a new room. The process's resident
// memory is read in the room after each match, while each is played and at each one's
// peak: the first match fills what the engine keeps for later loads, the second finds the
// heap as every later one should, so from the third on the room holds within a megabyte
// of what it held after the second, the match within two of what the second held while
// played, and the peak within four of the second's (the match's load runs on two
// threads, which place their blocks a little differently from run to run). A match that
// leaves something behind, or a heap whose freed pages stay the process's and spread
// wider every match, grows them match by match.
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gameprocess.h"
#include "kzmemory.h"
#include "kzoutput.h"
#include "testsupport/matches_in_a_row.h"
#include "win32/bxplatform.h"

namespace {

constexpr int kMatches = 4;
// The match each later one is held to: the first fills the engine's caches.
constexpr int kMeasureFrom = 2;
constexpr long kRoomSlackKb = 1024;
constexpr long kPlayedSlackKb = 2048;
constexpr long kPeakSlackKb = 4096;

// A figure of /proc/self/status in kB ("VmRSS", "VmHWM"), -1 when it cannot be read.
long StatusKb(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.compare(0, key.size() + 1, key + ":") == 0) return std::stol(line.substr(key.size() + 1));
  return -1;
}
long ResidentKb() { return StatusKb("VmRSS"); }
long PeakKb() { return StatusKb("VmHWM"); }
// The peak starts again from what is resident now.
bool ResetPeak() { return static_cast<bool>(std::ofstream("/proc/self/clear_refs") << "5"); }

struct MatchMemory {
  long played = 0;  // resident while the match's frames are played (their median)
  long peak = 0;    // the most resident from the room's start back to the room
  long room = 0;    // resident in the room after it
  size_t heapInUse = 0;
  size_t heapHeld = 0;
  DWORD tracked = 0;
};

double Mb(long kb) { return kb / 1024.0; }
double Mb(size_t bytes) { return bytes / 1048576.0; }

class MatchMemoryBench : public MatchesInARowBench {
 protected:
  MatchMemory PlayAndMeasure() {
    MatchMemory memory;
    ForgetTheServersRecords();
    EXPECT_TRUE(ResetPeak());
    std::vector<long> played;
    PlayOneMatch([&] { played.push_back(ResidentKb()); });
    std::nth_element(played.begin(), played.begin() + played.size() / 2, played.end());
    memory.played = played.empty() ? -1 : played[played.size() / 2];
    ForgetTheServersRecords();
    memory.peak = PeakKb();
    memory.room = ResidentKb();
    const struct mallinfo2 heap = mallinfo2();
    memory.heapInUse = heap.uordblks + heap.hblkhd;
    memory.heapHeld = heap.arena + heap.hblkhd;
    memory.tracked = KZMemoryGetUsedSize();
    return memory;
  }
  static void Print(int match, const MatchMemory& memory) {
    printf("match %d   %7.1f %7.1f %7.1f   %7.1f %7.1f %7.1f\n", match, Mb(memory.played), Mb(memory.peak),
           Mb(memory.room), Mb(memory.heapInUse), Mb(memory.heapHeld), Mb(static_cast<size_t>(memory.tracked)));
    fflush(stdout);
  }
};

TEST_F(MatchMemoryBench, LaterMatchesHoldTheSecondMatchsMemory) {
  ASSERT_NO_FATAL_FAILURE(EnterTheRoom());
  ASSERT_NO_FATAL_FAILURE(RoomFrames());
  std::vector<MatchMemory> matches;
  printf("the process's memory (MB): resident while played, at its peak, in the room after it; the C heap's\n"
         "blocks in use and the heap held, the tracked allocator's bytes, in the room after it\n"
         "           played    peak    room    in use    held tracked\n");
  for (int match = 1; match <= kMatches; ++match) {
    MatchMemory memory;
    ASSERT_NO_FATAL_FAILURE(memory = PlayAndMeasure()) << "match " << match;
    matches.push_back(memory);
    Print(match, memory);
    ASSERT_TRUE(memory.played > 0 && memory.peak > 0 && memory.room > 0) << "no reading of the resident memory";
  }
  const MatchMemory& second = matches[kMeasureFrom - 1];
  for (int match = kMeasureFrom + 1; match <= kMatches; ++match) {
    const MatchMemory& later = matches[match - 1];
    EXPECT_LE(later.room, second.room + kRoomSlackKb) << "the room after match " << match;
    EXPECT_LE(later.played, second.played + kPlayedSlackKb) << "match " << match << " while played";
    EXPECT_LE(later.peak, second.peak + kPeakSlackKb) << "match " << match << " at its peak";
  }
}

}  // namespace

int main(int argc, char** argv) {
  // As the game program readies its heap first thing; its first match comes long after.
  BxWarmHeap(kMatchHeapBytes);
  // The log and the effects' debug lines kept quiet: a match's trace would bury the figures.
  KZOutputSetLevel(0);
  KZOutputSetDebug(0);
  std::filesystem::current_path(BX_GAME_FOLDER);
  ::testing::InitGoogleTest(&argc, argv);
  BxWaitForWarmHeap();
  return RUN_ALL_TESTS();
}
