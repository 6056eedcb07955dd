// The sky layers: the archive a sky index chooses in each kind of game, the cloud's
// turn, the sky and the cloud drawn through its alpha test; and the volcano smoke.
#include <d3d9test.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "arena_scene.h"
#include "fx/zyvsky.h"
#include "shell/cameracontroller.h"
#include "shell/cameraresource.h"
#include "shell/matchlinks.h"

namespace {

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
    const __KZVECTOR eye{0.0f, 0.0f, -5.0f}, at{0.0f, 0.0f, 0.0f};
    camera_.m_pCamera->SetView(eye, at);
    g_pCamera = &camera_;
  }
  void TearDown() override {
    g_pfnRoomGameKind = nullptr;
    g_pCamera = nullptr;
    camera_.CloseCamera();
    ArenaSceneTest::TearDown();
  }
  D3DCOLOR DrawAndReadCentre(SkyLayers* sky) {
    camera_.Apply(0.0f);
    VYRTurnLighting(0);
    VYRSetBackgroundColor(0xFF000000u);
    VYRClearDevice(1, 1, 0);
    VYRBeginScene();
    sky->Render(0.0f);
    VYREndScene();
    RECT rect{512, 384, 513, 385};
    D3DCOLOR pixel = 0;
    EXPECT_EQ(BxD3D9TestReadRenderTarget(VYRGetDeviceInterface(), &rect, &pixel), D3D_OK);
    return pixel;
  }
  // The cloud at 230 of 255 over the sky.
  static void ExpectCloudOverSky(D3DCOLOR pixel, const std::string& stem) {
    const uint32_t sky = fxwriters::SkyColour(stem, false), cloud = fxwriters::SkyColour(stem, true);
    for (int shift : {0, 8, 16}) {
      const int expected =
          (static_cast<int>((cloud >> shift) & 0xFF) * 230 + static_cast<int>((sky >> shift) & 0xFF) * 25) / 255;
      EXPECT_NEAR(static_cast<int>((pixel >> shift) & 0xFF), expected, 3) << stem << std::hex << " " << pixel;
    }
  }

  CameraController camera_;
};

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
    ExpectCloudOverSky(DrawAndReadCentre(&sky), c.stem);
    sky.Release();
    EXPECT_EQ(sky.m_pSky->m_anState[0], 0);
  }
}

TEST_F(SkyDraw, TheFirstMapsLoadAndTheCloudTurns) {
  SkyLayers sky;
  sky.LoadMap1();
  ExpectCloudOverSky(DrawAndReadCentre(&sky), "map1");
  sky.Update(10.0f);
  EXPECT_NEAR(sky.m_pCloud->m_vRotation.y, 0.3f, 1e-6f);
  EXPECT_FLOAT_EQ(sky.m_pSky->m_vRotation.y, 0.0f);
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
