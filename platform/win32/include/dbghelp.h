// Crash dumps. The dump is this system's own text format: exception code and address,
// registers, a backtrace and the process's module map.
#pragma once

#include "win32/winbase.h"

enum MINIDUMP_TYPE { MiniDumpNormal = 0 };

struct MINIDUMP_EXCEPTION_INFORMATION {
  DWORD ThreadId;
  EXCEPTION_POINTERS* ExceptionPointers;
  BOOL ClientPointers;
};
typedef MINIDUMP_EXCEPTION_INFORMATION* PMINIDUMP_EXCEPTION_INFORMATION;

// Safe to call from the exception filter: it allocates nothing and uses only
// async-signal-safe calls.
BOOL MiniDumpWriteDump(HANDLE process, DWORD process_id, HANDLE file, MINIDUMP_TYPE type,
                       PMINIDUMP_EXCEPTION_INFORMATION exception, void* user_stream, void* callback);
