// Feeds arbitrary bytes to the bitmap font reader with each character set it takes.
// Without a device the font cannot get its glyph texture, so every input ends in a
// refusal, after the records have been read and checked against the data.
#include <cstddef>
#include <cstdint>

#include "vyr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (KZOutputSetLevel(0), true);
  (void)quiet;
  for (KZICONVCODE charset : {KZICONV_UTF16LE, KZICONV_CP949, KZICONV_UTF8}) {
    void* font = nullptr;
    if (VYRCreateFont(&font, data, static_cast<DWORD>(size), charset)) KZInterfaceClose(font);
  }
  return 0;
}
