// The camera: projection, view and inverse view matrices, the orientation derived
// from the view, and an engine frustum kept in step for culling.
#pragma once

#include "shell/resourceobject.h"
#include "shell/zyvmath.h"
#include "vyr.h"

#define RESOURCE_KIND_CAMERA 0xB899D00Au

class CameraResource : public ResourceObject {
 public:
  CameraResource();

  // A fresh camera through `out`; the owner calls its Create next.
  static int CreateNew(CameraResource** out);

  // Makes the frustum when there is none and sets the default projection and view.
  int Create() override;
  int Close() override;

  // The view from `eye` towards `at`, with pitch and yaw derived from it.
  int SetView(const __KZVECTOR& eye, const __KZVECTOR& at);
  int SetProjection(float fov, float aspect, float near_plane, float far_plane);
  int ApplyProjection();
  // (pitch, yaw, roll) into `out`.
  void GetAngles(__KZVECTOR* out) const;

  Matrix m_mProjection{};
  Matrix m_mView{};
  Matrix m_mInverseView{};
  float m_fFov = 0.0f;
  float m_fAspect = 0.0f;
  float m_fNearPlane = 0.0f;
  float m_fFarPlane = 0.0f;
  float m_fPitch = 0.0f;
  float m_fYaw = 0.0f;
  float m_fRoll = 0.0f;
  float m_afOrientation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  Vec3 m_vEye;
  Vec3 m_vAt{0.0f, 0.0f, 1.0f};
  Vec3 m_vUp{0.0f, 1.0f, 0.0f};
  Vec3 m_avAxes[3] = {{0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}};
  Vec3 m_vReserved0;
  float m_fParam0 = 100.0f;  // the camera controller sets 5.0; nothing reads it
  Vec3 m_vReserved1;
  float m_afParams[2] = {0.01f, 0.0f};  // the camera controller sets the second to 0.3
  Vec3 m_vEyeCopy;
  Vec3 m_vAtCopy;
  INT m_anWords[2] = {0, 1};
  float m_fReserved = 100.0f;
  Vec3 m_vEyeCopy2;
  Vec3 m_vAtCopy2;
  VYRIFRUSTUM* m_pFrustum = nullptr;
};
