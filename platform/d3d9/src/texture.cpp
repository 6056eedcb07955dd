/*
 * Keeps the levels of a texture in memory and in GL in step. LockLevel hands out a level's memory
 * copy, UnlockLevel sends it on through Upload, and AdoptLevel replaces the copy with a finished
 * buffer. Construction has two steps, the constructor and then Allocate, which the Create
 * functions join. A managed texture has no GL name until MakeGlTexture runs; uploads before that
 * do nothing, and MakeGlTexture then sends every copy made so far.
 */
#include "texture.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "device.h"

namespace bxd3d9 {

// The longer side decides: 256 x 64 halves eight times to reach 1, which gives 9 levels. Odd sides
// round down, so 5 goes 5, 2, 1 and gives 3.
UINT TextureStorage::ChainLength(UINT width, UINT height) {
  UINT levels = 1;
  for (UINT side = std::max(width, height); side > 1; side /= 2) ++levels;
  return levels;
}

// Render targets and dynamic textures live in the default pool, never both at once.
bool TextureStorage::UsageValid(DWORD usage, D3DPOOL pool) {
  if ((usage & ~(D3DUSAGE_RENDERTARGET | D3DUSAGE_DYNAMIC)) != 0) return false;
  if ((usage & D3DUSAGE_RENDERTARGET) != 0 && (usage & D3DUSAGE_DYNAMIC) != 0) return false;
  // Managed textures take no usage flags; pools other than managed and default are refused.
  if (pool == D3DPOOL_MANAGED) return usage == 0;
  return pool == D3DPOOL_DEFAULT;
}

// The layout is kept by reference, so it must outlive the texture.
TextureStorage::TextureStorage(Device& device, bool cube, UINT width, UINT height, UINT levels, DWORD usage,
                               const PixelLayout& layout, D3DPOOL pool)
    : DeviceObject(device, Owner::kCaller, pool == D3DPOOL_DEFAULT),
      cube_(cube),
      width_(width),
      height_(height),
      level_count_(levels),
      usage_(usage),
      layout_(layout),
      pool_(pool) {}

TextureStorage::~TextureStorage() {
  // Level surfaces have no count of their own, so they are deleted directly along with the
  // texture.
  for (Level& level : levels_) delete level.surface;
  device().MakeContextCurrent();
  // Done before the name is deleted, since GL may give the same name to a later texture.
  device().ForgetTexture(this);
  if (name_ != 0) glDeleteTextures(1, &name_);
}

bool TextureStorage::Allocate() {
  try {
    // One record per face and level, face by face: a cube with 9 levels has 54, and level 2 of
    // face 1 is at 1 * 9 + 2 = 11.
    levels_.resize(static_cast<size_t>(face_count()) * level_count_);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return pool_ == D3DPOOL_MANAGED || MakeGlTexture();
}

bool TextureStorage::MakeGlTexture() {
  if (name_ != 0) return true;
  device().MakeContextCurrent();
  // Clears older errors, so the check after the allocation sees only its own.
  while (glGetError() != GL_NO_ERROR) {
  }
  glGenTextures(1, &name_);
  device().BindTextureForUpload(target(), name_);
  // Every level at once; contents are undefined until a level is first unlocked, as
  // Direct3D has it.
  glTexStorage2D(target(), static_cast<GLsizei>(level_count_), layout_.internal, static_cast<GLsizei>(width_),
                 static_cast<GLsizei>(height_));
  if (name_ == 0 || glGetError() != GL_NO_ERROR) {
    // GL ignores a name of 0 here. Resetting name_ lets a later call try again and keeps the
    // destructor from deleting the name twice.
    glDeleteTextures(1, &name_);
    name_ = 0;
    return false;
  }
  // Catches up on levels locked or adopted before there was a GL texture; name_ is set by now, so
  // Upload goes through.
  for (UINT face = 0; face < face_count(); ++face)
    for (UINT level = 0; level < level_count_; ++level)
      if (!At(face, level).bytes.empty()) Upload(face, level, At(face, level).bytes.data());
  return true;
}

void TextureStorage::Upload(UINT face, UINT level, const BYTE* texels) {
  if (name_ == 0) return;  // sent with the others when the GL texture is made
  device().MakeContextCurrent();
  device().BindTextureForUpload(target(), name_);
  // Matches the unpadded rows of the copies. A level 3 texels wide at 2 bytes each has 6-byte
  // rows, which GL's default alignment of 4 would read as 8.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glTexSubImage2D(FaceTarget(face), static_cast<GLint>(level), 0, 0, static_cast<GLsizei>(LevelWidth(level)),
                  static_cast<GLsizei>(LevelHeight(level)), layout_.pixel_format, layout_.pixel_type, texels);
}

HRESULT TextureStorage::LockLevel(UINT face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
  if (locked == nullptr || face >= face_count() || level >= level_count_ || !lockable()) return D3DERR_INVALIDCALL;
  Level& entry = At(face, level);
  // Each level has its own lock, so other levels and faces can be locked at the same time.
  if (entry.locked) return D3DERR_INVALIDCALL;
  const UINT pitch = LevelWidth(level) * layout_.bytes;
  if (entry.bytes.empty()) {
    try {
      entry.bytes = d3dximage::TexelBuffer(static_cast<size_t>(pitch) * LevelHeight(level));
      // Unlocking sends the whole level, so texels the caller leaves unwritten need a defined
      // value.
      std::fill_n(entry.bytes.data(), entry.bytes.size(), uint8_t{0});
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    }
  }
  size_t offset = 0;
  if (rect != nullptr) {
    if (rect->left < 0 || rect->top < 0 || rect->left >= rect->right || rect->top >= rect->bottom ||
        static_cast<UINT>(rect->right) > LevelWidth(level) || static_cast<UINT>(rect->bottom) > LevelHeight(level))
      return D3DERR_INVALIDCALL;
    offset = static_cast<size_t>(rect->top) * pitch + static_cast<size_t>(rect->left) * layout_.bytes;
  }
  // Set only after all checks have passed, so a refused rectangle does not leave the level locked.
  entry.locked = true;
  entry.read_only = (flags & D3DLOCK_READONLY) != 0;
  locked->Pitch = static_cast<INT>(pitch);
  locked->pBits = entry.bytes.data() + offset;
  return D3D_OK;
}

HRESULT TextureStorage::UnlockLevel(UINT face, UINT level) {
  if (face >= face_count() || level >= level_count_ || !lockable()) return D3DERR_INVALIDCALL;
  Level& entry = At(face, level);
  if (!entry.locked) return D3DERR_INVALIDCALL;
  entry.locked = false;
  // The whole level is sent even if just a rectangle was locked; a read-only lock sends nothing.
  if (!entry.read_only) Upload(face, level, entry.bytes.data());
  return D3D_OK;
}

bool TextureStorage::AdoptLevel(UINT face, UINT level, d3dximage::TexelBuffer&& texels) {
  if (face >= face_count() || level >= level_count_ || !lockable()) return false;
  // The size must match exactly: a 64 x 32 level at 4 bytes a texel needs 8192 bytes. The buffer
  // is moved from only after this, so on false the caller still has it.
  if (texels.size() != static_cast<size_t>(LevelWidth(level)) * LevelHeight(level) * layout_.bytes) return false;
  Level& entry = At(face, level);
  entry.bytes = std::move(texels);
  Upload(face, level, entry.bytes.data());
  return true;
}

HRESULT TextureStorage::DescribeLevel(UINT level, D3DSURFACE_DESC* description) const {
  if (description == nullptr || level >= level_count_) return D3DERR_INVALIDCALL;
  *description = D3DSURFACE_DESC{layout_.format,    D3DRTYPE_SURFACE,  usage_, pool_, D3DMULTISAMPLE_NONE, 0,
                                 LevelWidth(level), LevelHeight(level)};
  return D3D_OK;
}

HRESULT TextureStorage::LevelSurface(UINT face, UINT level, IDirect3DSurface9** surface) {
  if (surface == nullptr || face >= face_count() || level >= level_count_) return D3DERR_INVALIDCALL;
  Level& entry = At(face, level);
  // Made on first request and kept until the texture is destroyed, so repeated calls return the
  // same surface. Lockability is not required, which lets render targets hand out their levels.
  if (entry.surface == nullptr) {
    entry.surface = new (std::nothrow) Surface(*this, face, level);
    if (entry.surface == nullptr) return E_OUTOFMEMORY;
  }
  // This counts on the texture, so the caller's Release of the surface balances it there.
  entry.surface->AddRef();
  *surface = entry.surface;
  return D3D_OK;
}

Texture* Texture::Create(Device& device, UINT width, UINT height, UINT levels, DWORD usage, const PixelLayout& layout,
                         D3DPOOL pool) {
  auto* texture = new (std::nothrow) Texture(device, false, width, height, levels, usage, layout, pool);
  if (texture == nullptr) return nullptr;
  if (!texture->Allocate()) {
    // The destructor copes with a half-made texture: levels_ may be empty and name_ 0.
    texture->Release();
    return nullptr;
  }
  return texture;
}

CubeTexture* CubeTexture::Create(Device& device, UINT edge, UINT levels, DWORD usage, const PixelLayout& layout,
                                 D3DPOOL pool) {
  // The edge serves as both width and height, and true selects the six faces.
  auto* texture = new (std::nothrow) CubeTexture(device, true, edge, edge, levels, usage, layout, pool);
  if (texture == nullptr) return nullptr;
  if (!texture->Allocate()) {
    texture->Release();
    return nullptr;
  }
  return texture;
}

TextureStorage* StorageOf(IDirect3DBaseTexture9* texture) {
  if (texture == nullptr) return nullptr;
  // The interface and TextureStorage are separate bases, so the cast has to go through the
  // concrete class, which GetType tells apart. Whatever is not a cube is taken to be a Texture.
  if (texture->GetType() == D3DRTYPE_CUBETEXTURE) return static_cast<CubeTexture*>(texture);
  return static_cast<Texture*>(texture);
}

}  // namespace bxd3d9
