// Pixel formats by index: bytes per pixel and where each 8-bit channel goes.
#pragma once

#include "vyrdef.h"

// A format index: 0 to 28 stand for the D3DFORMAT of the same number, 29 for P8.
typedef DWORD VYRCOLORFORMAT;
#define VYR_COLOR_FORMATS 30u
#define VYRCOLORFORMAT_P8 29u

// A channel value goes right by its right shift (8 drops it), then left by its left
// shift into the pixel.
struct VYRPIXELDESC {
  DWORD format;
  BYTE bytes;
  BYTE red_right, red_left;
  BYTE green_right, green_left;
  BYTE blue_right, blue_left;
  BYTE alpha_right, alpha_left;
};

// The descriptor of a format index; one without data (0 bytes) for unknown indices.
VYRAPI const VYRPIXELDESC* VYRPixelGetDesc(VYRCOLORFORMAT format);
// The four channels (their low 8 bits) packed into a pixel of the format; the OR of
// the four bytes for a format without data.
VYRAPI DWORD VYRPixelPack(VYRCOLORFORMAT format, DWORD red, DWORD green, DWORD blue, DWORD alpha);
