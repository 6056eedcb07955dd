// Push buttons: pressed by a click that starts and ends on them, or by the space key
// while they have the focus; flat or raised, with a text or a picture on the face.
#include "mfcstate.h"

namespace bxmfc {

namespace {

// Takes a client point packed in lParam; the right and bottom edges lie outside, so a 75 pixel
// wide button covers x 0 to 74. The halves are read as signed because a captured drag can leave
// the window: 0xFFFF becomes -1.
bool IsInside(const Window* pWindow, LPARAM lParam) {
  int x = static_cast<SHORT>(LOWORD(lParam));
  int y = static_cast<SHORT>(HIWORD(lParam));
  return x >= 0 && y >= 0 && x < pWindow->rect.right - pWindow->rect.left &&
         y < pWindow->rect.bottom - pWindow->rect.top;
}

}  // namespace

LRESULT ButtonProcedure(Window* pWindow, UINT nMessage, WPARAM wParam, LPARAM lParam) {
  Window* pTop = TopLevelOf(pWindow);
  switch (nMessage) {
    case WM_LBUTTONDOWN:
      // The capture is kept on the top-level window and marks this button as the one the press
      // began on; the move and release cases act only while it is held.
      pTop->pCapture = pWindow;
      pWindow->bPushed = true;
      SetFocusTo(pWindow);
      Invalidate(pWindow);
      return 0;
    case WM_MOUSEMOVE:
      // Repaints only when the pointer crosses the button's edge: dragging off raises the button,
      // dragging back presses it again.
      if (pTop->pCapture == pWindow && pWindow->bPushed != IsInside(pWindow, lParam)) {
        pWindow->bPushed = !pWindow->bPushed;
        Invalidate(pWindow);
      }
      return 0;
    case WM_LBUTTONUP: {
      if (pTop->pCapture != pWindow) return 0;
      pTop->pCapture = nullptr;
      bool bClicked = IsInside(pWindow, lParam);
      pWindow->bPushed = false;
      Invalidate(pWindow);
      // Sent last, once the capture and pushed state are cleared, so a handler that opens or ends
      // a dialog finds the button at rest.
      if (bClicked) NotifyClicked(pWindow);
      return 0;
    }
    case WM_KEYDOWN:
      if (wParam == VK_SPACE) NotifyClicked(pWindow);
      return 0;
    case BM_SETIMAGE: {
      if (wParam != IMAGE_BITMAP) return 0;
      Image* pPrevious = pWindow->pImage;
      // The handle and the Image pointer are the same value in different types, which is why the
      // previous Image can be returned as a handle.
      pWindow->pImage = ImageFromBitmap(reinterpret_cast<HBITMAP>(lParam));
      Invalidate(pWindow);
      return reinterpret_cast<LRESULT>(pPrevious);
    }
    case BM_GETIMAGE:
      return wParam == IMAGE_BITMAP ? reinterpret_cast<LRESULT>(pWindow->pImage) : 0;
    default:
      return 0;
  }
}

void PaintButton(Window* pWindow, Canvas& canvas) {
  int nWidth = pWindow->rect.right - pWindow->rect.left;
  int nHeight = pWindow->rect.bottom - pWindow->rect.top;
  RECT area{0, 0, nWidth, nHeight};
  DWORD dwStyle = pWindow->dwStyle;
  bool bDefault = (dwStyle & 0x0F) == BS_DEFPUSHBUTTON;
  canvas.Fill(area, kColorFace);
  if ((dwStyle & BS_FLAT) != 0) {
    // With no edge to sink, a flat button shows the press by its darker frame, which a default one
    // has already, and by the shifted face.
    canvas.Frame(area, bDefault || pWindow->bPushed ? kColorText : kColorFrame);
  } else if (bDefault) {
    canvas.Frame(area, kColorText);
    canvas.Edge(RECT{1, 1, nWidth - 1, nHeight - 1}, !pWindow->bPushed);
  } else {
    canvas.Edge(area, !pWindow->bPushed);
  }
  int nShift = pWindow->bPushed ? 1 : 0;
  if ((dwStyle & BS_BITMAP) != 0 && pWindow->pImage != nullptr) {
    const Image& image = *pWindow->pImage;
    // Centres the picture: 55 pixels in a width of 75 start at x 10, or 11 while pushed. Without a
    // picture a BS_BITMAP button falls through to its text.
    canvas.DrawImage(image, (nWidth - image.nWidth) / 2 + nShift, (nHeight - image.nHeight) / 2 + nShift);
    return;
  }
  Font& font = FontOf(pWindow);
  // Text wider than the button gives a negative x, so both ends are cut evenly by the clip below,
  // which also spares the border.
  int x = (nWidth - font.Width(pWindow->text)) / 2 + nShift;
  int y = (nHeight - font.Height()) / 2 + nShift;
  canvas.Clipped(RECT{2, 2, nWidth - 2, nHeight - 2})
      .DrawText(font, pWindow->text, x, y, IsEnabled(pWindow) ? kColorText : kColorGrayText);
}

}  // namespace bxmfc

BOOL CButton::Create(LPCSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  bxmfc::Window* pParent = pParentWnd != nullptr ? bxmfc::WindowOf(pParentWnd->m_hWnd) : nullptr;
  // An object already attached to a live window is refused, as is a parent without one.
  if (pParent == nullptr || bxmfc::WindowOf(m_hWnd) != nullptr) return FALSE;
  bxmfc::Window* pWindow =
      bxmfc::CreateChild(pParent, bxmfc::Kind::kButton, static_cast<int>(nID), dwStyle, rect, lpszCaption);
  bxmfc::Attach(pWindow, this);
  return TRUE;
}

HBITMAP CButton::SetBitmap(HBITMAP hBitmap) {
  return reinterpret_cast<HBITMAP>(SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(hBitmap)));
}

HBITMAP CButton::GetBitmap() const {
  // Goes through bxmfc::Send because SendMessage is not const.
  return reinterpret_cast<HBITMAP>(bxmfc::Send(bxmfc::WindowOf(m_hWnd), BM_GETIMAGE, IMAGE_BITMAP, 0));
}
