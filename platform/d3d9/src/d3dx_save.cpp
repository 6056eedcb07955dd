// Surfaces to image files: the screenshot's way out of the device.
#include <d3dx9tex.h>

#include <cstdio>
#include <cstring>

#include "d3dximage.h"
#include "win32/bxplatform.h"

namespace {

// A channel of `bits` bits widened to 8 by repeating its high bits, so the darkest
// value stays 0 and the brightest becomes 255.
uint8_t Widen(uint32_t value, int bits) {
  value &= (1u << bits) - 1;
  uint32_t wide = value << (8 - bits);
  for (int filled = bits; filled < 8; filled += bits) wide |= value << (8 - bits) >> filled;
  return static_cast<uint8_t>(wide);
}

// Where the red, green and blue fields of a packed 16-bit texel sit.
struct PackedLayout {
  int red_shift, red_bits, green_shift, green_bits, blue_bits;
};

bool FindPackedLayout(D3DFORMAT format, PackedLayout* layout) {
  switch (format) {
    case D3DFMT_R5G6B5:
      *layout = {11, 5, 5, 6, 5};
      return true;
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
      *layout = {10, 5, 5, 5, 5};
      return true;
    case D3DFMT_A4R4G4B4:
      *layout = {8, 4, 4, 4, 4};
      return true;
    default:
      return false;
  }
}

// The colour formats a render target or its system-memory copy can have.
bool IsSavable(D3DFORMAT format) {
  PackedLayout packed;
  return format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8 || format == D3DFMT_R8G8B8 ||
         FindPackedLayout(format, &packed);
}

// One row of the surface as the picture's B, G, R, A bytes (alpha is dropped by the
// encoder, so it is left opaque).
void ConvertRow(D3DFORMAT format, const BYTE* source, UINT width, uint8_t* row) {
  PackedLayout packed;
  if (format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8) {
    memcpy(row, source, size_t{width} * 4);
  } else if (format == D3DFMT_R8G8B8) {
    for (UINT x = 0; x < width; ++x) {
      memcpy(row + x * 4, source + x * 3, 3);
      row[x * 4 + 3] = 0xFF;
    }
  } else if (FindPackedLayout(format, &packed)) {
    for (UINT x = 0; x < width; ++x) {
      uint32_t texel = source[x * 2] | uint32_t{source[x * 2 + 1]} << 8;
      row[x * 4 + 0] = Widen(texel, packed.blue_bits);
      row[x * 4 + 1] = Widen(texel >> packed.green_shift, packed.green_bits);
      row[x * 4 + 2] = Widen(texel >> packed.red_shift, packed.red_bits);
      row[x * 4 + 3] = 0xFF;
    }
  }
}

// The rectangle of the surface to save: the whole surface without one, else one that
// lies within it and is not empty (right and bottom exclusive).
bool FindArea(const D3DSURFACE_DESC& description, const RECT* source_rect, RECT* area) {
  if (source_rect == nullptr) {
    *area = {0, 0, static_cast<LONG>(description.Width), static_cast<LONG>(description.Height)};
    return true;
  }
  *area = *source_rect;
  return area->left >= 0 && area->top >= 0 && area->left < area->right && area->top < area->bottom &&
         area->right <= static_cast<LONG>(description.Width) && area->bottom <= static_cast<LONG>(description.Height);
}

bool ReadSurface(IDirect3DSurface9* surface, const RECT* source_rect, d3dximage::Picture* picture) {
  D3DSURFACE_DESC description;
  RECT area;
  if (FAILED(surface->GetDesc(&description))) return false;
  if (!IsSavable(description.Format) || !FindArea(description, source_rect, &area)) return false;
  D3DLOCKED_RECT locked;
  if (FAILED(surface->LockRect(&locked, &area, D3DLOCK_READONLY))) return false;
  const UINT width = static_cast<UINT>(area.right - area.left), height = static_cast<UINT>(area.bottom - area.top);
  *picture = d3dximage::Picture(width, height);
  for (UINT y = 0; y < height; ++y)
    ConvertRow(description.Format, static_cast<const BYTE*>(locked.pBits) + size_t{y} * locked.Pitch, width,
               picture->Row(y));
  surface->UnlockRect();
  return true;
}

}  // namespace

HRESULT D3DXSaveSurfaceToFileA(LPCSTR path, D3DXIMAGE_FILEFORMAT format, IDirect3DSurface9* surface,
                               const PALETTEENTRY* palette, const RECT* source_rect) {
  if (path == nullptr || surface == nullptr || format != D3DXIFF_JPG || palette != nullptr) return D3DERR_INVALIDCALL;
  d3dximage::Picture picture;
  if (!ReadSurface(surface, source_rect, &picture)) return D3DERR_INVALIDCALL;
  std::vector<uint8_t> bytes;
  if (d3dximage::EncodeJpeg(picture, &bytes) != d3dximage::Result::kOk) return D3DERR_INVALIDCALL;
  FILE* file = fopen(BxHostPath(path).c_str(), "wb");
  if (file == nullptr) return D3DERR_INVALIDCALL;
  bool written = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  written = fclose(file) == 0 && written;
  return written ? D3D_OK : D3DERR_INVALIDCALL;
}
