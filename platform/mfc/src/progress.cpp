// Progress bars: a position within a range, drawn as a bar filled from the left.
#include <afxcmn.h>

#include <algorithm>

#include "mfcstate.h"

namespace bxmfc {

namespace {

constexpr COLORREF kColorTrough = RGB(230, 230, 230);

void ClampPosition(Window* pWindow) {
  int nLow = std::min(pWindow->nLower, pWindow->nUpper);
  int nHigh = std::max(pWindow->nLower, pWindow->nUpper);
  pWindow->nPos = std::clamp(pWindow->nPos, nLow, nHigh);
}

LRESULT SetRange(Window* pWindow, int nLower, int nUpper) {
  LRESULT previous = MAKELONG(pWindow->nLower, pWindow->nUpper);
  pWindow->nLower = nLower;
  pWindow->nUpper = nUpper;
  ClampPosition(pWindow);
  Invalidate(pWindow);
  return previous;
}

}  // namespace

LRESULT ProgressProcedure(Window* pWindow, UINT nMessage, WPARAM wParam, LPARAM lParam) {
  switch (nMessage) {
    case PBM_SETRANGE:
      return SetRange(pWindow, static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam)));
    case PBM_SETRANGE32:
      return SetRange(pWindow, static_cast<int>(wParam), static_cast<int>(lParam));
    case PBM_GETRANGE: {
      if (auto* pRange = reinterpret_cast<PBRANGE*>(lParam)) *pRange = PBRANGE{pWindow->nLower, pWindow->nUpper};
      return wParam != 0 ? pWindow->nLower : pWindow->nUpper;
    }
    case PBM_SETPOS: {
      int nPrevious = pWindow->nPos;
      pWindow->nPos = static_cast<int>(wParam);
      ClampPosition(pWindow);
      if (pWindow->nPos != nPrevious) Invalidate(pWindow);
      return nPrevious;
    }
    case PBM_GETPOS:
      return pWindow->nPos;
    default:
      return 0;
  }
}

void PaintProgress(Window* pWindow, Canvas& canvas) {
  int nWidth = pWindow->rect.right - pWindow->rect.left;
  int nHeight = pWindow->rect.bottom - pWindow->rect.top;
  canvas.Frame(RECT{0, 0, nWidth, nHeight}, kColorShadow);
  canvas.Fill(RECT{1, 1, nWidth - 1, nHeight - 1}, kColorTrough);
  long long nSpan = static_cast<long long>(pWindow->nUpper) - pWindow->nLower;
  if (nSpan == 0) return;
  long long nDone = static_cast<long long>(pWindow->nPos) - pWindow->nLower;
  int nFilled = static_cast<int>((nWidth - 2) * nDone / nSpan);
  canvas.Fill(RECT{1, 1, 1 + nFilled, nHeight - 1}, kColorHighlight);
}

}  // namespace bxmfc

void CProgressCtrl::SetRange(short nLower, short nUpper) {
  SendMessage(PBM_SETRANGE, 0, MAKELPARAM(nLower, nUpper));
}

void CProgressCtrl::SetRange32(int nLower, int nUpper) {
  SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(nLower), static_cast<LPARAM>(nUpper));
}

void CProgressCtrl::GetRange(int& nLower, int& nUpper) const {
  PBRANGE range{0, 0};
  bxmfc::Send(bxmfc::WindowOf(m_hWnd), PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&range));
  nLower = range.iLow;
  nUpper = range.iHigh;
}

int CProgressCtrl::SetPos(int nPos) { return static_cast<int>(SendMessage(PBM_SETPOS, static_cast<WPARAM>(nPos), 0)); }

int CProgressCtrl::GetPos() const {
  return static_cast<int>(bxmfc::Send(bxmfc::WindowOf(m_hWnd), PBM_GETPOS, 0, 0));
}
