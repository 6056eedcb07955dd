// Three matches in a row against the stand-in servers and their shipped scripts, each as
// the program plays it: the room's start, the game screen's load, the match run to its
// end, the result screen with its event board, and a new room screen. What the matches
// load is made and dropped with their screens; what the engine keeps for later loads
// (archive files and inflated members, pictures made into textures) is kept by the first
// match and reused by the others. So the tracked memory in the room after the third match is what it was after
// the first; a failure lists the blocks made meanwhile and kept, with their stacks.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/zyvroom.h"
#include "gamescreen/gamescene.h"
#include "hud/hudwidgets.h"
#include "hud/zyvresultscene.h"
#include "kzmemory.h"
#include "kzzga.h"
#include "shell/gamerandom.h"
#include "testsupport/memorywatch.h"
#include "testsupport/standin_screen_bench.h"

namespace {

const int kThreeMatchesLoadPatienceMs = 120000;
const int kMatches = 3;
// Frames of the match between the start pose and its end: long enough for shots,
// effects and the HUD's messages to come and go.
const int kMatchFrames = 90;
// Frames of the result screen drawn before its reveal is run on undrawn.
const int kResultFrames = 10;
// Frames of the room before its memory is read: it finishes loading its pictures.
const int kRoomFrames = 30;

// What may differ between two readings in the room: a block or two of storage that lives
// on from one match to the next and is replaced by it (the pictures' decoding queue, the
// list of peers). One object of a match left behind in each of two matches comes to more.
const DWORD kLeftOverBytes = 2048;

struct RoomMemory {
  DWORD tracked;           // the tracked allocator's bytes in use
  size_t inflatedMembers;  // the bytes of archive members kept inflated
};

// The shipped scripts without the match's end by its clock: the test ends each match by
// the push count, and an end still waiting in the servers would hold its answers there
// (in this process) past the match.
std::filesystem::path ScriptsWithoutTheClocksEndFolder() {
  return std::filesystem::path(::testing::TempDir()) / ("matches-in-a-row-scripts-" + std::to_string(getpid()));
}
std::string ScriptsWithoutTheClocksEnd() {
  namespace fs = std::filesystem;
  const fs::path folder = ScriptsWithoutTheClocksEndFolder();
  fs::remove_all(folder);
  fs::create_directories(folder);
  for (const fs::directory_entry& entry : fs::directory_iterator(STANDIN_SCRIPTS)) {
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    std::ofstream(folder / entry.path().filename()) << WithoutTimedMatchEnd(text.str());
  }
  return folder.string();
}

class MatchesInARow : public StandInScreenBench {
 protected:
  std::string ScriptFolder() const override { return ScriptsWithoutTheClocksEnd(); }
  void SetUp() override {
    StandInScreenBench::SetUp();
    if (HasFatalFailure()) return;
    edit_ = CreateWindowExW(0, u"Edit", nullptr, WS_CHILD, 10, 10, 200, 20, VYRGetHWND(), nullptr, nullptr, nullptr);
    host_.editWindow = edit_;
    SetGameRandomSource([] { return 0; });
  }
  void TearDown() override {
    if (screen_ != nullptr) screen_->Release();
    SetGameRandomSource(nullptr);
    if (edit_ != nullptr) DestroyWindow(edit_);
    StandInScreenBench::TearDown();
    std::filesystem::remove_all(ScriptsWithoutTheClocksEndFolder());
  }

  // The screen the current one asked for, in place of it.
  void SwitchTo(int id, Module* (*create)()) {
    ASSERT_EQ(host_.changes, (std::vector<std::pair<int, int>>{{id, 1}}));
    host_.changes.clear();
    screen_->Release();
    screen_ = create();
    ASSERT_NE(screen_, nullptr);
  }
  void EnterTheRoom() {
    GameClient& c = *client_;
    c.Lobby().SendMsg8150();
    ASSERT_TRUE(RunUntil([&] { return c.Session().clientLocation == 4; }));
    c.Lobby().SendRoomCreate("Standin", 0, 1, 1, 1, 6, nullptr, 0);
    ASSERT_TRUE(RunUntil([&] { return c.Session().clientLocation == 5 && c.Session().members.size() == 2; }));
    screen_ = CreateRoomScene();
    ASSERT_NE(screen_, nullptr);
  }
  void RoomFrames() {
    host_.elapsed = 1.0f / 60;
    ScreenFrames(screen_, kRoomFrames);
  }
  // From the room's start to the next room screen.
  void PlayOneMatch() {
    GameClient& c = *client_;
    c.Room().SendMsg8030();
    ASSERT_TRUE(ScreenFramesUntil(screen_, [&] { return !host_.changes.empty(); }));
    ASSERT_NO_FATAL_FAILURE(SwitchTo(MODULE_GAME, &CreateGameScene));
    auto* game = static_cast<GameScene*>(screen_);
    ASSERT_TRUE(LoadUntilMatchRuns(game, kThreeMatchesLoadPatienceMs));
    ScreenFrames(game, kMatchFrames);
    c.Match().SendMsg8191(0, 0);
    ASSERT_TRUE(ScreenFramesUntil(game, [&] { return !host_.changes.empty(); }));
    ASSERT_TRUE(RunUntil([&] { return c.Session().clientLocation == 10; }));
    ASSERT_NO_FATAL_FAILURE(SwitchTo(MODULE_RESULT, &CreateResultScene));
    // The reveal, the event board and its countdown's pick; the server's answer and
    // location lead back to the room.
    auto* result = static_cast<zyvResultScene*>(screen_);
    host_.elapsed = 0.1f;
    ScreenFrames(result, kResultFrames);
    // The rest of the reveal and the countdown's seconds need no drawing.
    for (int frame = 0; frame < 200 && !HudShown(result->m_pBingoBoard); ++frame) result->Update();
    ASSERT_TRUE(HudShown(result->m_pBingoBoard));
    for (int frame = 0; frame < 120 && !result->m_bPicked; ++frame) result->Update();
    ASSERT_TRUE(result->m_bPicked);
    ASSERT_TRUE(ScreenFramesUntil(result, [&] { return !host_.changes.empty(); }));
    ASSERT_EQ(c.Session().clientLocation, 5);
    ASSERT_NO_FATAL_FAILURE(SwitchTo(MODULE_ROOM, &CreateRoomScene));
    ASSERT_NO_FATAL_FAILURE(RoomFrames());
  }
  // The stand-in servers keep every packet they receive and the host every request, in
  // this process: forgotten before each reading, so the reading holds the game's memory.
  RoomMemory Measure() {
    for (int role = 0; role < StandInServers::kRoleCount; ++role)
      servers_.Server(static_cast<StandInServers::Role>(role)).ClearReceived();
    std::vector<std::string>().swap(host_.requests);
    return {KZMemoryGetUsedSize(), KZ_zga_InflatedMemberBytes()};
  }

  HWND edit_ = nullptr;
  Module* screen_ = nullptr;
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
