// The boost trail: how Start arms the parts, the blows repeating on forward boosts
// only, the sparks' interval, heights and end, what follows the character, and an
// inactive effect.
#include <gtest/gtest.h>

#include <vector>

#include "fx/zyvdasheffect.h"
#include "fxwriters.h"
#include "scratch_folder.h"
#include "testsupport/engine_scene.h"

namespace {

TEST(DashSparks, TheHeightFollowsTheSparksClockUntilItEnds) {
  // The height moves in steps, not smoothly: 0.15 and 0.2 s share one value, as do 0.35 and 0.4 s.
  // The spark still shows at exactly 0.4 s and is over just after it.
  const struct {
    float seconds;
    int shows;
    float height;
  } cases[] = {{0.0f, 1, -0.4f},  {0.1f, 1, -0.4f}, {0.15f, 1, -0.2f}, {0.2f, 1, -0.2f},
               {0.25f, 1, -0.3f}, {0.35f, 1, 0.0f}, {0.4f, 1, 0.0f},   {0.41f, 0, 0.0f}};
  for (const auto& c : cases) {
    // A value no case expects, so a height left unwritten fails the comparison. When the result is
    // 0, the height is not checked.
    float height = 99.0f;
    EXPECT_EQ(DashSparkOffset(c.seconds, &height), c.shows) << c.seconds;
    if (c.shows) {
      EXPECT_FLOAT_EQ(height, c.height) << c.seconds;
    }
  }
}

class DashTrail : public EngineSceneTest {
 protected:
  void SetUp() override {
    EngineSceneTest::SetUp();
    // Written before Create, which loads the models of the parts from these archives.
    fxwriters::WriteCharacterFxArchives(scratch_.path());
    effect_.Create();
    character_.SetPosition(1, 0, 2);
    character_.SetRotation(0, 0.5f, 0);
    // The character stands where the tests call Start, at (1, 0, 2), so a part that follows and
    // one that stays differ only once the character moves.
    effect_.SetFollow(&character_);
  }
  void TearDown() override {
    effect_.Release();
    EngineSceneTest::TearDown();
  }
  // The two blows come first, then the three sparks; the expected values in the tests are indexed
  // in this order.
  std::vector<zyvMeshEffect*> Parts() const {
    return {effect_.m_apBlow[0], effect_.m_apBlow[1], effect_.m_apSpark[0], effect_.m_apSpark[1], effect_.m_apSpark[2]};
  }
  // The times (in frames of `dt`) at which the blows were launched again, over `frames`.
  std::vector<int> BlowRelaunches(int direction, float dt, int frames) {
    effect_.m_nDirection = direction;
    std::vector<int> relaunches;
    for (int frame = 1; frame <= frames; ++frame) {
      const float before = effect_.m_fBlowTimer;
      effect_.Update(dt);
      // A blow timer that fell during an Update was started over, which marks a relaunch. Frames
      // count from 1. The direction is set in here, after the caller's Start.
      if (effect_.m_fBlowTimer < before) relaunches.push_back(frame);
    }
    return relaunches;
  }

  // Declared before effect_, so the folder with the archives outlives the effect.
  ScratchFolder scratch_{ScratchFolder::kEnter};
  zyvActor character_;
  DashEffect effect_;
};

TEST_F(DashTrail, CreateLoadsHiddenPartsAndStartArmsThemWithTheFirstSparkShown) {
  for (zyvMeshEffect* part : Parts()) {
    ASSERT_NE(part->Model(), nullptr);
    EXPECT_EQ(part->m_bVisible, 0);
  }
  EXPECT_EQ(effect_.IsActive(), 0);
  EXPECT_EQ(effect_.m_apBlow[0]->m_pFollow, &character_);
  EXPECT_EQ(effect_.m_apBlow[1]->m_pFollow, nullptr);
  // Leftover values from an earlier boost, so that the zeros checked at the end can only come from
  // Start.
  effect_.m_fSparkInterval = effect_.m_fBlowTimer = effect_.m_afSparkTimer[1] = 3.0f;
  effect_.Start(1, 0, 2, 0, 0.5f, 0);
  EXPECT_EQ(effect_.IsActive(), 1);
  const int visible[5] = {0, 0, 1, 0, 0};
  const float offsets[5] = {-0.3f, -0.3f, -0.6f, -0.6f, -0.6f};
  const DWORD alphas[5] = {200, 100, 250, 250, 250};
  for (int i = 0; i < 5; ++i) {
    zyvMeshEffect* part = Parts()[i];
    EXPECT_EQ(part->m_bVisible, visible[i]) << i;
    EXPECT_FLOAT_EQ(part->m_vPositionOffset.y, offsets[i]) << i;
    EXPECT_EQ(part->m_nAlpha, alphas[i]) << i;
    EXPECT_FLOAT_EQ(part->m_fLife, 0.3f) << i;
    EXPECT_FLOAT_EQ(part->m_vRotation.y, 0.5f) << i;
  }
  Vec3 scale;
  EXPECT_FLOAT_EQ(effect_.m_apBlow[0]->GetScale(&scale)->x, 1.1f);
  EXPECT_FLOAT_EQ(effect_.m_apSpark[0]->GetScale(&scale)->y, 1.2f);
  // The clocks do not run below zero, so a sum of 0 means that each of them was reset.
  EXPECT_EQ(effect_.m_fSparkInterval + effect_.m_fBlowTimer + effect_.m_afSparkTimer[1], 0.0f);
}

TEST_F(DashTrail, AForwardBoostRelaunchesTheBlowsAsTheFirstEndsOthersShowOnlySparks) {
  const float dt = 0.0625f;  // exact in binary: the frame the blow ends is known
  effect_.Start(1, 0, 2, 0, 0, 0);
  // The first blow of the Start ends at 0.3125 s (frame 5) and is relaunched in the next
  // frame; each relaunched blow ends 5 frames later.
  EXPECT_EQ(BlowRelaunches(DASH_FORWARD, dt, 17), (std::vector<int>{6, 11, 16}));
  // The last relaunch was in frame 16, so at frame 17 the second blow is at most 2 x 0.0625 =
  // 0.125 s into its life of 0.2 s and still shows.
  EXPECT_EQ(effect_.m_apBlow[1]->m_bVisible, 1);
  EXPECT_FLOAT_EQ(effect_.m_apBlow[1]->m_fLife, 0.2f);
  EXPECT_EQ(effect_.m_apBlow[1]->m_nScaleMode, 2);
  for (int direction : {DASH_SIDEWAYS_A, DASH_SIDEWAYS_B, DASH_BACKWARD}) {
    effect_.Start(1, 0, 2, 0, 0, 0);
    EXPECT_TRUE(BlowRelaunches(direction, dt, 17).empty()) << direction;
    EXPECT_EQ(effect_.m_apBlow[0]->m_bVisible + effect_.m_apBlow[1]->m_bVisible, 0) << direction;
    int sparks = 0;
    for (int i = 0; i < DASH_SPARKS; ++i) sparks += effect_.m_apSpark[i]->m_bVisible;
    EXPECT_GT(sparks, 0) << direction;
  }
}

TEST_F(DashTrail, TheSparksTurnWithTheBoostAndTheFirstBlowStretches) {
  const struct {
    int direction;
    float yaw;
  } cases[] = {{DASH_FORWARD, 0.5f},
               {DASH_SIDEWAYS_A, 0.5f - 1.5707963f},
               {DASH_SIDEWAYS_B, 0.5f + 1.5707963f},
               {DASH_BACKWARD, 0.5f + 3.1415927f}};
  for (const auto& c : cases) {
    effect_.Start(1, 0, 2, 0, 0.5f, 0);
    effect_.m_nDirection = c.direction;
    effect_.Update(0.1f);
    // The turn is added to the yaw of 0.5 and applies to all five parts, blows included: a quarter
    // turn either way for the sideways boosts and a half turn for the backward one.
    for (zyvMeshEffect* part : Parts()) EXPECT_NEAR(part->m_vRotation.y, c.yaw, 1e-5f) << c.direction;
  }
  effect_.Start(1, 0, 2, 0, 0, 0);
  effect_.m_nDirection = DASH_FORWARD;
  Vec3 scale;
  effect_.Update(0.1f);
  effect_.m_apBlow[0]->GetScale(&scale);
  // After 0.1 s the width has grown by 0.7 a second and the height by 1.7 a second.
  EXPECT_NEAR(scale.x, 1.1f + 0.07f, 1e-5f);
  EXPECT_NEAR(scale.y, 1.1f + 0.17f, 1e-5f);
  effect_.Update(0.1f);
  effect_.m_apBlow[0]->GetScale(&scale);
  // The second frame brings the clock to 0.2 s. The 0.05 s past the limit is kept rather than
  // dropped, so the height is 1.1 + 0.085.
  EXPECT_NEAR(scale.y, 1.1f + 1.7f * 0.05f, 1e-5f) << "the height starts over after 0.15 s";
}

TEST_F(DashTrail, WithEverySparkRunningTheIntervalStartsOverWithoutASpark) {
  effect_.Start(1, 0, 2, 0, 0, 0);
  for (int i = 0; i < DASH_SPARKS; ++i) {
    // A life of 5 s keeps all three sparks running throughout, so none is free to be sent.
    effect_.m_apSpark[i]->Launch(0, 0, 0, 0, 0, 0, 5.0f, 0, 0);
    effect_.m_apSpark[i]->m_bVisible = 1;
    effect_.m_afSparkTimer[i] = 0.05f * static_cast<float>(i);
  }
  effect_.m_fSparkInterval = 0.2f;
  effect_.Update(0.01f);
  EXPECT_FLOAT_EQ(effect_.m_fSparkInterval, 0.0f);
  // The sparks' clocks have just moved on by the frame, so none was launched again although the
  // interval was due.
  for (int i = 0; i < DASH_SPARKS; ++i) EXPECT_NEAR(effect_.m_afSparkTimer[i], 0.05f * i + 0.01f, 1e-6f) << i;
  // With the second one over, the next interval sends it.
  effect_.m_apSpark[1]->m_bFinished = 1;
  effect_.m_fSparkInterval = 0.2f;
  effect_.Update(0.01f);
  // The finished spark is the one chosen, and its clock starts over. Its new life of 0.4 s equals
  // the time DashSparkOffset shows a spark; Start gave it 0.3 s.
  EXPECT_FLOAT_EQ(effect_.m_afSparkTimer[1], 0.0f);
  EXPECT_EQ(effect_.m_apSpark[1]->m_bFinished, 0);
  EXPECT_FLOAT_EQ(effect_.m_apSpark[1]->m_fLife, 0.4f);
}

TEST_F(DashTrail, ASparkIsHiddenAfterItsTimeEvenWhenItsRunGoesOn) {
  effect_.Start(1, 0, 2, 0, 0, 0);
  zyvMeshEffect* spark = effect_.m_apSpark[0];
  spark->Launch(0, 0, 0, 0, 0, 0, 5.0f, 0, 0);
  // The two frames step over the 0.4 s limit: 0.39 + 0.005 = 0.395 still shows, and 0.405 does
  // not. With a run of 5 s, it is the spark's clock that hides it, not its life.
  effect_.m_afSparkTimer[0] = 0.39f;
  effect_.Update(0.005f);
  EXPECT_EQ(spark->m_bVisible, 1);
  EXPECT_FLOAT_EQ(spark->m_vPositionOffset.y, 0.0f);
  effect_.Update(0.01f);
  EXPECT_EQ(spark->m_bVisible, 0);
  EXPECT_EQ(spark->m_bFinished, 0);
}

TEST_F(DashTrail, TheFirstBlowFollowsTheCharacterTheRestStayWhereLaunched) {
  effect_.Start(1, 0, 2, 0, 0, 0);
  effect_.m_nDirection = DASH_FORWARD;
  effect_.Update(0.05f);
  // Moved between two updates: the first blow takes the new place in the next one, while the
  // others keep the (1, 0, 2) given to Start.
  character_.SetPosition(4, 0, 6);
  effect_.Update(0.05f);
  EXPECT_FLOAT_EQ(effect_.m_apBlow[0]->m_vPosition.x, 4.0f);
  EXPECT_FLOAT_EQ(effect_.m_apBlow[0]->m_vPosition.z, 6.0f);
  EXPECT_FLOAT_EQ(effect_.m_apBlow[1]->m_vPosition.x, 1.0f);
  EXPECT_FLOAT_EQ(effect_.m_apSpark[0]->m_vPosition.z, 2.0f);
}

TEST_F(DashTrail, AnInactiveEffectChangesNothingAndDrawsNothing) {
  effect_.Start(1, 0, 2, 0, 0, 0);
  effect_.SetActive(0);
  for (zyvMeshEffect* part : Parts()) EXPECT_EQ(part->m_bVisible, 0);
  effect_.m_nDirection = DASH_FORWARD;
  // A whole second, longer than the life of any part, so a clock that still ran would show in the
  // checks below.
  effect_.Update(1.0f);
  EXPECT_EQ(effect_.m_fSparkInterval + effect_.m_fBlowTimer, 0.0f);
  for (zyvMeshEffect* part : Parts()) {
    EXPECT_EQ(part->m_fElapsed, 0.0f);
    EXPECT_EQ(part->m_bVisible, 0);
  }
  EXPECT_EQ(effect_.Render(0.0f), 0);
}

}  // namespace
