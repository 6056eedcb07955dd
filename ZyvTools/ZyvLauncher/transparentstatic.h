// A static text in a colour of its own, drawn straight onto the dialog's picture.
#pragma once

#include <afxwin.h>

class CTransparentStatic : public CStatic {
 public:
  CTransparentStatic();
  void SetTextColor(COLORREF crText);

 protected:
  afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
  // The parent repaints what lies under the control, so the old text goes.
  afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  COLORREF m_crText;
};
