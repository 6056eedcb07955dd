// Wide texts of the interfaces to the UTF-8 the HTTP library takes.
#include <windows.h>

#include <string>

namespace bxinet {

std::string Utf8FromWide(LPCWSTR text, size_t length) {
  if (length == 0) return std::string();
  int bytes = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
  std::string out(bytes > 0 ? static_cast<size_t>(bytes) : 0, '\0');
  if (bytes > 0) WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), &out[0], bytes, nullptr, nullptr);
  return out;
}

std::string Utf8FromWide(LPCWSTR text) {
  size_t length = 0;
  while (text[length] != 0) ++length;
  return Utf8FromWide(text, length);
}

}  // namespace bxinet
