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
  std::string text = bxwin::IsAscii(host) ? std::string(host) : bxwin::Utf8ToAnsi(host);
  if (buffer == nullptr || text.size() + 1 > size) return static_cast<DWORD>(text.size() + 1);
  memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<DWORD>(text.size());
}
