// The updater's only dialog. All the work happens while it initialises: the
// replacements are moved into place, the launcher is started and the program ends,
// so the dialog is never shown.
#pragma once

#include <afxwin.h>

class CZyvVistaUpdaterDlg : public CDialog {
 public:
  explicit CZyvVistaUpdaterDlg(CWnd* pParent = nullptr);
  BOOL OnInitDialog() override;

 private:
  HICON m_hIcon;
};
