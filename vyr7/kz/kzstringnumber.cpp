// Number parsing of both widths. Integers wrap in their width; decimals always read
// with the C locale, whatever locale the process runs in.
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "kzstring.h"

namespace {

// The zeros of the Unicode decimal-digit blocks the wide parser accepts besides ASCII.
constexpr WCHAR kDigitZeros[] = {0x0660, 0x06F0, 0x0966, 0x09E6, 0x0A66, 0x0AE6, 0x0B66, 0x0C66, 0x0CE6,
                                 0x0D66, 0x0E50, 0x0ED0, 0x0F20, 0x1040, 0x17E0, 0x1810, 0xFF10};

// The digit's value, or -1.
int DigitValue(char c) { return c >= '0' && c <= '9' ? c - '0' : -1; }

int DigitValue(WCHAR c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  for (WCHAR zero : kDigitZeros)
    if (c >= zero && c <= zero + 9) return c - zero;
  return -1;
}

template <typename Char>
int HexDigitValue(Char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

template <typename Char>
const Char* SkipBlanks(const Char* text) {
  while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r') ++text;
  return text;
}

// Unsigned arithmetic gives the wrap in the result's width without overflow.
template <typename Unsigned, typename Char>
Unsigned ParseDecimal(const Char* text) {
  text = SkipBlanks(text);
  bool negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  Unsigned value = 0;
  for (int digit; (digit = DigitValue(*text)) >= 0; ++text) value = value * 10 + static_cast<Unsigned>(digit);
  return negative ? static_cast<Unsigned>(0 - value) : value;
}

template <typename Char>
DWORD ParseHex(const Char* text) {
  text = SkipBlanks(text);
  DWORD value = 0;
  for (int digit; (digit = HexDigitValue(*text)) >= 0; ++text) value = value * 16 + static_cast<DWORD>(digit);
  return value;
}

double ParseDouble(const char* text) {
  static const _locale_t c_locale = _create_locale(LC_ALL, "C");
  return _strtod_l(text, nullptr, c_locale);
}

// A number is ASCII text, so the wide text is read up to its first other unit.
double ParseDouble(const WCHAR* text) {
  std::string ascii;
  for (; *text != 0 && *text < 0x80; ++text) ascii.push_back(static_cast<char>(*text));
  return ParseDouble(ascii.c_str());
}

}  // namespace

INT KZStringToInt32(const WCHAR* text) { return static_cast<INT>(ParseDecimal<uint32_t>(text)); }
INT KZStringToInt32ASC(const char* text) { return static_cast<INT>(ParseDecimal<uint32_t>(text)); }

LONGLONG KZStringToInt64(const WCHAR* text) { return static_cast<LONGLONG>(ParseDecimal<uint64_t>(text)); }
LONGLONG KZStringToInt64ASC(const char* text) { return static_cast<LONGLONG>(ParseDecimal<uint64_t>(text)); }

DWORD KZStringHexToInt32(const WCHAR* text) { return ParseHex(text); }
DWORD KZStringHexToInt32ASC(const char* text) { return ParseHex(text); }

double KZStringToDouble(const WCHAR* text) { return ParseDouble(text); }
double KZStringToDoubleASC(const char* text) { return ParseDouble(text); }
double KZStringToFloat(const WCHAR* text) { return ParseDouble(text); }
double KZStringToFloatASC(const char* text) { return ParseDouble(text); }
