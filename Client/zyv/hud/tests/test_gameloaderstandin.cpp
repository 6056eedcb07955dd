// The game screen's load against the stand-in servers and their shipped scripts: a room
// with one other player starts its match, the screen loads it a step per frame and tells
// the server, and the server's answer starts the match at location 8.
#include <gtest/gtest.h>

#include "hud/gamescene.h"
#include "match/matchworld.h"
#include "match/zyvpc.h"
#include "net/messagelist.h"
#include "testsupport/standin_screen_bench.h"

namespace {

// The whole load under the sanitizers with the loading screen's two seconds of hold.
const int kLoadPatienceMs = 120000;

class MatchLoadAgainstStandIns : public StandInScreenBench {
 protected:
  void TearDown() override {
    if (screen_ != nullptr) screen_->Release();
    StandInScreenBench::TearDown();
  }
  // Frames as the application runs them while the screen loads: the client's messages,
  // then one step of the load.
  bool LoadFramesUntil(bool (*done)(const GameScene*, const GameClient&)) {
    return WaitUntil(
        [&] {
          code_ = client_->ProcessMessages();
          client_->UpdateTimers(1.0f / 60);
          screen_->IsLoading();
          return done(screen_, *client_);
        },
        kLoadPatienceMs);
  }
  // A new room's match started and its game screen loaded.
  void LoadMatch() {
    ASSERT_TRUE(StartMatchInNewRoom());
    screen_ = static_cast<GameScene*>(CreateGameScene());
    ASSERT_NE(screen_, nullptr);
    ASSERT_TRUE(LoadFramesUntil([](const GameScene* screen, const GameClient&) { return screen->m_bLoaded != 0; }));
  }

  GameScene* screen_ = nullptr;
};

TEST_F(MatchLoadAgainstStandIns, TheLoadedScreenTellsTheServerAndTheMatchStartsAtLocationEight) {
  GameClient& c = *client_;
  ASSERT_NO_FATAL_FAILURE(LoadMatch());
  EXPECT_EQ(screen_->m_nTimeLimit, 180u) << "the match time of the start answer";
  ASSERT_EQ(g_vRemotePlayers.size(), 1u);
  EXPECT_EQ(g_vRemotePlayers[0]->m_nPlayerId, 5151);
  EXPECT_EQ(g_pLocalPlayer->m_nPlayerId, 4242);
  EXPECT_TRUE(servers_.WaitForMessage(StandInServers::kGame, MSG_LOAD_PROGRESS, kLoadPatienceMs));
  EXPECT_TRUE(servers_.WaitForMessage(StandInServers::kGame, MSG_LOAD_DONE, kLoadPatienceMs));
  ASSERT_TRUE(RunUntil([&] { return c.clientLocation == 8 && c.matchRunning == 1; }));
  EXPECT_EQ(screen_->IsLoading(), 0);

  screen_->Release();
  screen_ = nullptr;
  EXPECT_EQ(g_pLocalPlayer, nullptr);
  EXPECT_TRUE(g_vRemotePlayers.empty());
}

TEST_F(MatchLoadAgainstStandIns, TheLoadedMatchRunsToTheResults) {
  GameClient& c = *client_;
  ASSERT_NO_FATAL_FAILURE(LoadMatch());
  ASSERT_TRUE(RunUntil([&] { return c.clientLocation == 8 && c.matchRunning == 1; }));
  host_.elapsed = 1.0f / 30;
  // The start drop ends in the start pose, which starts the clock.
  ASSERT_TRUE(ScreenFramesUntil(screen_, [&] { return screen_->m_bClockRunning != 0; }));
  // Past the start pose the player walks at the pace the server's stats give.
  ASSERT_TRUE(ScreenFramesUntil(screen_, [&] { return g_pLocalPlayer->m_nState == PC_STATE_IDLE; }));
  EXPECT_FLOAT_EQ(g_pLocalPlayer->m_fSpeedFactor, 1.0f);
  const Vec3 start = g_pLocalPlayer->m_vPosition;
  g_pLocalPlayer->OnForwardKey(1);
  ASSERT_TRUE(ScreenFramesUntil(screen_, [&] {
    const float dx = g_pLocalPlayer->m_vPosition.x - start.x, dz = g_pLocalPlayer->m_vPosition.z - start.z;
    return dx * dx + dz * dz > 0.25f;
  }));
  g_pLocalPlayer->OnForwardKey(0);
  c.SendMsg8191();
  ASSERT_TRUE(ScreenFramesUntil(screen_, [&] { return !host_.changes.empty(); }));
  EXPECT_EQ(screen_->m_bGameOver, 1);
  EXPECT_EQ(host_.changes, (std::vector<std::pair<int, int>>{{MODULE_RESULT, 1}}));
}

}  // namespace
