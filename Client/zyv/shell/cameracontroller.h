// The one camera of a 3D scene: follows an actor from behind and above in one of
// several view modes, with pitch limits, head bob, shake, field-of-view zoom and
// the eye pulled in front of obstacles.
#pragma once

#include "shell/zyvmath.h"
#include "shell/zyvobject.h"

class CameraResource;
class WorldQuery;
class zyvActor;

class CameraController : public zyvObject {
 public:
  CameraController();
  ~CameraController() override;

  // Creates the camera resource on the first call and resets the same one on later
  // calls, so the pointers actors hold stay valid; sets the scene projection.
  void Init();
  void CloseCamera();
  void Update(float seconds);
  // The camera's projection and view onto the device.
  void Apply(float seconds);
  // Places eye and look-at around `target`; the camera's SetView result. `stepping` is 1
  // while the target walks on its feet, which bobs the view with its steps.
  int Follow(zyvActor* target, float seconds, int stepping = 0);
  void StartShake(float amplitude, float amplitude2, float duration, DWORD count);
  // The recoil of an attack, eight values as the attack gives them; the attack's end
  // sets them back to 0.
  void SetRecoil(float a, float b, float c, float d, float e, float f, float g, float h);
  // Non-zero zooms in, zero zooms out.
  void SetZoom(int flag);
  void SetMode(INT mode);
  // Refused while a zoom runs; 1 selects the reverse view, anything else the normal one.
  void ToggleView(int alternate);
  void SetFov(float value, int how);
  // Window x and y of `point`; (0, 0) for a point behind the camera.
  void ProjectToScreen(float out[2], const __KZVECTOR& point) const;

  CameraResource* m_pCamera = nullptr;
  Vec3 m_vEye;
  Vec3 m_vAt;
  Vec3 m_vHeading;
  DWORD m_nHeight = 0;
  DWORD m_nWidth = 0;
  float m_fAspect = 0.0f;
  float m_fPitchOffset = -0.1f;
  float m_fPitchDelta = 0.0f;
  Matrix m_mMatrix{};
  float m_fShakeValue = 0.0f;
  float m_fDistanceExtra = 0.0f;
  float m_fShakeElapsed = 0.0f;
  float m_fShakeDuration = 0.0f;
  float m_fShakeAmplitude = 0.0f;
  float m_fShakeAmplitude2 = 0.0f;
  DWORD m_nShakeCount = 0;
  INT m_bInvert = 0;
  INT m_nViewFlag = 1;
  INT m_nMode = 3;
  WorldQuery* m_pObstacleQuery = nullptr;
  INT m_nShakePhase = 1;
  DWORD m_nShakeStep = 0;
  float m_fFovFactor = 2.5f;
  float m_fBobTimer = 0.0f;
  INT m_nZoomState = 0;
  float m_fRecoil[8] = {};

 private:
  void RunShake(float seconds);
  // The bob height of this frame; the step's clock runs only while the target steps.
  float HeadBob(int stepping, float seconds);
  void RunZoom(float seconds);
  void SetSceneProjection(float fov);
};

// The scene's camera, set by the screen that shows a 3D scene; null otherwise.
extern CameraController* g_pCamera;
