// Window text is UTF-16 inside; the "A" calls speak the system code page and the
// display speaks UTF-8.
#include "mfcstate.h"

namespace bxmfc {

namespace {

std::u16string ToWide(UINT nCodePage, const char* text) {
  if (text == nullptr || text[0] == '\0') return std::u16string();
  int nChars = MultiByteToWideChar(nCodePage, 0, text, -1, nullptr, 0);
  if (nChars <= 1) return std::u16string();
  std::u16string wide(static_cast<size_t>(nChars), u'\0');
  MultiByteToWideChar(nCodePage, 0, text, -1, wide.data(), nChars);
  wide.resize(static_cast<size_t>(nChars - 1));
  return wide;
}

std::string FromWide(UINT nCodePage, const std::u16string& text) {
  if (text.empty()) return std::string();
  int nLength = static_cast<int>(text.size());
  int nBytes = WideCharToMultiByte(nCodePage, 0, text.data(), nLength, nullptr, 0, nullptr, nullptr);
  if (nBytes <= 0) return std::string();
  std::string narrow(static_cast<size_t>(nBytes), '\0');
  WideCharToMultiByte(nCodePage, 0, text.data(), nLength, narrow.data(), nBytes, nullptr, nullptr);
  return narrow;
}

}  // namespace

std::u16string WideFromAnsi(LPCSTR text) { return ToWide(CP_ACP, text); }
std::string AnsiFromWide(const std::u16string& text) { return FromWide(CP_ACP, text); }
std::u16string WideFromUtf8(const char* text) { return ToWide(CP_UTF8, text); }
std::string Utf8FromWide(const std::u16string& text) { return FromWide(CP_UTF8, text); }

}  // namespace bxmfc
