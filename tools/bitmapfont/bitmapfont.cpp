/*
 * Builds bitmap font files in memory as byte strings. Glyphs hold one byte per pixel until Write
 * packs them behind a six-byte header of glyph count and bitmap total. Nothing here sorts or
 * checks the glyphs, so the caller supplies them in code order.
 */
#include "bitmapfont.h"

namespace bitmapfont {
namespace {

// Low byte first: 0xB0A1 goes out as A1 B0. Higher bits are dropped.
void PutU16(std::string* out, uint32_t value) {
  out->push_back(static_cast<char>(value & 0xFF));
  out->push_back(static_cast<char>((value >> 8) & 0xFF));
}

uint8_t ValueOf(char c) {
  switch (c) {
    case '+': return 1;
    case '*': return 2;
    case '#': return 3;
    default: return 0;
  }
}

// Pixels run on across row ends without padding, the first in the lowest two bits: 3, 0, 1, 2 pack
// to 0x93. The buffer is sized from width and height, so the pixel count must equal their product.
std::string Pack(const Glyph& glyph) {
  std::string bits((glyph.width * glyph.height + 3) / 4, '\0');
  for (size_t i = 0; i < glyph.pixels.size(); ++i)
    bits[i / 4] = static_cast<char>(bits[i / 4] | ((glyph.pixels[i] & 3) << ((i % 4) * 2)));
  return bits;
}

}  // namespace

Glyph FromRows(uint16_t code, const std::vector<std::string>& rows) {
  Glyph glyph;
  glyph.code = code;
  glyph.height = static_cast<uint8_t>(rows.size());
  glyph.width = rows.empty() ? 0 : static_cast<uint8_t>(rows[0].size());
  for (const std::string& row : rows)
    for (char c : row) glyph.pixels.push_back(ValueOf(c));
  return glyph;
}

Glyph Solid(uint16_t code, uint8_t width, uint8_t height, uint8_t value) {
  Glyph glyph;
  glyph.code = code;
  glyph.width = width;
  glyph.height = height;
  glyph.pixels.assign(static_cast<size_t>(width) * height, value);
  return glyph;
}

std::string Write(const std::vector<Glyph>& glyphs, int64_t total) {
  std::string records;
  uint32_t bitmap_bytes = 0;
  for (const Glyph& glyph : glyphs) {
    PutU16(&records, glyph.code);
    records.push_back(static_cast<char>(glyph.width));
    records.push_back(static_cast<char>(glyph.height));
    std::string bits = Pack(glyph);
    bitmap_bytes += static_cast<uint32_t>(bits.size());
    records += bits;
  }
  // A total of zero or more is written as given, even where it disagrees with the records.
  const uint32_t announced = total >= 0 ? static_cast<uint32_t>(total) : bitmap_bytes;
  std::string file;
  PutU16(&file, static_cast<uint32_t>(glyphs.size()));
  PutU16(&file, announced & 0xFFFF);
  PutU16(&file, announced >> 16);
  return file + records;
}

std::vector<Glyph> AsciiGlyphs() {
  std::vector<Glyph> glyphs;
  for (uint16_t code = 0; code < 128; ++code) {
    // Each glyph is as wide as its code's low three bits say, with a frame of value 3.
    const uint8_t width = static_cast<uint8_t>(4 + (code & 7));
    Glyph glyph = Solid(code, width, 12, code == 32 ? 0 : 1);
    // Row 0 and row 11, the last of 12, become 3; the space stays blank.
    for (uint8_t x = 0; x < width && code != 32; ++x) glyph.pixels[x] = glyph.pixels[11u * width + x] = 3;
    glyphs.push_back(glyph);
  }
  return glyphs;
}

std::vector<Glyph> KoreanGlyphs() {
  std::vector<Glyph> glyphs = {Solid('A', 6, 10, 3), Solid('B', 7, 10, 2)};
  // The low two bits pick the fill: 1, 2 and 1 here.
  for (uint16_t code : {0xB0A1, 0xB0A2, 0xC7D1}) glyphs.push_back(Solid(code, 12, 12, static_cast<uint8_t>(code & 3)));
  return glyphs;
}

}  // namespace bitmapfont
