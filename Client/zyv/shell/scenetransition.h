// The curtain drawn over a UI screen while the player changes location: two picture
// panels slide in from the top and the bottom until they cover the screen (closing) or
// slide back out (opening), over one second.
#pragma once

#include "shell/uiprogress.h"

// The panels' fraction at `progress` seconds into the transition; false where the
// curtain keeps its last fraction.
bool SceneTransitionFraction(int opening, float progress, float* fraction);

class SceneTransition {
 public:
  SceneTransition();
  virtual ~SceneTransition();

  void Load();
  void Start(int active, int opening);
  void Update(float elapsed);
  void Render(float seconds);
  void Release();

  INT m_bOpening = 0;
  INT m_bRunning = 0;
  float m_fProgress = 0;
  zyvUIProgress* m_pLowerPanel = nullptr;
  zyvUIProgress* m_pUpperPanel = nullptr;

 private:
  void SetFraction(float fraction);
};
