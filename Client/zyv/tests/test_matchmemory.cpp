// Three matches in a row against the stand-in servers and their shipped scripts, each as
// the program plays it: the room's start, the game screen's load, the match run to its
// end, the result screen with its event board, and a new room screen. What the matches
// load is made and dropped with their screens; what the engine keeps for later loads
// (archive files and inflated members, pictures made into textures) is kept by the first
// match and reused by the others. So the tracked memory in the room after the third match is what it was after
// the first; a failure lists the blocks made meanwhile and kept, with their stacks.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <vector>

#include "kzmemory.h"
#include "kzzga.h"
#include "testsupport/matches_in_a_row.h"
#include "testsupport/memorywatch.h"

namespace {

const int kMatches = 3;

// What may differ between two readings in the room: a block or two of storage that lives
// on from one match to the next and is replaced by it (the pictures' decoding queue, the
// list of peers). One object of a match left behind in each of two matches comes to more.
const DWORD kLeftOverBytes = 2048;

struct RoomMemory {
  DWORD tracked;           // the tracked allocator's bytes in use
  size_t inflatedMembers;  // the bytes of archive members kept inflated
};

class MatchesInARow : public MatchesInARowBench {
 protected:
  RoomMemory Measure() {
    ForgetTheServersRecords();
    return {KZMemoryGetUsedSize(), KZ_zga_InflatedMemberBytes()};
  }
};

TEST_F(MatchesInARow, TheRoomAfterTheThirdMatchHoldsWhatItHeldAfterTheFirst) {
  ASSERT_NO_FATAL_FAILURE(EnterTheRoom());
  ASSERT_NO_FATAL_FAILURE(RoomFrames());
  std::vector<RoomMemory> rooms;
  std::optional<MemoryWatch> watch;
  for (int match = 1; match <= kMatches; ++match) {
    ASSERT_NO_FATAL_FAILURE(PlayOneMatch()) << "match " << match;
    rooms.push_back(Measure());
    // The first match fills what is kept between matches; the watch sees the others.
    if (match == 1) watch.emplace();
    printf("in the room after match %d: %u tracked bytes, %zu bytes of inflated members kept\n", match,
           static_cast<unsigned>(rooms.back().tracked), rooms.back().inflatedMembers);
  }
  EXPECT_EQ(rooms.back().inflatedMembers, rooms.front().inflatedMembers);
  EXPECT_LE(rooms.back().tracked, rooms.front().tracked + kLeftOverBytes) << watch->Report();
}

}  // namespace
