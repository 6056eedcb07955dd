// The radar: its sound once per switch on, the fade, the dots kept while a position
// is unknown, and at most eight dots.
#include <dsoundtest.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <memory>

#include "hud/zyvradar.h"
#include "shell/soundmanager.h"
#include "testsupport/engine_scene.h"
#include "vyrprimitive.h"

namespace {

class RadarTest : public EngineSceneTest {
 protected:
  void SetUp() override {
    EngineSceneTest::SetUp();
    if (HasFatalFailure()) return;
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Mixed only by hand: a sound played stays playing until the test stops it.
    BxDirectSoundTestSetManualMix(true);
    sound_ = std::make_unique<SoundManager>();
    sound_->Init();
    ASSERT_TRUE(sound_->m_bInitialized);
    previous_ = g_pSoundManager;
    g_pSoundManager = sound_.get();
    radar.Init();
  }
  void TearDown() override {
    radar.Release();
    if (sound_ != nullptr) {
      sound_->Shutdown();
      g_pSoundManager = previous_;
      BxDirectSoundTestSetManualMix(false);
    }
    EngineSceneTest::TearDown();
  }
  int Played() { return sound_->IsPlaying(RADAR_SOUND); }

  std::unique_ptr<SoundManager> sound_;
  SoundManager* previous_ = nullptr;
  zyvRadar radar;
};

TEST_F(RadarTest, SwitchingOnPlaysTheSoundOnceAndRestartsTheFade) {
  EXPECT_EQ(radar.m_rcDisc.left, 758);
  EXPECT_EQ(radar.m_rcDisc.right, 1014);
  radar.Update(2.0f);
  radar.SetActive(1);
  EXPECT_EQ(Played(), 1);
  EXPECT_EQ(radar.DrawAlpha(), 0);
  sound_->Stop(-1);
  radar.Update(0.5f);
  EXPECT_EQ(radar.DrawAlpha(), 127);
  // Already on: no sound, the fade goes on.
  radar.SetActive(1);
  EXPECT_EQ(Played(), 0);
  radar.Update(0.5f);
  EXPECT_EQ(radar.DrawAlpha(), 255);
  radar.Update(3.0f);
  EXPECT_EQ(radar.DrawAlpha(), 255);
  radar.SetActive(0);
  EXPECT_EQ(radar.m_bActive, 0);
  radar.SetActive(1);
  EXPECT_EQ(Played(), 1);
  EXPECT_EQ(radar.DrawAlpha(), 0);
}

TEST_F(RadarTest, ADotWithoutAPositionKeepsItsLastPlace) {
  radar.SetPointCount(2);
  radar.m_fCenterX = 5;
  radar.m_fCenterZ = 5;
  radar.m_vPoints[0] = {5, -5};
  radar.Update(0.1f);
  EXPECT_EQ(radar.m_bPointVisible[0], 1);
  EXPECT_EQ(radar.m_bPointVisible[1], 0);  // (0, 0) from the start: hidden
  radar.m_vPoints[0] = {0, 0};
  radar.m_fCenterX = 500;  // far away now, but the position is unknown
  radar.Update(0.1f);
  EXPECT_EQ(radar.m_bPointVisible[0], 1);
  radar.m_vPoints[0] = {1, 1};
  radar.Update(0.1f);
  EXPECT_EQ(radar.m_bPointVisible[0], 0);
}

// The left edge the dot's rectangle was last written with: its first corner's x, which
// lies half a pixel left of the rectangle (texel centres on pixel centres).
float DotLeft(const zyvRadar& radar, int index) {
  VYRIPRIMITIVE* primitive = radar.m_pPoints[index]->Primitive();
  float x = 0.0f;
  const auto* data = static_cast<const BYTE*>(VYRPrimitiveLockVertex(primitive, 0, 0));
  memcpy(&x, data, sizeof x);
  VYRPrimitiveUnlockVertex(primitive);
  return x + 0.5f;
}

TEST_F(RadarTest, EachDotIsDrawnWhereItsPlayerIsNowAfterStandingStillOrTurningBlue) {
  radar.SetPointCount(1);
  radar.m_vPoints[0] = {10, 0};  // 10 units toward +x: 26 px left of the centre
  for (int frame = 0; frame < 3; ++frame) radar.Update(0.1f);
  __KZRECT expected{};
  RadarDotRect(0, 0, 0, 10, 0, radar.m_fRange, radar.m_rcDisc, &expected);
  EXPECT_FLOAT_EQ(DotLeft(radar, 0), static_cast<float>(expected.left));
  const struct {
    float x, z;
    bool blue;
  } moves[] = {{-10, 0, false}, {-10, 0, true}, {10, 0, false}, {0, 20, false}};
  for (const auto& move : moves) {
    radar.m_vPoints[0] = {move.x, move.z};
    if (move.blue) radar.SetPointBlue(0, 0);
    radar.Update(0.1f);
    RadarDotRect(0, 0, 0, move.x, move.z, radar.m_fRange, radar.m_rcDisc, &expected);
    EXPECT_FLOAT_EQ(DotLeft(radar, 0), static_cast<float>(expected.left)) << move.x << " " << move.z;
  }
}

TEST_F(RadarTest, AtMostEightDotsAndTeamMatesTurnBlue) {
  const size_t cases[][2] = {{0, 0}, {3, 3}, {7, 7}, {8, 8}, {9, 8}, {static_cast<size_t>(-1), 8}};
  for (const auto& c : cases) {
    radar.SetPointCount(c[0]);
    EXPECT_EQ(radar.m_nPointCount, c[1]) << c[0];
  }
  void* red = radar.m_pPoints[2]->GetTexture();
  ASSERT_NE(red, nullptr);
  radar.SetPointBlue(2, 1);
  EXPECT_EQ(radar.m_pPoints[2]->GetTexture(), red);
  radar.SetPointBlue(2, 0);
  EXPECT_NE(radar.m_pPoints[2]->GetTexture(), red);
  EXPECT_EQ(radar.m_pPoints[3]->GetTexture(), red);
  radar.SetPointBlue(8, 0);
  radar.SetPointBlue(-1, 0);
}

}  // namespace
