/*
 * Turns an actor's position and rotation into an eye point and a look-at point, and passes them to
 * the camera resource, which builds the view. Init comes first because it makes that resource. The
 * shake, zoom, mode and pitch inputs only leave state behind, which Follow consumes on its next
 * call, and Apply then sends the resulting matrices to the device. The field of view is kept as a
 * factor of pi and reaches the projection through SetSceneProjection when a zoom runs or SetFov is
 * called.
 */
#include "shell/cameracontroller.h"

#include <d3dx9.h>

#include <cmath>
#include <cstdlib>

#include "shell/cameraresource.h"
#include "shell/worldquery.h"
#include "shell/zyvactor.h"

CameraController* g_pCamera = nullptr;

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kQuarterPi = 0.7853982f;
constexpr float kNearPlane = 0.1f;
constexpr float kFarPlane = 350.0f;
// The rate is 0.85 per second, so the 0.17 between the two limits below takes 0.2 seconds.
constexpr float kZoomRate = 0.17f * 5.0f;  // field-of-view factor per second
// Times pi, 0.08 is a field of view of 14.4 degrees and 0.25 is one of 45 degrees.
constexpr float kZoomedIn = 0.08f;
constexpr float kZoomedOut = 0.25f;

float RandomFactor() { return static_cast<float>(rand() % 1000) / 1000.0f; }

// The head-bob height at `t` seconds into a step; negative past the step's end.
float BobCurve(float t) {
  // The pieces meet at their ends: the height climbs through 0.008 and 0.012 to a peak of 0.013 at
  // 0.1 seconds, then falls through 0.005 and 0.001 to 0 at 0.2. A changed slope needs the next
  // piece's start value changed too, or the view jumps.
  if (t < 0.04f) return 0.2f * t;
  if (t < 0.08f) return 0.008f + 0.1f * (t - 0.04f);
  if (t < 0.1f) return 0.012f + 0.05f * (t - 0.08f);
  if (t < 0.14f) return 0.013f - 0.2f * (t - 0.1f);
  if (t < 0.18f) return 0.005f - 0.1f * (t - 0.14f);
  if (t < 0.2f) return 0.001f - 0.05f * (t - 0.18f);
  return -1.0f;
}

Matrix Rotation(float x, float y, float z) {
  Matrix m;
  const __KZVECTOR angles{x, y, z};
  MatrixRotationYawPitchRoll(&m, &angles);
  return m;
}

}  // namespace

CameraController::CameraController() { MatrixIdentity(&m_mMatrix); }

CameraController::~CameraController() {
  if (m_pCamera != nullptr) m_pCamera->Release();
}

void CameraController::Init() {
  if (m_pCamera == nullptr && !CameraResource::CreateNew(&m_pCamera)) return;
  m_pCamera->Create();
  m_nWidth = 1024;
  m_nHeight = 768;
  m_fAspect = static_cast<float>(m_nWidth / m_nHeight);
  MatrixIdentity(&m_mMatrix);
  m_pCamera->m_fParam0 = 5.0f;
  m_pCamera->m_afParams[1] = 0.3f;
  m_fFovFactor = kZoomedOut;
  // Must follow the resource's Create, which sets its own much wider near and far planes. The
  // angle equals kZoomedOut times pi, so the first zoom starts without a jump.
  m_pCamera->SetProjection(kQuarterPi, 1024.0f / 768.0f, kNearPlane, kFarPlane);
}

void CameraController::CloseCamera() {
  if (m_pCamera != nullptr) m_pCamera->Close();
}

void CameraController::Update(float) {}

void CameraController::Apply(float) {
  if (m_pCamera == nullptr) return;
  VYRSetProjTransform(reinterpret_cast<const D3DMATRIX*>(&m_pCamera->m_mProjection));
  VYRSetViewTransform(reinterpret_cast<const D3DMATRIX*>(&m_pCamera->m_mView));
}

void CameraController::StartShake(float amplitude, float amplitude2, float duration, DWORD count) {
  m_fShakeAmplitude = amplitude;
  m_fShakeAmplitude2 = amplitude2;
  m_fShakeDuration = duration;
  m_nShakeCount = count;
  // Step, phase and clock start over together, so a new shake replaces one still running.
  m_nShakeStep = 0;
  m_nShakePhase = 1;
  m_fShakeElapsed = 0.0f;
}

void CameraController::SetRecoil(float a, float b, float c, float d, float e, float f, float g, float h) {
  const float values[8] = {a, b, c, d, e, f, g, h};
  for (int i = 0; i < 8; ++i) m_fRecoil[i] = values[i];
}

void CameraController::SetZoom(int flag) { m_nZoomState = flag != 0 ? 1 : 2; }

void CameraController::SetMode(INT mode) {
  m_nMode = mode;
  // Modes 0 and 3 are a pair chosen by the view flag: a request for either one gives 3 while the
  // flag is set and 0 while it is clear. Only ToggleView changes the flag here.
  if (mode == 0 && m_nViewFlag != 0) m_nMode = 3;
  if (mode == 3 && m_nViewFlag == 0) m_nMode = 0;
}

void CameraController::ToggleView(int alternate) {
  // State 3, fully zoomed in and at rest, refuses as well; the view can be switched again once
  // zooming out has brought the state back to 0.
  if (m_nZoomState != 0) return;
  m_nMode = alternate == 1 ? 0 : 3;
  m_nViewFlag = alternate == 1 ? 0 : 1;
}

void CameraController::SetSceneProjection(float fov) {
  if (m_pCamera == nullptr) return;
  m_pCamera->SetProjection(fov, static_cast<float>(m_nWidth) / static_cast<float>(m_nHeight), kNearPlane, kFarPlane);
}

void CameraController::SetFov(float value, int how) {
  // With any other `how` the value is ignored and the current factor is applied again.
  if (how == 1) m_fFovFactor = value;
  SetSceneProjection(m_fFovFactor * kPi);
}

void CameraController::ProjectToScreen(float out[2], const __KZVECTOR& point) const {
  out[0] = out[1] = 0.0f;
  if (m_pCamera == nullptr) return;
  Vec3 forward(m_vAt.x - m_vEye.x, m_vAt.y - m_vEye.y, m_vAt.z - m_vEye.z);
  Vec3 towards(point.x - m_vEye.x, point.y - m_vEye.y, point.z - m_vEye.z);
  forward.Normalize();
  towards.Normalize();
  // A negative dot product means more than 90 degrees away from the viewing direction. Such a
  // point would still project to some position, so it is left at (0, 0).
  if (forward.x * towards.x + forward.y * towards.y + forward.z * towards.z < 0.0f) return;
  D3DVIEWPORT9 viewport{};
  VYRGetViewport(&viewport);
  D3DXMATRIX world;
  // The point is already in world space, so the world matrix is the identity.
  D3DXMatrixIdentity(&world);
  const D3DXVECTOR3 at(point.x, point.y, point.z);
  D3DXVECTOR3 projected;
  D3DXVec3Project(&projected, &at, &viewport, reinterpret_cast<const D3DXMATRIX*>(&m_pCamera->m_mProjection),
                  reinterpret_cast<const D3DXMATRIX*>(&m_pCamera->m_mView), &world);
  out[0] = projected.x;
  out[1] = projected.y;
}

void CameraController::RunShake(float seconds) {
  if (m_fShakeDuration == 0.0f) return;
  // Each cycle holds the first amplitude for its first half and the second for the rest. With a
  // duration of 1 and a count of 2 the switches fall at 0.25, 0.5 and 0.75 seconds.
  const float cycle = m_fShakeDuration / static_cast<float>(m_nShakeCount);
  if (m_nShakePhase == 1) {
    m_fShakeValue = m_fShakeAmplitude;
    if (m_fShakeElapsed >
        static_cast<float>(2 * m_nShakeStep + 1) * m_fShakeDuration / static_cast<float>(2 * m_nShakeCount)) {
      m_nShakePhase = 0;
      m_fShakeAmplitude *= RandomFactor();
    }
  } else {
    m_fShakeValue = m_fShakeAmplitude2;
    if (m_fShakeElapsed > static_cast<float>(m_nShakeStep + 1) * cycle) {
      m_nShakePhase = 1;
      ++m_nShakeStep;
      m_fShakeAmplitude *= RandomFactor();
    }
  }
  m_fShakeElapsed += seconds;
  // A duration of 0 is the mark for no shake, and clearing the value with it returns the camera to
  // its normal height.
  if (m_fShakeElapsed >= m_fShakeDuration) m_fShakeDuration = m_fShakeElapsed = m_fShakeValue = 0.0f;
}

float CameraController::HeadBob(int stepping, float seconds) {
  // The timer is not reset while the target stands, so the next step resumes the curve where it
  // stopped.
  if (!stepping) return 0.0f;
  m_fBobTimer += seconds;
  const float bob = BobCurve(m_fBobTimer);
  if (bob >= 0.0f) return bob;
  m_fBobTimer = 0.0f;
  return 0.0f;
}

void CameraController::RunZoom(float seconds) {
  // State 1 zooms in and ends in 3, state 2 zooms out and ends in 0. The two resting states return
  // without touching the projection, so a projection set elsewhere stays.
  if (m_nZoomState == 1) {
    m_fFovFactor -= kZoomRate * seconds;
    if (m_fFovFactor <= kZoomedIn) {
      m_fFovFactor = kZoomedIn;
      m_nZoomState = 3;
    }
  } else if (m_nZoomState == 2) {
    m_fFovFactor += kZoomRate * seconds;
    if (m_fFovFactor >= kZoomedOut) {
      m_fFovFactor = kZoomedOut;
      m_nZoomState = 0;
    }
  } else {
    return;
  }
  SetSceneProjection(m_fFovFactor * kPi);
}

int CameraController::Follow(zyvActor* target, float seconds, int stepping) {
  RunShake(seconds);

  m_fPitchOffset += m_fPitchDelta;
  if (m_fPitchOffset < -1.0f) m_fPitchOffset = -1.0f;
  if (m_fPitchOffset > 0.4f) m_fPitchOffset = 0.4f;
  // The direction from the target to the eye, before it is normalised. A pitch offset of 0 gives
  // (0, 1.5, 3.5), behind and above; a larger offset raises the eye.
  Vec3 direction(0.0f, 3.5f * std::sin(m_fPitchOffset) + 1.5f, 3.5f * std::cos(m_fPitchOffset));

  Vec3 angles, position;
  if (target != nullptr && target->m_pMesh != nullptr) {
    target->m_pMesh->GetRotation(&angles);
    target->m_pMesh->GetPosition(&position);
  }
  Matrix m;
  MatrixIdentity(&m);
  // Modes below 10 take the heading from the target on each call. Modes 10 and 11 keep the last
  // one stored, so the view does not turn with the target.
  if (m_nMode < 10) {
    MatrixRotationYawPitchRoll(&m, &angles);
    m_vHeading = angles;
  }

  if (m_bInvert) direction.z = -direction.z;
  float distance = m_fDistanceExtra + 3.5f;
  float height = m_fShakeValue + 1.5f;
  switch (m_nMode) {
    case 0:
      distance += 4.0f, height += 0.5f;
      // Puts the eye on the opposite side of the target; together with m_bInvert the two flips
      // cancel out.
      direction.z = -direction.z;
      break;
    case 3:
      distance += 4.0f, height += 0.5f;
      break;
    case 4:
      distance += 7.0f, height += 2.0f;
      m = Rotation(-0.7f, angles.y, angles.z);
      break;
    case 5:
      distance += 3.0f, height += 2.5f;
      break;
    case 6:
      m = Rotation(-0.7f, angles.y, angles.z);
      break;
    case 7:
      distance /= 3.0f, height /= 3.0f;
      break;
    case 9:
      m = Rotation(m_vHeading.x, m_vHeading.y, m_vHeading.z);
      break;
    case 10:
      distance += 0.3f, height += 0.6f;
      m_vHeading.x = -0.3f;
      m = Rotation(m_vHeading.x, m_vHeading.y, m_vHeading.z);
      break;
    case 11:
      m_vHeading.x = -0.3f;
      m = Rotation(m_vHeading.x, m_vHeading.y, m_vHeading.z);
      break;
    default:
      break;
  }
  // The position is written after the switch because several modes replace the whole matrix.
  m._41 = position.x, m._42 = position.y, m._43 = position.z;
  direction.Normalize();

  const float bob = HeadBob(stepping, seconds);
  Vec3 look(0.0f, height + bob, -0.1f);
  look.TransformCoord(m);
  // The shake is part of `height` and so moves eye and look-at together, while the bob is added to
  // the look-at point only.
  Vec3 eye(distance * direction.x, distance * direction.y + height, distance * direction.z);
  eye.TransformCoord(m);

  if (m_pObstacleQuery != nullptr) {
    Vec3 back(eye.x - look.x, eye.y - look.y, eye.z - look.z);
    back.Normalize();
    // The full distance goes in as the starting value; on a hit the eye is placed at the distance
    // that comes back, along the same line from the look-at point.
    float nearest = distance;
    if (m_pObstacleQuery->RayTestScene(look.x, look.y, look.z, back.x, back.y, back.z, &nearest) != nullptr)
      eye = Vec3(look.x + back.x * nearest, look.y + back.y * nearest, look.z + back.z * nearest);
  }

  RunZoom(seconds);

  m_vAt = look;
  m_vEye = eye;
  // The pitch change is used up here, so one input turns the view once and not on every call.
  m_fPitchDelta = 0.0f;
  return m_pCamera != nullptr ? m_pCamera->SetView(eye, look) : 0;
}
