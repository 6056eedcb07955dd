// The launcher program: refuses arguments and a second instance, makes the game's
// data folders and runs the main dialog.
#pragma once

#include <afxwin.h>

#include "launchersettings.h"

class CZyvLauncherApp : public CWinApp {
 public:
  CZyvLauncherApp();
  BOOL InitInstance() override;

  // The game's data folders in the working directory; those that exist stay as they are.
  static void CreateDataFolders();

 private:
  LauncherSettings m_Settings;
  // Held until the process ends, so that a launcher started meanwhile ends at once.
  HANDLE m_hInstanceMutex;
};
