// The big word that flies into the match screen when the local player scores a hit:
// it slides in from the right edge, shakes, settles, swells and shrinks while it fades,
// and is gone 0.7 s after it was shown.
#pragma once

#include <vector>

#include "shell/primitiveresource.h"
#include "shell/resourceobject.h"
#include "shell/zyvobject.h"

#define SCORE_WORD_PICTURES 5
#define SCORE_WORD_SIZE 300
#define SCORE_WORD_TIME 0.7f

// The picture's rectangle and alpha `t` seconds after Show within `client`; `alpha`
// keeps its value until the fade begins.
void ScoreWordFrame(float t, const __KZRECT& client, __KZRECT* rect, int* alpha);

class zyvScoreFx : public zyvObject {
 public:
  ~zyvScoreFx() override = default;  // the owner calls Release first

  // The quad just right of the client area, and the five word pictures.
  void Load();
  // Restarts the run with picture `n` (0 Crush, 1 Bang, 2 Fump, 3 critical, 4 goodshot);
  // a number the list does not hold is refused.
  void Show(unsigned n);
  // The run stopped: nothing shown, as loaded.
  void Hide();
  void Update(float seconds);
  void Render(float seconds);
  void Release();

  PrimitiveResource* m_pQuad = nullptr;      // owned
  std::vector<TextureResource*> m_Pictures;  // owned; one per picture number, loaded or not
  float m_fTime = 0.0f;
  INT m_bActive = 0;
  INT m_nAlpha = 255;

 private:
  void PlaceQuad(const __KZRECT& rect) const;
};
