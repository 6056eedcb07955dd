// The freeze: the ice block of each body, the block held at the start of its motion,
// the break that ends by itself once its motion has played, the owner's scale reaching
// every part, and the two sounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fx/zyvfreezefx.h"
#include "shell/cameracontroller.h"
#include "status_scene.h"

namespace {

const char kNormalBlock[] = ".\\Effects\\q_e_icemesh.vmh";
const char kLargeBlock[] = ".\\Effects\\q_u_icemesh.vmh";

class FreezeEffect : public StatusSceneTest {
 protected:
  static std::string Block(const zyvFreezeFx& freeze) { return freeze.m_pIce->m_pMesh->m_strMeshFile; }
  static std::string BlockMotion(const zyvFreezeFx& freeze) { return freeze.m_pIce->m_pMesh->m_strAnimFile; }
  // One frame as the player character runs it.
  static void Frame(zyvFreezeFx* freeze, float seconds) {
    freeze->Update(seconds);
    VYRBeginScene();
    freeze->Render(seconds);
    VYREndScene();
  }
};

TEST_F(FreezeEffect, TheBlockFollowsTheBodyVariant) {
  zyvFreezeFx freeze;
  freeze.Create();
  EXPECT_TRUE(freeze.IsKindOf(&classzyvFreezeFx));
  EXPECT_TRUE(freeze.IsKindOf(&classzyvActor));
  ASSERT_NE(freeze.m_pIce->Model(), nullptr);
  EXPECT_EQ(Block(freeze), kNormalBlock);
  const float normal_height = freeze.m_pIce->GetModelHeight();
  // Each step: the Start's mode and variant, then the block loaded after it.
  const struct {
    int mode, variant;
    const char* block;
  } steps[] = {
      {0, 2, kLargeBlock},                        // the second transformed body: the large block
      {1, 0, kNormalBlock},                       // the thaw reloads the normal block, though it is not shown
      {0, 2, kLargeBlock},  {0, 1, kLargeBlock},  // the first transformed body keeps the last
      {0, 0, kNormalBlock}, {0, 1, kNormalBlock},
  };
  for (const auto& step : steps) {
    freeze.Start(0, 0, 0, 0, 0, 0, step.mode, step.variant);
    EXPECT_EQ(freeze.m_nVariant, step.variant);
    EXPECT_EQ(Block(freeze), step.block) << step.mode << "/" << step.variant;
    EXPECT_EQ(BlockMotion(freeze),
              Block(freeze) == kLargeBlock ? ".\\Effects\\q_u_ice_motions.van" : ".\\Effects\\q_e_ice_motions.van");
    if (Block(freeze) == kLargeBlock) {
      EXPECT_GT(freeze.m_pIce->GetModelHeight(), normal_height);
    }
  }
  freeze.Release();
  EXPECT_EQ(freeze.m_pIce, nullptr);
}

TEST_F(FreezeEffect, TheBlockHoldsAtTheStartOfItsMotion) {
  zyvFreezeFx freeze;
  freeze.Create();
  freeze.Start(1, 2, 3, 0, 1.5f, 0, FREEZE_HOLD, 0);
  EXPECT_EQ(freeze.m_bActive, 1);
  EXPECT_FLOAT_EQ(freeze.m_pIce->m_vRotation.y, 1.5f);
  const __VYRVANANIMATION* motion = freeze.m_pIce->m_pMesh->m_pAnimation;
  ASSERT_NE(motion, nullptr);
  for (int frame = 0; frame < 30; ++frame) {
    freeze.Update(0.1f);
    EXPECT_FLOAT_EQ(motion->current->time, 0.0f) << frame;
    VYRBeginScene();
    freeze.Render(0.1f);
    VYREndScene();
  }
  EXPECT_EQ(freeze.m_bActive, 1) << "frozen until the owner thaws it";
  freeze.Release();
}

TEST_F(FreezeEffect, TheBreakEndsOnceItsMotionHasPlayed) {
  zyvFreezeFx freeze;
  freeze.Create();
  CameraController camera;
  freeze.SetCamera(&camera);
  EXPECT_EQ(freeze.m_pFrostRing->m_pCameraController, &camera);
  ASSERT_EQ(freeze.m_pFrostRing->m_vChildren.size(), 1u);
  AnimatedSprite* ring = freeze.m_pFrostRing->m_vChildren[0];
  EXPECT_STREQ(ring->m_szName, "zyvFreezeSprite");
  EXPECT_FLOAT_EQ(ring->m_fGrow, 6.0f);
  EXPECT_EQ(ring->m_nFadeMode, 7);
  EXPECT_FLOAT_EQ(freeze.m_pFrostRing->m_vPositionOffset.y, 0.5f);
  freeze.Start(1, 0, 1, 0, 0, 0, FREEZE_HOLD, 0);
  freeze.Start(1, 0, 1, 0, 0, 0, FREEZE_BREAK, 0);
  EXPECT_EQ(freeze.m_pFrostRing->m_bActive, 1);
  EXPECT_EQ(ring->m_bFinished, 0);
  // The breaking motion lasts 0.4 s and runs as it is drawn.
  int frames = 0;
  while (freeze.m_bActive && frames < 100) {
    Frame(&freeze, 0.05f);
    ++frames;
  }
  EXPECT_GE(frames, 8);
  EXPECT_LE(frames, 10);
  EXPECT_EQ(freeze.m_pFrostRing->m_bActive, 0);
  EXPECT_FLOAT_EQ(freeze.m_pFrostRing->m_fIntervalTimer, 0.0f);
  freeze.Release();
}

TEST_F(FreezeEffect, TheOwnersPlaceAndScaleReachEveryPart) {
  zyvFreezeFx freeze;
  freeze.SetBaseScale(2, 2, 2);  // before Create: only the effect's own
  EXPECT_FLOAT_EQ(freeze.m_vBaseScale.x, 2.0f);
  freeze.Create();
  freeze.Start(0, 0, 0, 0, 0, 0, FREEZE_HOLD, 0);
  freeze.SetBaseScale(1.5f, 1.7f, 1.5f);
  for (zyvActor* part : std::vector<zyvActor*>{freeze.m_pIce, freeze.m_pBrokenIce, freeze.m_pFrostRing}) {
    EXPECT_FLOAT_EQ(part->m_vBaseScale.y, 1.7f);
    EXPECT_FLOAT_EQ(part->m_vScale.x, 1.5f);
  }
  Vec3 drawn;
  freeze.m_pIce->m_pMesh->GetScale(&drawn);
  EXPECT_FLOAT_EQ(drawn.y, 1.7f) << "the block grows with its character";
  freeze.SetPosition(4, 1, -2);
  EXPECT_FLOAT_EQ(freeze.m_vPosition.x, 4.0f);
  EXPECT_FLOAT_EQ(freeze.m_pIce->m_vPosition.x, 4.0f);
  EXPECT_FLOAT_EQ(freeze.m_pBrokenIce->m_vPosition.z, -2.0f);
  freeze.Release();
}

TEST_F(FreezeEffect, EachModeAsksForItsSound) {
  UseSounds({FREEZE_SOUND_HOLD, FREEZE_SOUND_BREAK});
  zyvFreezeFx freeze;
  freeze.Create();
  freeze.Start(0, 0, 0, 0, 0, 0, FREEZE_HOLD, 0);
  EXPECT_EQ(Playing(FREEZE_SOUND_HOLD), 1);
  EXPECT_EQ(Playing(FREEZE_SOUND_BREAK), 0);
  ForgetSounds();
  freeze.Start(0, 0, 0, 0, 0, 0, FREEZE_BREAK, 0);
  EXPECT_EQ(Playing(FREEZE_SOUND_HOLD), 0);
  EXPECT_EQ(Playing(FREEZE_SOUND_BREAK), 1);
  ForgetSounds();
  freeze.Start(0, 0, 0, 0, 0, 0, 5, 0);  // no such mode: no sound
  EXPECT_EQ(Playing(FREEZE_SOUND_HOLD) + Playing(FREEZE_SOUND_BREAK), 0);
  freeze.Release();
}

}  // namespace
