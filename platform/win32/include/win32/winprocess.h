// Starting programs and opening web pages through the shell's "open" verb, and the
// file-system calls the launcher and the updater make (folders, moves, deletes).
// Text is in the system code page (CP_ACP) and paths accept '\' as well as '/'.
#pragma once

#include "win32/winbase.h"
#include "win32/wintypes.h"

#ifndef SW_SHOWNORMAL
#define SW_SHOWNORMAL 1
#endif

// Results of ShellExecuteA at or below 32 are errors; anything above means started.
#define SE_ERR_FNF 2
#define SE_ERR_PNF 3
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_OOM 8
#define SE_ERR_NOASSOC 31

#ifndef ERROR_BAD_FORMAT
#define ERROR_BAD_FORMAT 11u
#endif
#ifndef ERROR_NO_ASSOCIATION
#define ERROR_NO_ASSOCIATION 1155u
#endif

// Opens `file` with `operation` (null or "open"). An "http://" or "https://" address
// is handed to the desktop's web opener; any other name is a program, taken relative
// to the working directory, started directly (never through a command interpreter)
// with `parameters` split into its arguments by the platform's command-line rules:
// blanks separate, double quotes group, backslashes escape only before a quote.
// `directory`, when given, is the program's working directory. The started process
// runs on its own; the call does not wait for it. Returns a value above 32 when the
// program was started, otherwise one of the SE_ERR_* codes or ERROR_BAD_FORMAT (the
// matching system error code is left in GetLastError).
HINSTANCE ShellExecuteA(HWND window, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                        INT show_command);

// The same with wide texts (converted to the system code page; a character it lacks
// cannot reach the started program).
HINSTANCE ShellExecuteW(HWND window, LPCWSTR operation, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory,
                        INT show_command);

// Creates one folder; its parent must exist. Fails with ERROR_ALREADY_EXISTS when the
// name is taken and ERROR_PATH_NOT_FOUND when the parent is missing.
BOOL CreateDirectoryA(LPCSTR path, LPSECURITY_ATTRIBUTES attributes);

// Deletes a file. Fails with ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, or
// ERROR_ACCESS_DENIED for a folder.
BOOL DeleteFileA(LPCSTR path);

#define MOVEFILE_REPLACE_EXISTING 0x00000001u

// Renames `existing` to `replacement` in one step on the same volume. With
// MOVEFILE_REPLACE_EXISTING an existing file of that name is replaced atomically
// (there is never a moment without one); without it the call fails with
// ERROR_ALREADY_EXISTS. A folder in the way fails with ERROR_ACCESS_DENIED, another
// volume with ERROR_NOT_SAME_DEVICE; on failure both names stay as they were. Other
// flags are refused with ERROR_INVALID_PARAMETER.
BOOL MoveFileExA(LPCSTR existing, LPCSTR replacement, DWORD flags);
