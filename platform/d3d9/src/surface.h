// Surfaces drawn into (the back buffer and the depth buffer behind it) and the swap
// chain that shows them.
#pragma once

#include "device_object.h"
#include "gl_api.h"

namespace bxd3d9 {

class Surface final : public IDirect3DSurface9, public DeviceObject {
 public:
  // A surface the device owns, with GL storage of `format`; null when the format has
  // no GL counterpart or the storage cannot be had.
  static Surface* CreateOwned(Device& device, D3DFORMAT format, DWORD usage, UINT width, UINT height);
  // Deletes a surface the device owns.
  static void DestroyOwned(Surface* surface);

  BXD3D9_DEVICE_OBJECT_REFERENCES
  HRESULT GetDesc(D3DSURFACE_DESC* description) override;

  GLuint renderbuffer() const { return renderbuffer_; }
  UINT width() const { return width_; }
  UINT height() const { return height_; }
  bool is_depth() const { return (usage_ & D3DUSAGE_DEPTHSTENCIL) != 0; }
  bool has_stencil() const { return format_ == D3DFMT_D24S8; }

 private:
  Surface(Device& device, D3DFORMAT format, DWORD usage, UINT width, UINT height);
  ~Surface() override;

  const D3DFORMAT format_;
  const DWORD usage_;
  const UINT width_;
  const UINT height_;
  GLuint renderbuffer_ = 0;
};

// GL storage of the back-buffer and depth formats; 0 for others.
GLenum ColorStorageFormat(D3DFORMAT format);
GLenum DepthStorageFormat(D3DFORMAT format);

class SwapChain final : public IDirect3DSwapChain9, public DeviceObject {
 public:
  explicit SwapChain(Device& device) : DeviceObject(device, Owner::kDevice, false) {}
  ~SwapChain() override = default;

  BXD3D9_DEVICE_OBJECT_REFERENCES
  HRESULT Present(const RECT* source, const RECT* destination, HWND window_override, const RGNDATA* dirty,
                  DWORD flags) override;
  HRESULT GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface) override;
};

}  // namespace bxd3d9
