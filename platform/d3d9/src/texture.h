// Textures and cube textures: GL texture objects with, for the lockable ones (managed
// pool, or dynamic usage), a copy of every level in memory that locks hand out and
// unlocks send to GL; a level's copy is made at its first lock (zero-filled) or taken
// over from the D3DX loaders. Render-target textures live in GL only.
#pragma once

#include <algorithm>
#include <vector>

#include "d3dximage.h"
#include "device_object.h"
#include "gl_api.h"
#include "pixel_layout.h"
#include "surface.h"

namespace bxd3d9 {

// The sampling parameters a GL texture carries, as the stage that binds it last set
// them; compared before setting, so unchanged samplers cost nothing.
struct SamplerParameters {
  GLint min_filter = GL_NEAREST_MIPMAP_LINEAR;
  GLint mag_filter = GL_LINEAR;
  GLint wrap_s = GL_REPEAT;
  GLint wrap_t = GL_REPEAT;
  GLint wrap_r = GL_REPEAT;
  GLfloat anisotropy = 1.0f;
  D3DCOLOR border = 0;

  bool operator==(const SamplerParameters& other) const {
    return min_filter == other.min_filter && mag_filter == other.mag_filter && wrap_s == other.wrap_s &&
           wrap_t == other.wrap_t && wrap_r == other.wrap_r && anisotropy == other.anisotropy && border == other.border;
  }
};

class TextureStorage : public DeviceObject {
 public:
  // Largest side of a texture.
  static constexpr UINT kMaxSize = 8192;
  // Levels of the full chain of a texture of this size.
  static UINT ChainLength(UINT width, UINT height);
  // The usage and pool a texture may be made with.
  static bool UsageValid(DWORD usage, D3DPOOL pool);

  GLuint name() const { return name_; }
  GLenum target() const { return cube_ ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D; }
  GLenum FaceTarget(UINT face) const { return cube_ ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : GL_TEXTURE_2D; }
  UINT face_count() const { return cube_ ? 6 : 1; }
  UINT level_count() const { return level_count_; }
  D3DFORMAT format() const { return layout_.format; }
  const PixelLayout& layout() const { return layout_; }
  DWORD usage() const { return usage_; }
  D3DPOOL pool() const { return pool_; }
  bool lockable() const { return pool_ == D3DPOOL_MANAGED || (usage_ & D3DUSAGE_DYNAMIC) != 0; }
  UINT LevelWidth(UINT level) const { return std::max(width_ >> level, 1u); }
  UINT LevelHeight(UINT level) const { return std::max(height_ >> level, 1u); }
  SamplerParameters& sampler_parameters() { return sampler_parameters_; }

  HRESULT LockLevel(UINT face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags);
  HRESULT UnlockLevel(UINT face, UINT level);
  HRESULT DescribeLevel(UINT level, D3DSURFACE_DESC* description) const;
  HRESULT LevelSurface(UINT face, UINT level, IDirect3DSurface9** surface);
  // Takes `texels` (the level's size in this texture's format, rows from the top) as
  // the level's contents and sends them to GL; false when the size is not the level's.
  bool AdoptLevel(UINT face, UINT level, d3dximage::TexelBuffer&& texels);
  // The GL texture with every level copied so far; false when GL refuses it. A managed
  // texture gets it when first set on a stage, so one never drawn costs the driver
  // neither its storage nor its uploads; the others get it at creation.
  bool MakeGlTexture();

 protected:
  TextureStorage(Device& device, bool cube, UINT width, UINT height, UINT levels, DWORD usage,
                 const PixelLayout& layout, D3DPOOL pool);
  ~TextureStorage() override;
  // The levels' records, and the GL texture unless it waits for first use.
  bool Allocate();

 private:
  struct Level {
    d3dximage::TexelBuffer bytes;  // empty until first locked or adopted
    bool locked = false;
    bool read_only = false;
    Surface* surface = nullptr;
  };

  Level& At(UINT face, UINT level) { return levels_[face * level_count_ + level]; }
  void Upload(UINT face, UINT level, const BYTE* texels);

  const bool cube_;
  const UINT width_;
  const UINT height_;
  const UINT level_count_;
  const DWORD usage_;
  const PixelLayout& layout_;
  const D3DPOOL pool_;
  GLuint name_ = 0;
  std::vector<Level> levels_;
  SamplerParameters sampler_parameters_;
};

class Texture final : public IDirect3DTexture9, public TextureStorage {
 public:
  // Null when the storage cannot be had.
  static Texture* Create(Device& device, UINT width, UINT height, UINT levels, DWORD usage, const PixelLayout& layout,
                         D3DPOOL pool);

  BXD3D9_DEVICE_OBJECT_REFERENCES
  D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
  DWORD GetLevelCount() override { return level_count(); }
  HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* description) override { return DescribeLevel(level, description); }
  HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) override { return LevelSurface(0, level, surface); }
  HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override {
    return LockLevel(0, level, locked, rect, flags);
  }
  HRESULT UnlockRect(UINT level) override { return UnlockLevel(0, level); }

 private:
  using TextureStorage::TextureStorage;
  ~Texture() override = default;
};

class CubeTexture final : public IDirect3DCubeTexture9, public TextureStorage {
 public:
  static CubeTexture* Create(Device& device, UINT edge, UINT levels, DWORD usage, const PixelLayout& layout,
                             D3DPOOL pool);

  BXD3D9_DEVICE_OBJECT_REFERENCES
  D3DRESOURCETYPE GetType() override { return D3DRTYPE_CUBETEXTURE; }
  DWORD GetLevelCount() override { return level_count(); }
  HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* description) override { return DescribeLevel(level, description); }
  HRESULT LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override {
    return LockLevel(face, level, locked, rect, flags);
  }
  HRESULT UnlockRect(D3DCUBEMAP_FACES face, UINT level) override { return UnlockLevel(face, level); }

 private:
  using TextureStorage::TextureStorage;
  ~CubeTexture() override = default;
};

// The storage behind a texture interface of this device's making.
TextureStorage* StorageOf(IDirect3DBaseTexture9* texture);

}  // namespace bxd3d9
