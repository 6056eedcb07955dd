// String resources: the programs carry none, so every id is a missing one.
#include "win32/winres.h"

#include "win32/winbase.h"

namespace {

template <typename Char>
int MissingString(Char* buffer, int buffer_length) {
  if (buffer != nullptr && buffer_length > 0) buffer[0] = 0;
  SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return 0;
}

}  // namespace

int LoadStringW(HINSTANCE, UINT, LPWSTR buffer, int buffer_length) { return MissingString(buffer, buffer_length); }

int LoadStringA(HINSTANCE, UINT, LPSTR buffer, int buffer_length) { return MissingString(buffer, buffer_length); }
