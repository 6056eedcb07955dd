// The match helper object: the match screen keeps one for the life of a match and
// calls it every frame, but its operations change nothing; the camera is placed by
// the screen's own calls of CameraController::Follow.
#pragma once

#include "shell/zyvmath.h"
#include "shell/zyvobject.h"

class zyvActor;

class GameHelperObject : public zyvObject {
 public:
  GameHelperObject() = default;

  void Init() {}
  void Release() {}
  void Update(float) {}
  // mode - 1, that is -1.
  INT FollowTarget(zyvActor*, float) { return m_nMode - 1; }

  Vec3 m_avVectors[2];
  INT m_nMode = 0;
};
