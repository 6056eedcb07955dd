// The sky layers: the archive a sky index chooses in each kind of game, the cloud's
// turn, the sky dome filling every view the match's camera has with the cloud layer
// drawn through its alpha test; and the volcano smoke.
#include <d3d9test.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "arena_scene.h"
#include "fx/zyvsky.h"
#include "shell/cameracontroller.h"
#include "shell/cameraresource.h"
#include "shell/roomvalues.h"

namespace {

// How far a read pixel may lie from its picture: filtering and the dome's flat cells.
constexpr int kSlack = 8;

TEST(SkyTable, TheArchiveByIndexGameAndTutorial) {
  const struct {
    int index, push, tutorial;
    const char* stem;
  } cases[] = {
      {0, 0, 0, "M_spc01"},
      {2, 0, 0, "M_spc01"},
      {3, 0, 0, "M_treasure"},
      {5, 0, 0, "M_treasure"},
      {6, 0, 0, "M_ghost01"},
      {8, 0, 0, "M_ghost01"},
      {9, 0, 0, "M_ice01"},
      {11, 0, 0, "M_ice01"},
      {12, 0, 0, "M_toy"},
      {13, 0, 0, "M_toy"},
      {14, 0, 0, "M_toy"},
      {-1, 0, 0, "M_spc01"},
      // Push games: lowered by one when not 0, then at most the third.
      {0, 1, 0, "M_spc01"},
      {1, 1, 0, "M_spc01"},
      {2, 1, 0, "M_ghost01"},
      {3, 1, 0, "M_treasure"},
      {9, 1, 1, "M_treasure"},
      {0, 0, 1, "tutorial"},
      {3, 0, 1, "tutorial"},
      {4, 0, 1, "tutorial"},
  };
  for (const auto& c : cases)
    EXPECT_STREQ(SkyArchiveStem(c.index, c.push, c.tutorial), c.stem) << c.index << " " << c.push << c.tutorial;
}

class SkyDraw : public ArenaSceneTest {
 protected:
  void SetUp() override {
    ArenaSceneTest::SetUp();
    camera_.Init();
    g_pCamera = &camera_;
  }
  void TearDown() override {
    g_pfnRoomGameKind = nullptr;
    g_pCamera = nullptr;
    camera_.CloseCamera();
    ArenaSceneTest::TearDown();
  }
  static __KZVECTOR Toward(const __KZVECTOR& eye, float yaw, float elevation) {
    const float c = std::cos(elevation * kDegrees);
    return {eye.x + c * std::sin(yaw * kDegrees), eye.y + std::sin(elevation * kDegrees),
            eye.z + c * std::cos(yaw * kDegrees)};
  }
  // Draws the sky seen from `eye` toward (yaw, elevation) over a black clear.
  void Draw(SkyLayers* sky, const __KZVECTOR& eye, float yaw, float elevation) {
    camera_.m_pCamera->SetView(eye, Toward(eye, yaw, elevation));
    camera_.Apply(0.0f);
    VYRTurnLighting(0);
    VYRSetBackgroundColor(kClear);
    VYRClearDevice(1, 1, 0);
    VYRBeginScene();
    sky->Render(0.0f);
    VYREndScene();
  }
  static D3DCOLOR Read(LONG x, LONG y) {
    RECT rect{x, y, x + 1, y + 1};
    D3DCOLOR pixel = 0;
    EXPECT_EQ(BxD3D9TestReadRenderTarget(VYRGetDeviceInterface(), &rect, &pixel), D3D_OK);
    return pixel;
  }
  // The middle of the view from the dome's middle toward (yaw, elevation).
  D3DCOLOR LookFromMiddle(SkyLayers* sky, float yaw, float elevation) {
    Draw(sky, __KZVECTOR{0.0f, 0.0f, 0.0f}, yaw, elevation);
    return Read(512, 384);
  }
  // The cloud layer's picture at 230 of 255 of its own alpha over the sky's.
  static uint32_t CloudOverSky(const std::string& stem, float yaw, float elevation) {
    const uint32_t sky = fxwriters::SkyPaintToward(stem, false, yaw, elevation);
    const uint32_t cloud = fxwriters::SkyPaintToward(stem, true, yaw, elevation);
    const int alpha = static_cast<int>(cloud >> 24) * 230 / 255;
    uint32_t out = 0;
    for (int shift : {0, 8, 16}) {
      const int value = (static_cast<int>((cloud >> shift) & 0xFF) * alpha +
                         static_cast<int>((sky >> shift) & 0xFF) * (255 - alpha)) /
                        255;
      out |= static_cast<uint32_t>(value) << shift;
    }
    return out;
  }
  static void ExpectNear(D3DCOLOR pixel, uint32_t expected, const std::string& what) {
    for (int shift : {0, 8, 16})
      EXPECT_NEAR(static_cast<int>((pixel >> shift) & 0xFF), static_cast<int>((expected >> shift) & 0xFF), kSlack)
          << what << std::hex << " read " << pixel << " expected " << expected;
  }
  // The yaw (whole degrees) of the thickest cloud at `elevation`.
  static float ThickestCloudYaw(const std::string& stem, float elevation) {
    float best = 0.0f;
    uint32_t thickest = 0;
    for (int yaw = 0; yaw < 360; ++yaw) {
      const uint32_t alpha = fxwriters::SkyPaintToward(stem, true, static_cast<float>(yaw), elevation) >> 24;
      if (alpha > thickest) thickest = alpha, best = static_cast<float>(yaw);
    }
    EXPECT_GE(thickest, 200u) << stem << " has a thick cloud at " << elevation << " degrees";
    return best;
  }

  static constexpr float kDegrees = 3.14159265f / 180.0f;
  static constexpr D3DCOLOR kClear = 0xFF000000u;
  CameraController camera_;
};

// Each chosen sky is told by its horizon and its clouds: a horizon (no cloud there), a
// thick cloud over the sky, the gap between clouds and the deep sky high above.
TEST_F(SkyDraw, TheIndexChoosesTheArchivesAndTheCloudShowsThroughItsAlphaTest) {
  const struct {
    int index, game_kind, tutorial;
    const char* stem;
  } cases[] = {{4, 0, 0, "M_treasure"}, {10, 1, 0, "M_ice01"}, {2, 2, 0, "M_ghost01"}, {1, 0, 1, "tutorial"}};
  for (const auto& c : cases) {
    static int kind;
    kind = c.game_kind;
    g_pfnRoomGameKind = [] { return INT{kind}; };
    SkyLayers sky;
    sky.m_bTutorial = c.tutorial;
    sky.Load(c.index);
    ASSERT_NE(sky.m_pSky->Model(), nullptr) << c.stem;
    ASSERT_NE(sky.m_pCloud->Model(), nullptr) << c.stem;
    EXPECT_EQ(sky.m_pSky->m_anState[0], 1);
    const float cloud_yaw = ThickestCloudYaw(c.stem, 12.0f);
    const struct {
      const char* what;
      float yaw, elevation;
    } looks[] = {{"horizon", 0.0f, 0.0f},
                 {"horizon behind", 180.0f, 0.0f},
                 {"cloud", cloud_yaw, 12.0f},
                 {"high sky", 90.0f, 60.0f},
                 {"below the horizon", 270.0f, -40.0f}};
    for (const auto& look : looks)
      ExpectNear(LookFromMiddle(&sky, look.yaw, look.elevation), CloudOverSky(c.stem, look.yaw, look.elevation),
                 std::string(c.stem) + " " + look.what);
    sky.Release();
    EXPECT_EQ(sky.m_pSky->m_anState[0], 0);
  }
}

// The pictures name their sky: no two horizons and no two cloud tints alike, the sky
// deepens upward and the cloud layer is see-through off its band.
TEST(SkyPaint, EverySkyIsItsOwnAndTheCloudBandIsClearAboveAndBelow) {
  const std::vector<std::string>& stems = fxwriters::SkyStems();
  auto apart = [](uint32_t a, uint32_t b) {
    int most = 0;
    for (int shift : {0, 8, 16})
      most = std::max(most, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return most;
  };
  for (size_t i = 0; i < stems.size(); ++i) {
    const uint32_t horizon = fxwriters::SkyPaintToward(stems[i], false, 0.0f, 0.0f);
    const uint32_t zenith = fxwriters::SkyPaintToward(stems[i], false, 0.0f, 89.0f);
    EXPECT_GT(apart(horizon, zenith), 40) << stems[i] << " is a gradient";
    for (float elevation : {0.0f, 2.0f, 31.0f, 80.0f, -20.0f})
      for (float yaw : {0.0f, 123.0f, 250.0f})
        EXPECT_EQ(fxwriters::SkyPaintToward(stems[i], true, yaw, elevation) >> 24, 0u)
            << stems[i] << " at " << yaw << ", " << elevation;
    for (size_t j = 0; j < i; ++j) {
      EXPECT_GT(apart(horizon, fxwriters::SkyPaintToward(stems[j], false, 0.0f, 0.0f)), 3 * kSlack)
          << stems[i] << " and " << stems[j];
      EXPECT_GT(apart(fxwriters::SkyPaintToward(stems[i], true, 0.0f, 1.0f),
                      fxwriters::SkyPaintToward(stems[j], true, 0.0f, 1.0f)),
                3 * kSlack)
          << stems[i] << " and " << stems[j] << " clouds";
    }
  }
}

// From where a match's camera may stand (over the arena's corners, looking any way), the
// sky fills the whole view, and nothing stands at the arena's middle.
TEST_F(SkyDraw, TheSkyFillsTheViewFromEveryCameraAndLeavesTheMiddleEmpty) {
  SkyLayers sky;
  sky.Load(0);
  const struct {
    __KZVECTOR eye;
    float yaw, elevation;
  } views[] = {{{0.0f, 12.0f, -80.0f}, 0.0f, -20.0f},
               {{93.0f, 20.0f, 93.0f}, 225.0f, -30.0f},
               {{-93.0f, 4.0f, 93.0f}, 300.0f, 10.0f},
               {{-93.0f, 30.0f, -93.0f}, 45.0f, 45.0f}};
  for (const auto& view : views) {
    Draw(&sky, view.eye, view.yaw, view.elevation);
    for (LONG y = 0; y < 768; y += 96)
      for (LONG x = 0; x < 1024; x += 128)
        EXPECT_NE(Read(x, y) & 0xFFFFFFu, kClear & 0xFFFFFFu)
            << view.eye.x << "," << view.eye.z << " at " << x << "," << y;
  }
  // Toward the middle from nearby: the sky's horizon behind it, as from the middle.
  Draw(&sky, __KZVECTOR{0.0f, 0.0f, -5.0f}, 0.0f, 0.0f);
  ExpectNear(Read(512, 384), CloudOverSky("M_spc01", 0.0f, 0.0f), "behind the middle");
  sky.Release();
}

TEST_F(SkyDraw, TheFirstMapsLoadAndTheCloudTurns) {
  SkyLayers sky;
  sky.LoadMap1();
  ExpectNear(LookFromMiddle(&sky, 30.0f, 5.0f), CloudOverSky("map1", 30.0f, 5.0f), "map1");
  sky.Update(10.0f);
  EXPECT_NEAR(sky.m_pCloud->m_vRotation.y, 0.3f, 1e-6f);
  EXPECT_FLOAT_EQ(sky.m_pSky->m_vRotation.y, 0.0f);
  // Turned 0.3 radians, the thickest cloud stands that much further round.
  const float yaw = ThickestCloudYaw("map1", 12.0f);
  const float turned = yaw + 0.3f / kDegrees;
  ExpectNear(LookFromMiddle(&sky, turned, 12.0f), CloudOverSky("map1", yaw, 12.0f), "turned cloud");
  sky.Release();
}

TEST_F(SkyDraw, TheVolcanoSmokeRisesAndRestartsEveryInterval) {
  VolcanoSmokeFx smoke;
  ASSERT_EQ(smoke.m_vChildren.size(), 1u) << "made with the emitter";
  AnimatedSprite* puff = smoke.m_vChildren[0];
  EXPECT_NE(puff->Model(), nullptr);
  EXPECT_EQ(puff->m_nAlpha, 180u);
  smoke.m_vPosition = Vec3(2.0f, 1.0f, 0.0f);
  for (int i = 0; i < 3; ++i) smoke.Update(0.25f);
  // The direction (0, 2, 0) times six units over its life: six up in half of it.
  EXPECT_NEAR(puff->m_vPosition.y, 7.0f, 1e-4f);
  EXPECT_FLOAT_EQ(puff->m_vPosition.x, 2.0f);
  for (int i = 0; i < 3; ++i) smoke.Update(0.25f);
  EXPECT_EQ(puff->m_bFinished, 1);
  smoke.Update(0.25f);
  EXPECT_EQ(puff->m_bFinished, 0) << "fired again after 1.5 s";
  EXPECT_NEAR(puff->m_vPosition.y, 3.0f, 1e-4f);
  smoke.Release();
}

}  // namespace
