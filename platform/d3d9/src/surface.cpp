/*
 * Makes surfaces over three kinds of storage and answers their Direct3D calls. A surface with a
 * texture_ is one level of that texture and forwards references, bindings and locks to it; the
 * others hold either a renderbuffer or a block of system memory. The factories pick the storage
 * format first, construct the surface, then allocate, and return null after disposing of the
 * object if a step fails. The swap chain passes its work on to the device.
 */
#include "surface.h"

#include <new>

#include "device.h"
#include "pixel_layout.h"
#include "texture.h"

namespace bxd3d9 {

// The 8-bit formats without alpha get GL_RGB8, for which GL reads destination alpha as 1. A result
// of 0 makes CreateOwned give up before it constructs anything.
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

// D24S8 is the one format here with stencil bits, and Surface::has_stencil tests for it by name;
// another stencil format would have to be added in both places.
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
  // The usage bit chooses the table, so a depth format without D3DUSAGE_DEPTHSTENCIL finds no
  // storage and yields null.
  GLenum storage = (usage & D3DUSAGE_DEPTHSTENCIL) != 0 ? DepthStorageFormat(format) : ColorStorageFormat(format);
  if (storage == 0) return nullptr;
  auto* surface =
      new (std::nothrow) Surface(device, Owner::kDevice, true, format, usage, D3DPOOL_DEFAULT, width, height);
  if (surface == nullptr) return nullptr;
  if (!surface->MakeRenderbuffer(storage)) {
    DestroyOwned(surface);
    return nullptr;
  }
  return surface;
}

// The destructor is private, so the device needs this way to delete surfaces it owns.
void Surface::DestroyOwned(Surface* surface) { delete surface; }

Surface* Surface::CreateDepthStencil(Device& device, D3DFORMAT format, UINT width, UINT height) {
  GLenum storage = DepthStorageFormat(format);
  if (storage == 0) return nullptr;
  auto* surface = new (std::nothrow)
      Surface(device, Owner::kCaller, true, format, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT, width, height);
  if (surface == nullptr) return nullptr;
  if (!surface->MakeRenderbuffer(storage)) {
    // A caller's surface is given up through its reference count, unlike the device-owned one
    // above.
    surface->Release();
    return nullptr;
  }
  return surface;
}

Surface* Surface::CreateSystemMemory(Device& device, D3DFORMAT format, UINT width, UINT height) {
  const PixelLayout* layout = FindPixelLayout(format);
  if (layout == nullptr) return nullptr;
  auto* surface =
      new (std::nothrow) Surface(device, Owner::kCaller, false, format, 0, D3DPOOL_SYSTEMMEM, width, height);
  if (surface == nullptr) return nullptr;
  // Rows are packed without padding: 100 pixels of 4 bytes give a pitch of 400.
  surface->pitch_ = width * layout->bytes;
  // The vector throws when memory runs out; catching it here keeps to the null-on-failure rule of
  // the factories.
  try {
    surface->memory_.resize(static_cast<size_t>(surface->pitch_) * height);
  } catch (const std::bad_alloc&) {
    surface->Release();
    return nullptr;
  }
  return surface;
}

// Takes format, usage and pool from the texture and the size from the level. It passes false for
// blocks_reset because a texture in the default pool already blocks Reset itself.
Surface::Surface(TextureStorage& texture, UINT face, UINT level)
    : DeviceObject(texture.device(), Owner::kDevice, false),
      format_(texture.format()),
      usage_(texture.usage()),
      pool_(texture.pool()),
      width_(texture.LevelWidth(level)),
      height_(texture.LevelHeight(level)),
      texture_(&texture),
      face_(face),
      level_(level) {}

Surface::Surface(Device& device, Owner owner, bool blocks_reset, D3DFORMAT format, DWORD usage, D3DPOOL pool,
                 UINT width, UINT height)
    : DeviceObject(device, owner, blocks_reset),
      format_(format),
      usage_(usage),
      pool_(pool),
      width_(width),
      height_(height) {}

Surface::~Surface() {
  // Texture levels and system-memory surfaces have no renderbuffer, so they need no GL context
  // here.
  if (renderbuffer_ == 0) return;
  device().MakeContextCurrent();
  glDeleteRenderbuffers(1, &renderbuffer_);
}

bool Surface::MakeRenderbuffer(GLenum storage) {
  device().MakeContextCurrent();
  // Clears errors left by earlier GL calls, so the check at the end reports only on this
  // allocation.
  while (glGetError() != GL_NO_ERROR) {
  }
  glGenRenderbuffers(1, &renderbuffer_);
  glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer_);
  glRenderbufferStorage(GL_RENDERBUFFER, storage, static_cast<GLsizei>(width_), static_cast<GLsizei>(height_));
  // On failure a generated name stays in renderbuffer_ for the destructor to delete.
  return renderbuffer_ != 0 && glGetError() == GL_NO_ERROR;
}

// A reference to a level is a reference to its texture, so holding the surface keeps the whole
// texture alive, and the count returned is the texture's.
ULONG Surface::AddRef() { return texture_ != nullptr ? texture_->AddReference() : AddReference(); }

ULONG Surface::Release() { return texture_ != nullptr ? texture_->DropReference() : DropReference(); }

void Surface::Bind() { texture_ != nullptr ? texture_->Bind() : DeviceObject::Bind(); }

void Surface::Unbind() { texture_ != nullptr ? texture_->Unbind() : DeviceObject::Unbind(); }

HRESULT Surface::GetDesc(D3DSURFACE_DESC* description) {
  if (description == nullptr) return D3DERR_INVALIDCALL;
  *description = D3DSURFACE_DESC{format_, D3DRTYPE_SURFACE, usage_, pool_, D3DMULTISAMPLE_NONE, 0, width_, height_};
  return D3D_OK;
}

HRESULT Surface::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
  if (texture_ != nullptr) return texture_->LockLevel(face_, level_, locked, rect, flags);
  // Renderbuffer surfaces cannot be locked, and a second lock is refused until UnlockRect. The
  // flags matter only to texture levels.
  if (locked == nullptr || !in_system_memory() || locked_) return D3DERR_INVALIDCALL;
  const PixelLayout* layout = FindPixelLayout(format_);
  size_t offset = 0;
  if (rect != nullptr) {
    // Right and bottom are exclusive, so they may equal the surface's size, while an empty
    // rectangle is refused. The tests on left and top ensure that right and bottom are positive
    // before the casts to UINT.
    if (rect->left < 0 || rect->top < 0 || rect->left >= rect->right || rect->top >= rect->bottom ||
        static_cast<UINT>(rect->right) > width_ || static_cast<UINT>(rect->bottom) > height_)
      return D3DERR_INVALIDCALL;
    // With a pitch of 400 and 4 bytes a pixel, left 3 and top 2 give 2 * 400 + 3 * 4 = 812.
    offset = static_cast<size_t>(rect->top) * pitch_ + static_cast<size_t>(rect->left) * layout->bytes;
  }
  locked->Pitch = static_cast<INT>(pitch_);
  locked->pBits = memory_.data() + offset;
  locked_ = true;
  return D3D_OK;
}

HRESULT Surface::UnlockRect() {
  if (texture_ != nullptr) return texture_->UnlockLevel(face_, level_);
  if (!locked_) return D3DERR_INVALIDCALL;
  locked_ = false;
  return D3D_OK;
}

void Surface::AttachColor() const {
  if (texture_ != nullptr) {
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, texture_->FaceTarget(face_), texture_->name(),
                           static_cast<GLint>(level_));
  } else {
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer_);
  }
}

HRESULT SwapChain::Present(const RECT* source, const RECT* destination, HWND window_override, const RGNDATA* dirty,
                           DWORD) {
  return device().Present(source, destination, window_override, dirty);
}

HRESULT SwapChain::GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface) {
  return device().GetBackBuffer(0, index, type, surface);
}

HRESULT SwapChain::GetPresentParameters(D3DPRESENT_PARAMETERS* parameters) {
  if (parameters == nullptr) return D3DERR_INVALIDCALL;
  *parameters = device().parameters();
  // Reports a windowed chain whatever the device's stored parameters say.
  parameters->Windowed = TRUE;
  return D3D_OK;
}

}  // namespace bxd3d9
