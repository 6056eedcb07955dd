/*
 * Keeps a camera's projection and view matrices and passes every change on to the engine frustum.
 * Create makes that frustum before it sets either of them, because both SetView and
 * ApplyProjection hand it to the engine. After Close, Create has to run again before the view or
 * projection is set.
 */
#include "shell/cameraresource.h"

#include <cmath>
#include <new>

namespace {

constexpr float kQuarterPi = 0.7853982f;

}  // namespace

CameraResource::CameraResource() : ResourceObject(RESOURCE_KIND_CAMERA, "CAMERA") {}

int CameraResource::CreateNew(CameraResource** out) {
  auto* camera = new (std::nothrow) CameraResource();
  if (camera == nullptr) return 0;
  *out = camera;
  return 1;
}

int CameraResource::Create() {
  if (m_pFrustum == nullptr) {
    void* frustum = nullptr;
    if (!VYRCreateFrustum(&frustum)) return 0;
    m_pFrustum = static_cast<VYRIFRUSTUM*>(frustum);
  }
  // Without a window there is no client area to take the aspect from; keep it square
  // rather than dividing by zero.
  __KZRECT client{0, 0, 1, 1};
  if (!VYRGetClientRect(&client) || client.bottom == client.top) client = {0, 0, 1, 1};
  m_fFov = kQuarterPi;
  m_fAspect = static_cast<float>(client.right - client.left) / static_cast<float>(client.bottom - client.top);
  m_fNearPlane = 1.0f;
  m_fFarPlane = 100000.0f;
  ApplyProjection();
  // The up vector has to be set before SetView, which builds the view matrix from it.
  m_vUp = Vec3(0.0f, 1.0f, 0.0f);
  SetView(Vec3(0.0f, 0.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f));
  m_fPitch = m_fYaw = m_fRoll = 0.0f;
  return 1;
}

int CameraResource::Close() {
  int result = KZInterfaceClose(m_pFrustum);
  // Cleared so that a later Create makes a new frustum instead of keeping the closed one.
  m_pFrustum = nullptr;
  return result;
}

int CameraResource::SetView(const __KZVECTOR& eye, const __KZVECTOR& at) {
  m_vEye = m_vEyeCopy = m_vEyeCopy2 = Vec3(eye.x, eye.y, eye.z);
  m_vAt = m_vAtCopy = m_vAtCopy2 = Vec3(at.x, at.y, at.z);
  MatrixLookAt(&m_mView, &m_vEye, &m_vAt, &m_vUp);
  VYR_math_matrix_Inverse(&m_mInverseView, nullptr, &m_mView);
  // The third row of the camera's world matrix is the viewing direction.
  const float fx = m_mInverseView._31, fy = m_mInverseView._32, fz = m_mInverseView._33;
  // Looking up gives a negative pitch: the direction (0, 1, 1) gives minus 45 degrees. Yaw is 0
  // along positive z and 90 degrees along positive x.
  m_fPitch = -std::atan2(fy, std::sqrt(fx * fx + fz * fz));
  m_fYaw = std::atan2(fx, fz);
  m_fRoll = 0.0f;
  return VYRFrustumSetView(m_pFrustum, &m_mView);
}

int CameraResource::SetProjection(float fov, float aspect, float near_plane, float far_plane) {
  m_fFov = fov;
  m_fAspect = aspect;
  m_fNearPlane = near_plane;
  m_fFarPlane = far_plane;
  return ApplyProjection();
}

int CameraResource::ApplyProjection() {
  MatrixPerspectiveFov(&m_mProjection, m_fFov, m_fAspect, m_fNearPlane, m_fFarPlane);
  return VYRFrustumSetProjParam(m_pFrustum, m_fFov, m_fAspect, m_fNearPlane, m_fFarPlane);
}

void CameraResource::GetAngles(__KZVECTOR* out) const {
  if (out != nullptr) *out = {m_fPitch, m_fYaw, m_fRoll};
}
