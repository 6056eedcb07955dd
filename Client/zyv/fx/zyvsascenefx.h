// The special-attack cut-in: stage 0 opens a band across the top of the screen with
// two racing background strips, the attacker's picture and a caption, holds it for a
// second and closes it again (1.3 s); stage 1 pops a picture out of the bottom-right
// corner and back (1.0 s). Positions are those of a 1024 by 768 screen.
#pragma once

#include <vector>

#include "shell/primitiveresource.h"
#include "shell/resourceobject.h"
#include "shell/uicomponent.h"
#include "shell/zyvobject.h"

#define SA_PICTURE_COUNT 16
#define SA_BAND_TIME 1.3f
#define SA_CORNER_TIME 1.0f

// The picture of a picture index (".\Textures\..."), or null outside 0 to 15.
const char* SpecialAttackPicture(int index);

// Stage 0 at `t` seconds: the band quad's top and height (x 0 to 600), the caption's
// place and height (width 512) and the strips' height and top (width 1024). A place
// of NAN keeps the control where it is. running is 0 past 1.3 s.
struct CutInBandFrame {
  int running;
  float band_top, band_height;
  float caption_x, caption_y, caption_height;
  float strip_y, strip_height;
};
CutInBandFrame CutInBandAt(float t);

// Both strips `dt` seconds further left at 6000 pixels a second; a strip that has left
// the screen by a whole width goes behind the other, so the two always tile.
void StepCutInStrips(float dt, float* left_x, float* right_x);

// Stage 1 at `u` seconds: the corner picture's scale (of 400 x 479, anchored at the
// bottom-right corner), NAN while it holds (0.2 to 0.8 s); running is 0 past 1.0 s.
struct CutInCornerFrame {
  int running;
  float scale;
};
CutInCornerFrame CutInCornerAt(float u);

class zyvSASceneFx : public zyvObject {
 public:
  ~zyvSASceneFx() override = default;  // the owner calls Release first

  // The band quad, the picture of `picture_index` (none for an index outside 0 to
  // 15), the four controls and the three cut-in sounds.
  void Load(int picture_index);
  // 0 starts the band, 1 the corner picture; other stages do nothing.
  void SetStage(int stage);
  // The band and the corner stopped and hidden, as Load left them.
  void Stop();
  void Update(float seconds);
  void Render(float seconds);
  void Release();

  PrimitiveResource* m_pBandQuad = nullptr;   // owned
  std::vector<TextureResource*> m_vPictures;  // owned: the attacker's picture
  zyvUIComponent* m_pLeftStrip = nullptr;     // owned
  zyvUIComponent* m_pRightStrip = nullptr;    // owned
  zyvUIComponent* m_pCaption = nullptr;       // owned
  zyvUIComponent* m_pCorner = nullptr;        // owned
  float m_fBandClock = 0.0f;
  float m_fCornerClock = 0.0f;
  INT m_nBandAlpha = 255;
  INT m_bBandRunning = 0;
  INT m_bCornerRunning = 0;

 private:
  void UpdateBand(float seconds);
  void UpdateCorner(float seconds);
  void PlaceBand(int left, int top, int right, int bottom) const;
};
