// The game screen's load against the stand-in servers and their shipped scripts: a room
// with two other players starts its match, the screen loads it a step per frame and tells
// the server, and the server's answer starts the match at location 8; the match then runs
// with the scripted player walking to an item and picking it up, to its results.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "gamescreen/gamescene.h"
#include "hud/hudwidgets.h"
#include "hud/zyvgameui.h"
#include "hud/zyvresultscene.h"
#include "match/itemmanager.h"
#include "match/matchworld.h"
#include "match/zyvpc.h"
#include "match/zyvrocketarm.h"
#include "net/messagelist.h"
#include "net/msgmatch.h"
#include "shell/cameracontroller.h"
#include "shell/gamerandom.h"
#include "testsupport/standin_screen_bench.h"

namespace {

// The whole load under the sanitizers with the loading screen's two seconds of hold.
const int kLoadPatienceMs = 120000;

class MatchLoadAgainstStandIns : public StandInScreenBench {
 protected:
  void TearDown() override {
    if (screen_ != nullptr) screen_->Release();
    if (result_ != nullptr) result_->Release();
    SetGameRandomSource(nullptr);
    StandInScreenBench::TearDown();
  }
  // Frames as the application runs them while the screen loads: the client's messages,
  // then one step of the load.
  bool LoadFramesUntil(bool (*done)(const GameScene*, const GameClient&)) {
    return FramesUntil(
        [&] {
          const float step = ClientFrame();
          screen_->IsLoading();
          return step;
        },
        [&] { return done(screen_, *client_); }, kGameClockBudget, kLoadPatienceMs);
  }
  // Pal's x each time it changed, while the match runs.
  void NotePalsWalk() {
    if (client_->Match().Records().matchRunning != 1 || screen_->m_World.m_vRemotePlayers.empty()) return;
    const float x = screen_->m_World.m_vRemotePlayers[0]->m_vPosition.x;
    if (palsWalk_.empty() || palsWalk_.back() != x) palsWalk_.push_back(x);
  }
  bool HasItem(INT id) const {
    return std::any_of(screen_->m_World.m_pItemManager->m_Items.begin(), screen_->m_World.m_pItemManager->m_Items.end(),
                       [id](const zyvItemObj* item) { return item->m_nItemId == id; });
  }
  // A new room's match started and its game screen loaded.
  void LoadMatch() {
    ASSERT_TRUE(StartMatchInNewRoom());
    screen_ = static_cast<GameScene*>(CreateGameScene());
    ASSERT_NE(screen_, nullptr);
    ASSERT_TRUE(LoadFramesUntil([](const GameScene* screen, const GameClient&) { return screen->m_bLoaded != 0; }));
  }

  GameScene* screen_ = nullptr;
  zyvResultScene* result_ = nullptr;
  std::vector<float> palsWalk_;
};

TEST_F(MatchLoadAgainstStandIns, TheLoadedScreenTellsTheServerAndTheMatchStartsAtLocationEight) {
  GameClient& c = *client_;
  ASSERT_NO_FATAL_FAILURE(LoadMatch());
  EXPECT_EQ(screen_->m_nTimeLimit, 180u) << "the match time of the start answer";
  ASSERT_EQ(screen_->m_World.m_vRemotePlayers.size(), 2u);
  EXPECT_EQ(screen_->m_World.m_vRemotePlayers[0]->m_nPlayerId, 5151);
  EXPECT_EQ(screen_->m_World.m_vRemotePlayers[1]->m_nPlayerId, 6262);
  EXPECT_EQ(c.Match().Records().memberLoading[0], 100) << "the others' loads reported";
  EXPECT_EQ(c.Match().Records().memberLoading[1], 100);
  EXPECT_EQ(screen_->m_World.m_pLocalPlayer->m_nPlayerId, 4242);
  EXPECT_TRUE(servers_.WaitForMessage(StandInServers::kGame, MSG_LOAD_PROGRESS, kLoadPatienceMs));
  EXPECT_TRUE(servers_.WaitForMessage(StandInServers::kGame, MSG_LOAD_DONE, kLoadPatienceMs));
  ASSERT_TRUE(RunUntil([&] { return c.Session().clientLocation == 8 && c.Match().Records().matchRunning == 1; }));
  EXPECT_EQ(screen_->IsLoading(), 0);

  // Leaving the screen closes it before it goes.
  screen_->Close();
  EXPECT_EQ(screen_->m_World.m_pLocalPlayer, nullptr);
  EXPECT_TRUE(screen_->m_World.m_vRemotePlayers.empty());
  screen_->Release();
  screen_ = nullptr;
}

TEST_F(MatchLoadAgainstStandIns, TheLoadedMatchRunsToTheResultsTheEventBoardAndBackToTheRoom) {
  GameClient& c = *client_;
  ASSERT_NO_FATAL_FAILURE(LoadMatch());
  ASSERT_TRUE(RunUntil([&] {
    NotePalsWalk();
    return c.Session().clientLocation == 8 && c.Match().Records().matchRunning == 1;
  }));
  host_.elapsed = 1.0f / 30;
  // The start drop ends in the start pose, which starts the clock.
  ASSERT_TRUE(ScreenFramesUntil(screen_, [&] {
    NotePalsWalk();
    return screen_->m_bClockRunning != 0;
  }));
  // Past the start pose the player walks at the pace the server's stats give.
  ASSERT_TRUE(ScreenFramesUntil(screen_, [&] {
    NotePalsWalk();
    return screen_->m_World.m_pLocalPlayer->m_nState == PC_STATE_IDLE;
  }));
  EXPECT_FLOAT_EQ(screen_->m_World.m_pLocalPlayer->m_fSpeedFactor, 1.0f);
  const Vec3 start = screen_->m_World.m_pLocalPlayer->m_vPosition;
  screen_->m_World.m_pLocalPlayer->OnForwardKey(1);
  ASSERT_TRUE(ScreenFramesUntil(screen_, [&] {
    NotePalsWalk();
    const float dx = screen_->m_World.m_pLocalPlayer->m_vPosition.x - start.x,
                dz = screen_->m_World.m_pLocalPlayer->m_vPosition.z - start.z;
    return dx * dx + dz * dz > 0.25f;
  }));
  screen_->m_World.m_pLocalPlayer->OnForwardKey(0);
  // The scripted player walks to item 12 and the server reports his pick-up: the item
  // leaves the arena.
  ASSERT_TRUE(ScreenFramesUntil(screen_, [&] {
    NotePalsWalk();
    return !HasItem(12);
  }));
  ASSERT_TRUE(ScreenFramesUntil(screen_,
                                [&] {
                                  NotePalsWalk();
                                  return !palsWalk_.empty() && std::fabs(palsWalk_.back() - 1.0f) < 0.1f;
                                }))
      << "at the item: " << ::testing::PrintToString(palsWalk_);
  // The server walks him in real time, so how many of his steps the frames catch depends
  // on the machine's pace: one short of the item shows the moves are applied as they come.
  const auto on_the_way = std::count_if(palsWalk_.begin(), palsWalk_.end(), [](float x) { return x > 1 && x < 9; });
  EXPECT_GE(on_the_way, 1) << "seen on his way from x 9 to the item at 1: " << ::testing::PrintToString(palsWalk_);
  EXPECT_TRUE(HasItem(11)) << "the player's item stays";
  c.Match().SendMsg8191(0, 0);
  ASSERT_TRUE(ScreenFramesUntil(screen_, [&] { return !host_.changes.empty(); }));
  EXPECT_EQ(screen_->m_bGameOver, 1);
  EXPECT_EQ(host_.changes, (std::vector<std::pair<int, int>>{{MODULE_RESULT, 1}}));

  // The result screen the game screen asked for: three players, so after the reveal the
  // event board opens, its countdown runs out and the automatic pick (pinned to the first
  // free cell, 0) goes to the server, whose answer and location end it in the room.
  ASSERT_TRUE(RunUntil([&] { return c.Session().clientLocation == 10 && c.Match().Records().eventTable[1][0] == 2; }));
  screen_->Release();
  screen_ = nullptr;
  host_.changes.clear();
  SetGameRandomSource([] { return 0; });
  result_ = static_cast<zyvResultScene*>(CreateResultScene());
  ASSERT_NE(result_, nullptr);
  EXPECT_EQ(result_->m_nMembers, 3u);
  EXPECT_EQ(result_->m_vecPanels.size(), 3u);
  host_.elapsed = 0.1f;
  for (int frame = 0; frame < 200 && !HudShown(result_->m_pBingoBoard); ++frame) result_->Update();
  ASSERT_TRUE(HudShown(result_->m_pBingoBoard));
  for (int frame = 0; frame < 120 && !result_->m_bPicked; ++frame) result_->Update();
  ASSERT_TRUE(result_->m_bPicked) << "the countdown's end picks";
  ASSERT_TRUE(ScreenFramesUntil(result_, [&] { return !host_.changes.empty(); }));
  EXPECT_EQ(result_->m_anBingo[0], 2) << "the server's number in the picked cell";
  EXPECT_EQ(c.Session().clientLocation, 5);
  EXPECT_EQ(host_.changes, (std::vector<std::pair<int, int>>{{MODULE_ROOM, 1}}));
}

// A player's arms in the running match, given as the game screen takes the window's
// input: what the server equipped flies ahead and is shown on the HUD's arm slots, and
// the number keys and the wheel change it there.
class MatchArmsAgainstStandIns : public MatchLoadAgainstStandIns {
 protected:
  void SetUp() override {
    MatchLoadAgainstStandIns::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(LoadMatch());
    ASSERT_TRUE(RunUntil([&] { return client_->Match().Records().matchRunning == 1; }));
    host_.elapsed = 1.0f / 30;
    ASSERT_TRUE(ScreenFramesUntil(screen_, [&] { return Player()->m_nState == PC_STATE_IDLE; }));
  }
  zyvPC* Player() const { return screen_->m_World.m_pLocalPlayer; }
  MatchHud* Hud() const { return screen_->Hud(); }
  void Give(int code, intptr_t a, intptr_t b = 0, intptr_t c = 0) {
    VYREVENT event{code, a, b, c, 0};
    screen_->OnEvent(&event);
  }
  void TapKey(int key) {
    Give(WM_KEYDOWN, static_cast<intptr_t>(key) << 16);
    Give(WM_KEYUP, static_cast<intptr_t>(key) << 16);
  }
  // Frames until the arm of `slot` is the selected one, as the server's answer makes it.
  bool ChangesTo(int slot) {
    return ScreenFramesUntil(screen_, [&] { return Player()->m_nArmSlot == slot && Hud()->m_nArmSlot == slot; });
  }
  // Frames until the last arm change has settled and another may be asked for.
  bool Settled() {
    return ScreenFramesUntil(screen_, [&] { return Player()->IsArmBlocked(Player()->m_nArmSlot + 1) == 0; });
  }
  static bool IconShown(const zyvUIComponent* icon) {
    return std::any_of(std::begin(icon->m_fUV), std::end(icon->m_fUV), [](float uv) { return uv != 0.0f; });
  }
};

TEST_F(MatchArmsAgainstStandIns, TheServersArmsFlyAheadAndTheKeysAndTheWheelShowTheChosenOne) {
  zyvPC* pc = Player();
  ASSERT_EQ(pc->m_ArmSlots.size(), 3u) << "an arm for each of the three slots";
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(pc->m_ArmSlots[i].nWeapon, static_cast<INT>(i + 1)) << i;
  EXPECT_EQ(pc->m_ArmSlots[0].nUnlimited, -1) << "the first arm never runs out";

  // The left button fires the first arm: its fist leaves the robot ahead.
  ASSERT_TRUE(ScreenFramesUntil(screen_, [&] { return pc->CanFire(0) != 0; }));
  const INT rounds = pc->m_nRounds;
  Give(WM_LBUTTONDOWN, 512, 384);
  Give(WM_LBUTTONUP, 512, 384);
  // How far a flying fist has gone from the robot along the camera's view, on the ground.
  const Vec3 from = pc->m_vPosition, view = CameraViewDirection(g_pCamera);
  const float view_length = std::sqrt(view.x * view.x + view.z * view.z);
  ASSERT_GT(view_length, 0.0f);
  float farthest = 0.0f;
  int frames = 0;
  ASSERT_TRUE(ScreenFramesUntil(screen_, [&] {
    for (const zyvRocketArm* arm : pc->m_RocketArms) {
      if (arm->m_bIdle != 0) continue;
      const float ahead = ((arm->m_vPos.x - from.x) * view.x + (arm->m_vPos.z - from.z) * view.z) / view_length;
      farthest = std::max(farthest, ahead);
    }
    return ++frames == 10;
  }));
  EXPECT_GT(farthest, 2.0f) << "a fist flew off ahead";
  EXPECT_EQ(pc->m_nRounds, rounds) << "the first arm counts no rounds";
  EXPECT_EQ(Hud()->m_nArmUnlimited, -1);

  // Key 2 asks for the second arm once the volley has ended; the server's answer puts it
  // in the large slot with its rounds, and every slot shows an arm's picture.
  ASSERT_TRUE(ScreenFramesUntil(screen_, [&] { return pc->m_nState == PC_STATE_IDLE; }));
  ASSERT_TRUE(Settled());
  TapKey('2');
  ASSERT_TRUE(ChangesTo(1)) << "key 2";
  EXPECT_EQ(pc->m_nWeapon, 1) << "the hand holds weapon 2";
  EXPECT_EQ(Hud()->m_nArmUnlimited, 0);
  EXPECT_EQ(Hud()->m_nArmRounds, 30);
  EXPECT_FALSE(HudShown(Hud()->m_pInfiniteSign));
  for (int slot = 0; slot < 3; ++slot) EXPECT_TRUE(IconShown(Hud()->m_pSlotIcon[slot])) << "slot " << slot;
  EXPECT_FALSE(std::equal(std::begin(Hud()->m_pSlotIcon[0]->m_fUV), std::end(Hud()->m_pSlotIcon[0]->m_fUV),
                          std::begin(Hud()->m_pSlotIcon[1]->m_fUV)))
      << "the large slot and the next show different arms";

  // The wheel steps on to the third arm, key 1 back to the first.
  ASSERT_TRUE(Settled());
  Give(WM_MOUSEWHEEL, 512, 384, 0);
  ASSERT_TRUE(ChangesTo(2)) << "the wheel";
  ASSERT_TRUE(Settled());
  TapKey('1');
  ASSERT_TRUE(ChangesTo(0)) << "key 1";
  EXPECT_EQ(Hud()->m_nArmUnlimited, -1);
  EXPECT_TRUE(HudShown(Hud()->m_pInfiniteSign));
}

}  // namespace
