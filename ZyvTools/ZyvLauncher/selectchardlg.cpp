#include "selectchardlg.h"

#include "characterlist.h"

namespace {

// Client rectangle of the button of character nIndex of nCount: the buttons move
// closer together and higher up as the count grows.
CRect CharacterButtonRect(int nIndex, int nCount) {
  int nTop = 150 - 14 * nCount + nIndex * (50 - 2 * nCount);
  return CRect(45, nTop, 210, nTop + 24);
}

}  // namespace

BEGIN_MESSAGE_MAP(CSelectCharDlg, CDialog)
  ON_COMMAND_RANGE(IDC_FIRST_CHARACTER, IDC_LAST_CHARACTER, &CSelectCharDlg::OnCharacterButton)
END_MESSAGE_MAP()

CSelectCharDlg::CSelectCharDlg(CWnd* pParent) : CDialog(IDD_SELECT_CHARACTER, pParent) {}

BOOL CSelectCharDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (m_CancelFace.LoadBitmap(IDB_CANCEL)) static_cast<CButton*>(GetDlgItem(IDCANCEL))->SetBitmap(m_CancelFace);
  m_ButtonFont.CreatePointFont(90, "Verdana");
  CCharacterList* pList = CCharacterList::GetSingleton();
  int nCount = pList != nullptr ? pList->GetCount() : 0;
  if (nCount > kMaxCharacters) nCount = kMaxCharacters;
  for (int i = 0; i < nCount; ++i) {
    m_Buttons[i].Create(pList->GetName(i), WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | BS_FLAT,
                        CharacterButtonRect(i, nCount), this, IDC_FIRST_CHARACTER + i);
    m_Buttons[i].SetFont(&m_ButtonFont);
  }
  return TRUE;
}

void CSelectCharDlg::OnCharacterButton(UINT nID) {
  if (CCharacterList* pList = CCharacterList::GetSingleton())
    pList->SetSelected(static_cast<int>(nID) - IDC_FIRST_CHARACTER);
  EndDialog(IDOK);
}
