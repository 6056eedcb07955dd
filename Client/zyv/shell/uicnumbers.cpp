#include "shell/uicnumbers.h"

namespace {

const D3DCOLOR kWhite = 0xFFFFFFFF;

// 10^exponent; 64 bits so that strips of ten or more digits do not overflow.
uint64_t PowerOfTen(DWORD exponent) {
  uint64_t power = 1;
  for (DWORD i = 0; i < exponent && i < 19; ++i) power *= 10;
  return power;
}

}  // namespace

DWORD UIDigitAt(DWORD value, DWORD count, DWORD index) {
  if (index + 1 == count) return value % 10;
  uint64_t power = PowerOfTen(count - index);
  return static_cast<DWORD>((value % power) / (power / 10));
}

zyvUICNumbers::zyvUICNumbers() = default;

int zyvUICNumbers::IsKindOf(const ClassInfo* target) const { return classzyvUICNumbers.IsA(target); }

void zyvUICNumbers::Release() {
  for (PrimitiveResource*& digit : m_vDigits) ReleaseResource(reinterpret_cast<ResourceObject**>(&digit));
  m_vDigits.clear();
  zyvUIComponent::Release();
}

void zyvUICNumbers::Create(float spacing, float cell_x, float cell_y, float cell_width, float cell_height,
                           float cell_step, DWORD count) {
  m_fDigitSpacing = spacing;
  m_fCellX = cell_x;
  m_fCellY = cell_y;
  m_fCellWidth = cell_width;
  m_fCellHeight = cell_height;
  m_fCellStep = cell_step;
  m_nDigitCount = count;
  for (DWORD i = 0; i < count; ++i) {
    PrimitiveResource* digit = nullptr;
    if (!CreateRectPrimitive(&digit)) break;
    VYRPrimitiveSetTexture(digit->Primitive(), VYRPrimitiveGetTexture(Quad()));
    m_vDigits.push_back(digit);
    SetDigitPosition(i, i * spacing + m_fX, m_fY);
  }
  for (int d = 0; d < 10; ++d) {
    LONG left = static_cast<LONG>(d * cell_step + cell_x);
    LONG top = static_cast<LONG>(cell_y);
    m_rcDigit[d] = {left, top, static_cast<LONG>(left + cell_width), static_cast<LONG>(top + cell_height)};
  }
}

void zyvUICNumbers::SetNumber(DWORD value) {
  for (DWORD i = 0; i < m_nDigitCount && i < m_vDigits.size(); ++i)
    SetDigitTexRect(i, m_rcDigit[UIDigitAt(value, m_nDigitCount, i)]);
}

void zyvUICNumbers::PlaceDigit(DWORD index, float offset, float x, float y, const float uv[8]) {
  VYRIPRIMITIVE* digit = m_vDigits[index]->Primitive();
  if (m_b2D) {
    __KZRECT client{};
    VYRGetClientRect(&client);
    LONG left = static_cast<LONG>(offset + static_cast<float>(static_cast<LONG>(x) + client.left));
    LONG top = static_cast<LONG>(y) + client.top;
    VYRPrimitiveRectSetProperty2DEx(digit, left, top, left + static_cast<LONG>(m_fWidth),
                                    top + static_cast<LONG>(m_fHeight), m_fDepth, kWhite, kWhite, kWhite, kWhite,
                                    uv[0], uv[1], uv[6], uv[7]);
    return;
  }
  float p[3], q[3], corners[12];
  UIFlatPoints(x + offset, y, m_fWidth, m_fHeight, m_fDepth, p, q);
  BuildCorners(p, q, corners);
  VYRPrimitiveRectSetPropertyEx(digit, corners, m_dwVertexColor, uv);
}

void zyvUICNumbers::SetDigitTexRect(DWORD index, __KZRECT rect) {
  if (index >= m_vDigits.size()) return;
  float uv[8] = {0, 0, 1, 0, 0, 1, 1, 1};
  RectToUV(VYRPrimitiveGetTexture(m_vDigits[index]->Primitive()), &rect, uv);
  PlaceDigit(index, index * m_fDigitSpacing, m_fX, m_fY, uv);
}

void zyvUICNumbers::SetDigitPosition(DWORD index, float x, float y) {
  if (index >= m_vDigits.size()) return;
  PlaceDigit(index, 0, x, y, m_fUV);
}

void zyvUICNumbers::Render(float) {
  if (!m_bVisible) return;
  if (m_b2D) {
    __KZRECT client{};
    VYRGetClientRect(&client);
    VYRSetFlatTransform(client.right - client.left, client.bottom - client.top);
  } else {
    VYRSetDefaultTransform();
  }
  ApplyBlend();
  for (PrimitiveResource* digit : m_vDigits) VYRPrimitiveRender(digit->Primitive());
  VYRTurnAlphaBlendTransparent(255);
  VYRTurnAlphaBlend(0);
}
