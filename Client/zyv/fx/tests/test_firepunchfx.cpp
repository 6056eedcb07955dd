// The burning: the timeline of the flames and the smoke, the pulse on the sprites,
// where the children sit around the character with and without a camera, and a new
// Fire during a run.
#include <d3d9test.h>
#include <gtest/gtest.h>

#include <cmath>

#include "fx/zyvfirepunchfx.h"
#include "fxwriters.h"
#include "kzzga.h"
#include "scratch_folder.h"
#include "shell/cameracontroller.h"
#include "shell/cameraresource.h"
#include "testsupport/engine_scene.h"

namespace {

// Checks the burning effect at three levels: the pure timeline function, the state of the five
// child sprites, and the pixels drawn over a character. Fire resets the clock, Update advances it
// and applies the frame for that time to two flames and three smoke puffs, and the fixture's RunTo
// steps the clock forward to an exact moment. RunTo does nothing when the clock is already past
// its target, so going back in time needs a new Fire. The camera tests also fix where the children
// sit, since a flame on the wrong side of the character would be hidden by it.
TEST(FireTimeline, FlamesPulseForFourSecondsAndTheSmokeFollows) {
  const struct {
    float t;
    FireFrame frame;
  } cases[] = {
      // In float 4.0 - 3.7 falls just short of 0.3: smoke step 5.
      {0.0f, {1, 0, 0, 0, 0, 0}},    {0.2f, {1, 1, 0, 6, 0, 0}},   {0.35f, {0, 1, 0, 0, 4, 0}},
      {0.49f, {0, 1, 0, 0, 8, 0}},   {0.51f, {1, 0, 0, 0, 0, 0}},  {3.69f, {1, 0, 0, 5, 0, 0}},
      {3.76f, {1, 1, 1, 7, 1, 1}},   {4.0f, {1, 0, 1, 0, 0, 5}},   {4.01f, {-1, -1, 1, 0, 0, 6}},
      {4.26f, {-1, -1, 1, 0, 0, 1}}, {9.0f, {-1, -1, 1, 0, 0, 6}},
  };
  // The flame pulse repeats every 0.5 s: 3.69 is 0.19 s into a pulse, and at thirty steps a second
  // that is step 5. The smoke counts steps of 0.05 s from 3.7 and wraps after ten: 4.26 is 0.56 s
  // in, step 11, which becomes 1. A flame value of -1 after 4.0 means that the flame is left as it
  // was.
  for (const auto& c : cases) {
    const FireFrame f = FireFrameAt(c.t);
    EXPECT_EQ(f.flame1, c.frame.flame1) << c.t;
    EXPECT_EQ(f.flame2, c.frame.flame2) << c.t;
    EXPECT_EQ(f.smoke, c.frame.smoke) << c.t;
    EXPECT_EQ(f.flame1_index, c.frame.flame1_index) << c.t;
    EXPECT_EQ(f.flame2_index, c.frame.flame2_index) << c.t;
    EXPECT_EQ(f.smoke_index, c.frame.smoke_index) << c.t;
  }
}

class Burning : public EngineSceneTest {
 protected:
  void SetUp() override {
    EngineSceneTest::SetUp();
    // The archives must exist before SetFiles loads the children's models from them.
    fxwriters::WriteCharacterFxArchives(scratch_.path());
    fire_.SetFiles(nullptr, nullptr);
    // The uneven scale lets the tests tell the owner's height factor of 2 from the pulse's own
    // scale.
    fire_.SetScale(1, 2, 1);
  }
  void TearDown() override {
    fire_.Release();
    EngineSceneTest::TearDown();
  }
  AnimatedSprite* Child(int i) const { return fire_.m_vChildren[static_cast<size_t>(i)]; }
  // Runs the clock to `t` in steps of at most 0.05 s.
  void RunTo(float t) {
    while (fire_.m_fTimer < t) fire_.Update(std::fmin(0.05f, t - fire_.m_fTimer));
  }
  int Running(int i) const { return Child(i)->m_bFinished ? 0 : 1; }

  // Declared before the effect, so the working folder is entered before fire_ is built and
  // outlives it.
  ScratchFolder scratch_{ScratchFolder::kEnter};
  zyvFirePunchFx fire_;
};

TEST_F(Burning, SetFilesMakesTwoFlamesAndThreeStoppedPuffs) {
  ASSERT_EQ(fire_.m_vChildren.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_STREQ(Child(i)->m_szName, i < 2 ? "zyvFirePunchFx_Fire0" : "zyvFirePunchFx_Smoke") << i;
    EXPECT_NE(Child(i)->Model(), nullptr) << i;
    EXPECT_EQ(Running(i), 0) << i;
    EXPECT_EQ(Child(i)->m_nAlphaRef, 0) << i;
  }
  EXPECT_EQ(fire_.m_bBillboard, 1);
  EXPECT_FLOAT_EQ(fire_.m_fChildLife, 5.0f);
}

TEST_F(Burning, ThePulseDrivesTheFlamesAndTheyHoldAfterFourSeconds) {
  EXPECT_EQ(fire_.Fire(1, 0, 1, 0, 0, 0), nullptr);
  EXPECT_EQ(Running(0), 1);
  RunTo(0.2f);
  // The two flames overlap here: the first is at step 6 with alpha 150 and scale 1.1, while the
  // second is just starting at step 0 with alpha 10 and scale 0.5.
  EXPECT_EQ(Running(0) + Running(1), 2);
  EXPECT_EQ(Child(0)->m_nAlpha, 150u);
  EXPECT_EQ(Child(1)->m_nAlpha, 10u);
  Vec3 scale;
  EXPECT_NEAR(Child(0)->GetScale(&scale)->y, 1.1f * 2, 1e-5f);
  EXPECT_NEAR(Child(1)->GetScale(&scale)->y, 0.5f * 2, 1e-5f);
  RunTo(0.35f);
  EXPECT_EQ(Running(0), 0);
  EXPECT_EQ(Running(1), 1);
  RunTo(4.1f);
  // Which flames run is recorded and not written out, because after 4.0 s the timeline only holds
  // the state of the last pulse step. Alpha and scale do change, falling back to the values of
  // step 0.
  const int flame1 = Running(0), flame2 = Running(1);
  RunTo(4.6f);
  EXPECT_EQ(Running(0), flame1);
  EXPECT_EQ(Running(1), flame2);
  for (int i : {0, 1}) {
    EXPECT_EQ(Child(i)->m_nAlpha, 10u);
    EXPECT_NEAR(Child(i)->GetScale(&scale)->y, 0.5f * 2, 1e-5f);
  }
  EXPECT_EQ(fire_.m_bActive, 1) << "the owner ends it";
}

TEST_F(Burning, SmokeRisesFromThreeSevenAtItsOwnHeights) {
  zyvActor character;
  character.SetPosition(2, 5, 3);
  fire_.m_pParent = &character;
  fire_.Fire(2, 5, 3, 0, 0, 0);
  RunTo(3.7f);
  // The smoke starts strictly after 3.7 s, so at that moment no puff runs yet.
  EXPECT_EQ(Running(2) + Running(3) + Running(4), 0);
  RunTo(3.86f);  // smoke index 3
  EXPECT_EQ(Running(2) + Running(3) + Running(4), 3);
  EXPECT_EQ(Child(2)->m_nAlpha, 230u);
  EXPECT_EQ(Child(3)->m_nAlpha, 255u);
  const struct {
    int child;
    float x, y, z;
  } places[] = {
      {0, 2, 5, 2.5f}, {1, 2, 5, 2.45f}, {2, 1.8f, 1.45f, 2.4f}, {3, 2.25f, 1.25f, 2.38f}, {4, 2, 1.05f, 2.35f}};
  // The flames take the character's height of 5, but the puffs stand at fixed heights of 1.45,
  // 1.25 and 1.05 whatever the character's y is. Along z the children step away from the character
  // at 3, from 0.5 for the first flame to 0.65 for the last puff, so they do not share one depth.
  for (const auto& p : places) {
    const __KZVECTOR& at = Child(p.child)->m_vPosition;
    EXPECT_NEAR(at.x, p.x, 1e-4f) << p.child;
    EXPECT_NEAR(at.y, p.y, 1e-4f) << p.child << ": without a camera, along -z";
    EXPECT_NEAR(at.z, p.z, 1e-4f) << p.child;
  }
}

TEST_F(Burning, WithoutAParentTheChildrenStayAtTheOrigin) {
  fire_.Fire(2, 5, 3, 0, 0, 0);
  RunTo(0.2f);
  const __KZVECTOR& flame2 = Child(1)->m_vPosition;
  EXPECT_EQ(flame2.x + flame2.y + flame2.z, 0.0f);
  EXPECT_FLOAT_EQ(Child(0)->m_vPosition.y, 5.0f) << "the first flame stays where Fire put it";
}

TEST_F(Burning, TheFlamesSitOnTheCamerasSideForEveryYaw) {
  zyvActor character;
  character.SetPosition(0, 0, 0);
  fire_.m_pParent = &character;
  CameraController camera;
  camera.Init();
  fire_.m_pCameraController = &camera;
  // The first yaw puts the eye on the -z side and the second on the +z side. An offset fixed along
  // -z would pass for the first and fail for the second.
  for (float yaw : {0.4f, 2.5f}) {
    const __KZVECTOR eye{6 * std::sin(yaw), 0, -6 * std::cos(yaw)};
    camera.m_pCamera->SetView(eye, __KZVECTOR{0, 0, 0});
    fire_.Fire(0, 0, 0, 0, 0, 0);
    fire_.Update(0.01f);
    const __KZVECTOR& flame = Child(0)->m_vPosition;
    const float to_eye = std::hypot(flame.x - eye.x, flame.z - eye.z);
    // The eye is 6 units from the character and the flame sits 0.5 towards it, which leaves 5.5.
    EXPECT_NEAR(to_eye, 6.0f - 0.5f, 1e-3f) << "yaw " << yaw;
    Vec3 view;
    camera.m_pCamera->GetAngles(&view);
    EXPECT_NEAR(Child(0)->m_vRotation.y, view.y, 1e-5f) << "yaw " << yaw;
  }
  camera.CloseCamera();
}

TEST_F(Burning, ANewFireRestartsTheClockAndStopsTheSecondFlameAndTheSmoke) {
  fire_.Fire(0, 0, 0, 0, 0, 0);
  RunTo(3.9f);
  ASSERT_EQ(Running(2), 1);
  fire_.Fire(0, 0, 0, 0, 0, 0);
  EXPECT_FLOAT_EQ(fire_.m_fTimer, 0.0f);
  // A step is needed before looking at the children, since Update is what applies the timeline to
  // them. At 0.01 s only the first flame is due.
  fire_.Update(0.01f);
  EXPECT_EQ(Running(0), 1);
  EXPECT_EQ(Running(1) + Running(2) + Running(3) + Running(4), 0);
}

TEST_F(Burning, TheFlamesAreDrawnInFrontOfTheCharacterFromEitherSide) {
  // A white character plane at the origin; the orange flame shows over it only when
  // it sits on the camera's side (behind it, the character's depth hides it).
  auto* character = new zyvActor();
  __KZZGA* archive = nullptr;
  ASSERT_EQ(KZOpenZGA(&archive, ".\\Effects\\Ef_jb.zga"), 1);
  ASSERT_EQ(character->LoadMesh(archive, ".\\Effects\\Ef_jb.vmh", ".\\Effects\\"), 1);
  KZCloseZGA(archive);
  character->SetScale(3, 3, 3);
  fire_.m_pParent = character;
  fire_.SetScale(2, 2, 2);
  CameraController camera;
  camera.Init();
  g_pCamera = &camera;
  fire_.m_pCameraController = &camera;
  for (float yaw : {0.4f, 2.5f}) {
    const __KZVECTOR eye{6 * std::sin(yaw), 0, -6 * std::cos(yaw)};
    camera.m_pCamera->SetView(eye, __KZVECTOR{0, 0, 0});
    fire_.Fire(0, 0, 0, 0, 0, 0);
    // Fire has just set the clock back to 0; without that, RunTo would return at once on the
    // second yaw.
    RunTo(0.13f);  // the first flame at pulse 3 (alpha 230), the second hidden
    camera.Apply(0.0f);
    VYRTurnLighting(0);
    VYRSetBackgroundColor(0xFF000000u);
    VYRClearDevice(1, 1, 0);
    VYRBeginScene();
    VYRTurnCulling(1);
    character->Draw(0.0f, nullptr);
    VYRTurnCulling(3);
    fire_.Render(0.0f);
    VYREndScene();
    RECT rect{512, 384, 513, 385};
    D3DCOLOR pixel = 0;
    ASSERT_EQ(BxD3D9TestReadRenderTarget(VYRGetDeviceInterface(), &rect, &pixel), D3D_OK);
    // Blue tells the two apart: the white plane alone would give 0xFF. At alpha 230 about a tenth
    // of the white still shows through the flame, so the limit leaves room for it.
    EXPECT_LT(pixel & 0xFFu, 0x60u) << "yaw " << yaw << ": " << std::hex << pixel;
    EXPECT_GT((pixel >> 16) & 0xFFu, 0xC0u) << "yaw " << yaw << ": " << std::hex << pixel;
  }
  g_pCamera = nullptr;
  camera.CloseCamera();
  // The fixture releases fire_ in TearDown, after the character has been deleted, so the effect
  // must not keep pointing at it.
  fire_.m_pParent = nullptr;
  character->Release();
  delete character;
}

}  // namespace
