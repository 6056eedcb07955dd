// Textures, depth buffers and system-memory surfaces of the device, the stages'
// textures and the copy of a render target into memory.
#include "device.h"

namespace bxd3d9 {
namespace {

bool SizeValid(UINT width, UINT height) {
  return width > 0 && height > 0 && width <= TextureStorage::kMaxSize && height <= TextureStorage::kMaxSize;
}

// The level count to make: 0 is the whole chain, more than the chain is refused;
// render targets have one level.
bool LevelsValid(UINT width, UINT height, DWORD usage, UINT* levels) {
  const UINT chain = TextureStorage::ChainLength(width, height);
  // The count is replaced in the caller's variable, so Create gets the resolved number: 0 with
  // D3DUSAGE_RENDERTARGET becomes 1, 0 without it becomes the chain length.
  if (*levels == 0) *levels = (usage & D3DUSAGE_RENDERTARGET) != 0 ? 1 : chain;
  return *levels <= chain;
}

}  // namespace

HRESULT Device::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DTexture9** texture, HANDLE* shared) {
  if (texture == nullptr) return D3DERR_INVALIDCALL;
  *texture = nullptr;
  const PixelLayout* layout = FindPixelLayout(format);
  // SizeValid stands before LevelsValid so that the chain length is worked out only for sizes in
  // range, and LevelsValid turns a `levels` of 0 into the real count used below. Shared handles
  // are not supported: a non-null one is refused.
  if (shared != nullptr || layout == nullptr || !SizeValid(width, height) || !TextureStorage::UsageValid(usage, pool) ||
      !LevelsValid(width, height, usage, &levels))
    return D3DERR_INVALIDCALL;
  Texture* created = Texture::Create(*this, width, height, levels, usage, *layout, pool);
  if (created == nullptr) return D3DERR_OUTOFVIDEOMEMORY;
  *texture = created;
  return D3D_OK;
}

HRESULT Device::CreateCubeTexture(UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                  IDirect3DCubeTexture9** texture, HANDLE* shared) {
  if (texture == nullptr) return D3DERR_INVALIDCALL;
  *texture = nullptr;
  const PixelLayout* layout = FindPixelLayout(format);
  // A cube's faces are square, so the edge serves as both width and height in the size and level
  // checks.
  if (shared != nullptr || layout == nullptr || !SizeValid(edge, edge) || !TextureStorage::UsageValid(usage, pool) ||
      !LevelsValid(edge, edge, usage, &levels))
    return D3DERR_INVALIDCALL;
  CubeTexture* created = CubeTexture::Create(*this, edge, levels, usage, *layout, pool);
  if (created == nullptr) return D3DERR_OUTOFVIDEOMEMORY;
  *texture = created;
  return D3D_OK;
}

HRESULT Device::CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multisample,
                                          DWORD quality, BOOL /*discard*/, IDirect3DSurface9** surface,
                                          HANDLE* shared) {
  if (surface == nullptr) return D3DERR_INVALIDCALL;
  *surface = nullptr;
  // Depth formats are judged by DepthStorageFormat, where 0 means there is no storage for them,
  // not by the pixel layout table. The discard flag is ignored.
  if (shared != nullptr || multisample != D3DMULTISAMPLE_NONE || quality != 0 || !SizeValid(width, height) ||
      DepthStorageFormat(format) == 0)
    return D3DERR_INVALIDCALL;
  Surface* created = Surface::CreateDepthStencil(*this, format, width, height);
  if (created == nullptr) return D3DERR_OUTOFVIDEOMEMORY;
  *surface = created;
  return D3D_OK;
}

HRESULT Device::CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                            IDirect3DSurface9** surface, HANDLE* shared) {
  if (surface == nullptr) return D3DERR_INVALIDCALL;
  *surface = nullptr;
  // Only the system memory pool is accepted here, which is why a failed creation returns
  // E_OUTOFMEMORY and not the video memory code.
  if (shared != nullptr || pool != D3DPOOL_SYSTEMMEM || !SizeValid(width, height) || FindPixelLayout(format) == nullptr)
    return D3DERR_INVALIDCALL;
  Surface* created = Surface::CreateSystemMemory(*this, format, width, height);
  if (created == nullptr) return E_OUTOFMEMORY;
  *surface = created;
  return D3D_OK;
}

HRESULT Device::SetDepthStencilSurface(IDirect3DSurface9* surface) {
  auto* depth = static_cast<Surface*>(surface);
  if (depth != nullptr && (&depth->device() != this || !depth->is_depth())) return D3DERR_INVALIDCALL;
  Rebind(depth_target_, depth);
  targets_dirty_ = true;
  return D3D_OK;
}

HRESULT Device::GetDepthStencilSurface(IDirect3DSurface9** surface) {
  if (surface == nullptr) return D3DERR_INVALIDCALL;
  *surface = depth_target_;
  // With no depth surface the caller gets null and D3DERR_NOTFOUND, unlike GetTexture, which
  // counts an empty stage as success.
  if (depth_target_ == nullptr) return D3DERR_NOTFOUND;
  depth_target_->AddRef();
  return D3D_OK;
}

HRESULT Device::GetRenderTargetData(IDirect3DSurface9* render_target, IDirect3DSurface9* destination) {
  auto* source = static_cast<Surface*>(render_target);
  auto* target = static_cast<Surface*>(destination);
  // The copy neither scales nor converts, so size and format must match exactly.
  if (source == nullptr || target == nullptr || &source->device() != this || &target->device() != this ||
      !source->is_render_target() || !target->in_system_memory() || source->width() != target->width() ||
      source->height() != target->height() || source->format() != target->format())
    return D3DERR_INVALIDCALL;
  if (!CanRender()) return D3DERR_DEVICELOST;
  const PixelLayout* layout = FindPixelLayout(target->format());
  MakeContextCurrent();
  glBindFramebuffer(GL_FRAMEBUFFER, read_framebuffer_);
  source->AttachColor();
  // Rows are written without padding. With GL's default alignment of 4, a row of three 16-bit
  // pixels would take 8 bytes instead of 6 and shift each later row.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  // The target's top row is GL's first, so rows come out in memory order.
  glReadPixels(0, 0, static_cast<GLsizei>(source->width()), static_cast<GLsizei>(source->height()),
               layout->pixel_format, layout->pixel_type, target->bytes());
  // The reading framebuffer is bound only for the copy; the drawing one goes back before
  // returning.
  glBindFramebuffer(GL_FRAMEBUFFER, draw_framebuffer_);
  return D3D_OK;
}

HRESULT Device::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) {
  TextureStorage* storage = StorageOf(texture);
  if (stage >= kTextureStages || (storage != nullptr && &storage->device() != this)) return D3DERR_INVALIDCALL;
  if (textures_[stage] == storage) return D3D_OK;
  // The GL texture is made before the stage is touched, so a failure leaves the old texture set.
  if (storage != nullptr && !storage->MakeGlTexture()) return E_OUTOFMEMORY;
  Rebind(textures_[stage], storage);
  // The interface pointer is kept beside the storage so that GetTexture can return the very
  // pointer the caller set.
  texture_interfaces_[stage] = storage != nullptr ? texture : nullptr;
  pipeline_.SetTexture(stage, storage);
  return D3D_OK;
}

HRESULT Device::GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) {
  if (stage >= kTextureStages || texture == nullptr) return D3DERR_INVALIDCALL;
  *texture = textures_[stage] != nullptr ? texture_interfaces_[stage] : nullptr;
  if (*texture != nullptr) (*texture)->AddRef();
  return D3D_OK;
}

// Binding on unit 0 displaces whatever texture was there and changes the active unit, so the
// pipeline is told to forget its stage bindings; otherwise it could take a stage for bound when it
// no longer is.
void Device::BindTextureForUpload(GLenum target, GLuint texture) {
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(target, texture);
  pipeline_.ForgetStageBindings();
}

}  // namespace bxd3d9
