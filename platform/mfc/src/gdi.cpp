// Drawing into a window's picture (32-bit pixels), the brushes and the drawing state
// a control's colours are chosen in.
#include <algorithm>

#include "mfcstate.h"

namespace bxmfc {

namespace {

// Turns drawing calls in window coordinates into pixels of the shared surface. Canvas adds its
// origin to each position and cuts at its clip, which is kept in surface coordinates and must lie
// within the surface, as its size is not checked here. Frame and Edge draw through Fill, while
// glyphs and images go through Blend; both take their colour from PixelOf, which moves red from
// COLORREF's low byte to bits 16 to 23 and sets full alpha. Clipped and ForChild return copies, so
// narrowing one leaves the caller's canvas as it was. Brush handles are the addresses of two
// static records, and CDC only stores drawing state.
uint32_t PixelOf(COLORREF color) {
  return 0xFF000000u | (static_cast<uint32_t>(GetRValue(color)) << 16) |
         (static_cast<uint32_t>(GetGValue(color)) << 8) | GetBValue(color);
}

Brush g_NullBrush{true, 0};
Brush g_FaceBrush{false, kColorFace};

}  // namespace

// Intersects with the current clip, so a nested canvas can't reach outside its parent's area. With
// origin.x 10, a rect.left of 5 becomes 15 in the surface.
Canvas Canvas::Clipped(const RECT& rect) const {
  Canvas clipped = *this;
  clipped.clip.left = std::max<LONG>(clip.left, rect.left + origin.x);
  clipped.clip.top = std::max<LONG>(clip.top, rect.top + origin.y);
  clipped.clip.right = std::min<LONG>(clip.right, rect.right + origin.x);
  clipped.clip.bottom = std::min<LONG>(clip.bottom, rect.bottom + origin.y);
  return clipped;
}

Canvas Canvas::ForChild(const RECT& rect) const {
  // The clip must be cut before the origin moves, because rect is still in the parent's
  // coordinates.
  Canvas child = Clipped(rect);
  child.origin.x += rect.left;
  child.origin.y += rect.top;
  return child;
}

void Canvas::Fill(const RECT& rect, COLORREF color) {
  int left = std::max<int>(rect.left + origin.x, clip.left);
  int top = std::max<int>(rect.top + origin.y, clip.top);
  int right = std::min<int>(rect.right + origin.x, clip.right);
  int bottom = std::min<int>(rect.bottom + origin.y, clip.bottom);
  uint32_t pixel = PixelOf(color);
  for (int y = top; y < bottom; ++y) {
    // The pitch counts bytes, so the row is found on a byte pointer before the cast to pixels.
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pSurface->pixels) + y * pSurface->pitch);
    std::fill(row + std::max(left, 0), row + std::max(right, 0), pixel);
  }
}

void Canvas::Frame(const RECT& rect, COLORREF color) {
  Fill(RECT{rect.left, rect.top, rect.right, rect.top + 1}, color);
  // Right and bottom are exclusive: in a rectangle from 0 to 10 the last row drawn is 9.
  Fill(RECT{rect.left, rect.bottom - 1, rect.right, rect.bottom}, color);
  Fill(RECT{rect.left, rect.top, rect.left + 1, rect.bottom}, color);
  Fill(RECT{rect.right - 1, rect.top, rect.right, rect.bottom}, color);
}

void Canvas::Edge(const RECT& rect, bool bRaised) {
  COLORREF outerTopLeft = bRaised ? kColorLight : kColorShadow;
  COLORREF outerBottomRight = bRaised ? kColorDarkShadow : kColorLight;
  COLORREF innerTopLeft = bRaised ? kColorFace : kColorDarkShadow;
  COLORREF innerBottomRight = bRaised ? kColorShadow : kColorFace;
  auto edges = [this](const RECT& r, COLORREF topLeft, COLORREF bottomRight) {
    Fill(RECT{r.left, r.top, r.right, r.top + 1}, topLeft);
    Fill(RECT{r.left, r.top, r.left + 1, r.bottom}, topLeft);
    // Drawn after the top and left lines, so the top right and bottom left corner pixels take the
    // bottomRight colour.
    Fill(RECT{r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
    Fill(RECT{r.right - 1, r.top, r.right, r.bottom}, bottomRight);
  };
  edges(rect, outerTopLeft, outerBottomRight);
  // The second ring lies one pixel further in, which makes the edge two pixels wide.
  edges(RECT{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1}, innerTopLeft, innerBottomRight);
}

void Canvas::Blend(int x, int y, COLORREF color, int nAlpha) {
  x += origin.x;
  y += origin.y;
  // This test must come before the pixel's address is worked out, as glyphs and images may hang
  // over the clip.
  if (x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom || nAlpha <= 0) return;
  auto* pixel = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pSurface->pixels) + y * pSurface->pitch) + x;
  uint32_t source = PixelOf(color);
  if (nAlpha >= 255) {
    *pixel = source;
    return;
  }
  uint32_t result = 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    uint32_t front = (source >> shift) & 0xFF;
    uint32_t back = (*pixel >> shift) & 0xFF;
    // Adding 127 rounds to nearest: front 0 over back 240 at alpha 128 gives (240 * 127 + 127) /
    // 255 = 120.
    result |= ((front * nAlpha + back * (255 - nAlpha) + 127) / 255) << shift;
  }
  *pixel = result;
}

void Canvas::DrawImage(const Image& image, int x, int y) {
  for (int row = 0; row < image.nHeight; ++row) {
    for (int column = 0; column < image.nWidth; ++column) {
      uint32_t pixel = image.pixels[static_cast<size_t>(row) * image.nWidth + column];
      COLORREF color = RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
      // The picture's alpha serves as the blend weight, so its colours must not be premultiplied.
      Blend(x + column, y + row, color, static_cast<int>(pixel >> 24));
    }
  }
}

void Canvas::DrawText(Font& font, const std::u16string& text, int x, int top, COLORREF color) {
  font.Draw(*this, x, top, text, color);
}

Brush* BrushFromHandle(HBRUSH hBrush) {
  auto* pBrush = reinterpret_cast<Brush*>(hBrush);
  // Just the two static brushes are recognised, by address; another handle gives null and is never
  // read through.
  return pBrush == &g_NullBrush || pBrush == &g_FaceBrush ? pBrush : nullptr;
}

HBRUSH FaceBrush() { return reinterpret_cast<HBRUSH>(&g_FaceBrush); }

}  // namespace bxmfc

HGDIOBJ GetStockObject(int object) {
  // Other stock objects give null.
  return object == NULL_BRUSH ? static_cast<HGDIOBJ>(&bxmfc::g_NullBrush) : nullptr;
}

// A dialog's controls start with black text on the face colour, drawn opaquely.
CDC::CDC() : m_crText(bxmfc::kColorText), m_crBk(bxmfc::kColorFace), m_nBkMode(OPAQUE) {}

COLORREF CDC::SetTextColor(COLORREF color) {
  COLORREF previous = m_crText;
  m_crText = color;
  return previous;
}

int CDC::SetBkMode(int nBkMode) {
  // An unknown mode returns 0 and leaves the current one in place.
  if (nBkMode != TRANSPARENT && nBkMode != OPAQUE) return 0;
  int previous = m_nBkMode;
  m_nBkMode = nBkMode;
  return previous;
}
