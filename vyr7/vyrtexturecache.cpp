#include <d3dx9tex.h>

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "kzlru.h"
#include "vyrkeptimagesinternal.h"
#include "vyrtexturecacheinternal.h"

namespace {

// A file's bytes, compared whole (no change of a file goes unseen), as decoded with a
// filter and a colour key. It views the bytes: a lookup views the caller's, a kept
// picture's key views the copy its KeptTexture owns.
struct PictureKey {
  std::string_view file;
  DWORD filter;
  D3DCOLOR color_key;

  bool operator==(const PictureKey& other) const {
    return filter == other.filter && color_key == other.color_key && file == other.file;
  }
};

// Of a sample of the file: the whole bytes decide.
struct PictureKeyHash {
  size_t operator()(const PictureKey& key) const {
    return vyr::SampledHash(key.file) ^ (size_t{key.filter} << 8) ^ (size_t{key.color_key} << 16);
  }
};

// A file's first texture, kept whole with one reference of the cache's own: the later
// textures of the same file are this one, shared, every level of the chain as D3DX made
// it. A picture made once costs no more than its texture, and one made for every
// character no more than once.
class KeptTexture {
 public:
  // Throws std::bad_alloc when the file's bytes cannot be copied, holding nothing then.
  KeptTexture(IDirect3DTexture9* texture, std::string_view file)
      : file_(std::make_unique<const std::string>(file)), texture_(texture) {
    texture_->AddRef();
  }
  KeptTexture(KeptTexture&& other) noexcept
      : file_(std::move(other.file_)), texture_(std::exchange(other.texture_, nullptr)) {}
  KeptTexture& operator=(KeptTexture&&) = delete;
  ~KeptTexture() {
    if (texture_ != nullptr) texture_->Release();
  }

  IDirect3DTexture9* get() const { return texture_; }
  // The file's bytes, at one place for the texture's whole life.
  std::string_view file() const { return *file_; }

 private:
  std::unique_ptr<const std::string> file_;
  IDirect3DTexture9* texture_;
};

// A match's pictures (with their chains, 32 MB for eight players) and room for the
// screens around it, so the next match finds them; the least recently used go first
// beyond it, so a long session holds no more than this. A picture counts as its file's
// bytes and its texels.
constexpr size_t kKeptBytesBudget = 48u << 20;
KZLeastRecentlyUsed<PictureKey, KeptTexture, PictureKeyHash> g_pictures(kKeptBytesBudget);

// The bytes one level of `texture` holds as its locks give them, or 0 when it cannot be
// read.
size_t LevelBytes(IDirect3DTexture9* texture, UINT level) {
  D3DSURFACE_DESC description{};
  D3DLOCKED_RECT locked{};
  if (FAILED(texture->GetLevelDesc(level, &description)) ||
      FAILED(texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY)))
    return 0;
  texture->UnlockRect(level);
  return static_cast<size_t>(locked.Pitch) * description.Height;
}

// A managed texture of the size, format and chain of `from`, each level a copy of its
// texels; null when it cannot be made.
IDirect3DTexture9* CopyTexture(IDirect3DDevice9* device, IDirect3DTexture9* from) {
  D3DSURFACE_DESC top{};
  if (FAILED(from->GetLevelDesc(0, &top))) return nullptr;
  const UINT levels = from->GetLevelCount();
  IDirect3DTexture9* made = nullptr;
  HRESULT result = device->CreateTexture(top.Width, top.Height, levels, 0, top.Format, D3DPOOL_MANAGED, &made, nullptr);
  for (UINT level = 0; level < levels && SUCCEEDED(result); ++level) {
    D3DSURFACE_DESC description{};
    D3DLOCKED_RECT source{};
    D3DLOCKED_RECT copy{};
    result = from->GetLevelDesc(level, &description);
    if (SUCCEEDED(result)) result = from->LockRect(level, &source, nullptr, D3DLOCK_READONLY);
    if (FAILED(result)) break;
    result = made->LockRect(level, &copy, nullptr, 0);
    if (SUCCEEDED(result)) {
      memcpy(copy.pBits, source.pBits, static_cast<size_t>(source.Pitch) * description.Height);
      made->UnlockRect(level);
    }
    from->UnlockRect(level);
  }
  if (FAILED(result) && made != nullptr) {
    made->Release();
    made = nullptr;
  }
  return made;
}

// A managed texture D3DX makes of the file, with its size, format and whole chain.
HRESULT DecodePicture(IDirect3DDevice9* device, const void* data, UINT size, DWORD filter, D3DCOLOR color_key,
                      IDirect3DTexture9** texture) {
  return D3DXCreateTextureFromFileInMemoryEx(device, data, size, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                             D3DFMT_UNKNOWN, D3DPOOL_MANAGED, filter, D3DX_DEFAULT, color_key, nullptr,
                                             nullptr, texture);
}

// Keeps `texture`, just made of the file, for the file's later textures; a picture that
// cannot be kept is simply decoded again next time.
void Keep(IDirect3DTexture9* texture, const PictureKey& key) {
  size_t texel_bytes = 0;
  for (UINT level = 0; level < texture->GetLevelCount(); ++level) {
    const size_t bytes = LevelBytes(texture, level);
    if (bytes == 0) return;
    texel_bytes += bytes;
  }
  try {
    KeptTexture kept(texture, key.file);
    const PictureKey owned{kept.file(), key.filter, key.color_key};
    g_pictures.Keep(owned, std::move(kept), key.file.size() + texel_bytes);
  } catch (const std::bad_alloc&) {
  }
}

}  // namespace

namespace vyr {

HRESULT CreatePictureTexture(IDirect3DDevice9* device, const void* data, UINT size, DWORD filter, D3DCOLOR color_key,
                             IDirect3DTexture9** texture, bool* was_kept) {
  *texture = nullptr;
  *was_kept = false;
  const PictureKey key{std::string_view(static_cast<const char*>(data), size), filter, color_key};
  if (const KeptTexture* kept = g_pictures.Find(key)) {
    kept->get()->AddRef();
    *texture = kept->get();
    *was_kept = true;
    return D3D_OK;
  }
  const HRESULT result = DecodePicture(device, data, size, filter, color_key, texture);
  if (SUCCEEDED(result)) Keep(*texture, key);
  return result;
}

size_t PictureLookups() { return g_pictures.Lookups(); }

IDirect3DTexture9* TextureForWriting(IDirect3DDevice9* device, IDirect3DTexture9* texture) {
  D3DSURFACE_DESC top{};
  if (FAILED(texture->GetLevelDesc(0, &top)) || top.Pool != D3DPOOL_MANAGED) return texture;
  texture->AddRef();
  const ULONG holders = texture->Release();
  return holders > 1 ? CopyTexture(device, texture) : texture;
}

void ForgetDecodedPictures() { g_pictures.Clear(); }

size_t DecodedPictureBytes() { return g_pictures.Bytes(); }

}  // namespace vyr
