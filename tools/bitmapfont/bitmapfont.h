// Writer of the engine's bitmap font files, for tests and fuzz seeds: glyphs drawn as
// rows of characters, packed at 2 bits per pixel in ascending code order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bitmapfont {

struct Glyph {
  uint16_t code = 0;
  uint8_t width = 0;
  uint8_t height = 0;
  std::vector<uint8_t> pixels;  // values 0 to 3, rows from the top
};

// A glyph from equally long rows: '.' is 0, '+' 1, '*' 2 and '#' 3.
Glyph FromRows(uint16_t code, const std::vector<std::string>& rows);
// A glyph of one value all over.
Glyph Solid(uint16_t code, uint8_t width, uint8_t height, uint8_t value);

// The file: glyph count, the total of the bitmap bytes (or `total` when it is not -1),
// the glyph records in the order given.
std::string Write(const std::vector<Glyph>& glyphs, int64_t total = -1);

// Small fonts for fuzz seeds: the printable ASCII codes, and a few two-byte codes.
std::vector<Glyph> AsciiGlyphs();
std::vector<Glyph> KoreanGlyphs();

}  // namespace bitmapfont
