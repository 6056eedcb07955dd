// The state word of the match HUD: a 150 by 150 picture that jumps up from the bottom
// of the screen, shakes, pulses and is gone 0.6 s after it was shown.
#pragma once

#include <vector>

#include "shell/primitiveresource.h"
#include "shell/resourceobject.h"
#include "shell/zyvobject.h"

#define STATE_WORD_SIZE 150
#define STATE_WORD_TIME 0.6f

// The picture's rectangle in client pixels `t` seconds after Show within `client`;
// 0 once the word is over (past 0.6 s).
int StateWordRect(float t, const __KZRECT& client, __KZRECT* out);
// The shake of the HUD's flying words: the offset from the resting place `t` seconds
// after Show, for t from 0.15 s up to 0.45 s (0 outside).
int WordShakeOffset(float t);

class StateFx : public zyvObject {
 public:
  ~StateFx() override = default;  // the owner calls Release first

  // The quad at its resting column just below the client area, and the HP-up picture.
  void Load();
  // Shows picture `index` from the start of the jump; an index the list does not hold
  // is refused.
  void Show(int index);
  // The jump stopped: nothing shown, as loaded.
  void Hide();
  void Update(float seconds);
  void Render(float seconds);
  void Release();

  PrimitiveResource* m_pQuad = nullptr;       // owned
  std::vector<TextureResource*> m_vPictures;  // owned
  float m_fClock = 0.0f;
  INT m_bShowing = 0;
  INT m_nAlpha = 255;

 private:
  void PlaceQuad(const __KZRECT& rect) const;
};
