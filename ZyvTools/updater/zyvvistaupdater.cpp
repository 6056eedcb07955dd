/*
 * Sets up the common controls and hands control to a modal dialog, whose initialisation ends the
 * process.
 */
#include "zyvvistaupdater.h"

#include <commctrl.h>

#include "zyvvistaupdaterdlg.h"

CZyvVistaUpdaterApp theApp;

BOOL CZyvVistaUpdaterApp::InitInstance() {
  INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  SetRegistryKey("Local AppWizard-Generated Applications");
  CZyvVistaUpdaterDlg dialog;
  dialog.DoModal();
  // Reached when the dialog cannot be created; FALSE keeps the message loop from starting.
  return FALSE;
}
