// The item effects on the data kit's archives: the use icon's path and pictures, the
// glow facing the camera, the pick-up flash's growth, the animated-texture holder load
// and the pick-up sound.
#include <gtest/gtest.h>

#include <cmath>

#include "angles.h"
#include "fx/zyvitemeffect.h"
#include "kzzga.h"
#include "shell/cameracontroller.h"
#include "shell/cameraresource.h"
#include "shell/soundmanager.h"
#include "testsupport/engine_scene.h"

namespace {

// Checks the item effects against real archives: the icon shown when an item is used, the glow
// that follows an actor, and the flash and sound of a pick-up. A pure path function gives the
// icon's height and scale for a time, and the icon tests then see the same numbers arrive on the
// sprite above its parent. The fixture keeps one archive open for the whole test and loads a
// parent actor from it, which serves as the thing that the effects follow. Effects are stepped
// with hand-picked times, so the expected positions can be worked out exactly.
TEST(ItemIconPath, RisesSwellsAndRisesAgainByTheParentsScale) {
  const struct {
    float t, parent_scale;
    int on_path;
    float height, scale;
  } cases[] = {
      {0.0f, 1, 1, 1.3f, 0.0f},    {0.2f, 1, 1, 1.5f, 0.0f},    {0.2f, 3, 1, 4.1f, 0.0f},
      {0.2001f, 3, 1, 1.5f, 0.5f}, {0.275f, 3, 1, 1.5f, 0.75f}, {0.35f, 1, 1, 1.5f, 1.0f},
      {0.4f, 1, 1, 1.5f, 1.0f},    {0.525f, 1, 1, 1.5f, 0.75f}, {0.6f, 3, 1, 1.5f, 0.5f},
      {0.6001f, 3, 1, 4.5f, 0.5f}, {0.6001f, 1, 1, 1.5f, 0.5f}, {0.9f, 1, 1, 1.8f, 0.5f},
      {0.9001f, 1, 0, 0.0f, 0.0f},
  };
  // Up to 0.2 s the height is 1.3 times the parent's scale plus the time: at scale 3, 3.9 + 0.2 =
  // 4.1. Then it stays at 1.5 for any parent while the icon swells from 0.5 to 1 and shrinks back;
  // 0.275 is halfway up, so 0.75. After 0.6 s it is 1.5 times the scale plus the time since then,
  // until 0.9 s ends the path.
  for (const auto& c : cases) {
    IconPathStep step{};
    ASSERT_EQ(ItemIconPath(c.t, c.parent_scale, 0.9f, &step), c.on_path) << c.t;
    // Past the end there is no step to compare, only the return value of 0.
    if (!c.on_path) continue;
    EXPECT_NEAR(step.height, c.height, 1e-3f) << c.t << " at scale " << c.parent_scale;
    EXPECT_NEAR(step.scale, c.scale, 1e-3f) << c.t << " at scale " << c.parent_scale;
  }
}

// Reads the kit's archives from the game folder the tests run in.
class ItemEffects : public EngineSceneTest {
 protected:
  void SetUp() override {
    EngineSceneTest::SetUp();
    // It stays open until TearDown because several tests load further meshes and textures from it.
    ASSERT_EQ(KZOpenZGA(&archive_, ".\\Effects\\ItemUseFx.zga"), 1);
    ASSERT_EQ(parent_.LoadMesh(archive_, ".\\Effects\\item_icon.vmh", ".\\Effects\\"), 1);
    parent_.SetPosition(2, 1, -3);
  }
  void TearDown() override {
    KZCloseZGA(archive_);
    parent_.Release();
    // parent_ is a member, so its destructor runs only after TearDown has closed the engine. The
    // mesh is therefore released here and the pointer cleared.
    if (parent_.m_pMesh != nullptr) parent_.m_pMesh->Release();
    parent_.m_pMesh = nullptr;  // closed before the engine
    EngineSceneTest::TearDown();
  }
  // Gives the texture in the model's first slot, which is where a shown picture ends up; comparing
  // it with a picture's handle tells which one is on the sprite.
  void* Bound(const zyvActor* actor) const { return actor->Model()->resources[0].textures[0]; }

  __KZZGA* archive_ = nullptr;
  zyvActor parent_;
};

TEST_F(ItemEffects, TheUseIconFollowsItsPathAboveAParentOfScaleThree) {
  zyvItemUseFx icon;
  icon.m_pParent = &parent_;
  icon.SetFiles(nullptr, nullptr);
  ASSERT_EQ(icon.m_vChildren.size(), 1u);
  AnimatedSprite* sprite = icon.m_vChildren.front();
  EXPECT_EQ(sprite->m_bFinished, 1) << "made, not running";
  ASSERT_EQ(icon.m_vPictures.size(), 8u);
  for (TextureResource* picture : icon.m_vPictures) EXPECT_NE(picture->GetHandle(), nullptr);
  // Only y is scaled, which shows that the path takes the parent's height scale and not its width.
  parent_.SetScale(1, 3, 1);
  icon.Show(3, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(Bound(sprite), icon.m_vPictures[3]->GetHandle());
  EXPECT_EQ(icon.m_bActive, 1);
  icon.Update(0.2f);
  EXPECT_NEAR(sprite->m_vPosition.y - 1.0f, 4.1f, 1e-4f);
  EXPECT_FLOAT_EQ(sprite->m_vPosition.x, 2.0f);
  icon.Update(0.01f);
  EXPECT_NEAR(sprite->m_vPosition.y - 1.0f, 1.5f, 1e-4f);
  // The clock is now 0.2 + 0.01 + 0.4 = 0.61 s, so the last rise has run for 0.01 s on top of 1.5
  // * 3 = 4.5.
  icon.Update(0.4f);
  EXPECT_NEAR(sprite->m_vPosition.y - 1.0f, 4.5f + 0.01f, 1e-4f);
  Vec3 scale;
  EXPECT_FLOAT_EQ(sprite->GetScale(&scale)->x, 0.5f);
  // A second show starts over from the bottom.
  icon.Show(0, 0, 0, 0, 0, 0, 0);
  EXPECT_FLOAT_EQ(icon.m_fClock, 0.0f);
  EXPECT_EQ(sprite->m_bFinished, 0);
  icon.Update(0.1f);
  // The parent still has scale 3, so the restarted path gives 3.9 plus 0.1 s of rise.
  EXPECT_NEAR(sprite->m_vPosition.y - 1.0f, 0.1f + 3.9f, 1e-4f);
  EXPECT_EQ(Bound(sprite), icon.m_vPictures[0]->GetHandle());
  icon.Release();
}

TEST_F(ItemEffects, AnIndexPastThePicturesShowsNothing) {
  zyvItemUseFx icon;
  icon.SetFiles(nullptr, nullptr);
  AnimatedSprite* sprite = icon.m_vChildren.front();
  void* before = Bound(sprite);
  // With eight pictures 8 is the first index out of range. The second value would be negative if
  // it were read as a signed int and could then slip past a check of the upper end alone.
  for (unsigned int index : {8u, 4000000000u}) {
    icon.Show(index, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(Bound(sprite), before) << index;
    EXPECT_EQ(icon.m_bActive, 0) << index;
    EXPECT_EQ(sprite->m_bFinished, 1) << index;
  }
  icon.Release();
}

TEST_F(ItemEffects, TheFireStartsTheIconBehindTheTurnAtTheEmittersHeight) {
  zyvItemUseFx icon;
  icon.SetFiles(nullptr, nullptr);
  // At ry = pi / 2 the row described below is (-1, 0, 0), so an emitter at (1, 0, 1) puts the icon
  // at x = 0 and leaves z at 1.
  AnimatedSprite* sprite = icon.Fire(1, 0, 1, 0, kPi / 2, 0);
  ASSERT_NE(sprite, nullptr);
  // The third row of the turn by (0, ry + pi, 0) is (-sin ry, 0, -cos ry).
  EXPECT_NEAR(sprite->m_vPosition.x, 1 - 1.0f, 1e-4f);
  EXPECT_NEAR(sprite->m_vPosition.y, 1.7f, 1e-4f);
  EXPECT_NEAR(sprite->m_vPosition.z, 1.0f, 1e-4f);
  EXPECT_EQ(sprite->m_nFadeMode, 3);
  EXPECT_EQ(sprite->m_nAlphaRef, 1);
  icon.Release();
}

TEST_F(ItemEffects, TheGlowFacesTheCameraAndIsDrawnAfterItsLife) {
  zyvItemEffect glow;
  ASSERT_EQ(glow.LoadMesh(archive_, ".\\Effects\\item_icon.vmh", ".\\Effects\\"), 1);
  glow.m_pFollow = &parent_;
  glow.Show(nullptr, nullptr, nullptr);
  glow.Setup(0, 0.5f, 0, 1.0f);
  EXPECT_FLOAT_EQ(glow.m_vPosition.y, 1.0f);
  // The offset of 0.5 goes into the drawn node only; the actor's own position stays at the height
  // of 1 it follows.
  EXPECT_FLOAT_EQ(glow.m_pMesh->Node()->position.y, 1.5f) << "drawn at its offset";
  EXPECT_EQ(glow.m_nAlpha, 245u);
  glow.Update(0.1f);
  EXPECT_NEAR(glow.m_vRotation.y, kPi, 1e-5f) << "no camera";
  CameraController camera;
  camera.Init();
  camera.m_pCamera->SetView(__KZVECTOR{5, 2, 1}, __KZVECTOR{0, 0, 0});
  Vec3 view;
  camera.m_pCamera->GetAngles(&view);
  // With a yaw of 0 the expected turn would be pi, the same as without a camera, and the check
  // below would prove nothing.
  ASSERT_NE(view.y, 0.0f);
  glow.m_pCameraController = &camera;
  glow.Update(0.1f);
  EXPECT_NEAR(glow.m_vRotation.y, view.y + kPi, 1e-5f);
  EXPECT_NEAR(glow.m_fClock, 0.2f, 1e-6f);
  // The clock reaches 1.2 s, past the life of 1.0 s given to Setup.
  glow.Update(1.0f);
  EXPECT_EQ(glow.m_bFinished, 1);
  VYRBeginScene();
  EXPECT_EQ(glow.Render(0.0f), 1) << "a finished glow still draws while visible";
  glow.m_bVisible = 0;
  EXPECT_EQ(glow.Render(0.0f), 0);
  VYREndScene();
  glow.SetElapsed(0.7f);
  EXPECT_FLOAT_EQ(glow.m_fElapsed, 0.7f);
  camera.CloseCamera();
}

TEST_F(ItemEffects, ThePickupFlashGrowsThreeTimesOverHalfASecond) {
  zyvItemPickupFx flash;
  flash.SetFiles(nullptr, nullptr);
  ASSERT_EQ(flash.m_vChildren.size(), 1u);
  AnimatedSprite* sprite = flash.m_vChildren.front();
  EXPECT_EQ(sprite->m_bFinished, 1);
  EXPECT_FLOAT_EQ(flash.m_vPositionOffset.y, 0.8f);
  EXPECT_FLOAT_EQ(flash.m_vPositionOffset.z, 0.5f);
  ASSERT_NE(sprite->AnimTexture(), nullptr);
  flash.Fire(0, 0, 0, 0, 0, 0);
  // After 0.25 s the factor is 1 + 2 * 0.25 / 0.5 = 2, and after 0.49 s it is 2.96. The steps stop
  // just short of 0.5 s because the flash finishes there.
  for (float step : {0.25f, 0.24f}) {
    flash.Update(step);
    const float f = 1 + 2 * sprite->m_fElapsed / 0.5f;
    EXPECT_NEAR(sprite->m_pMesh->Node()->local._22, f, 1e-4f);
  }
  EXPECT_NEAR(sprite->m_pMesh->Node()->local._11, 3.0f, 0.1f);
  flash.Update(0.02f);
  EXPECT_EQ(sprite->m_bFinished, 1);
  EXPECT_EQ(flash.m_vChildren.size(), 1u) << "kept for the next pick-up";
  flash.Release();
}

TEST_F(ItemEffects, AnAnimatedTextureLoadsIntoAHolder) {
  TextureResource held, missing;
  // The return value tells the two cases apart: 1 when the texture was found in the archive, 0 for
  // a name it does not contain.
  EXPECT_EQ(LoadAnimTextureResource(&held, archive_, ".\\Effects\\Hide.vxt"), 1);
  EXPECT_NE(held.GetHandle(), nullptr);
  EXPECT_EQ(LoadAnimTextureResource(&missing, archive_, ".\\Effects\\none.vxt"), 0);
  held.Close();
}

TEST_F(ItemEffects, ThePickupSoundPlaysAtTheParentOnlyWhenLoaded) {
  // Set before Init, which is when the driver gets chosen. The dummy driver needs no sound card,
  // and the last argument of 0 keeps a driver that is already set in the environment.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  SoundManager sound;
  SoundManager* previous = g_pSoundManager;
  g_pSoundManager = &sound;
  sound.Init();
  zyvItemPickupFx flash;
  flash.PlaySoundAtParent();  // no parent: nothing
  flash.m_pParent = &parent_;
  flash.PlaySoundAtParent();
  EXPECT_EQ(sound.IsPlaying(ITEM_PICKUP_SOUND), 0) << "not loaded";
  sound.Load(ITEM_PICKUP_SOUND, 0, 0, 0);
  flash.PlaySoundAtParent();
  EXPECT_EQ(sound.IsPlaying(ITEM_PICKUP_SOUND), 1);
  // Stopped first, so that the next check can only pass if PlaySound starts the sound itself.
  sound.Stop(ITEM_PICKUP_SOUND);
  flash.PlaySound();
  EXPECT_EQ(sound.IsPlaying(ITEM_PICKUP_SOUND), 1);
  sound.Shutdown();
  // The manager is a local object, so the global pointer must be put back before it goes out of
  // scope.
  g_pSoundManager = previous;
}

}  // namespace
