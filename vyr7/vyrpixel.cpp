/*
 * Keeps one table of channel shifts per pixel format and packs 8-bit channels with it.
 * VYRPixelPack looks up its descriptor through VYRPixelGetDesc, which never returns null, and
 * shifts each channel into place.
 */
#include "vyrpixel.h"

namespace {

struct PixelTable {
  VYRPIXELDESC entries[VYR_COLOR_FORMATS];

  // Each entry first gets its own index as format; those without a row below keep 0 bytes, which
  // VYRPixelPack takes as having no data.
  PixelTable() : entries{} {
    for (DWORD index = 0; index < VYR_COLOR_FORMATS; ++index) entries[index].format = index;
    entries[VYRCOLORFORMAT_P8].format = 41;           // D3DFMT_P8
    entries[20] = {20, 3, 0, 16, 0, 8, 0, 0, 8, 0};   // R8G8B8
    entries[21] = {21, 4, 0, 16, 0, 8, 0, 0, 0, 24};  // A8R8G8B8
    entries[22] = {22, 4, 0, 16, 0, 8, 0, 0, 8, 24};  // X8R8G8B8
    entries[23] = {23, 2, 3, 11, 2, 5, 3, 0, 8, 0};   // R5G6B5
    entries[24] = {24, 2, 3, 10, 3, 5, 3, 0, 8, 16};  // X1R5G5B5
    entries[25] = {25, 2, 3, 10, 3, 5, 3, 0, 7, 15};  // A1R5G5B5
    entries[26] = {26, 2, 4, 8, 4, 4, 4, 0, 4, 12};   // A4R4G4B4
    entries[27] = {27, 1, 5, 5, 5, 2, 6, 0, 8, 0};    // R3G3B2
  }
};

const PixelTable kPixels;
const VYRPIXELDESC kUnknown = {};

// For R5G6B5, red 255 gives (255 >> 3) << 11 = 0xF800; a right shift of 8 leaves 0.
DWORD Channel(DWORD value, BYTE right, BYTE left) { return ((value & 0xFFu) >> right) << left; }

}  // namespace

const VYRPIXELDESC* VYRPixelGetDesc(VYRCOLORFORMAT format) {
  return format < VYR_COLOR_FORMATS ? &kPixels.entries[format] : &kUnknown;
}

DWORD VYRPixelPack(VYRCOLORFORMAT format, DWORD red, DWORD green, DWORD blue, DWORD alpha) {
  const VYRPIXELDESC* desc = VYRPixelGetDesc(format);
  if (desc->bytes == 0) return (red & 0xFFu) | (green & 0xFFu) | (blue & 0xFFu) | (alpha & 0xFFu);
  return Channel(red, desc->red_right, desc->red_left) | Channel(green, desc->green_right, desc->green_left) |
         Channel(blue, desc->blue_right, desc->blue_left) | Channel(alpha, desc->alpha_right, desc->alpha_left);
}
