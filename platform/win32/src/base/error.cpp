/*
 * Keeps the last error code separately for each thread, initially 0.
 */
#include "win32/winbase.h"

namespace {
thread_local DWORD t_last_error = 0;
}

void SetLastError(DWORD code) { t_last_error = code; }

DWORD GetLastError() { return t_last_error; }
