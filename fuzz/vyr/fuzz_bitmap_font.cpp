// Feeds arbitrary bytes to the bitmap font reader with each character set it takes,
// through a real device: a font that loads draws its glyphs (each unpacked into the
// glyph texture), codes it does not hold, line breaks and a scaled, spaced pass.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_device.h"

namespace {

// The glyphs a draw reaches: the first ones and the last.
constexpr WORD kGlyphsDrawn = 48;

void DrawGlyphs(VYRIFONT* font) {
  std::u16string wide;  // by glyph index
  std::string narrow;   // by code, a code above 255 as two bytes
  for (WORD i = 0; i < font->glyph_count; ++i) {
    if (i == kGlyphsDrawn && font->glyph_count > kGlyphsDrawn + 1) i = font->glyph_count - 1;
    if (i != 0) wide.push_back(static_cast<char16_t>(i));  // index 0 would end the text
    const WORD code = font->codes[i];
    if (code > 0xFF) narrow.push_back(static_cast<char>(code >> 8));
    if ((code & 0xFF) != 0) narrow.push_back(static_cast<char>(code & 0xFF));
  }
  wide += u"\n\xFFFF ";
  narrow += "\n\x7f\xff ";
  VYRBeginScene();
  for (int pass = 0; pass < 2; ++pass) {
    VYRFontDrawText(font, 2, 2, wide.c_str());
    VYRFontDrawTextASC(font, 2, 20, narrow.c_str());
    VYRFontSetStateFloat(font, 1, 0x3fc00000u);  // scale 1.5
    VYRFontSetStateFloat(font, 2, 0x40000000u);  // spacing 2
  }
  VYREndScene();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!FuzzDevice()) abort();
  for (KZICONVCODE charset : {KZICONV_UTF16LE, KZICONV_CP949, KZICONV_UTF8}) {
    void* font = nullptr;
    if (!VYRCreateFont(&font, data, static_cast<DWORD>(size), charset)) continue;
    DrawGlyphs(static_cast<VYRIFONT*>(font));
    KZInterfaceClose(font);
  }
  return 0;
}
