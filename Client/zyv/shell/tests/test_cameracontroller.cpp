// The follow camera: eye and look-at per view mode, pitch limits, zoom, shake phases,
// head bob, the obstacle pull-in and projection to the screen.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "shell/cameracontroller.h"
#include "shell/cameraresource.h"
#include "shell/worldquery.h"
#include "testsupport/engine_scene.h"

namespace {

// An absolute bound for each component. The coordinates compared stay below 16, where neighbouring
// floats are about 1e-6 apart, so it absorbs rounding but not a wrong formula.
constexpr float kTolerance = 1e-4f;

void ExpectVector(const __KZVECTOR& v, float x, float y, float z) {
  EXPECT_NEAR(v.x, x, kTolerance);
  EXPECT_NEAR(v.y, y, kTolerance);
  EXPECT_NEAR(v.z, z, kTolerance);
}

// The map of a scene whose ray test reports a wall at a fixed distance.
class Wall : public zyvActor {
 public:
  // Follows the in-out use of nearest: the caller passes its limit in, and a hit replaces it with
  // the hit distance. A miss returns null and leaves the limit as it was.
  zyvActor* RayHit(VYRIPICKRAY*, float ox, float oy, float oz, float dx, float dy, float dz, float* nearest, zyvActor*,
                   __KZVECTOR*) override {
    // Recorded before the distance test, so the query can be checked after a miss as well.
    asked_from = Vec3(ox, oy, oz);
    asked_along = Vec3(dx, dy, dz);
    nearest_given = *nearest;
    // A wall exactly at the limit counts as a miss.
    if (distance >= *nearest) return nullptr;
    *nearest = distance;
    return this;
  }
  float distance = 2.0f;
  float nearest_given = 0.0f;
  Vec3 asked_from, asked_along;
};

class CameraControllerTest : public ::testing::Test {
 protected:
  // Each test gets a fresh fixture, so Init here is the first one the controller sees, and target_
  // is a newly made actor.
  void SetUp() override { camera_.Init(); }
  void TearDown() override { camera_.CloseCamera(); }

  CameraController camera_;
  zyvActor target_;
};

TEST_F(CameraControllerTest, InitSetsTheSceneProjection) {
  ASSERT_NE(camera_.m_pCamera, nullptr);
  EXPECT_EQ(camera_.m_nWidth, 1024u);
  EXPECT_EQ(camera_.m_nHeight, 768u);
  EXPECT_FLOAT_EQ(camera_.m_fAspect, 1.0f) << "1024 / 768 in integers";
  EXPECT_FLOAT_EQ(camera_.m_fFovFactor, 0.25f);
  // A quarter of pi, which is the factor 0.25 above times pi.
  EXPECT_FLOAT_EQ(camera_.m_pCamera->m_fFov, 0.7853982f);
  EXPECT_FLOAT_EQ(camera_.m_pCamera->m_fAspect, 1024.0f / 768.0f);
  EXPECT_FLOAT_EQ(camera_.m_pCamera->m_fNearPlane, 0.1f);
  EXPECT_FLOAT_EQ(camera_.m_pCamera->m_fFarPlane, 350.0f);
  EXPECT_FLOAT_EQ(camera_.m_pCamera->m_fParam0, 5.0f);
  EXPECT_FLOAT_EQ(camera_.m_pCamera->m_afParams[1], 0.3f);
  EXPECT_NE(camera_.m_pCamera->m_pFrustum, nullptr);
}

TEST_F(CameraControllerTest, InitAgainKeepsTheSameCameraForItsHolders) {
  CameraResource* first = camera_.m_pCamera;
  // Moves the field of view off its default first; otherwise the check after the second Init would
  // pass even if Init had set nothing.
  camera_.SetFov(0.1f, 1);
  camera_.Init();
  EXPECT_EQ(camera_.m_pCamera, first);
  // Still one reference: the second Init neither replaced the camera nor took another hold on it.
  EXPECT_EQ(first->m_nRefCount, 1);
  EXPECT_FLOAT_EQ(first->m_fFov, 0.7853982f);
  EXPECT_NE(first->m_pFrustum, nullptr);
}

TEST_F(CameraControllerTest, ModeThreeFollowsFromBehindAndAbove) {
  // With a frame time of 0 the zoom, shake and bob do not advance, so the numbers show the
  // geometry of the mode alone.
  EXPECT_EQ(camera_.Follow(&target_, 0.0f), 1);
  ExpectVector(camera_.m_vEye, 0.0f, 4.3528262f, 7.1213909f);
  ExpectVector(camera_.m_vAt, 0.0f, 2.0f, -0.1f);
  ExpectVector(camera_.m_pCamera->m_vEye, 0.0f, 4.3528262f, 7.1213909f);
  ExpectVector(camera_.m_pCamera->m_vAt, 0.0f, 2.0f, -0.1f);
  EXPECT_NEAR(camera_.m_pCamera->m_fYaw, static_cast<float>(M_PI), 1e-3) << "looking back along -z";

  // Modes 0 and 3 both ask for the normal view, and the view flag decides which is stored: 0
  // becomes 3 while it is set, 3 becomes 0 while it is clear.
  camera_.SetMode(0);
  EXPECT_EQ(camera_.m_nMode, 3) << "the normal view is mode 3 while the view flag is set";
  camera_.m_nViewFlag = 0;
  camera_.SetMode(3);
  EXPECT_EQ(camera_.m_nMode, 0);
  camera_.Follow(&target_, 0.0f);
  // Mode 0 mirrors mode 3: same height, with the eye on the other side along z.
  ExpectVector(camera_.m_vEye, 0.0f, 4.3528262f, -7.1213909f);

  // Written straight to the field, so SetMode has no part in the choice.
  camera_.m_nMode = 4;
  camera_.Follow(&target_, 0.0f);
  ExpectVector(camera_.m_vEye, 0.0f, 11.619121f, 3.2486492f);
  ExpectVector(camera_.m_vAt, 0.0f, 2.6125259f, -2.3312461f);

  camera_.m_nMode = 7;
  camera_.Follow(&target_, 0.0f);
  ExpectVector(camera_.m_vAt, 0.0f, 0.5f, -0.1f);
}

TEST_F(CameraControllerTest, PitchStaysWithinItsLimits) {
  camera_.m_fPitchDelta = -5.0f;
  camera_.Follow(&target_, 0.0f);
  // The request is added to the offset, limited to -1.0 to 0.4, and then cleared so that the next
  // frame does not apply it again.
  EXPECT_FLOAT_EQ(camera_.m_fPitchOffset, -1.0f);
  EXPECT_FLOAT_EQ(camera_.m_fPitchDelta, 0.0f);
  camera_.m_fPitchDelta = 5.0f;
  camera_.Follow(&target_, 0.0f);
  EXPECT_FLOAT_EQ(camera_.m_fPitchOffset, 0.4f);
  // Shows that the stored offset is limited, not just the view: 0.4 - 0.2 gives 0.2, whereas a
  // stored sum of -1 + 5 = 4 would still sit at the upper limit.
  camera_.m_fPitchDelta = -0.2f;
  camera_.Follow(&target_, 0.0f);
  EXPECT_FLOAT_EQ(camera_.m_fPitchOffset, 0.2f);
}

TEST_F(CameraControllerTest, ZoomRunsToItsLimitsAndBlocksToggling) {
  camera_.SetZoom(1);
  // 0.25 - 0.08 = 0.17 in four frames of 0.05 s is 0.85 a second, or 0.0425 a frame.
  for (int frame = 0; frame < 4; ++frame) camera_.Follow(&target_, 0.05f);
  EXPECT_NEAR(camera_.m_fFovFactor, 0.08f, 1e-5f) << "0.17 off in 0.2 s";
  camera_.ToggleView(1);
  EXPECT_EQ(camera_.m_nMode, 3) << "refused while zooming";
  // The limit is reached in value after four frames, but the zoom counts as finished only on this
  // fifth one, which leaves state 3.
  camera_.Follow(&target_, 0.05f);
  EXPECT_FLOAT_EQ(camera_.m_fFovFactor, 0.08f);
  EXPECT_EQ(camera_.m_nZoomState, 3);
  EXPECT_NEAR(camera_.m_pCamera->m_fFov, 0.08f * 3.14159265f, 1e-6f);
  // The vertical scale is 1 / tan(fov / 2): half of 0.08 pi is 0.12566, whose tangent is about
  // 0.1263, giving 7.916.
  EXPECT_NEAR(camera_.m_pCamera->m_mProjection._22, 7.9158151f, 1e-3f);
  EXPECT_FLOAT_EQ(camera_.m_pCamera->m_fNearPlane, 0.1f);

  camera_.SetZoom(0);
  for (int frame = 0; frame < 5; ++frame) camera_.Follow(&target_, 0.05f);
  EXPECT_FLOAT_EQ(camera_.m_fFovFactor, 0.25f);
  EXPECT_EQ(camera_.m_nZoomState, 0);
  // With the state back at 0 the toggle is accepted, and mode and view flag change together.
  camera_.ToggleView(1);
  EXPECT_EQ(camera_.m_nMode, 0);
  EXPECT_EQ(camera_.m_nViewFlag, 0);
  camera_.ToggleView(2);
  EXPECT_EQ(camera_.m_nMode, 3);
  EXPECT_EQ(camera_.m_nViewFlag, 1);
}

TEST_F(CameraControllerTest, SetFovTakesAFractionOfPi) {
  camera_.SetFov(0.1f, 1);
  EXPECT_FLOAT_EQ(camera_.m_fFovFactor, 0.1f);
  EXPECT_NEAR(camera_.m_pCamera->m_fFov, 0.1f * 3.14159265f, 1e-6f);
  EXPECT_FLOAT_EQ(camera_.m_pCamera->m_fNearPlane, 0.1f);
  EXPECT_FLOAT_EQ(camera_.m_pCamera->m_fFarPlane, 350.0f);
}

TEST_F(CameraControllerTest, RecoilIsKeptUntilTheAttackEnds) {
  camera_.SetRecoil(0.45f, -0.05f, 0.05f, 1, 2, 3, 4, 5);
  // All eight values differ, so two stored in each other's place would show.
  const float given[8] = {0.45f, -0.05f, 0.05f, 1, 2, 3, 4, 5};
  for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(camera_.m_fRecoil[i], given[i]) << i;
  camera_.SetRecoil(0, 0, 0, 0, 0, 0, 0, 0);
  for (float value : camera_.m_fRecoil) EXPECT_EQ(value, 0.0f);
}

TEST_F(CameraControllerTest, ShakeSwitchesPhasesAtQuartersAndEnds) {
  // Two steps of two phases share one second, so a phase lasts 0.25 s; the first holds the value
  // 1.0, the second -0.5.
  camera_.StartShake(1.0f, -0.5f, 1.0f, 2);
  struct Step {
    INT phase;  // after the frame
    DWORD step;
    float value;
  };
  // Frames of 1/8 s: the test at the start of a frame sees the time before it.
  const Step expected[] = {{1, 0, 1.0f},  {1, 0, 1.0f},  {1, 0, 1.0f}, {0, 0, 1.0f},
                           {0, 0, -0.5f}, {1, 1, -0.5f}, {1, 1, NAN},  {0, 1, 0.0f}};
  // The switch needs the time to be past the quarter: frame 3 starts at exactly 0.25 and stays in
  // phase 1, frame 4 starts at 0.375 and changes. The value follows one frame later, so -0.5 first
  // appears in frame 5.
  for (const Step& s : expected) {
    camera_.Follow(&target_, 0.125f);
    EXPECT_EQ(camera_.m_nShakePhase, s.phase);
    EXPECT_EQ(camera_.m_nShakeStep, s.step);
    // NAN marks the frame whose value is left unchecked; a comparison with it would always fail.
    if (!std::isnan(s.value)) {
      EXPECT_FLOAT_EQ(camera_.m_fShakeValue, s.value);
    }
  }
  EXPECT_FLOAT_EQ(camera_.m_fShakeDuration, 0.0f);
  EXPECT_FLOAT_EQ(camera_.m_fShakeElapsed, 0.0f);
  camera_.Follow(&target_, 0.125f);
  EXPECT_FLOAT_EQ(camera_.m_vAt.y, 2.0f) << "no shake, no offset";
}

TEST_F(CameraControllerTest, ShakeValueRaisesTheView) {
  camera_.StartShake(1.0f, -0.5f, 1.0f, 2);
  camera_.Follow(&target_, 0.125f);
  // The resting look-at height of 2.0 plus the first shake value of 1.0.
  EXPECT_FLOAT_EQ(camera_.m_vAt.y, 3.0f);
}

TEST_F(CameraControllerTest, HeadBobsOnlyWhileTheTargetSteps) {
  camera_.Follow(&target_, 0.05f, 0);
  EXPECT_FLOAT_EQ(camera_.m_vAt.y, 2.0f);
  EXPECT_FLOAT_EQ(camera_.m_fBobTimer, 0.0f);

  camera_.Follow(&target_, 0.05f, 1);
  EXPECT_NEAR(camera_.m_vAt.y, 2.009f, 1e-5f);
  // A frame without a step drops the lift at once but holds the timer, so the next step resumes
  // from 0.05.
  camera_.Follow(&target_, 0.05f, 0);
  EXPECT_FLOAT_EQ(camera_.m_vAt.y, 2.0f);
  EXPECT_FLOAT_EQ(camera_.m_fBobTimer, 0.05f) << "paused, not reset";
  camera_.Follow(&target_, 0.075f, 1);  // 0.125: 0.013 - 0.2 x 0.025
  EXPECT_NEAR(camera_.m_vAt.y, 2.008f, 1e-5f);
  // 0.125 + 0.1 = 0.225 passes the 0.2 s of one step, so the lift and the timer both return to 0.
  camera_.Follow(&target_, 0.1f, 1);  // past 0.2: the step is over
  EXPECT_FLOAT_EQ(camera_.m_vAt.y, 2.0f);
  EXPECT_FLOAT_EQ(camera_.m_fBobTimer, 0.0f);
}

TEST_F(CameraControllerTest, EyeIsPulledInFrontOfAnObstacle) {
  WorldQuery query;
  Wall wall;
  query.m_pMap = &wall;
  camera_.m_pObstacleQuery = &query;
  camera_.Follow(&target_, 0.0f);
  EXPECT_FLOAT_EQ(wall.nearest_given, 7.5f) << "only obstacles nearer than the follow distance count";
  ExpectVector(wall.asked_from, 0.0f, 2.0f, -0.1f);
  // From the look-at point towards the unobstructed eye, two units out.
  Vec3 towards(0.0f, 4.3528262f - 2.0f, 7.1213909f + 0.1f);
  towards.Normalize();
  ExpectVector(wall.asked_along, towards.x, towards.y, towards.z);
  // The eye lands at the look-at point plus the hit distance along the ray, here about (0, 2.62,
  // 1.80).
  ExpectVector(camera_.m_vEye, 0.0f, 2.0f + 2.0f * towards.y, -0.1f + 2.0f * towards.z);

  // Beyond the limit of 7.5, so the wall reports a miss and the eye keeps its full distance.
  wall.distance = 9.0f;
  camera_.Follow(&target_, 0.0f);
  ExpectVector(camera_.m_vEye, 0.0f, 4.3528262f, 7.1213909f);
}

// Projection goes through the engine's transforms and viewport, so these tests need the engine
// scene that the plain fixture above does without.
class CameraOnDeviceTest : public EngineSceneTest {};

TEST_F(CameraOnDeviceTest, ProjectsPointsInFrontAndNotBehind) {
  CameraController camera;
  camera.Init();
  zyvActor target;
  camera.Follow(&target, 0.0f);
  // Hands the camera's matrices to the engine; the view transform read back below is the one set
  // here.
  camera.Apply(0.0f);
  D3DMATRIX view;
  VYRGetViewTransform(&view);
  EXPECT_FLOAT_EQ(view._42, camera.m_pCamera->m_mView._42);

  // Starts at a value neither projection should give, so an output left unwritten is noticed.
  float screen[2] = {-1.0f, -1.0f};
  camera.ProjectToScreen(screen, camera.m_vAt);
  D3DVIEWPORT9 viewport{};
  VYRGetViewport(&viewport);
  EXPECT_NEAR(screen[0], viewport.X + viewport.Width / 2.0f, 0.01f) << "the look-at point is the centre";
  EXPECT_NEAR(screen[1], viewport.Y + viewport.Height / 2.0f, 0.01f);

  // The eye is near z = 7.1 and looks towards -z, so z = 20 lies behind it; such a point answers
  // (0, 0).
  const __KZVECTOR behind{0.0f, 4.0f, 20.0f};
  camera.ProjectToScreen(screen, behind);
  EXPECT_FLOAT_EQ(screen[0], 0.0f);
  EXPECT_FLOAT_EQ(screen[1], 0.0f);
  camera.CloseCamera();
}

}  // namespace
