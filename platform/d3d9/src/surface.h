// Surfaces: the back buffer and depth buffers (GL renderbuffers), the levels of
// textures, and lockable surfaces of system memory; and the swap chain that shows the
// back buffer.
#pragma once

#include <vector>

#include "device_object.h"
#include "gl_api.h"

namespace bxd3d9 {

class TextureStorage;

class Surface final : public IDirect3DSurface9, public DeviceObject {
 public:
  // A surface the device owns, with GL storage of `format`; null when the format has
  // no GL counterpart or the storage cannot be had.
  static Surface* CreateOwned(Device& device, D3DFORMAT format, DWORD usage, UINT width, UINT height);
  // Deletes a surface the device owns.
  static void DestroyOwned(Surface* surface);
  // A depth buffer of the caller's, in the default pool (so it blocks Reset).
  static Surface* CreateDepthStencil(Device& device, D3DFORMAT format, UINT width, UINT height);
  // A lockable surface of the caller's in system memory; null for a format textures
  // cannot have either.
  static Surface* CreateSystemMemory(Device& device, D3DFORMAT format, UINT width, UINT height);
  // Level `level` of face `face` of a texture; the texture makes and deletes it, and
  // its references and bindings are the texture's.
  Surface(TextureStorage& texture, UINT face, UINT level);

  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT GetDesc(D3DSURFACE_DESC* description) override;
  HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
  HRESULT UnlockRect() override;

  // The device's uses of a texture's level keep the texture.
  void Bind();
  void Unbind();

  // Puts the surface in the bound framebuffer's colour attachment.
  void AttachColor() const;

  GLuint renderbuffer() const { return renderbuffer_; }
  UINT width() const { return width_; }
  UINT height() const { return height_; }
  D3DFORMAT format() const { return format_; }
  bool is_depth() const { return (usage_ & D3DUSAGE_DEPTHSTENCIL) != 0; }
  bool is_render_target() const { return (usage_ & D3DUSAGE_RENDERTARGET) != 0; }
  bool has_stencil() const { return format_ == D3DFMT_D24S8; }
  bool in_system_memory() const { return pool_ == D3DPOOL_SYSTEMMEM; }
  // Memory of a system-memory surface, rows from the top.
  BYTE* bytes() { return memory_.data(); }
  UINT pitch() const { return pitch_; }

 private:
  friend class TextureStorage;  // deletes the surfaces of its levels

  Surface(Device& device, Owner owner, bool blocks_reset, D3DFORMAT format, DWORD usage, D3DPOOL pool, UINT width,
          UINT height);
  ~Surface() override;
  bool MakeRenderbuffer(GLenum storage);

  const D3DFORMAT format_;
  const DWORD usage_;
  const D3DPOOL pool_;
  const UINT width_;
  const UINT height_;
  GLuint renderbuffer_ = 0;
  TextureStorage* texture_ = nullptr;
  UINT face_ = 0;
  UINT level_ = 0;
  std::vector<BYTE> memory_;
  UINT pitch_ = 0;
  bool locked_ = false;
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
  HRESULT GetPresentParameters(D3DPRESENT_PARAMETERS* parameters) override;
};

}  // namespace bxd3d9
