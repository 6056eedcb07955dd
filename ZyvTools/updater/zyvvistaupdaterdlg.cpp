/*
 * Does the updater's work inside the dialog's initialisation, so DoModal does not return once that
 * has run.
 */
#include "zyvvistaupdaterdlg.h"

#include <cstdlib>

#include "resource.h"
#include "updaterinitdialog.h"

CZyvVistaUpdaterDlg::CZyvVistaUpdaterDlg(CWnd* pParent)
    : CDialog(IDD_ZYVVISTAUPDATER_DIALOG, pParent),
      m_hIcon(AfxGetApp() != nullptr ? AfxGetApp()->LoadIcon(IDR_MAINFRAME) : nullptr) {}

BOOL CZyvVistaUpdaterDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetIcon(m_hIcon, TRUE);
  SetIcon(m_hIcon, FALSE);
  UpdaterInitDialog();
  // The process ends here, with exit code 0 even when the launcher was not started.
  exit(0);
}
