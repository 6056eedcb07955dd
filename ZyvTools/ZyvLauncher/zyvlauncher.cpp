/*
 * Brings the launcher process up and runs it to its end inside InitInstance: start checks, data
 * folders, settings, then the modal main dialog. The settings and trusted certificates are in
 * place before the dialog opens, because its first request goes out while it initialises.
 * InitInstance returns FALSE in every case, so MFC ends the process without entering the
 * application's own message loop.
 */
#include "zyvlauncher.h"

#include <commctrl.h>

#include "chttpbrowser.h"
#include "inet/bxinet.h"
#include "zyvlauncherdlg.h"

namespace {

constexpr const char* kInstanceMutexName = "WendralZyvLauncher2009VARN0xFBA80793";

constexpr const char* kDataFolders[] = {
    "Animations", "Effects", "Maps",       "Meshs", "Meshs\\Character", "Meshs\\Cube",   "Meshs\\Item",
    "Meshs\\Sky", "Misc",    "Musics",     "ScreenShot", "Sounds",      "StaticObjects", "Textures",
};

}  // namespace

CZyvLauncherApp theApp;

CZyvLauncherApp::CZyvLauncherApp() : m_hInstanceMutex(nullptr) {}

void CZyvLauncherApp::CreateDataFolders() {
  for (const char* pszFolder : kDataFolders) CreateDirectoryA(pszFolder, nullptr);
}

BOOL CZyvLauncherApp::InitInstance() {
  // The launcher is started by hand or by the game, never with arguments.
  if (m_lpCmdLine[0] != '\0') return FALSE;
  CreateDataFolders();
  m_hInstanceMutex = CreateMutexA(nullptr, FALSE, kInstanceMutexName);
  // Read straight after CreateMutexA, as a later call may overwrite it; ERROR_ACCESS_DENIED means
  // the mutex exists but this user may not open it.
  DWORD dwError = GetLastError();
  if (dwError == ERROR_ALREADY_EXISTS || dwError == ERROR_ACCESS_DENIED) return FALSE;

  INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  SetRegistryKey("Wendral Launcher Application");
  m_Settings.Load(LauncherSettings::GetDefaultPath().c_str());
  if (!m_Settings.GetTrustedCertificates().empty()) {
    BxInetOptions options = BxInetGetOptions();
    options.strCaFile = m_Settings.GetTrustedCertificates();
    BxInetSetOptions(options);
  }

  CZyvLauncherDlg dialog(m_Settings);
  dialog.DoModal();
  return FALSE;
}
