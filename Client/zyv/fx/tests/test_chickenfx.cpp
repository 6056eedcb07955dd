// The chicken: the puff's camera-relative clouds, the chicken shown 0.6 s after Start
// at the owner's current scale, a second Start, the appearing motion before the idle
// loop, the reaction, and the sounds.
#include <gtest/gtest.h>

#include <cmath>

#include "angles.h"
#include "fx/zyvchickenfx.h"
#include "shell/cameracontroller.h"
#include "shell/cameraresource.h"
#include "status_scene.h"

namespace {

// Compares each component within 0.0001, since the expected offsets come out of rotations.
void ExpectVector(const __KZVECTOR& v, float x, float y, float z, const char* what) {
  EXPECT_NEAR(v.x, x, 1e-4f) << what;
  EXPECT_NEAR(v.y, y, 1e-4f) << what;
  EXPECT_NEAR(v.z, z, 1e-4f) << what;
}

// A half turn about y negates x and z and leaves y alone, so (0.35, 0, -0.01) becomes (-0.35, 0,
// 0.01).
TEST(PuffOffsets, TurnWithTheCamera) {
  ExpectVector(PuffOffsetUp(Vec3()), 0.0f, 0.12f, -0.015f, "up, facing +z");
  ExpectVector(PuffOffsetSide(Vec3()), 0.35f, 0.0f, -0.01f, "side, facing +z");
  ExpectVector(PuffOffsetUp(Vec3(0, kPi, 0)), 0.0f, 0.12f, 0.015f, "up, turned round");
  ExpectVector(PuffOffsetSide(Vec3(0, kPi, 0)), -0.35f, 0.0f, 0.01f, "side, turned round");
}

class ChickenEffect : public StatusSceneTest {
 protected:
  // The index of the running motion: 0 is the appearing one, 1 the idle loop and 2 the reaction.
  static int Motion(const zyvChickenFx& chicken) {
    return static_cast<int>(chicken.m_pChicken->m_pMesh->m_pAnimation->current_index);
  }
  static Vec3 Place(const AnimatedSprite* cloud) { return cloud->m_vPosition; }
  // Gives the update and the draw the same time step, inside a scene of its own.
  static void Frame(zyvChickenFx* chicken, float seconds) {
    chicken->Update(seconds);
    VYRBeginScene();
    chicken->Render(seconds);
    VYREndScene();
  }
};

// Steps the time by hand to check both sides of the 0.6 s delay, first after one Start and then
// after a second.
TEST_F(ChickenEffect, TheChickenShowsAfterThePuffAtTheOwnersScale) {
  zyvChickenFx chicken;
  // Drawing before Create must be harmless and report 0.
  EXPECT_EQ(chicken.Render(0.0f), 0);
  chicken.Create();
  EXPECT_TRUE(chicken.IsKindOf(&classzyvChickenFx));
  ASSERT_NE(chicken.m_pChicken->Model(), nullptr);
  EXPECT_EQ(chicken.m_pChicken->m_bVisible, 0);
  ASSERT_EQ(chicken.m_pPuff->m_vChildren.size(), 3u);
  for (AnimatedSprite* cloud : chicken.m_pPuff->m_vChildren) {
    EXPECT_STREQ(cloud->m_szName, "zyvExploFx_Cloud");
    EXPECT_NE(cloud->Model(), nullptr);
    EXPECT_EQ(cloud->m_bFinished, 1);
    EXPECT_FLOAT_EQ(cloud->m_fLife, 0.8f);
  }
  chicken.SetBaseScale(1, 1, 1);
  chicken.Start(2, 0.7f, -1, 0, 0.5f, 0);
  EXPECT_EQ(chicken.m_bActive, 1);
  EXPECT_EQ(chicken.m_pPuff->m_bActive, 1);
  // Changed after Start on purpose: the 2.5 expected below shows that the scale is taken when the
  // chicken appears, not when Start is called.
  chicken.SetBaseScale(2, 2.5f, 2);  // the character grows meanwhile
  chicken.Update(0.3f);
  EXPECT_EQ(chicken.m_pChicken->m_bVisible, 0);
  chicken.Update(0.3f);
  EXPECT_EQ(chicken.m_pChicken->m_bVisible, 1) << "0.6 s";
  EXPECT_FLOAT_EQ(chicken.m_pChicken->m_vBaseScale.y, 2.5f) << "a large chicken";
  EXPECT_FLOAT_EQ(chicken.m_pChicken->m_vRotation.y, 0.5f);
  EXPECT_EQ(Motion(chicken), 0) << "appearing";
  // The timer is back at zero once the chicken shows, so the next delay counts from the beginning.
  EXPECT_FLOAT_EQ(chicken.m_fTimer, 0.0f);
  // A second Start hides it at once and shows it again 0.6 s later.
  chicken.Start(2, 0.7f, -1, 0, 0, 0);
  EXPECT_EQ(chicken.m_pChicken->m_bVisible, 0);
  // 0.5 s is still short of the delay; the further 0.1 s completes it.
  chicken.Update(0.5f);
  EXPECT_EQ(chicken.m_pChicken->m_bVisible, 0);
  chicken.Update(0.1f);
  EXPECT_EQ(chicken.m_pChicken->m_bVisible, 1);
  chicken.Release();
  EXPECT_EQ(chicken.m_pPuff, nullptr);
}

// Checks that a cloud takes its place when it starts and keeps it, while the owner may move on.
TEST_F(ChickenEffect, CloudsStartByThePuffsPlaceAndRunningOnesAreLeftAlone) {
  zyvChickenFx chicken;
  chicken.Create();
  chicken.SetBaseScale(1, 1, 1);
  const auto& clouds = chicken.m_pPuff->m_vChildren;
  chicken.Start(1, 0, 0, 0, 0, 0);  // no camera: the offsets of zero angles
  ExpectVector(Place(clouds[0]), 1.0f, 0.12f, -0.015f, "cloud 0");
  chicken.SetPosition(5, 0, 0);  // the character moves
  // Cloud 1 starts in this update at the owner's new x: 5 + 0.35 = 5.35.
  chicken.Update(0.12f);
  EXPECT_EQ(clouds[1]->m_bFinished, 0);
  ExpectVector(Place(clouds[1]), 5.35f, 0.0f, -0.01f, "cloud 1 from the new place");
  ExpectVector(Place(clouds[0]), 1.0f, 0.12f, -0.015f, "cloud 0 stays where it started");
  // One update starts at most one of these two clouds, so cloud 2 has to wait for the next one.
  EXPECT_EQ(clouds[2]->m_bFinished, 1) << "not in the same frame as cloud 1";
  chicken.Update(0.05f);
  EXPECT_EQ(clouds[2]->m_bFinished, 0);
  ExpectVector(Place(clouds[2]), 5.0f, 0.12f, -0.015f, "cloud 2");
  // A second puff restarts cloud 0; cloud 1, still running, runs on.
  chicken.Start(5, 0, 0, 0, 0, 0);
  EXPECT_FLOAT_EQ(clouds[0]->m_fElapsed, 0.0f);
  chicken.Update(0.12f);
  // Cloud 1 has counted every update since it started, including the starting one: 0.12 + 0.05 +
  // 0.12 = 0.29. A restart would have left a smaller value.
  EXPECT_NEAR(clouds[1]->m_fElapsed, 0.29f, 1e-4f);
  // With a camera turned round the offsets turn with it.
  CameraController camera;
  camera.Init();
  // The camera stands at z = 5 and looks at the origin, so it faces -z, opposite to the case
  // without a camera.
  camera.m_pCamera->SetView(Vec3(0, 0, 5), Vec3(0, 0, 0));
  chicken.SetCamera(&camera);
  EXPECT_EQ(chicken.m_pPuff->m_pCameraController, &camera);
  Vec3 view;
  camera.m_pCamera->GetAngles(&view);
  // The expected offset is computed from the camera's own angles; the sign check on z below
  // confirms the direction independently.
  const Vec3 up = PuffOffsetUp(view);
  chicken.Start(0, 0, 0, 0, 0, 0);
  ExpectVector(Place(clouds[0]), up.x, up.y, up.z, "cloud 0 towards the camera");
  EXPECT_GT(up.z, 0.0f) << "the camera is on the +z side";
  camera.CloseCamera();
  chicken.Release();
}

// Follows the motions 0, 1, 2 and back to 1, and checks that a reaction is accepted only once the
// idle loop runs.
TEST_F(ChickenEffect, TheAppearingMotionGivesWayToTheIdleLoop) {
  // The sound manager has to exist before Start, which plays the puff's sound.
  UseSounds({CHICKEN_SOUND_PUFF, CHICKEN_SOUND_REACTION});
  zyvChickenFx chicken;
  chicken.Create();
  chicken.SetBaseScale(1, 1, 1);
  chicken.Start(0, 0, 0, 0, 0, 0);
  EXPECT_EQ(Playing(CHICKEN_SOUND_PUFF), 1);
  Frame(&chicken, 0.6f);
  ASSERT_EQ(chicken.m_pChicken->m_bVisible, 1);
  // Silences the puff, so what is heard from here on comes from React.
  ForgetSounds();
  chicken.React(0, 0, 0);
  EXPECT_EQ(Motion(chicken), 0) << "no reaction while appearing";
  EXPECT_EQ(Playing(CHICKEN_SOUND_REACTION), 0);
  // The frame limit keeps a motion that never ends from hanging the test; the assertion after the
  // loop then reports it.
  for (int frame = 0; frame < 6 && Motion(chicken) == 0; ++frame) Frame(&chicken, 0.1f);
  ASSERT_EQ(Motion(chicken), 1);
  EXPECT_EQ(chicken.m_pChicken->m_pMesh->m_pAnimation->current->loop, 1);
  chicken.React(0, 0, 0);
  EXPECT_EQ(Motion(chicken), 2);
  EXPECT_EQ(Playing(CHICKEN_SOUND_REACTION), 1);
  // The reaction gets at most five frames of 0.1 s to end.
  for (int frame = 0; frame < 5 && Motion(chicken) == 2; ++frame) Frame(&chicken, 0.1f);
  EXPECT_EQ(Motion(chicken), 1) << "back to idle after the reaction";
  // The owner ends the status by clearing the flag: nothing more is drawn.
  chicken.m_bActive = 0;
  EXPECT_EQ(chicken.Render(0.1f), 0);
  chicken.Release();
}

}  // namespace
