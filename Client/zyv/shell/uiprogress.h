// A bar showing a fraction by resizing its rectangle along one axis from a fixed end,
// optionally cutting its picture rather than squeezing it.
#pragma once

#include "shell/uicomponent.h"

// Directions: 0/1 horizontal from the left/right end, 2/3 vertical from the top/bottom
// end, keeping that part of the picture; 4 to 7 the same ends keeping the opposite part.
class zyvUIProgress : public zyvUIComponent {
 public:
  zyvUIProgress();

  int IsKindOf(const ClassInfo* target) const override;

  void SetDirection(int direction) { m_nDirection = direction; }
  void SetLength(float length);
  // The fraction is not clamped; with `crop` the picture is cut from the full texture
  // rectangle, so repeated calls do not accumulate.
  void SetValue(float fraction, int crop);

  float m_fLength = 0;
  float m_fOriginX = 0, m_fOriginY = 0;
  INT m_nDirection = 0;
};

// The texture rectangle `full` cut to `fraction` as direction `direction` keeps it.
__KZRECT UIProgressCrop(const __KZRECT& full, int direction, float fraction);
