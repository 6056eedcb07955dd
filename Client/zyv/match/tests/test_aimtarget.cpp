// The aim cursor's looks and animations as the player character and the HUD drive it:
// aiming, shots of each cursor kind, the delay dial, volley hits and the empty sign,
// and the cursor pictures the data kit writes, drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "angles.h"
#include "fxwriters.h"
#include "match/zyvtarget.h"
#include "testsupport/engine_scene.h"

namespace {

class AimTargetTest : public EngineSceneTest {
 protected:
  void SetUp() override {
    EngineSceneTest::SetUp();
    target.Load();
  }
  void TearDown() override {
    target.Release();
    EngineSceneTest::TearDown();
  }
  TweenSprite* Sprite(int set, int sprite) { return target.m_Sets[set].apSprites[sprite]; }
  // Frames of `step` seconds until `seconds` have passed.
  void Run(float seconds, float step = 0.01f) {
    for (int frames = static_cast<int>(std::lround(seconds / step)); frames > 0; --frames) target.Update(step);
  }

  AimTarget target;
};

TEST(AimCursorKind, FollowsTheArmTypeAndFallsBackToNormal) {
  const struct {
    int arm_index, kind, set;
  } cases[] = {{0, CURSOR_NORMAL, 0}, {1, CURSOR_VOLLEY, 1},  {2, CURSOR_VOLLEY, 1},   {3, CURSOR_VOLLEY, 1},
               {4, CURSOR_POWER, 2},  {5, CURSOR_SNIPING, 4}, {6, CURSOR_ICE, 3},      {7, CURSOR_NORMAL, 0},
               {8, CURSOR_NORMAL, 0}, {-1, CURSOR_NORMAL, 0}, {1000, CURSOR_NORMAL, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(AimCursorKind(c.arm_index), c.kind) << c.arm_index;
    EXPECT_EQ(AimCursorSet(AimCursorKind(c.arm_index)), c.set) << c.arm_index;
  }
}

TEST_F(AimTargetTest, LoadsTwelvePicturesCentredWithTheSniperScopeFullScreen) {
  int sprites = 0;
  for (int set = 0; set < AIM_CURSOR_SETS; ++set)
    for (int i = 0; i < 4; ++i) {
      TweenSprite* sprite = Sprite(set, i);
      if (sprite == nullptr) continue;
      ++sprites;
      EXPECT_NE(sprite->m_pPicture, nullptr) << set << " " << i;
      EXPECT_FLOAT_EQ(sprite->m_Position.base[0], 512);
      EXPECT_FLOAT_EQ(sprite->m_Position.base[1], 384);
      EXPECT_FLOAT_EQ(sprite->m_Size.base[0], set == 4 ? 1024 : 200);
      EXPECT_FLOAT_EQ(sprite->m_Size.base[1], set == 4 ? 768 : 200);
    }
  EXPECT_EQ(sprites, 12);
  EXPECT_EQ(Sprite(0, CURSOR_B_AIM), nullptr);
  EXPECT_EQ(Sprite(1, CURSOR_B), nullptr);
  auto* animation = static_cast<VYRIANIMTEXTURE*>(Sprite(0, CURSOR_A)->m_pPicture->m_pHandle);
  EXPECT_FLOAT_EQ(animation->frames_per_second, 14.999999f);
  EXPECT_EQ(animation->loop, 1);
  ASSERT_NE(target.m_pDelayDial, nullptr);
  ASSERT_NE(target.m_pEmptySign, nullptr);
  EXPECT_EQ(target.m_pDelayDial->m_bVisible, 0);
  EXPECT_EQ(target.m_pEmptySign->m_bVisible, 0);
}

TEST_F(AimTargetTest, AimingShrinksTheRedPicturesAndReleasingBringsTheNormalOnesBack) {
  target.SetAim(0, 1);
  EXPECT_EQ(target.m_nPhase, AIM_AIMING);
  TweenSprite* red = Sprite(0, CURSOR_A_AIM);
  EXPECT_EQ(red->m_bShown, 1);
  EXPECT_EQ(Sprite(0, CURSOR_A)->m_bShown, 0);
  EXPECT_FLOAT_EQ(red->m_Size.current[0], 500);
  Run(0.05f);
  EXPECT_NEAR(red->m_Size.current[0], 325, 1);
  Run(0.06f);
  EXPECT_FLOAT_EQ(red->m_Size.current[0], 150);
  // Held aim asks again every step without restarting the look.
  target.SetAim(0, 1);
  EXPECT_FLOAT_EQ(red->m_Size.current[0], 150);

  target.SetAim(0, 0);
  EXPECT_EQ(target.m_nPhase, AIM_IDLE);
  for (int i : {CURSOR_A, CURSOR_B}) EXPECT_EQ(Sprite(0, i)->m_bShown, 1);
  EXPECT_EQ(red->m_bShown, 0);
  Run(0.1f);
  EXPECT_FLOAT_EQ(Sprite(0, CURSOR_A)->m_Size.current[0], 200);
  EXPECT_TRUE(target.m_Sets[0].Finished());
}

TEST_F(AimTargetTest, ANormalShotTurnsThePicturesOnceAroundOverTheInterval) {
  target.SetAim(0, 0);
  target.SetTimer(1.5f);
  EXPECT_EQ(target.m_nPhase, AIM_SHOT_ANNOUNCED);
  target.SetAim(0, 0);
  EXPECT_EQ(target.m_nPhase, AIM_SHOT_RUNNING);
  Run(0.75f);
  EXPECT_NEAR(Sprite(0, CURSOR_A)->m_Rotation.current[0], -kPi, 0.05f);
  EXPECT_NEAR(Sprite(0, CURSOR_B)->m_Rotation.current[0], kPi, 0.05f);
  target.SetAim(0, 0);
  EXPECT_EQ(target.m_nPhase, AIM_SHOT_RUNNING);
  Run(0.76f);
  EXPECT_FLOAT_EQ(Sprite(0, CURSOR_A)->m_Rotation.current[0], -2 * kPi);
  target.SetAim(0, 0);
  EXPECT_EQ(target.m_nPhase, AIM_IDLE);
  EXPECT_EQ(target.m_bRefresh, 1);
  // The next step puts the idle look back.
  target.SetAim(0, 0);
  EXPECT_FLOAT_EQ(Sprite(0, CURSOR_A)->m_Rotation.current[0], 0);
  EXPECT_EQ(target.m_bRefresh, 0);
}

TEST_F(AimTargetTest, TheDelayDialRunsItsTenFramesOverTheIntervalForIceAndSniping) {
  for (int arm : {6, 5}) {
    SCOPED_TRACE(arm);
    target.SetAim(arm, 0);
    target.SetTimer(2.0f);
    target.SetAim(arm, 0);
    ASSERT_EQ(target.m_nDialState, DIAL_RUNNING);
    EXPECT_EQ(target.m_pDelayDial->m_bVisible, 1);
    std::vector<int> frames;
    for (int step = 0; step < 200 && target.m_nDialState == DIAL_RUNNING; ++step) {
      target.SetAim(arm, 0);
      EXPECT_EQ(target.m_nPhase, AIM_SHOT_RUNNING);
      target.Update(0.1f);
      frames.push_back(static_cast<int>(std::floor(target.m_fDialTime / 2.0f * 9)));
    }
    EXPECT_EQ(target.m_nDialState, DIAL_DONE);
    // Frame 9 at 2 s, done one ninth of the interval later.
    EXPECT_EQ(frames.size(), 23u);
    EXPECT_EQ(frames[21], 9);
    target.SetAim(arm, 0);
    EXPECT_EQ(target.m_nPhase, AIM_IDLE);
    EXPECT_EQ(target.m_pDelayDial->m_bVisible, 0);
  }
}

TEST_F(AimTargetTest, APowerShotWaitsFiveSeventhsThenTurnsAndReturns) {
  target.SetAim(4, 0);
  target.SetTimer(0.7f);
  target.SetAim(4, 0);
  CursorSet& set = target.m_Sets[2];
  EXPECT_FLOAT_EQ(set.fCountdown, 0.5f);
  TweenSprite* turning = Sprite(2, CURSOR_B);
  const struct {
    float seconds;
    int step;
    float rotation;
  } timeline[] = {{0.45f, 0, 0}, {0.06f, 1, 0}, {0.11f, 2, -1.0f}};
  for (const auto& t : timeline) {
    Run(t.seconds);
    target.SetAim(4, 0);
    EXPECT_EQ(set.nStep, t.step) << t.seconds;
    EXPECT_NEAR(turning->m_Rotation.current[0], t.rotation, 1e-4f) << t.seconds;
  }
  EXPECT_EQ(target.m_nPhase, AIM_SHOT_RUNNING);
  Run(0.11f);
  EXPECT_FLOAT_EQ(turning->m_Rotation.current[0], 0);
  target.SetAim(4, 0);
  EXPECT_EQ(target.m_nPhase, AIM_IDLE);
}

TEST_F(AimTargetTest, VolleyShotsGrowAndFadeWithEachHit) {
  target.SetAim(1, 0);
  target.SetTimer(0.8f);
  EXPECT_EQ(target.m_bVolleyHold, 1);
  target.OnShot();
  target.OnShot();  // a second projectile of the same shot
  CursorSet& volley = target.m_Sets[1];
  EXPECT_EQ(volley.nStep, 1);
  EXPECT_EQ(Sprite(1, CURSOR_A)->m_bShown, 1);
  // Later hits keep growing it but fade it no further than the first: the cross never vanishes.
  const struct { float side, alpha; } hits[] = {{400, 105}, {600, 105}, {800, 105}};
  for (const auto& hit : hits) {
    target.CountHit();
    Run(0.06f);
    for (int i : {CURSOR_A, CURSOR_A_AIM}) {
      EXPECT_FLOAT_EQ(Sprite(1, i)->m_Size.current[0], hit.side);
      EXPECT_FLOAT_EQ(Sprite(1, i)->m_Alpha.current[0], hit.alpha);
    }
  }
  EXPECT_EQ(target.m_nHits, 3);
  // The grown picture has settled: the shot is over.
  target.SetAim(1, 1);
  EXPECT_EQ(target.m_nPhase, AIM_IDLE);
  EXPECT_EQ(target.m_nHits, 0);
  // Aiming during the hold keeps the idle look; the hold ends with the interval.
  target.SetAim(1, 1);
  EXPECT_EQ(target.m_nPhase, AIM_IDLE);
  Run(1.0f);
  EXPECT_EQ(target.m_bVolleyHold, 0);
  target.SetAim(1, 1);
  EXPECT_EQ(target.m_nPhase, AIM_AIMING);
}

// However many hits are counted, the picture grows no larger than the longest volley's four
// hits make it, so a player who keeps hitting still has a cross to aim with.
TEST_F(AimTargetTest, HitsGrowTheVolleyPictureNoFurtherThanTheLongestVolley) {
  target.SetAim(3, 0);
  const float sides[] = {400, 600, 800, 1000, 1000, 1000, 1000, 1000, 1000, 1000};
  for (float side : sides) {
    target.CountHit();
    Run(0.06f);
    for (int i : {CURSOR_A, CURSOR_A_AIM}) EXPECT_FLOAT_EQ(Sprite(1, i)->m_Size.current[0], side);
  }
  EXPECT_EQ(target.m_nHits, 10) << "every hit is still counted";
}

// Five flips at 0.2-second steps; the last one lands on the sign being shown again.
TEST_F(AimTargetTest, TheEmptySignBlinksAndEndsShown) {
  target.SetEmpty(1, 0);
  EXPECT_EQ(target.m_pEmptySign->m_bVisible, 1);
  target.CountHit();
  target.OnShot();
  EXPECT_EQ(target.m_nHits, 0);
  EXPECT_EQ(target.m_nPhase, AIM_IDLE);
  target.BlinkEmpty();
  std::vector<int> shown;
  for (int step = 0; step < 6; ++step) {
    target.Update(0.25f);
    shown.push_back(target.m_pEmptySign->m_bVisible);
  }
  EXPECT_EQ(shown, (std::vector<int>{0, 1, 0, 1, 1, 1}));
  EXPECT_EQ(target.m_nEmptyBlinks, 0);
  target.SetEmpty(0, 0);
  target.BlinkEmpty();
  EXPECT_EQ(target.m_nEmptyBlinks, 0);
  EXPECT_EQ(target.m_pEmptySign->m_bVisible, 0);
}

TEST_F(AimTargetTest, LongFramesAdvanceNothing) {
  target.SetAim(0, 1);
  target.Update(1.0f);
  target.Update(2.5f);
  EXPECT_FLOAT_EQ(Sprite(0, CURSOR_A_AIM)->m_Size.current[0], 500);
  target.SetAim(4, 0);
  target.SetTimer(0.7f);
  target.SetAim(4, 0);
  target.Update(1.5f);
  EXPECT_FLOAT_EQ(target.m_Sets[2].fCountdown, 0.5f);
}

TEST_F(AimTargetTest, AZeroIntervalEndsEveryShotAnimationAtOnce) {
  for (int arm : {0, 4, 5, 6}) {
    SCOPED_TRACE(arm);
    target.SetAim(arm, 0);
    target.SetTimer(0.0f);
    target.SetAim(arm, 0);
    for (int step = 0; step < 4 && target.m_nPhase != AIM_IDLE; ++step) {
      target.Update(0.016f);
      target.SetAim(arm, 0);
    }
    EXPECT_EQ(target.m_nPhase, AIM_IDLE);
    for (int set = 0; set < AIM_CURSOR_SETS; ++set)
      for (TweenSprite* sprite : target.m_Sets[set].apSprites) {
        if (sprite == nullptr) continue;
        EXPECT_TRUE(std::isfinite(sprite->m_Rotation.current[0]));
      }
  }
}

TEST_F(AimTargetTest, EachCursorKindDrawsItsOwnPicture) {
  const std::vector<std::string>& names = fxwriters::CursorScriptNames();
  auto colour_of = [&](const char* name) {
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i] == name) return fxwriters::CursorColour(i);
    return 0u;
  };
  const struct {
    int arm;
    int aiming;
    const char* picture;  // the one drawn last over the cross
    LONG tick_y;          // a point of its upper tick: 200 pixels wide, the sniper's the whole screen
  } cases[] = {{0, 0, "Normal02", 344}, {0, 1, "Normal_r", 344}, {1, 0, "Volley", 344}, {1, 1, "Volley_r", 344},
               {4, 0, "Power02", 344},  {4, 1, "Power_r", 344},  {6, 0, "ice", 344},    {6, 1, "ice_r", 344},
               {5, 0, "Sniping", 240},  {5, 1, "Sniping_r", 240}};
  // A fresh cursor shows nothing until its first look.
  target.SetAim(0, 1);
  for (const auto& c : cases) {
    target.SetAim(c.arm, c.aiming);
    target.Update(0.2f);
    VYRSetBackgroundColor(0xFF000000u);
    VYRBeginScene();
    VYRClearDevice(1, 1, 0);
    target.Render(0.2f);
    VYREndScene();
    // The cross's middle stays clear: its upper tick carries the colour.
    EXPECT_EQ(Pixel(512, 384), 0xFF000000u) << c.picture;
    EXPECT_EQ(Pixel(512, c.tick_y), colour_of(c.picture)) << c.picture;
  }
  // The empty sign over the arm slot.
  target.SetEmpty(1, 0);
  VYRBeginScene();
  VYRClearDevice(1, 1, 0);
  target.RenderEmptySign(0);
  VYREndScene();
  EXPECT_EQ(Pixel(960, 713), fxwriters::kEmptySignColour);
}

}  // namespace
