// The character choice: one button per character of the account, and Cancel.
#pragma once

#include <afxwin.h>

#include "resource.h"

class CSelectCharDlg : public CDialog {
 public:
  // The dialog has button ids for this many characters.
  static constexpr int kMaxCharacters = IDC_LAST_CHARACTER - IDC_FIRST_CHARACTER + 1;

  explicit CSelectCharDlg(CWnd* pParent = nullptr);
  BOOL OnInitDialog() override;

 protected:
  // Chooses the character of the button and closes with OK.
  afx_msg void OnCharacterButton(UINT nID);
  DECLARE_MESSAGE_MAP()

 private:
  CBitmap m_CancelFace;
  CFont m_ButtonFont;
  CButton m_Buttons[kMaxCharacters];
};
