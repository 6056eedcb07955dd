#include "surface.h"

#include <new>

#include "device.h"

namespace bxd3d9 {

GLenum ColorStorageFormat(D3DFORMAT format) {
  switch (format) {
    case D3DFMT_R8G8B8:
    case D3DFMT_X8R8G8B8:
      return GL_RGB8;
    case D3DFMT_A8R8G8B8:
      return GL_RGBA8;
    case D3DFMT_R5G6B5:
      return GL_RGB565;
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
      return GL_RGB5_A1;
    case D3DFMT_A4R4G4B4:
      return GL_RGBA4;
    default:
      return 0;
  }
}

GLenum DepthStorageFormat(D3DFORMAT format) {
  switch (format) {
    case D3DFMT_D16:
      return GL_DEPTH_COMPONENT16;
    case D3DFMT_D24X8:
      return GL_DEPTH_COMPONENT24;
    case D3DFMT_D24S8:
      return GL_DEPTH24_STENCIL8;
    case D3DFMT_D32:
      return GL_DEPTH_COMPONENT32;
    default:
      return 0;
  }
}

Surface* Surface::CreateOwned(Device& device, D3DFORMAT format, DWORD usage, UINT width, UINT height) {
  GLenum storage = (usage & D3DUSAGE_DEPTHSTENCIL) != 0 ? DepthStorageFormat(format) : ColorStorageFormat(format);
  if (storage == 0) return nullptr;
  auto* surface = new (std::nothrow) Surface(device, format, usage, width, height);
  if (surface == nullptr) return nullptr;
  while (glGetError() != GL_NO_ERROR) {
  }
  glGenRenderbuffers(1, &surface->renderbuffer_);
  glBindRenderbuffer(GL_RENDERBUFFER, surface->renderbuffer_);
  glRenderbufferStorage(GL_RENDERBUFFER, storage, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
  if (surface->renderbuffer_ == 0 || glGetError() != GL_NO_ERROR) {
    DestroyOwned(surface);
    return nullptr;
  }
  return surface;
}

void Surface::DestroyOwned(Surface* surface) { delete surface; }

Surface::Surface(Device& device, D3DFORMAT format, DWORD usage, UINT width, UINT height)
    : DeviceObject(device, Owner::kDevice, true), format_(format), usage_(usage), width_(width), height_(height) {}

Surface::~Surface() {
  device().MakeContextCurrent();
  if (renderbuffer_ != 0) glDeleteRenderbuffers(1, &renderbuffer_);
}

HRESULT Surface::GetDesc(D3DSURFACE_DESC* description) {
  if (description == nullptr) return D3DERR_INVALIDCALL;
  *description =
      D3DSURFACE_DESC{format_, D3DRTYPE_SURFACE, usage_, D3DPOOL_DEFAULT, D3DMULTISAMPLE_NONE, 0, width_, height_};
  return D3D_OK;
}

HRESULT SwapChain::Present(const RECT* source, const RECT* destination, HWND window_override, const RGNDATA* dirty,
                           DWORD) {
  return device().Present(source, destination, window_override, dirty);
}

HRESULT SwapChain::GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface) {
  return device().GetBackBuffer(0, index, type, surface);
}

}  // namespace bxd3d9
