// The start of a match: the UFO's approach and spin, the laser's blink and shrink, the
// parts' switches, and the burst sprite that marks its emitter finished.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "angles.h"
#include "arena_scene.h"
#include "fx/zyvstartscene.h"
#include "kzzga.h"
#include "shell/cameracontroller.h"
#include "vyrstate.h"

namespace {

// Where a part's model is drawn: its place plus its offset.
Vec3 Shown(zyvActor* part) {
  Vec3 place;
  part->m_pMesh->GetPosition(&place);
  return place;
}

void ExpectSceneVector(const __KZVECTOR& v, float x, float y, float z, float tolerance = 1e-4f) {
  EXPECT_NEAR(v.x, x, tolerance);
  EXPECT_NEAR(v.y, y, tolerance);
  EXPECT_NEAR(v.z, z, tolerance);
}

TEST(StartSceneCurves, TheApproachAndTheLaserHeight) {
  const Vec3 to_centre(-4.0f, 26.0f, -2.0f), sideways(0.0f, 0.0f, 1.0f);
  ExpectSceneVector(UfoApproachOffset(0.0f, to_centre, sideways), -2.0f, 13.0f, -1.0f);
  ExpectSceneVector(UfoApproachOffset(1.5f, to_centre, sideways), 0.0f, 0.0f, 0.0f, 0.02f);
  // Half way through the swing it is out to the side.
  EXPECT_LT(UfoApproachOffset(0.75f, to_centre, sideways).z, -5.0f);
  const struct {
    float clock, height;
  } cases[] = {{0.0f, 1.0f}, {3.9f, 1.0f}, {4.0f, 1.0f}, {4.5f, 0.5f}, {5.0f, 0.0f}, {6.0f, 0.0f}, {99.0f, 0.0f}};
  for (const auto& c : cases) EXPECT_NEAR(LaserHeightScale(c.clock), c.height, 1e-5f) << c.clock;
}

using StartScene = ArenaSceneTest;

TEST_F(StartScene, TheUfoComesFromTheCentreAndSpinsOverItsCharacter) {
  zyvStartScene scene;
  scene.Create();
  ASSERT_NE(scene.m_pUfo->Model(), nullptr);
  ASSERT_NE(scene.m_pLaser->Model(), nullptr);
  EXPECT_EQ(scene.GetState(START_SCENE_UFO), 0) << "hidden until started";
  EXPECT_EQ(scene.GetState(START_SCENE_LASER), 0);
  scene.Start(4, 9, 2, 0, 0, 0, START_SCENE_UFO);
  EXPECT_EQ(scene.GetState(START_SCENE_UFO), 1);
  ExpectSceneVector(scene.m_vHover, 4, 5, 2);
  ExpectSceneVector(scene.m_vToCentre, -4, 26, -2);
  const float across = std::sqrt(4.0f + 16.0f);
  ExpectSceneVector(scene.m_vSideways, -2 / across, 0, 4 / across);
  // Shown at the centre, then half way there in the first frame.
  ExpectSceneVector(scene.m_pUfo->m_vPositionOffset, -4, 26, -2);
  scene.Update(0.0f);
  ExpectSceneVector(scene.m_pUfo->m_vPositionOffset, -2, 13, -1);
  ExpectSceneVector(Shown(scene.m_pUfo), 2, 18, 1);
  scene.Update(1.5f);
  ExpectSceneVector(scene.m_pUfo->m_vPositionOffset, 0, 0, 0, 0.02f);
  scene.Update(0.25f);
  ExpectSceneVector(scene.m_pUfo->m_vPositionOffset, 0, 0, 0);
  ExpectSceneVector(Shown(scene.m_pUfo), 4, 5, 2);
  EXPECT_NEAR(scene.m_pUfo->m_vRotation.y, kPi / 2, 1e-4f) << "a turn a second";
  EXPECT_EQ(scene.m_pUfo->m_bFinished, 0) << "no life limit";
  scene.Release();
}

// The start pose starts the UFO again over its character: the approach it flies is the
// first one's, whatever offset the first left.
TEST_F(StartScene, AStartedAgainUfoFliesTheSameApproach) {
  zyvStartScene scene;
  scene.Create();
  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE(start);
    scene.Start(4, 9, 2, 0, 0, 0, START_SCENE_UFO);
    scene.Update(0.0f);
    ExpectSceneVector(Shown(scene.m_pUfo), 2, 18, 1);
    scene.Update(0.5f);
  }
  scene.Release();
}

TEST_F(StartScene, UnderTheCentreTheUfoDropsStraightDown) {
  zyvStartScene scene;
  scene.Create();
  scene.Start(0, 0, 0, 0, 0, 0, START_SCENE_UFO);
  ExpectSceneVector(scene.m_vSideways, 0, 0, 0);
  for (float t = 0.0f; t < 1.5f; t += 0.1f) {
    scene.Update(0.1f);
    const Vec3& offset = scene.m_pUfo->m_vPositionOffset;
    ASSERT_FALSE(std::isnan(offset.x) || std::isnan(offset.y) || std::isnan(offset.z));
    EXPECT_FLOAT_EQ(offset.x, 0.0f);
    EXPECT_FLOAT_EQ(offset.z, 0.0f);
  }
  scene.Release();
}

TEST_F(StartScene, TheLaserBlinksShrinksAndStopsAtZero) {
  zyvStartScene scene;
  scene.Create();
  scene.Start(4, 0, 2, 0, 0, 0, START_SCENE_UFO);
  scene.Update(1.0f);
  scene.Start(0, 0, 0, 0, 0, 0, START_SCENE_LASER);
  EXPECT_EQ(scene.GetState(START_SCENE_LASER), 1);
  ExpectSceneVector(scene.m_pLaser->m_vPosition, 4, 5, 2);
  EXPECT_FLOAT_EQ(scene.m_pLaser->m_vScale.y, 6.5f);
  EXPECT_FLOAT_EQ(scene.m_pLaser->m_fLife, 100.0f);
  EXPECT_FLOAT_EQ(scene.m_fClock, 1.0f) << "the laser keeps the clock";
  // The laser shows every other frame.
  int shown = 0;
  for (int frame = 0; frame < 10; ++frame) {
    scene.Update(0.01f);
    shown += scene.m_bBlink;
  }
  EXPECT_EQ(shown, 5);
  for (int frame = 0; frame < 32; ++frame) scene.Update(0.1f);  // 4.3 s
  EXPECT_NEAR(scene.m_pLaser->m_vScale.y, 0.7f, 1e-3f);
  for (int frame = 0; frame < 20; ++frame) scene.Update(0.1f);  // 6.3 s
  EXPECT_FLOAT_EQ(scene.m_pLaser->m_vScale.y, 0.0f);
  scene.Release();
  EXPECT_EQ(scene.m_pUfo, nullptr);
}

TEST_F(StartScene, TheSwitchesNoOneCalls) {
  zyvStartScene scene;
  scene.Create();
  scene.SetVisible(START_SCENE_RUNNING, 1);
  EXPECT_EQ(scene.GetState(START_SCENE_RUNNING), 1);
  EXPECT_EQ(scene.GetState(START_SCENE_UFO) + scene.GetState(START_SCENE_LASER), 2);
  scene.SetVisible(START_SCENE_LASER, 0);
  EXPECT_EQ(scene.GetState(START_SCENE_LASER), 0);
  EXPECT_EQ(scene.GetState(START_SCENE_UFO), 1);
  zyvActor target;
  scene.SetFollow(&target);
  EXPECT_EQ(scene.m_pUfo->m_pFollow, &target);
  EXPECT_EQ(scene.m_pLaser->m_pFollow, &target);
  scene.Release();
}

// The match's culling (counter-clockwise faces culled).
constexpr int kArenaCulling = 3;
// The player as the craft reaches its hover point: half way down his drop from it, the
// match camera's field of view narrowing.
constexpr float kDropHeight = 1.0f;
constexpr float kDropFov = 0.35f;

// The lit pixels of a frame drawn over black (LitIn): their bounds and brightness.
struct Lit {
  int left = 1024, top = 768, right = -1, bottom = -1;
  std::vector<int> luminance;
};

// One part of the scene over black, seen by the match camera following `character`.
void DrawPart(CameraController& camera, zyvActor& character, zyvMeshEffect* part) {
  camera.Follow(&character, 0.0f);
  VYRSetDefaultTransform();
  camera.Apply(0.0f);
  VYRTurnLighting(0);
  VYRTurnCulling(kArenaCulling);
  VYRSetBackgroundColor(0xFF000000u);
  VYRClearDevice(1, 1, 0);
  VYRBeginScene();
  part->Render(0.0f);
  VYREndScene();
}

Lit LitIn(const std::vector<D3DCOLOR>& frame) {
  Lit lit;
  for (int y = 0; y < 768; ++y)
    for (int x = 0; x < 1024; ++x) {
      const D3DCOLOR c = frame[static_cast<size_t>(y) * 1024 + static_cast<size_t>(x)];
      if ((c & 0x00FFFFFFu) == 0) continue;
      lit.left = std::min(lit.left, x), lit.right = std::max(lit.right, x);
      lit.top = std::min(lit.top, y), lit.bottom = std::max(lit.bottom, y);
      lit.luminance.push_back(
          static_cast<int>((299 * (c >> 16 & 0xFF) + 587 * (c >> 8 & 0xFF) + 114 * (c & 0xFF)) / 1000));
    }
  return lit;
}

// Seen by the player dropping from it, the craft hovers at the top of his view: it must
// read as a saucer, flat and shaded, and its beam must hang from it towards the ground.
TEST_F(StartScene, FromTheMatchCameraTheHoveringCraftIsAShadedSaucerWithItsBeamBelow) {
  // The character the camera follows: any model placed where the player drops.
  zyvMeshEffect character;
  __KZZGA* archive = nullptr;
  ASSERT_EQ(KZOpenZGA(&archive, ".\\Effects\\Shadow.zga"), 1);
  character.LoadMesh(archive, ".\\Effects\\shadow.vmh", ".\\Effects\\");
  KZCloseZGA(archive);
  character.SetPosition(0, kDropHeight, 0);
  CameraController camera;
  camera.Init();
  camera.SetFov(kDropFov, 1);
  zyvStartScene scene;
  scene.Create();
  scene.Start(0, kDropHeight, 0, 0, 0, 0, START_SCENE_UFO);
  scene.Start(0, kDropHeight, 0, 0, 0, 0, START_SCENE_LASER);
  scene.Update(2.0f);  // hovering, half a turn on

  DrawPart(camera, character, scene.m_pUfo);
  const Lit ufo = LitIn(WholeFrame());
  ASSERT_FALSE(ufo.luminance.empty()) << "no craft in view";
  EXPECT_GT(ufo.top, 0) << "cut by the view's edge";
  const int width = ufo.right - ufo.left + 1, height = ufo.bottom - ufo.top + 1;
  EXPECT_GT(width, 2 * height) << width << " x " << height;
  EXPECT_NEAR((ufo.left + ufo.right) / 2, 512, 4);
  // Shaded: its brightest tenth well above its darkest.
  std::vector<int> shades = ufo.luminance;
  std::sort(shades.begin(), shades.end());
  EXPECT_GT(shades[shades.size() * 9 / 10] - shades[shades.size() / 10], 60);

  DrawPart(camera, character, scene.m_pLaser);
  const Lit beam = LitIn(WholeFrame());
  ASSERT_FALSE(beam.luminance.empty()) << "no beam in view";
  EXPECT_GE(beam.top, (ufo.top + ufo.bottom) / 2) << "the beam rises into the craft";
  EXPECT_GT(beam.bottom - ufo.bottom, 3 * height) << "the beam stops short";
  EXPECT_NEAR((beam.left + beam.right) / 2, 512, 4);
  scene.Release();
  character.Release();
  camera.CloseCamera();
}

TEST_F(StartScene, TheBurstRunsOnceAndMarksItsEmitterFinished) {
  zyvStartEffect burst;
  EXPECT_FLOAT_EQ(burst.m_vScale.x, 0.1f);
  burst.SetFiles(nullptr, nullptr);
  ASSERT_EQ(burst.m_vChildren.size(), 1u);
  AnimatedSprite* sprite = burst.m_vChildren[0];
  EXPECT_NE(sprite->Model(), nullptr);
  ASSERT_NE(sprite->AnimTexture(), nullptr);
  EXPECT_FLOAT_EQ(sprite->AnimTexture()->frames_per_second, 13.0f);
  EXPECT_FLOAT_EQ(sprite->m_fGrow, 80.0f);
  EXPECT_FLOAT_EQ(sprite->m_vSpriteScale.x, 0.1f);
  EXPECT_EQ(sprite->m_bFinished, 0) << "runs from the start";
  burst.Render(0.0f);
  EXPECT_EQ(burst.m_bFinished, 0);
  sprite->Update(2.0f);
  burst.Render(0.0f);
  EXPECT_EQ(burst.m_bFinished, 1);
  burst.Release();
}

}  // namespace
