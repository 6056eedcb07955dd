// The stretchable bar gauge of the match screen: a filling bar over an empty-bar
// background, framed by a middle piece that stretches with the gauge's maximum and an
// end cap. Orientation 0 fills to the right (the HP gauge), 1 upwards (the BP gauge).
#pragma once

#include "shell/uicomponent.h"
#include "shell/uiprogress.h"
#include "shell/zyvobject.h"

class Gauge : public zyvObject {
 public:
  Gauge();
  ~Gauge() override;  // slot 1: the parts go with Release

  // Makes the four parts from one picture; the bar, `value` points long at the
  // gauge's scale (width / 200 pixels a point across, height / 250 upwards), starts
  // full. `bar_cell` is the bar's rectangle in the picture.
  void Build(float x, float y, float width, float height, float value, const char* archive, const char* texture,
             __KZRECT bar_cell);
  // Shows value / maximum of the bar, unclamped; a maximum of 0 shows an empty bar.
  void SetValue(float value);
  // Stretches the frame so that the bar keeps its pixels per point for the new maximum.
  void SetMax(float maximum);
  void Update(float seconds);
  // The background, the bar, the middle piece and the cap, in this order.
  void Render(float seconds);
  void Release();

  zyvUIProgress* m_pBar = nullptr;
  zyvUIComponent* m_pMiddle = nullptr;
  zyvUIComponent* m_pCap = nullptr;
  zyvUIComponent* m_pBack = nullptr;
  float m_fMax = 100.0f;
  INT m_nOrientation = 0;
  // Bar pixels per point of value, fixed at build.
  float m_fPixelsPerPoint = 0.0f;

 private:
  // A shown, blended 2D part over the rectangle, from the gauge's picture.
  static zyvUIComponent* MakePart(float x, float y, float width, float height, const char* archive, const char* texture,
                                  __KZRECT cell);
};
