/*
 * Draws static text over the dialog's picture by handing back an empty brush, and makes the parent
 * repaint that area when the text changes, since the control itself erases nothing.
 */
#include "transparentstatic.h"

BEGIN_MESSAGE_MAP(CTransparentStatic, CStatic)
  ON_WM_CTLCOLOR_REFLECT()
  ON_MESSAGE(WM_SETTEXT, &CTransparentStatic::OnSetText)
END_MESSAGE_MAP()

CTransparentStatic::CTransparentStatic() : m_crText(RGB(0, 0, 0)) {}

void CTransparentStatic::SetTextColor(COLORREF crText) {
  m_crText = crText;
  Invalidate();
}

HBRUSH CTransparentStatic::CtlColor(CDC* pDC, UINT) {
  pDC->SetTextColor(m_crText);
  pDC->SetBkMode(TRANSPARENT);
  return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
}

LRESULT CTransparentStatic::OnSetText(WPARAM, LPARAM) {
  // Stores the new text first, so the repaint below shows it.
  LRESULT result = Default();
  CWnd* pParent = GetParent();
  if (pParent != nullptr) {
    CRect rect;
    GetWindowRect(&rect);
    pParent->ScreenToClient(&rect);
    pParent->InvalidateRect(&rect);
    pParent->UpdateWindow();
  }
  return result;
}
