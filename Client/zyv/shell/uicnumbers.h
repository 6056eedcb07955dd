// A fixed count of digits taken from a digit sheet (the ten digit pictures side by
// side in one texture); each digit is its own rectangle sharing the control's texture.
#pragma once

#include <vector>

#include "shell/uicomponent.h"

// The digit shown at `index` (0 = leftmost, most significant) of a `count`-digit strip
// showing `value`; leading zeros included, only the lowest `count` digits kept.
DWORD UIDigitAt(DWORD value, DWORD count, DWORD index);

class zyvUICNumbers : public zyvUIComponent {
 public:
  zyvUICNumbers();

  int IsKindOf(const ClassInfo* target) const override;
  void Release() override;
  void Render(float seconds) override;

  void Create(float spacing, float cell_x, float cell_y, float cell_width, float cell_height, float cell_step,
              DWORD count);
  void SetNumber(DWORD value);
  void SetDigitPosition(DWORD index, float x, float y);
  void SetDigitTexRect(DWORD index, __KZRECT rect);

  std::vector<PrimitiveResource*> m_vDigits;
  DWORD m_nDigitCount = 0;
  float m_fDigitSpacing = 0;
  float m_fCellStep = 0;
  float m_fCellX = 0, m_fCellY = 0;
  float m_fCellWidth = 0, m_fCellHeight = 0;
  __KZRECT m_rcDigit[10] = {};

 private:
  // Digit `index` at `offset` pixels right of (x, y).
  void PlaceDigit(DWORD index, float offset, float x, float y, const float uv[8]);
};
