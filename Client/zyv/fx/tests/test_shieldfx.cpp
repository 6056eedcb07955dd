// The shield dome's two looks and its turn, each mesh released once after a swap, and
// the pop's squash, stretch and fade.
#include <gtest/gtest.h>

#include "angles.h"
#include "fx/zyvshieldfx.h"
#include "fxwriters.h"
#include "kzzga.h"
#include "scratch_folder.h"
#include "shell/meshresource.h"
#include "testsupport/engine_scene.h"

namespace {

// Tests the pop's shape as a plain function of time, then the shield and the pop as loaded effects
// attached to a character. A shield holds two meshes, and ShowKind points m_pMesh at one of them,
// so two fields can name the same mesh and release must count it once. Both effects take their
// place from the character the test moves or scales, and both need their mesh loaded from an open
// archive before they are shown.
TEST(PopShapes, SquashStretchAndFade) {
  const struct {
    float t;
    int running;
    float sx, sy;
    int alpha;
  } cases[] = {// 8 just before the end: 0.33 in float rounds the product past 247
               {0.0f, 1, 1.0f, 1.0f, 255},  {0.05f, 1, 1.25f, 2.5f, 255}, {0.1f, 1, 1.5f, 4.0f, 255},
               {0.15f, 1, 1.5f, 4.0f, 255}, {0.2f, 1, 1.5f, 4.0f, 255},   {0.25f, 1, 1.5f, 4.0f, 160},
               {0.3299f, 1, 1.5f, 4.0f, 8}, {0.34f, 0, 0.0f, 0.0f, 0}};
  for (const auto& c : cases) {
    PopShape shape{};
    EXPECT_EQ(PopShapeAt(c.t, &shape), c.running) << c.t;
    // The fade fits a loss of 1900 a second after 0.2 s: at 0.25 s that is 255 - 95 = 160. At the
    // end it drops from 8 straight to 0.
    EXPECT_EQ(shape.alpha, c.alpha) << c.t;
    // Once the pop is over only its return value and alpha are compared, not the scales.
    if (!c.running) continue;
    EXPECT_NEAR(shape.sx, c.sx, 1e-5f) << c.t;
    EXPECT_NEAR(shape.sz, c.sx, 1e-5f) << c.t;
    EXPECT_NEAR(shape.sy, c.sy, 1e-5f) << c.t;
  }
}

class CharacterFx : public EngineSceneTest {
 protected:
  void SetUp() override {
    EngineSceneTest::SetUp();
    fxwriters::WriteCharacterFxArchives(scratch_.path());
    // Later expectations rest on this position: height 2 for the shield and z 3 for the pop.
    character_.SetPosition(1, 2, 3);
  }
  // Set up as the player character does.
  void SetUpShield(ShieldFx* shield) {
    shield->Launch(0, 0, 0, 0, 0, 0, 0, 0, 0);
    shield->SetAlpha(0, 255, 0);
    shield->SetScaleAnim(1, 1, 0, 0, 1, 1, 1);
    __KZZGA* archive = nullptr;
    // A failed ASSERT returns from this helper only; the calling test carries on.
    ASSERT_EQ(KZOpenZGA(&archive, ".\\Effects\\itemShield.zga"), 1);
    ASSERT_EQ(shield->LoadMesh(archive, ".\\Effects\\shield.vmh", ".\\Effects\\"), 1);
    ASSERT_EQ(shield->Load(archive), 1);
    KZCloseZGA(archive);
    shield->m_pFollow = &character_;
  }

  ScratchFolder scratch_{ScratchFolder::kEnter};
  zyvActor character_;
};

TEST_F(CharacterFx, TheShieldSwitchesLooksWithoutLoadingAndSitsOnItsCharacter) {
  ShieldFx shield;
  SetUpShield(&shield);
  // Kept before the first ShowKind, because m_pMesh is what the switch overwrites.
  MeshResource* own = shield.m_pMesh;
  ASSERT_NE(shield.m_pAntiShieldMesh, nullptr);
  ASSERT_NE(shield.m_pAntiShieldMesh->Model(), nullptr);
  const struct {
    int kind;
    MeshResource* look;
  } cases[] = {{1, shield.m_pAntiShieldMesh}, {0, own}, {1, shield.m_pAntiShieldMesh}, {7, own}, {-1, own}};
  for (const auto& c : cases) {
    // Only kind 1 picks the second mesh; 0, 7 and -1 all give the shield's own. Five calls in a
    // row must still draw at 2 + 1.5, so the offset may not add up from call to call.
    shield.ShowKind(0, 1.5f, 0, c.kind);
    EXPECT_EQ(shield.m_pMesh, c.look) << "kind " << c.kind;
    EXPECT_EQ(shield.m_pMesh->m_nRefCount, 1) << "kind " << c.kind;
    Vec3 shown;
    shield.m_pMesh->GetPosition(&shown);
    EXPECT_FLOAT_EQ(shown.y, 2.0f + 1.5f) << "kind " << c.kind << ": drawn its one offset above the character";
  }
  EXPECT_EQ(shield.m_bVisible, 1);
  EXPECT_FLOAT_EQ(shield.m_vPosition.y, 2.0f) << "placed at its character, the offset drawn on top";
  EXPECT_TRUE(shield.IsKindOf(&classzyvMeshEffect));
  shield.Release();
}

TEST_F(CharacterFx, AShieldReleasedOrDestroyedAfterASwapReleasesEachMeshOnce) {
  // The sanitizer reports a holder released twice, the leak check one never released.
  {
    ShieldFx shield;
    SetUpShield(&shield);
    shield.ShowKind(0, 0.5f, 0, 1);
    // The destructor still runs at the end of this block, after the explicit release; the next
    // block leaves the work to the destructor alone.
    shield.Release();
    EXPECT_EQ(shield.m_pAntiShieldMesh, nullptr);
    EXPECT_EQ(shield.m_pShieldMesh, nullptr);
  }
  {
    ShieldFx shield;
    SetUpShield(&shield);
    shield.ShowKind(0, 0.5f, 0, 1);
  }
}

TEST_F(CharacterFx, TheShieldTurnsOncePerSecondAndFollowsOnlyWhileVisible) {
  ShieldFx shield;
  SetUpShield(&shield);
  shield.ShowKind(0, 1.5f, 0, 0);
  shield.Update(0.25f);
  EXPECT_NEAR(shield.m_vRotation.y, kPi / 2, 1e-5f);
  character_.SetPosition(5, 0, 5);
  shield.Update(0.75f);
  // A full turn reads as 2 pi, not 0: the angle is not wrapped at one second.
  EXPECT_NEAR(shield.m_vRotation.y, 2 * kPi, 1e-4f);
  EXPECT_FLOAT_EQ(shield.m_vPosition.x, 5.0f);
  shield.m_bVisible = 0;
  shield.Update(0.5f);
  // Hidden time does not count, so this half second adds no turn.
  EXPECT_NEAR(shield.m_vRotation.y, 2 * kPi, 1e-4f);
  EXPECT_EQ(shield.Render(0.0f), 0);
  shield.Release();
}

TEST_F(CharacterFx, ThePopGrowsFromItsOwnerFadesAndEnds) {
  PopFx pop;
  __KZZGA* archive = nullptr;
  ASSERT_EQ(KZOpenZGA(&archive, ".\\Effects\\Ef_jb.zga"), 1);
  ASSERT_EQ(pop.LoadMesh(archive, ".\\Effects\\Ef_jb.vmh", ".\\Effects\\"), 1);
  KZCloseZGA(archive);
  pop.m_pOwner = &character_;
  pop.Create();
  pop.m_bVisible = 0;
  character_.SetScale(2, 2, 2);
  pop.Start();
  EXPECT_FLOAT_EQ(pop.m_vPosition.z, 3.0f);
  pop.Update(0.1f);
  Vec3 scale;
  // The pop's own scale is multiplied by its owner's: 2 times 4 in height and 2 times 1.5 in
  // width. GetScale also fills the vector that the next line reads.
  EXPECT_NEAR(pop.GetScale(&scale)->y, 2 * 4.0f, 1e-4f);
  EXPECT_NEAR(scale.x, 2 * 1.5f, 1e-4f);
  pop.Update(0.1f);
  EXPECT_EQ(pop.m_nAlpha, 255u);
  pop.Update(0.13f);
  // The clock is at 0.33 s, the last moment of the fade; the next hundredth ends the pop.
  EXPECT_EQ(pop.m_nAlpha, 8u);
  EXPECT_EQ(pop.m_bFinished, 0);
  pop.Update(0.01f);
  EXPECT_EQ(pop.m_bFinished, 1);
  EXPECT_EQ(pop.m_nAlpha, 0u);
  EXPECT_EQ(pop.Render(0.0f), 0);
  // A finished pop can be started again without reloading its mesh.
  pop.Start();
  EXPECT_EQ(pop.m_bFinished, 0);
  EXPECT_FLOAT_EQ(pop.m_fClock, 0.0f);
  pop.Release();
}

}  // namespace
