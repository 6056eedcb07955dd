// The updater program: replaces the executables that cannot be replaced while they
// run, then starts the launcher again.
#pragma once

#include <afxwin.h>

class CZyvVistaUpdaterApp : public CWinApp {
 public:
  BOOL InitInstance() override;
};
