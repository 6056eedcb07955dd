// The process's command line and its splitting into arguments. The operating system
// hands the arguments over separately, in UTF-8; the command line is rebuilt from them
// with the quoting that CommandLineToArgvW undoes, so splitting it gives them back.
#pragma once

#include "win32/wintypes.h"

typedef HANDLE HLOCAL;

// The command line of the process, built once; valid for the process's life.
LPWSTR GetCommandLineW();

// Splits a command line as the real platform does: the program name ends at the next
// quote when it begins with one, else at the first character up to U+0020; the other
// arguments are separated by spaces and tabs, quotes group, 2n backslashes before a
// quote give n backslashes and a grouping quote, 2n + 1 give n and a literal quote, and
// a doubled quote inside a group gives a literal quote and ends the group. Leading
// blanks make the program name empty; an empty line gives the executable's path.
// Returns one block (the pointer array and the texts) to release with LocalFree, or
// null with ERROR_INVALID_PARAMETER for a null argument.
LPWSTR* CommandLineToArgvW(LPCWSTR command_line, int* count);

// Releases a block returned by CommandLineToArgvW; returns null.
HLOCAL LocalFree(HLOCAL block);
