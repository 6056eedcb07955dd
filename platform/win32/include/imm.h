// The input method (IME) of the windows: one input context for the process, whose
// conversion status says whether typed text is composed (native mode, Korean) or goes
// in as it is typed (alphanumeric). Compositions come from the display's input method
// (SDL text editing): in native mode each change of the composition reaches the focus
// window as WM_IME_COMPOSITION with GCS_COMPSTR, which edit controls show at their
// caret; the committed text arrives as WM_CHAR. In alphanumeric mode only the committed
// text arrives.
#pragma once

#include <windows.h>

struct HIMC__;
typedef HIMC__* HIMC;

#define IME_CMODE_ALPHANUMERIC 0x0000u
#define IME_CMODE_NATIVE 0x0001u
#define IME_SMODE_NONE 0x0000u

#define WM_IME_COMPOSITION 0x010Fu
#define GCS_COMPSTR 0x0008u

// The input context of a window; null for a window that does not exist.
HIMC ImmGetContext(HWND window);
BOOL ImmReleaseContext(HWND window, HIMC context);
BOOL ImmSetConversionStatus(HIMC context, DWORD conversion, DWORD sentence);
BOOL ImmGetConversionStatus(HIMC context, LPDWORD conversion, LPDWORD sentence);
