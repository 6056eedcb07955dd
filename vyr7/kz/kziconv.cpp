// Conversions between UTF-16 and the named character sets through iconv. Each call
// opens its own conversion, so calls are independent of each other and of threads.
#include <iconv.h>

#include "kzerror.h"
#include "kzstring.h"

namespace {

constexpr const char* kCharsetNames[] = {"UTF-8",  "UTF-16LE", "ASCII",  "EUC-KR", "CP949",  "EUC-JP",
                                         "SHIFT_JIS", "CP932", "EUC-CN", "EUC-TW", "BIG5", "CP950"};
constexpr const char* kWide = "UTF-16LE";

const char* CharsetName(KZICONVCODE code) {
  auto index = static_cast<size_t>(code);
  return index < sizeof(kCharsetNames) / sizeof(kCharsetNames[0]) ? kCharsetNames[index] : nullptr;
}

// Converts as much as converts and fits; returns the bytes written, or -1 when the
// conversion cannot be opened (error stored). A conversion error or a full buffer
// simply ends the conversion.
ptrdiff_t Convert(const char* from, const char* to, const char* source, size_t source_bytes, char* out,
                  size_t out_bytes) {
  iconv_t handle = from != nullptr && to != nullptr ? iconv_open(to, from) : reinterpret_cast<iconv_t>(-1);
  if (handle == reinterpret_cast<iconv_t>(-1)) {
    KZErrorSetCode(KZ_ERROR_ICONV_OPEN);
    return -1;
  }
  char* in_cursor = const_cast<char*>(source);
  char* out_cursor = out;
  iconv(handle, &in_cursor, &source_bytes, &out_cursor, &out_bytes);
  iconv_close(handle);
  return out_cursor - out;
}

}  // namespace

WCHAR* KZIconvGetUnicode(const char* source, DWORD bytes, WCHAR* buffer, DWORD capacity, KZICONVCODE code) {
  if (source == nullptr || buffer == nullptr) return nullptr;
  ptrdiff_t written = Convert(CharsetName(code), kWide, source, bytes, reinterpret_cast<char*>(buffer),
                              static_cast<size_t>(capacity) * sizeof(WCHAR));
  if (written < 0) return nullptr;
  buffer[static_cast<size_t>(written) / sizeof(WCHAR)] = 0;
  return buffer;
}

char* KZIconvGetASC(const WCHAR* source, DWORD count, char* buffer, DWORD capacity, KZICONVCODE code) {
  if (source == nullptr || buffer == nullptr) return nullptr;
  ptrdiff_t written = Convert(kWide, CharsetName(code), reinterpret_cast<const char*>(source),
                              static_cast<size_t>(count) * sizeof(WCHAR), buffer, capacity);
  if (written < 0) return nullptr;
  buffer[written] = '\0';
  return buffer;
}
