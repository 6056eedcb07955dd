// The 100-ton cube's effects: what each trigger starts, the wind's run timer kept over
// a second trigger, the cloud growing by the frame and facing the camera, the crack on
// the ground, and the hidden part.
#include <gtest/gtest.h>

#include "angles.h"
#include "arena_scene.h"
#include "fx/zyvcube100t.h"

namespace {

class Cube100t : public ArenaSceneTest {
 protected:
  // The effect is created before SetFollow, so that its parts exist to receive the cube; the
  // cube's position is the base of the drawn positions checked below.
  void SetUp() override {
    ArenaSceneTest::SetUp();
    cube_.SetPosition(3.0f, 20.0f, -4.0f);
    effect_.Create();
    effect_.SetFollow(&cube_);
  }
  // The effect lets go of its meshes while the engine scene still exists.
  void TearDown() override {
    effect_.Release();
    ArenaSceneTest::TearDown();
  }
  zyvActor cube_;
  Cube100tEffect effect_;
};

// The wind and the cloud come with an animation, the crack without one; all three start hidden and
// already follow the cube.
TEST_F(Cube100t, CreateLoadsThePartsHidden) {
  const struct {
    Cube100tPart* part;
    const char* name;
    bool animated;
  } cases[] = {{effect_.m_pWind, "zyv100CubeEF1", true},
               {effect_.m_pCrack, "zyv100CubeEF3", false},
               {effect_.m_pCloud, "zyv100CubeEF4", true}};
  for (const auto& c : cases) {
    ASSERT_NE(c.part, nullptr);
    EXPECT_STREQ(c.part->m_szName, c.name);
    EXPECT_NE(c.part->Model(), nullptr) << c.name;
    EXPECT_EQ(c.part->m_pMesh->Animation() != nullptr, c.animated) << c.name;
    EXPECT_EQ(c.part->m_bVisible, 0);
    EXPECT_EQ(c.part->m_pFollow, &cube_);
    EXPECT_TRUE(c.part->IsKindOf(&classzyvMeshEffect));
  }
  EXPECT_EQ(effect_.m_pWind->m_nFadeMode, 0);
  EXPECT_EQ(effect_.m_pCrack->m_nFadeMode, 3);
}

// Trigger 0 starts the wind, 2 the crack and 3 the cloud; the other numbers tried here must leave
// all of them hidden.
TEST_F(Cube100t, OnlyTheThreeTriggersStartSomething) {
  effect_.Trigger(1, 0, 0, 0);
  effect_.Trigger(4, 0, 0, 0);
  effect_.Trigger(-1, 0, 0, 0);
  for (Cube100tPart* part : {static_cast<Cube100tPart*>(effect_.m_pWind), static_cast<Cube100tPart*>(effect_.m_pCrack),
                             static_cast<Cube100tPart*>(effect_.m_pCloud)})
    EXPECT_EQ(part->m_bVisible, 0);
  // The offset is relative to the cube at y = 20, so the crack is drawn at 20 - 14.99 = 5.01.
  effect_.Trigger(2, 0, -14.99f, 0);
  effect_.Trigger(3, 0, -15.0f, 0);
  EXPECT_EQ(effect_.m_pCrack->m_bVisible, 1);
  EXPECT_FLOAT_EQ(effect_.m_pCrack->m_fLife, 7.0f);
  Vec3 drawn;
  EXPECT_NEAR(effect_.m_pCrack->GetDrawnPosition(&drawn)->y, 5.01f, 1e-4f) << "on the ground below the cube";
  EXPECT_FLOAT_EQ(effect_.m_pCloud->m_vPosition.x, 3.0f);
  EXPECT_FLOAT_EQ(effect_.m_pCloud->m_fLife, 5.0f);
  EXPECT_EQ(effect_.m_pCloud->m_nAlpha, 245u);
  // 69 steps of 0.1 s make 6.9 s, just inside the life of 7; the next 0.2 s passes it.
  for (int i = 0; i < 69; ++i) effect_.Update(0.1f);
  EXPECT_EQ(effect_.m_pCrack->m_bVisible, 1);
  effect_.Update(0.2f);
  EXPECT_EQ(effect_.m_pCrack->m_bVisible, 0) << "seven seconds";
}

// Two clocks are told apart here: a second trigger resets m_fElapsed but not m_fRunTimer, and the
// run timer decides when the wind hides.
TEST_F(Cube100t, TheWindRetriggeredHidesOnItsFirstRunTimer) {
  effect_.Trigger(0, 0, 0, 0);
  EXPECT_EQ(effect_.m_pWind->m_bVisible, 1);
  EXPECT_FLOAT_EQ(effect_.m_pWind->m_vScale.x, 2.0f);
  EXPECT_EQ(effect_.m_pWind->m_nAlpha, 225u);
  effect_.Update(0.5f);
  effect_.Trigger(0, 0, 0, 0);
  EXPECT_FLOAT_EQ(effect_.m_pWind->m_fRunTimer, 0.5f);
  EXPECT_FLOAT_EQ(effect_.m_pWind->m_fElapsed, 0.0f) << "the mesh effect's life restarts";
  // The run timer reaches 0.5 + 0.29 = 0.79, still below 0.8; the next 0.02 takes it past the
  // limit.
  effect_.Update(0.29f);
  EXPECT_EQ(effect_.m_pWind->m_bVisible, 1);
  effect_.Update(0.02f);
  EXPECT_EQ(effect_.m_pWind->m_bVisible, 0) << "0.8 s after the first trigger";
  EXPECT_FLOAT_EQ(effect_.m_pWind->m_fRunTimer, 0.0f);
  // It follows the dropping cube while it shows.
  effect_.Trigger(0, 0, 1, 0);
  // Moved after the trigger: the drawn height must be the new 12 plus the offset 1, not the old 20
  // plus 1.
  cube_.SetPosition(3.0f, 12.0f, -4.0f);
  effect_.Update(0.1f);
  Vec3 drawn;
  EXPECT_FLOAT_EQ(effect_.m_pWind->GetDrawnPosition(&drawn)->y, 13.0f);
}

// The growth is a fixed amount per update, not per second: five seconds are 300 frames at 60 fps
// and 150 at 30, and 0.01 a frame from a width of 2 gives 5.0 and 3.5.
TEST_F(Cube100t, TheCloudGrowsByTheFrameAndFacesYawPiWithoutACamera) {
  const struct {
    int fps;
    float width;
  } cases[] = {{60, 5.0f}, {30, 3.5f}};
  for (const auto& c : cases) {
    effect_.Trigger(3, 0, -15, 0);
    int frames = 0;
    float last_width = 0.0f;
    // The limit of 1000 frames ends the loop even if the cloud never hides.
    while (effect_.m_pCloud->m_bVisible && frames < 1000) {
      last_width = effect_.m_pCloud->m_vScale.x;
      effect_.Update(1.0f / static_cast<float>(c.fps));
      ++frames;
    }
    // Summing a rounded time step may end the life one frame early or late.
    EXPECT_NEAR(frames, 5 * c.fps, 1) << c.fps;
    // The width it had through its last frame's draw.
    EXPECT_NEAR(effect_.m_pCloud->m_vScale.x, c.width, 0.011f) << c.fps;
    // The height grows by 0.02 a frame from 0.9, so 300 frames give 6.9.
    EXPECT_NEAR(effect_.m_pCloud->m_vScale.y, 0.9f + 0.02f * static_cast<float>(frames), 1e-3f);
    EXPECT_FLOAT_EQ(effect_.m_pCloud->m_vScale.z, 2.0f);
    // last_width was read before the update that hid the cloud, so the cloud still grew in that
    // update.
    EXPECT_GT(effect_.m_pCloud->m_vScale.x, last_width);
    EXPECT_NEAR(effect_.m_pCloud->m_vRotation.y, kPi, 1e-5f);
  }
}

// Checks that loading depends on the flag, and that a started part still has a place and a scale
// although it does not draw.
TEST_F(Cube100t, TheHiddenPartIsNeverDrawn) {
  Cube100tHiddenPart part;
  part.LoadIf(".\\Effects\\cube_100t_effect.zga", 0, ".\\Effects\\100T_ef_crack.vmh");
  EXPECT_EQ(part.Model(), nullptr) << "not without the flag";
  part.LoadIf(".\\Effects\\cube_100t_effect.zga", 1, ".\\Effects\\100T_ef_crack.vmh");
  ASSERT_NE(part.Model(), nullptr);
  part.m_pFollow = &cube_;
  part.Start(1, 0, 0, 0.5f);
  Vec3 drawn;
  // The cube's x of 3 plus the offset 1.
  EXPECT_FLOAT_EQ(part.GetDrawnPosition(&drawn)->x, 4.0f);
  EXPECT_FLOAT_EQ(part.m_vScale.x, 3.0f);
  EXPECT_EQ(part.Render(0.0f), 0);
  EXPECT_EQ(part.m_bVisible, 0);
  // Set by hand, because the part is hidden at this point and the check needs a visible one; 0.6 s
  // then exceeds the run of 0.5.
  part.m_bVisible = 1;
  part.Update(0.6f);
  EXPECT_EQ(part.m_bVisible, 0) << "hidden when its run is used up";
  part.Release();
}

}  // namespace
