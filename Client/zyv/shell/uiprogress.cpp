/*
 * Shows a fraction by moving and resizing the component's rectangle, and on request crops its
 * texture by the same fraction. The direction and then the length are set before SetValue, which
 * computes from the stored length and origin.
 */
#include "shell/uiprogress.h"

namespace {

bool FixedRight(int direction) { return direction == 1 || direction == 5; }
bool FixedBottom(int direction) { return direction == 3 || direction == 7; }
bool Horizontal(int direction) { return direction == 0 || direction == 1 || direction == 4 || direction == 5; }

}  // namespace

zyvUIProgress::zyvUIProgress() = default;

int zyvUIProgress::IsKindOf(const ClassInfo* target) const { return classzyvUIProgress.IsA(target); }

void zyvUIProgress::SetLength(float length) {
  // An origin of 0,0 counts as not yet set, so the current position is taken over.
  if (m_fOriginX == 0 && m_fOriginY == 0) {
    m_fLength = length;
    m_fOriginX = m_fX;
    m_fOriginY = m_fY;
  } else if (FixedRight(m_nDirection)) {
    // Shifting the origin keeps the far end still: origin 100 with length 80 cut to 50 becomes
    // 130, and the end stays at 180.
    m_fOriginX += m_fLength - length;
    m_fLength = length;
  } else if (FixedBottom(m_nDirection)) {
    m_fOriginY += m_fLength - length;
    m_fLength = length;
  } else {
    m_fLength = length;
    m_fOriginX = m_fX;
    m_fOriginY = m_fY;
  }
}

__KZRECT UIProgressCrop(const __KZRECT& full, int direction, float fraction) {
  __KZRECT rect = full;
  // The cast drops fractions, so half of 33 texels is 16.
  LONG width = static_cast<LONG>((full.right - full.left) * fraction);
  LONG height = static_cast<LONG>((full.bottom - full.top) * fraction);
  switch (direction) {
    case 0:
    case 5:
      rect.right = full.left + width;
      break;
    case 1:
    case 4:
      rect.left = full.right - width;
      break;
    case 2:
    case 7:
      rect.bottom = full.top + height;
      break;
    case 3:
    case 6:
      rect.top = full.bottom - height;
      break;
    default:
      break;
  }
  return rect;
}

void zyvUIProgress::SetValue(float fraction, int crop) {
  float x = m_fX, y = m_fY;
  // With origin 100, length 80 and fraction 0.25, x is 160 and the width 20, so the right end
  // stays at 180.
  if (FixedRight(m_nDirection)) x = (1 - fraction) * m_fLength + m_fOriginX;
  if (FixedBottom(m_nDirection)) y = (1 - fraction) * m_fLength + m_fOriginY;
  SetPosition(x, y);
  if (Horizontal(m_nDirection))
    SetSize(m_fLength * fraction, m_fHeight);
  else
    SetSize(m_fWidth, m_fLength * fraction);
  if (crop) SetTextureRect(UIProgressCrop(m_rcTexture, m_nDirection, fraction));
}
