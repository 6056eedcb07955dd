#include <cstring>

#include "kzstring.h"

// A conversion that does not fit is run again into the cleared buffer less its last
// unit: the converter writes whole characters only, so the part that fitted ends on a
// character boundary and the zeros behind it terminate it.
WCHAR* KZGetUnicodeString(const char* text, WCHAR* buffer, DWORD length) {
  if (buffer == nullptr || length == 0) return buffer;
  if (text == nullptr || text[0] == '\0') {
    buffer[0] = 0;
    return buffer;
  }
  int size = static_cast<int>(length);
  if (MultiByteToWideChar(CP_ACP, 0, text, -1, buffer, size) == 0) {
    memset(buffer, 0, length * sizeof(WCHAR));
    if (size > 1) MultiByteToWideChar(CP_ACP, 0, text, -1, buffer, size - 1);
  }
  return buffer;
}

char* KZGetASCString(const WCHAR* text, char* buffer, DWORD length) {
  if (buffer == nullptr || length == 0) return buffer;
  if (text == nullptr || text[0] == 0) {
    buffer[0] = '\0';
    return buffer;
  }
  int size = static_cast<int>(length);
  if (WideCharToMultiByte(CP_ACP, 0, text, -1, buffer, size, nullptr, nullptr) == 0) {
    memset(buffer, 0, length);
    if (size > 1) WideCharToMultiByte(CP_ACP, 0, text, -1, buffer, size - 1, nullptr, nullptr);
  }
  return buffer;
}
