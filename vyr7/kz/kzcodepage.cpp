#include <cstring>

#include "kzstring.h"

// A conversion that does not fit is run again into a cleared buffer, so the part that
// fitted is followed by zeros and the cut lands on a character boundary.
WCHAR* KZGetUnicodeString(const char* text, WCHAR* buffer, DWORD length) {
  if (buffer == nullptr || length == 0) return buffer;
  if (text == nullptr || text[0] == '\0') {
    buffer[0] = 0;
    return buffer;
  }
  int size = static_cast<int>(length);
  if (MultiByteToWideChar(CP_ACP, 0, text, -1, buffer, size) == 0) {
    memset(buffer, 0, length * sizeof(WCHAR));
    MultiByteToWideChar(CP_ACP, 0, text, -1, buffer, size);
    buffer[length - 1] = 0;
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
    WideCharToMultiByte(CP_ACP, 0, text, -1, buffer, size, nullptr, nullptr);
    buffer[length - 1] = '\0';
  }
  return buffer;
}
