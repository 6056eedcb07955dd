// FreeType fonts: glyphs rendered from a TrueType file with FreeType, kept in a
// first-in-first-out cache of glyph textures, drawn at a point or laid out in a
// rectangle as pre-transformed quads.
#pragma once

#include "vyrfont.h"

#define VYR_FREETYPE_PATH 260u
#define VYR_FREETYPE_SCRATCH 65536u
// Lines a rectangle layout measures and draws.
#define VYR_FREETYPE_LINES 127u

// Layout flags of VYRFreeTypeDrawText2.
#define VYR_FREETYPE_CENTER 1u
#define VYR_FREETYPE_RIGHT 2u
#define VYR_FREETYPE_VCENTER 4u
#define VYR_FREETYPE_BOTTOM 8u

// A cached glyph.
struct __VYRFTGLYPTH {
  DWORD code;       // character code (16 bits)
  DWORD char_size;  // in 1/64 points, as rendered
  int left;         // bitmap left, pixels
  int top;          // bitmap top, pixels
  DWORD width;
  DWORD rows;
  int advance;           // pixels
  VYRITEXTURE* texture;  // cell x cell
  __VYRFTGLYPTH* next;   // newer
  __VYRFTGLYPTH* previous;
};

// The FreeType handles (FT_Library, FT_Face, the face's FT_GlyphSlot) and the file's
// bytes, which the face reads from for its whole life.
struct __VYRFTDESC {
  void* library;
  void* face;
  void* slot;
  unsigned char* file;
};

struct __VYRFREETYPE;
typedef int (*VYRFREETYPESETSTATE)(__VYRFREETYPE* font, DWORD value);

// A FreeType font, description "VYRIFREETYPE".
struct __VYRFREETYPE {
  KZINTERFACE header;
  char path[VYR_FREETYPE_PATH];
  VYRIVD* declaration;
  VYRFONTVERTEX quad[4];
  DWORD capacity;     // glyphs the cache keeps; 256 at creation
  DWORD char_size;    // 1/64 points; 2048 at creation
  DWORD cell;         // glyph texture side; 48
  DWORD pixel_size;   // 32
  D3DCOLOR color;     // 0xffffffff
  int char_spacing;   // 0
  int line_spacing;   // 0
  DWORD extra_state;  // stored by state 4, read by nothing
  BYTE* scratch;      // VYR_FREETYPE_SCRATCH bytes
  DWORD glyph_count;
  __VYRFTGLYPTH* oldest;
  __VYRFTGLYPTH* newest;
  __VYRFTDESC ft;
  VYRFREETYPESETSTATE setters[6];
};

// From a file on disk ('/' becomes '\'); a system font is looked for in the Windows
// folder's "\Fonts" followed directly by the name. 0 when the file is missing, no
// font, or its path longer than 259 characters.
VYRAPI int VYRCreateFreeType(void** out, const char* name, int system_font);
VYRAPI int VYRCloseFreeType(void* font);
// 1 and 2 empty the glyph cache; VYROBJEVENT_CLOSE closes. 1, or 0 for an object that
// is no FreeType font.
VYRAPI int VYREventFreeType(void* font, DWORD code, KZITEM parameter);
VYRAPI int VYRFreeTypeClearCache(__VYRFREETYPE* font);
// 0 colour; 1 pixel size (8 to 128: character size x 64, cell size + size / 2; others
// change nothing); 2 character spacing; 3 line spacing; 4 the extra value; 5 cache
// capacity (at least 1; a smaller one empties the cache first). 0 for another index.
VYRAPI int VYRFreeTypeSetState(__VYRFREETYPE* font, DWORD index, DWORD value);
VYRAPI int VYRFreeTypeSetStateFloat(__VYRFREETYPE* font, DWORD index, DWORD value);
// Draws at a point: the first baseline 3/4 of the pixel size below y.
VYRAPI int VYRFreeTypeDrawText(__VYRFREETYPE* font, int x, int y, const WCHAR* text);
VYRAPI int VYRFreeTypePrint(__VYRFREETYPE* font, int x, int y, const WCHAR* format, ...);
// Lays the text out in the rectangle by the VYR_FREETYPE_* flags; characters whose pen
// lies outside the rectangle are not drawn, and lines after the 127th neither.
VYRAPI int VYRFreeTypeDrawText2(__VYRFREETYPE* font, const __KZRECT* rect, DWORD flags, const WCHAR* text);
