// Walking the running processes, telling which program file and which session each
// one runs, and ending one. The process list is read from /proc; each entry's
// executable name is the file name of the program the process runs.
#pragma once

#include "win32/wintypes.h"

#define TH32CS_SNAPPROCESS 0x00000002u

#define PROCESS_TERMINATE 0x0001u
#define PROCESS_QUERY_LIMITED_INFORMATION 0x1000u
#define PROCESS_ALL_ACCESS 0x001FFFFFu

typedef struct tagPROCESSENTRY32W {
  DWORD dwSize;
  DWORD cntUsage;
  DWORD th32ProcessID;
  ULONG_PTR th32DefaultHeapID;
  DWORD th32ModuleID;
  DWORD cntThreads;
  DWORD th32ParentProcessID;
  LONG pcPriClassBase;
  DWORD dwFlags;
  WCHAR szExeFile[MAX_PATH];
} PROCESSENTRY32W;
typedef PROCESSENTRY32W* LPPROCESSENTRY32W;

// A snapshot of the processes running at the call (only TH32CS_SNAPPROCESS is
// known; other flags fail with ERROR_INVALID_PARAMETER and INVALID_HANDLE_VALUE).
// Close it with CloseHandle.
HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD process_id);

// The first and the following entries of a snapshot. The record's dwSize must be at
// least sizeof(PROCESSENTRY32W) (else ERROR_BAD_LENGTH); past the last entry the call
// fails with ERROR_NO_MORE_FILES.
BOOL Process32FirstW(HANDLE snapshot, LPPROCESSENTRY32W entry);
BOOL Process32NextW(HANDLE snapshot, LPPROCESSENTRY32W entry);

// A handle on a running process; fails with ERROR_INVALID_PARAMETER when no such
// process exists. Close it with CloseHandle; waiting on it waits for the process's end.
HANDLE OpenProcess(DWORD access, BOOL inherit, DWORD process_id);

// Ends the process at once (SIGKILL); the exit code cannot be passed on here, the
// process ends as killed. Fails with ERROR_ACCESS_DENIED when the process cannot be
// signalled and ERROR_INVALID_HANDLE for anything but a process handle.
BOOL TerminateProcess(HANDLE process, UINT exit_code);

// The full path of the program file the process runs (this process's own through
// GetCurrentProcess()), as the host names it, in UTF-16; a program file replaced while
// it runs still gives its path. `size` holds the buffer's room in units and receives
// the length written without the terminator; a buffer too small fails with
// ERROR_INSUFFICIENT_BUFFER, flags other than 0 with ERROR_INVALID_PARAMETER.
BOOL QueryFullProcessImageNameW(HANDLE process, DWORD flags, LPWSTR name, LPDWORD size);

// The session a running process belongs to. Here a session stands for the user the
// process runs as (each user of a shared machine has a session of their own): two
// processes share one exactly when they run as the same user. Fails with
// ERROR_INVALID_PARAMETER when no such process runs.
BOOL ProcessIdToSessionId(DWORD process_id, DWORD* session_id);
