// Named mutexes, as a program uses them to run only once at a time.
#pragma once

#include "win32/winbase.h"
#include "win32/wintypes.h"

#ifndef ERROR_NOT_SUPPORTED
#define ERROR_NOT_SUPPORTED 50u
#endif

// Opens the named mutex `name`, creating it when no process holds it. The name stays
// in existence while any process keeps a handle to it open; a process that ends closes
// its handles. A name that existed before the call gives a handle with the last error
// ERROR_ALREADY_EXISTS, a new one ERROR_SUCCESS; a name this user may not open fails
// with ERROR_ACCESS_DENIED. The names live in the user's runtime folder
// ($XDG_RUNTIME_DIR, else a private folder under /tmp); a "Global\" or "Local\" prefix
// is dropped. Only the existence of the name is provided: initial ownership is refused
// with ERROR_NOT_SUPPORTED, as is waiting on the handle, and a null name with
// ERROR_INVALID_PARAMETER. CloseHandle releases the handle.
HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES attributes, BOOL initial_owner, LPCSTR name);
