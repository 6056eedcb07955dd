// Surfaces to image files: the screenshot's way out of the device.
#include <d3dx9tex.h>

#include <cstdio>
#include <cstring>

#include "d3dximage.h"
#include "win32/bxplatform.h"

namespace {

bool ReadSurface(IDirect3DSurface9* surface, d3dximage::Picture* picture) {
  D3DSURFACE_DESC description;
  if (FAILED(surface->GetDesc(&description))) return false;
  if (description.Format != D3DFMT_A8R8G8B8 && description.Format != D3DFMT_X8R8G8B8) return false;
  D3DLOCKED_RECT locked;
  if (FAILED(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY))) return false;
  *picture = d3dximage::Picture(description.Width, description.Height);
  for (UINT y = 0; y < description.Height; ++y)
    memcpy(picture->Row(y), static_cast<const BYTE*>(locked.pBits) + size_t{y} * locked.Pitch,
           size_t{description.Width} * 4);
  surface->UnlockRect();
  return true;
}

}  // namespace

HRESULT D3DXSaveSurfaceToFileA(LPCSTR path, D3DXIMAGE_FILEFORMAT format, IDirect3DSurface9* surface,
                               const PALETTEENTRY* palette, const RECT* source_rect) {
  if (path == nullptr || surface == nullptr || format != D3DXIFF_JPG || palette != nullptr || source_rect != nullptr)
    return D3DERR_INVALIDCALL;
  d3dximage::Picture picture;
  if (!ReadSurface(surface, &picture)) return D3DERR_INVALIDCALL;
  std::vector<uint8_t> bytes;
  if (d3dximage::EncodeJpeg(picture, &bytes) != d3dximage::Result::kOk) return D3DERR_INVALIDCALL;
  FILE* file = fopen(BxHostPath(path).c_str(), "wb");
  if (file == nullptr) return D3DERR_INVALIDCALL;
  bool written = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  written = fclose(file) == 0 && written;
  return written ? D3D_OK : D3DERR_INVALIDCALL;
}
