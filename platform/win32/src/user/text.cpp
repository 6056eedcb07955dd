// UTF-16 text of the Windows calls to and from the UTF-8 that SDL speaks.
#include "user_state.h"

namespace bxuser {

std::string Utf8FromWide(LPCWSTR text) {
  int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return std::string();
  std::string result(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), size, nullptr, nullptr);
  result.pop_back();
  return result;
}

std::u16string WideFromUtf8(const char* text) {
  int size = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  if (size <= 1) return std::u16string();
  std::u16string result(static_cast<size_t>(size), u'\0');
  MultiByteToWideChar(CP_UTF8, 0, text, -1, result.data(), size);
  result.pop_back();
  return result;
}

}  // namespace bxuser
