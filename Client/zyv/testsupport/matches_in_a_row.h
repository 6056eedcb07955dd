// Matches in a row against the stand-in servers and their shipped scripts, each as the
// program plays it: the room's start, the game screen's load, the match run to its end,
// the result screen with its event board, and a new room screen. The heap's free pages
// go back to the system where the program's frame gives them back: once the match's load
// has ended and once the switch has left each of the match's screens.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "frontend/zyvroom.h"
#include "gamescreen/gamescene.h"
#include "hud/hudwidgets.h"
#include "hud/zyvresultscene.h"
#include "shell/gamerandom.h"
#include "testsupport/standin_screen_bench.h"
#include "win32/bxplatform.h"

class MatchesInARowBench : public StandInScreenBench {
 protected:
  // Frames of the match between the start pose and its end: long enough for shots,
  // effects and the HUD's messages to come and go.
  static constexpr int kMatchFrames = 90;
  // Frames of the result screen drawn before its reveal is run on undrawn.
  static constexpr int kResultFrames = 10;
  // Frames of the room before its memory is read: it finishes loading its pictures.
  static constexpr int kRoomFrames = 30;
  static constexpr int kLoadPatienceMs = 120000;

  // The shipped scripts without the match's end by its clock: each match is ended by the
  // push count, and an end still waiting in the servers would hold its answers there (in
  // this process) past the match.
  std::string ScriptFolder() const override {
    namespace fs = std::filesystem;
    const fs::path folder = ScriptsFolder();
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
  static std::filesystem::path ScriptsFolder() {
    return std::filesystem::temp_directory_path() / ("bx-matches-in-a-row-" + std::to_string(getpid()));
  }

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
    std::error_code ignored;
    std::filesystem::remove_all(ScriptsFolder(), ignored);
  }

  // The screen the current one asked for, in place of it: made while the current one
  // still runs, which the next frame's switch then releases, as in the program.
  void SwitchTo(int id, Module* (*create)()) {
    ASSERT_EQ(host_.changes, (std::vector<std::pair<int, int>>{{id, 1}}));
    host_.changes.clear();
    Module* next = create();
    ASSERT_NE(next, nullptr);
    screen_->Release();
    screen_ = next;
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
  // From the room's start to the next room screen; `played`, when given, runs after each
  // of the match's frames.
  void PlayOneMatch(const std::function<void()>& played = nullptr) {
    GameClient& c = *client_;
    c.Room().SendMsg8030();
    ASSERT_TRUE(ScreenFramesUntil(screen_, [&] { return !host_.changes.empty(); }));
    ASSERT_NO_FATAL_FAILURE(SwitchTo(MODULE_GAME, &CreateGameScene));
    BxTrimHeap();
    auto* game = static_cast<GameScene*>(screen_);
    ASSERT_TRUE(LoadUntilMatchRuns(game, kLoadPatienceMs));
    BxTrimHeap();
    for (int frame = 0; frame < kMatchFrames; ++frame) {
      ScreenFrame(game);
      if (played) played();
    }
    c.Match().SendMsg8191(0, 0);
    ASSERT_TRUE(ScreenFramesUntil(game, [&] { return !host_.changes.empty(); }));
    ASSERT_TRUE(RunUntil([&] { return c.Session().clientLocation == 10; }));
    ASSERT_NO_FATAL_FAILURE(SwitchTo(MODULE_RESULT, &CreateResultScene));
    BxTrimHeap();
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
    BxTrimHeap();
    ASSERT_NO_FATAL_FAILURE(RoomFrames());
  }
  // The stand-in servers keep every packet they receive and the host every request, in
  // this process: forgotten before a reading, so the reading holds the game's memory.
  void ForgetTheServersRecords() {
    for (int role = 0; role < StandInServers::kRoleCount; ++role)
      servers_.Server(static_cast<StandInServers::Role>(role)).ClearReceived();
    std::vector<std::string>().swap(host_.requests);
  }

  HWND edit_ = nullptr;
  Module* screen_ = nullptr;
};
