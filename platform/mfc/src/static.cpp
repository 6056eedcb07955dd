// Static controls: a text (left, centred or right, broken into lines at line breaks
// and between words) in the colours its object chooses, or a picture, which gives
// the control its size.
#include "mfcstate.h"

namespace bxmfc {

namespace {

bool IsPicture(const Window* pWindow) { return (pWindow->dwStyle & SS_TYPEMASK) == SS_BITMAP; }

}  // namespace

LRESULT StaticProcedure(Window* pWindow, UINT nMessage, WPARAM wParam, LPARAM lParam) {
  switch (nMessage) {
    case STM_SETIMAGE: {
      if (wParam != IMAGE_BITMAP) return 0;
      Image* pPrevious = pWindow->pImage;
      pWindow->pImage = ImageFromBitmap(reinterpret_cast<HBITMAP>(lParam));
      if (IsPicture(pWindow) && pWindow->pImage != nullptr) {
        pWindow->rect.right = pWindow->rect.left + pWindow->pImage->nWidth;
        pWindow->rect.bottom = pWindow->rect.top + pWindow->pImage->nHeight;
      }
      Invalidate(pWindow);
      return reinterpret_cast<LRESULT>(pPrevious);
    }
    default:
      return 0;
  }
}

void PaintStatic(Window* pWindow, Canvas& canvas) {
  int nWidth = pWindow->rect.right - pWindow->rect.left;
  int nHeight = pWindow->rect.bottom - pWindow->rect.top;
  if (IsPicture(pWindow)) {
    if (pWindow->pImage != nullptr) canvas.DrawImage(*pWindow->pImage, 0, 0);
    return;
  }
  CDC dc;
  Brush* pBrush = BrushFromHandle(ControlColors(pWindow, &dc));
  if (pBrush != nullptr && !pBrush->bNull) canvas.Fill(RECT{0, 0, nWidth, nHeight}, pBrush->color);
  Font& font = FontOf(pWindow);
  DWORD dwAlign = pWindow->dwStyle & SS_TYPEMASK;
  COLORREF color = IsEnabled(pWindow) ? dc.GetTextColor() : kColorGrayText;
  int y = 0;
  for (const std::u16string& line : BreakLines(font, pWindow->text, nWidth, true)) {
    int nLineWidth = font.Width(line);
    int x = dwAlign == SS_CENTER ? (nWidth - nLineWidth) / 2 : dwAlign == SS_RIGHT ? nWidth - nLineWidth : 0;
    if (dc.GetBkMode() == OPAQUE) canvas.Fill(RECT{x, y, x + nLineWidth, y + font.Height()}, dc.GetBkColor());
    canvas.DrawText(font, line, x, y, color);
    y += font.Height();
  }
}

}  // namespace bxmfc

HBITMAP CStatic::SetBitmap(HBITMAP hBitmap) {
  return reinterpret_cast<HBITMAP>(SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(hBitmap)));
}
