// The booster gauge in a match against the stand-ins: the space key held as the game
// screen receives it, and the gauge read where the HUD draws it, over the portrait frame.
#include <gtest/gtest.h>

#include "gamescreen/gamescene.h"
#include "hud/zyvgameui.h"
#include "hud/zyvgauge.h"
#include "match/zyvpc.h"
#include "testsupport/standin_screen_bench.h"

namespace {

class MatchGauges : public StandInScreenBench {
 protected:
  void SetUp() override {
    StandInScreenBench::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(StartMatchInNewRoom());
    screen_ = static_cast<GameScene*>(CreateGameScene());
    ASSERT_NE(screen_, nullptr);
    ASSERT_TRUE(LoadUntilMatchRuns(screen_, 120000));
    ASSERT_TRUE(ScreenFramesUntil(screen_, [&] { return Player()->m_nState == PC_STATE_IDLE; }));
  }
  void TearDown() override {
    if (screen_ != nullptr) screen_->Release();
    StandInScreenBench::TearDown();
  }
  zyvPC* Player() const { return screen_->m_World.m_pLocalPlayer; }
  void Frames(int count) {
    int frame = 0;
    ASSERT_TRUE(ScreenFramesUntil(screen_, [&] { return ++frame == count; }));
  }
  void Key(int code, int key) {
    VYREVENT event{code, static_cast<intptr_t>(key) << 16, 0, 0, 0};
    screen_->OnEvent(&event);
  }
  // How many pixels of the booster bar show above the portrait frame, which the HUD
  // draws over the bar's foot.
  float BarShown() const { return screen_->Hud()->m_pPortraitFrame->m_fY - screen_->m_pBpGauge->m_pBar->m_fY; }

  GameScene* screen_ = nullptr;
};

TEST_F(MatchGauges, BoostingDrainsTheBoosterBarAPlayerSees) {
  Frames(2);
  const float full = BarShown();
  EXPECT_GT(full, 100.0f) << "a full booster shows above the portrait frame";
  Key(WM_KEYDOWN, VK_SPACE);
  Frames(30);
  Key(WM_KEYUP, VK_SPACE);
  Frames(1);
  ASSERT_LT(Player()->m_fBp, Player()->m_Ability.fBooster) << "the boost spent booster energy";
  EXPECT_GT(full - BarShown(), 10.0f) << "a second of boost takes a tenth of the bar away";
  EXPECT_GT(BarShown(), 0.0f) << "what is left still shows";
}

}  // namespace
