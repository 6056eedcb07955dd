// The blob shadow's fade and size, the run smoke's pool of ten puffs and the side
// flag its effects share, and the rocket smoke's one puff.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "arena_scene.h"
#include "fx/zyveggshadow.h"

namespace {

// Checks the ground shadow, the run smoke and the rocket smoke by driving each effect's clock by
// hand and reading its sprites' state back. The two table tests call the pure functions for fade
// and size, and the shadow test then sees the same fade reach a real sprite through Update. The
// run smoke tests turn on three things that Spawn consults: the enabled flag, the time since the
// last puff, and the order of the pool. A static side flag outlives a single effect, so the
// fixture clears it before the scene tests, and the smoke effects are released before the scene is
// torn down.
TEST(ShadowTable, AlphaFadesWithHeight) {
  const struct {
    float height;
    int alpha;
  } cases[] = {{0.0f, 255}, {2.0f, 155}, {5.0f, 5}, {5.1f, 0}, {6.0f, 0}};
  // The rows fit 255 - 50 * height up to 5: a height of 2 gives 155 and 5 gives 5. From there the
  // value drops to 0, so 5.1 must not come out negative.
  for (const auto& c : cases) EXPECT_EQ(ShadowAlpha(c.height), c.alpha) << c.height;
}

TEST(ShadowTable, SizeByTheAnimationPlayed) {
  const struct {
    int motion;
    float height, timer;
    bool set;
    float addend;
  } cases[] = {
      {6, 2.0f, 0.0f, true, 0.6f},   {8, 1.0f, 0.2f, true, 0.3f},    {2, 9.0f, 0.1f, true, 0.066f},
      {5, 0.0f, 0.2f, true, 0.018f}, {3, 0.0f, 0.15f, true, 0.051f}, {4, 0.0f, 0.3f, false, 0.0f},
      {0, 3.0f, 0.1f, true, 0.0f},   {9, 3.0f, 0.1f, true, 0.0f},    {-1, 3.0f, 0.1f, true, 0.0f},
  };
  for (const auto& c : cases) {
    // The seed of -1 is a value no row expects, so a call that returns true without writing the
    // addend fails, even in the rows that expect 0. When the call returns false the addend is left
    // unchecked.
    float addend = -1.0f;
    EXPECT_EQ(ShadowSize(c.motion, c.height, c.timer, &addend), c.set) << c.motion << " " << c.timer;
    if (c.set) {
      EXPECT_NEAR(addend, c.addend, 1e-5f) << c.motion << " " << c.timer;
    }
  }
}

class GroundEffects : public ArenaSceneTest {
 protected:
  void SetUp() override {
    ArenaSceneTest::SetUp();
    // The flag is static, so a test that sent an odd number of puffs would otherwise flip the side
    // of the first puff in the next test.
    RunSmokeFx::s_bSideFlag = 0;
  }
};

TEST_F(GroundEffects, TheShadowLiesAheadOfItsParentOnTheGroundAndFades) {
  zyvActor parent;
  parent.SetPosition(1.0f, 2.0f, 3.0f);
  parent.SetRotation(0.0f, 0.5f, 0.0f);
  zyvEggShadow shadow;
  shadow.SetName("zyvEggShadow");
  shadow.SetFiles(nullptr, nullptr);
  ASSERT_EQ(shadow.m_vChildren.size(), 1u);
  AnimatedSprite* blob = shadow.m_vChildren[0];
  EXPECT_STREQ(blob->m_szName, "zyvEggShadow");
  EXPECT_NE(blob->Model(), nullptr);
  EXPECT_EQ(blob->m_bFinished, 0) << "runs from the start";
  shadow.m_pParent = &parent;
  shadow.Update(0.1f);
  EXPECT_EQ(shadow.m_bActive, 1);
  // The parent stands at height 2, so 255 - 100 = 155. The shadow itself stays on the ground, and
  // only its alpha shows how high the parent is.
  EXPECT_EQ(blob->m_nAlpha, 155u);
  __KZVECTOR forward;
  parent.GetForward(&forward);
  Vec3 drawn;
  blob->GetDrawnPosition(&drawn);
  EXPECT_NEAR(drawn.x, 1.0f + 0.1f * forward.x, 1e-5f);
  EXPECT_NEAR(drawn.y, 0.001f, 1e-6f) << "on the ground plane, a thousandth above";
  EXPECT_NEAR(drawn.z, 3.0f + 0.1f * forward.z, 1e-5f);
  EXPECT_FLOAT_EQ(blob->m_vRotation.y, 0.5f);
  EXPECT_FLOAT_EQ(blob->m_vScale.x, 1.0f) << "a parent without a model counts as scale 1";

  parent.SetPosition(1.0f, 5.1f, 3.0f);
  shadow.Update(0.1f);
  EXPECT_EQ(blob->m_nAlpha, 0u);
  // This is the third step of 0.1 s, which brings the pulse timer to 0.3, the moment at which it
  // starts again from 0.
  shadow.Update(0.1f);
  EXPECT_FLOAT_EQ(shadow.m_fTimer, 0.0f) << "the pulse restarts at 0.3 s";
  shadow.Release();
}

class RunSmoke : public GroundEffects {
 protected:
  void SetUp() override {
    GroundEffects::SetUp();
    smoke_.Create();
    smoke_.m_bEnabled = 1;
    // One second is well past the spawn interval of 0.18 s, so a test's first Spawn is not held
    // back by the timer.
    smoke_.m_fTimer = 1.0f;
  }
  void TearDown() override {
    smoke_.Release();
    GroundEffects::TearDown();
  }
  RunSmokeFx smoke_;
};

TEST_F(RunSmoke, CreateFillsThePoolWithFinishedPuffs) {
  RunSmokeFx fresh;
  EXPECT_TRUE(fresh.m_vPuffs.empty());
  EXPECT_FLOAT_EQ(fresh.m_fSpawnInterval, 0.0f);
  ASSERT_EQ(smoke_.m_vPuffs.size(), 10u);
  EXPECT_FLOAT_EQ(smoke_.m_fSpawnInterval, 0.18f);
  for (AnimatedSprite* puff : smoke_.m_vPuffs) {
    EXPECT_STREQ(puff->m_szName, "zyvRocketSmoke");
    EXPECT_NE(puff->Model(), nullptr);
    ASSERT_NE(puff->AnimTexture(), nullptr);
    EXPECT_FLOAT_EQ(puff->m_fLife, 1.5f);
    EXPECT_FLOAT_EQ(puff->m_fGrow, 1.8f);
    EXPECT_EQ(puff->m_nAlphaRef, 1);
    EXPECT_EQ(puff->m_nFadeMode, 3);
    EXPECT_EQ(puff->m_bFinished, 1);
  }
}

TEST_F(RunSmoke, APuffGoesBesideThePlaceFromTheSeededGenerator) {
  srand(11);
  // The same seed is used twice: first to predict the two random numbers, then for Spawn to draw
  // them. The order matters, sideways factor first (1.0 to 1.9) and size factor second (1.21 to
  // 1.8). An extra rand() call inside Spawn ahead of these would break the prediction.
  const float w = 1.0f + static_cast<float>(rand() % 10) / 10.0f;
  const float f = 1.8f - static_cast<float>(rand() % 60) / 100.0f;
  srand(11);
  AnimatedSprite* first = smoke_.m_vPuffs[0];
  smoke_.Spawn(10, 0, 5, 0, 0, 0, 2, 2, 2);
  EXPECT_EQ(smoke_.m_vPuffs.back(), first) << "the puff taken goes to the end";
  EXPECT_EQ(first->m_bFinished, 0);
  // Turned half a turn, the first side (+0.15) lies towards -x.
  EXPECT_NEAR(first->m_vPosition.x, 10.0f - 0.3f * w, 1e-4f);
  EXPECT_NEAR(first->m_vPosition.y, 0.6f, 1e-5f);
  EXPECT_NEAR(first->m_vPosition.z, 5.0f, 1e-4f);
  // The owner's scale of 2 is multiplied by the random size, so the puff's base scale lies between
  // 2.42 and 3.6.
  EXPECT_NEAR(first->m_vBaseScale.x, 2.0f * f, 1e-5f);
  EXPECT_EQ(RunSmokeFx::s_bSideFlag, 1);
  EXPECT_FLOAT_EQ(smoke_.m_fTimer, 0.0f);
}

TEST_F(RunSmoke, NothingLeavesWhenDisabledOrWithinTheInterval) {
  smoke_.m_bEnabled = 0;
  smoke_.Spawn(0, 0, 0, 0, 0, 0, 1, 1, 1);
  smoke_.m_bEnabled = 1;
  smoke_.m_fTimer = 0.1f;
  smoke_.Spawn(0, 0, 0, 0, 0, 0, 1, 1, 1);
  for (AnimatedSprite* puff : smoke_.m_vPuffs) EXPECT_EQ(puff->m_bFinished, 1);
  // A refused Spawn must not use up a side, or the puffs would stop alternating after a pause.
  EXPECT_EQ(RunSmokeFx::s_bSideFlag, 0);
}

TEST_F(RunSmoke, TenBusyPuffsSendNothingAndKeepTheTimer) {
  for (int i = 0; i < 10; ++i) {
    smoke_.Spawn(0, 0, 0, 0, 0, 0, 1, 1, 1);
    smoke_.Update(0.1f);
    // Setting the timer by hand lets the next Spawn through although only 0.1 s has passed, less
    // than the interval of 0.18 s.
    smoke_.m_fTimer = 1.0f;
  }
  for (AnimatedSprite* puff : smoke_.m_vPuffs) EXPECT_EQ(puff->m_bFinished, 0);
  // Ten spawns have each moved the front puff to the end, so the pool is back in its first order
  // with the oldest puff in front.
  const std::vector<AnimatedSprite*> order = smoke_.m_vPuffs;
  smoke_.Spawn(0, 0, 0, 0, 0, 0, 1, 1, 1);
  // The timer is not reset when no puff is free, so the next attempt does not have to wait for the
  // interval again.
  EXPECT_FLOAT_EQ(smoke_.m_fTimer, 1.0f);
  EXPECT_EQ(smoke_.m_vPuffs, order);
  EXPECT_EQ(RunSmokeFx::s_bSideFlag, 0) << "ten sent: the flag went round";
  // The oldest puff lands first and is the next one taken.
  smoke_.Update(0.6f);
  // The first puff aged 1.0 s in the loop and 0.6 s here, which takes it past its life of 1.5 s.
  ASSERT_EQ(order[0]->m_bFinished, 1);
  smoke_.Spawn(0, 0, 0, 0, 0, 0, 1, 1, 1);
  EXPECT_EQ(smoke_.m_vPuffs.back(), order[0]);
  EXPECT_EQ(order[0]->m_bFinished, 0);
}

TEST_F(RunSmoke, TwoEffectsShareTheSideFlag) {
  RunSmokeFx other;
  other.Create();
  other.m_bEnabled = 1;
  other.m_fTimer = 1.0f;
  smoke_.Spawn(0, 0, 0, 0, 0, 0, 1, 1, 1);
  other.Spawn(0, 0, 0, 0, 0, 0, 1, 1, 1);
  // The first effect takes side 0 and sets the flag to 1, the second takes side 1 and sets it back
  // to 0. With a flag per effect both puffs would lie towards -x.
  EXPECT_EQ(RunSmokeFx::s_bSideFlag, 0);
  EXPECT_LT(smoke_.m_vPuffs.back()->m_vPosition.x, 0.0f);
  EXPECT_GT(other.m_vPuffs.back()->m_vPosition.x, 0.0f) << "the other side";
  other.Release();
}

TEST_F(GroundEffects, TheRocketSmokeRestartsItsOnePuff) {
  // The punch effect's archive as far as the rocket smoke reads it.
  scratch_->Write("Effects/PunchEffect.zga",
                  fxwriters::PaintedArchive({{"p_effect01", 0xFFFFFFFFu}},
                                            {{"PunchFx", {0xFF404040u, 0xFF808080u, 0xFFC0C0C0u}, 14.0f}}));
  RocketSmokeFx smoke;
  // The archive has to be on disk by now, because the puff's texture with its 14 frames per second
  // comes out of it.
  smoke.SetFiles(nullptr, nullptr);
  ASSERT_EQ(smoke.m_vChildren.size(), 1u);
  AnimatedSprite* puff = smoke.m_vChildren[0];
  EXPECT_STREQ(puff->m_szName, "zyvRocketSmoke");
  ASSERT_NE(puff->AnimTexture(), nullptr);
  EXPECT_FLOAT_EQ(puff->AnimTexture()->frames_per_second, 14.0f);
  EXPECT_EQ(puff->m_bFinished, 1);
  EXPECT_EQ(smoke.Fire(1, 2, 3, 0, 0.5f, 0), puff);
  EXPECT_EQ(smoke.m_bActive, 1);
  EXPECT_EQ(puff->m_bFinished, 0);
  EXPECT_FLOAT_EQ(puff->m_vPosition.z, 3.0f);
  EXPECT_FLOAT_EQ(puff->m_vRotation.y, 0.5f);
  // Six steps make 0.6 s, clear of the 0.5 s life, so rounding in the sum cannot leave the puff
  // running.
  for (int i = 0; i < 6; ++i) smoke.Update(0.1f);
  EXPECT_EQ(puff->m_bFinished, 1) << "half a second";
  EXPECT_EQ(smoke.m_vChildren.size(), 1u) << "kept";
  smoke.Release();
}

}  // namespace
