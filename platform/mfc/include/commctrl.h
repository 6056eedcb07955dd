// The common controls: their start-up call and the progress bar's class, styles and
// messages.
#pragma once

#include <windows.h>

struct INITCOMMONCONTROLSEX {
  DWORD dwSize;
  DWORD dwICC;
};
typedef INITCOMMONCONTROLSEX* LPINITCOMMONCONTROLSEX;

#define ICC_PROGRESS_CLASS 0x00000020u
#define ICC_WIN95_CLASSES 0x000000FFu

// The common control classes are always there in this layer; the call checks the
// record's size as the real one does and fails for any other.
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* picce);

#define PROGRESS_CLASSA "msctls_progress32"

#define PBS_SMOOTH 0x01u

#define PBM_SETRANGE 0x0401u
#define PBM_SETPOS 0x0402u
#define PBM_SETRANGE32 0x0406u
#define PBM_GETRANGE 0x0407u
#define PBM_GETPOS 0x0408u

struct PBRANGE {
  int iLow;
  int iHigh;
};
