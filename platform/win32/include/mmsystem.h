// Windows multimedia: the millisecond clock.
#pragma once

#include "win32/wintypes.h"

typedef UINT MMRESULT;
#define TIMERR_NOERROR 0u

DWORD timeGetTime();
