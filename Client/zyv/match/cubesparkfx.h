// The spark under a sliding cube: a small mesh that follows its cube one unit under the
// cube's centre, turned along the push, flickering between a flat and a tall shape
// while the cube moves. The cube starts it at each slide and hides it at rest.
#pragma once

#include "fx/zyvmesheffect.h"

// The spark's yaw for a push direction (one of the four grid axes), or false for any
// other direction (the rotation stays).
bool CubeSparkYaw(const __KZVECTOR& direction, float* out_yaw);

class CubeSparkFx : public zyvMeshEffect {
 public:
  // Slot 2: a run that stands still and follows its object, at alpha 100.
  zyvActor* Create() override;
  int Update(float seconds) override;  // slot 5
  int Render(float seconds) override;  // slot 17
  void Start(const __KZVECTOR& direction);

  INT m_bActive = 0;
  float m_fFlickerTime = 0.0f;
  INT m_nFlickerPhase = 0;
};
