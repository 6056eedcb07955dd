// Bitmap fonts: glyphs of 2 bits per pixel from the library's own font file, drawn
// one character at a time through a glyph texture as pre-transformed quads.
//
// Font file (little-endian): u16 glyph count N, u32 total bytes of the glyph bitmaps,
// then N glyph records in ascending order of character code: u16 code, u8 width, u8
// height, (width x height + 3) / 4 bytes of pixels, 2 bits each, rows one after the
// other, the first pixel in the lowest bits. Pixel values 0 to 3 are transparent, grey
// 0x80, grey 0xc4 and white. Glyphs are at most 128 x 128 pixels.
#pragma once

#include <kzzga.h>

#include "vyrdeclaration.h"
#include "vyrtexture.h"

// The pre-transformed vertex of the bitmap and FreeType fonts: position in pixels (z
// 0, rhw 1), colour, texture coordinates.
struct VYRFONTVERTEX {
  float x, y, z, rhw;
  D3DCOLOR color;
  float u, v;
};
static_assert(sizeof(VYRFONTVERTEX) == 28, "the fonts' vertex is 28 bytes");

#define VYR_FONT_MAX_GLYPH 128u

struct VYRFONTGLYPH {
  DWORD offset;  // of its bitmap in the bitmap data
  BYTE width;
  BYTE height;
};

struct VYRIFONT;
typedef float (*VYRFONTDRAWWIDE)(VYRIFONT* font, float x, float y, const WCHAR* text);
typedef float (*VYRFONTDRAWASC)(VYRIFONT* font, float x, float y, const char* text);
typedef int (*VYRFONTSETSTATE)(VYRIFONT* font, DWORD value);

// A bitmap font, description "VYRIFONT".
struct VYRIFONT {
  KZINTERFACE header;
  KZICONVCODE charset;
  WORD glyph_count;
  BYTE max_height;
  BYTE* bitmaps;         // KZMalloc'ed
  WORD* codes;           // ascending
  VYRFONTGLYPH* glyphs;  // one per code
  BYTE scratch[VYR_FONT_MAX_GLYPH * VYR_FONT_MAX_GLYPH];
  VYRFONTVERTEX quad[4];
  VYRITEXTURE* texture;  // max_height square, dynamic, the device's alpha format
  VYRIVD* declaration;   // the 28-byte vertex
  D3DCOLOR color;        // 0xffffffff at creation
  float scale;           // 1.0 at creation
  float char_spacing;
  float line_spacing;
  VYRFONTDRAWWIDE draw_wide;  // what a wide text goes through
  VYRFONTDRAWASC draw_asc;    // what an 8-bit text goes through
  VYRFONTSETSTATE setters[4];
};

// Character set 1 (UTF-16LE) draws wide text by glyph index; 2, 3 and 4 (ASCII,
// EUC-KR, CP949) draw 8-bit text by code. 0 for a missing argument, a broken file (a
// count of 0, a glyph over 128 x 128, bitmaps past the data or past the total) or
// another character set.
VYRAPI int VYRCreateFont(void** out, const void* data, DWORD size, KZICONVCODE charset);
// Reads the file from the archive (the disk when null) and creates the font from it.
VYRAPI int VYRLoadFont(void** out, __KZZGA* archive, const char* file_name, KZICONVCODE charset);
VYRAPI int VYRCloseFont(void* font);
// 0 colour (ARGB), 1 scale, 2 character spacing, 3 line spacing (the last three are
// float bits); 0 for another index.
VYRAPI int VYRFontSetState(VYRIFONT* font, DWORD index, DWORD value);
VYRAPI int VYRFontSetStateFloat(VYRIFONT* font, DWORD index, DWORD value);
// Draw at (x, y); return the pen's x after the last character.
VYRAPI float VYRFontDrawText(VYRIFONT* font, int x, int y, const WCHAR* text);
VYRAPI float VYRFontDrawTextASC(VYRIFONT* font, int x, int y, const char* text);
// Format at most 511 characters (bytes) and draw.
VYRAPI float VYRFontPrint(VYRIFONT* font, unsigned x, unsigned y, const WCHAR* format, ...);
VYRAPI float VYRFontPrintASC(VYRIFONT* font, unsigned x, unsigned y, const char* format, ...);
