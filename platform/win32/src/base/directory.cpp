/*
 * Gets and sets the working directory, which the whole process shares, so a change affects
 * relative paths in all threads. The host's path is UTF-8 and is converted to the caller's
 * encoding on the way out. A wide string comparison is here too.
 */
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "text_convert.h"
#include "win32/bxplatform.h"
#include "win32/winbase.h"
#include "win32/winnls.h"

BOOL SetCurrentDirectoryA(LPCSTR path) {
  if (path == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (chdir(BxHostPath(path).c_str()) != 0) {
    SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : ERROR_ACCESS_DENIED);
    return FALSE;
  }
  return TRUE;
}

// As the real call: the length without the terminator when it fits, otherwise the
// size needed (terminator included) and the buffer untouched.
DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer) {
  char host[4096];
  if (getcwd(host, sizeof(host)) == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  // ASCII text is the same in both encodings, so it skips the conversion.
  std::string text = bxwin::IsAscii(host) ? std::string(host) : bxwin::Utf8ToAnsi(host);
  if (buffer == nullptr || text.size() + 1 > size) return static_cast<DWORD>(text.size() + 1);
  memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<DWORD>(text.size());
}

DWORD GetCurrentDirectoryW(DWORD size, LPWSTR buffer) {
  char host[4096];
  if (getcwd(host, sizeof(host)) == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  // The length -1 makes the count include the terminator: "/tmp" needs 5, which is returned when
  // the buffer is too small, while success returns 4.
  int needed = MultiByteToWideChar(CP_UTF8, 0, host, -1, nullptr, 0);
  if (needed <= 0) return 0;
  if (buffer == nullptr || static_cast<DWORD>(needed) > size) return static_cast<DWORD>(needed);
  MultiByteToWideChar(CP_UTF8, 0, host, -1, buffer, needed);
  return static_cast<DWORD>(needed - 1);
}

int lstrcmpW(LPCWSTR a, LPCWSTR b) {
  // Null sorts before any string, and two nulls are equal.
  if (a == nullptr || b == nullptr) return a == b ? 0 : (a == nullptr ? -1 : 1);
  for (; *a != 0 && *a == *b; ++a, ++b) {
  }
  // Compares code unit values; a string that is a prefix of the other sorts first, since its
  // terminator is 0.
  return *a < *b ? -1 : *a > *b ? 1 : 0;
}
