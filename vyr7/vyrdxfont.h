// D3DX fonts: a D3DX font with its face name, height, weight, slant and colour,
// drawing wide text at a point or into a rectangle with DT_* format flags.
#pragma once

#include <d3dx9.h>

#include "vyrdevice.h"

// A D3DX font, description "VYRIDXFONT". The program reads `font` for its device
// context.
struct __VYRDXFONT {
  KZINTERFACE header;
  ID3DXFont* font;   // null once released
  WCHAR* face_name;  // KZMalloc'ed copy
  DWORD height;
  DWORD weight;
  DWORD italic;
  D3DCOLOR color;  // 0xffffffff at creation
};

// The record VYROBJEVENT_FONT_DRAW takes.
struct VYRDXFONTDRAWREQUEST {
  const WCHAR* text;
  __KZRECT rect;
  D3DCOLOR color;
  DWORD format;  // DT_* flags
};

VYRAPI int VYRCreateDXFont(void** out, const WCHAR* face_name, DWORD height, DWORD weight, int italic);
VYRAPI int VYRCloseDXFont(void* font);
// 1: the D3DX font's OnLostDevice; 2: OnResetDevice; VYROBJEVENT_FONT_DRAW: draws the
// VYRDXFONTDRAWREQUEST the parameter points to; VYROBJEVENT_FONT_COLOR: the colour
// becomes the DWORD the parameter points to; VYROBJEVENT_CLOSE closes. 1, or 0 for an
// object that is no D3DX font.
VYRAPI int VYREventDXFont(void* font, DWORD code, KZITEM parameter);
VYRAPI int VYRDXFontSetColor(__VYRDXFONT* font, D3DCOLOR color);
VYRAPI D3DCOLOR VYRDXFontGetColor(__VYRDXFONT* font);
// The whole text at (x, y) in the font's colour, not clipped; DrawTextW's result, 0
// without a D3DX font.
VYRAPI int VYRDXFontDrawText(__VYRDXFONT* font, int x, int y, const WCHAR* text);
// The whole text into the rectangle with the format and colour.
VYRAPI int VYRDXFontDrawTextE(__VYRDXFONT* font, const __KZRECT* rect, D3DCOLOR color, DWORD format,
                              const WCHAR* text);
VYRAPI int VYRDXFontDrawTextEx(__VYRDXFONT* font, const __KZRECT* rect, D3DCOLOR color, DWORD format,
                               const WCHAR* text);
// Formats at most 511 characters (the rest is cut) and draws as VYRDXFontDrawText.
VYRAPI int VYRDXFontPrint(__VYRDXFONT* font, int x, int y, const WCHAR* format, ...);
// Formats the whole text and draws as VYRDXFontDrawTextE.
VYRAPI int VYRDXFontPrintE(__VYRDXFONT* font, const __KZRECT* rect, D3DCOLOR color, DWORD format,
                           const WCHAR* text_format, ...);
VYRAPI int VYRDXFontPrintEx(__VYRDXFONT* font, const __KZRECT* rect, D3DCOLOR color, DWORD format,
                            const WCHAR* text_format, ...);
