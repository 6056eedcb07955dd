#include <d3dx9tex.h>

#include <cstring>
#include <functional>
#include <iterator>
#include <list>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>

#include "vyrtexturecacheinternal.h"

namespace {

// A file's first texture, kept whole: the later textures of the same file are this one,
// shared, every level of the chain as D3DX made it. A picture made once costs no more
// than its texture, and one made for every character no more than once.
struct DecodedPicture {
  std::string file;  // the file's bytes, compared whole: no change of a file goes unseen
  size_t file_hash;
  DWORD filter;
  D3DCOLOR color_key;
  IDirect3DTexture9* texture;  // one reference of the cache's own
  size_t texel_bytes;

  size_t Bytes() const { return file.size() + texel_bytes; }
};

// A match's pictures (with their chains, 32 MB for eight players) and room for the
// screens around it, so the next match finds them; the least recently used go first
// beyond it, so a long session holds no more than this.
constexpr size_t kKeptBytesBudget = 48u << 20;

using Pictures = std::list<DecodedPicture>;
Pictures g_pictures;  // most recently used first
std::unordered_multimap<size_t, Pictures::iterator> g_by_hash;
size_t g_kept_bytes = 0;

// Hashes the file's size, head and tail: enough to tell files apart cheaply, the whole
// bytes decide.
size_t HashOf(const void* data, UINT size) {
  constexpr UINT kSample = 4096;
  const char* bytes = static_cast<const char*>(data);
  const size_t head = std::hash<std::string_view>()(std::string_view(bytes, size < kSample ? size : kSample));
  const size_t tail =
      size > kSample ? std::hash<std::string_view>()(std::string_view(bytes + size - kSample, kSample)) : 0;
  return head ^ (tail * 31) ^ size;
}

Pictures::iterator FindPicture(const void* data, UINT size, size_t hash, DWORD filter, D3DCOLOR color_key) {
  const auto candidates = g_by_hash.equal_range(hash);
  for (auto candidate = candidates.first; candidate != candidates.second; ++candidate) {
    const DecodedPicture& picture = *candidate->second;
    if (picture.file.size() == size && picture.filter == filter && picture.color_key == color_key &&
        memcmp(picture.file.data(), data, size) == 0)
      return candidate->second;
  }
  return g_pictures.end();
}

void DropPicture(Pictures::iterator picture) {
  const auto candidates = g_by_hash.equal_range(picture->file_hash);
  for (auto candidate = candidates.first; candidate != candidates.second; ++candidate) {
    if (candidate->second != picture) continue;
    g_by_hash.erase(candidate);
    break;
  }
  g_kept_bytes -= picture->Bytes();
  picture->texture->Release();
  g_pictures.erase(picture);
}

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

void DropLeastUsedBeyondBudget() {
  while (g_kept_bytes > kKeptBytesBudget && !g_pictures.empty()) DropPicture(std::prev(g_pictures.end()));
}

// Keeps `texture`, just made of the file, for the file's later textures; a picture that
// cannot be kept is simply decoded again next time.
void Keep(IDirect3DTexture9* texture, const void* data, UINT size, size_t hash, DWORD filter, D3DCOLOR color_key) {
  size_t texel_bytes = 0;
  for (UINT level = 0; level < texture->GetLevelCount(); ++level) {
    const size_t bytes = LevelBytes(texture, level);
    if (bytes == 0) return;
    texel_bytes += bytes;
  }
  if (size + texel_bytes > kKeptBytesBudget) return;
  try {
    g_pictures.push_front(DecodedPicture{std::string(static_cast<const char*>(data), size), hash, filter, color_key,
                                         texture, texel_bytes});
  } catch (const std::bad_alloc&) {
    return;
  }
  try {
    g_by_hash.emplace(hash, g_pictures.begin());
  } catch (const std::bad_alloc&) {
    g_pictures.pop_front();
    return;
  }
  texture->AddRef();
  g_kept_bytes += g_pictures.front().Bytes();
  DropLeastUsedBeyondBudget();
}

}  // namespace

namespace vyr {

HRESULT CreatePictureTexture(IDirect3DDevice9* device, const void* data, UINT size, DWORD filter, D3DCOLOR color_key,
                             IDirect3DTexture9** texture) {
  *texture = nullptr;
  const size_t hash = HashOf(data, size);
  const auto kept = FindPicture(data, size, hash, filter, color_key);
  if (kept != g_pictures.end()) {
    g_pictures.splice(g_pictures.begin(), g_pictures, kept);
    kept->texture->AddRef();
    *texture = kept->texture;
    return D3D_OK;
  }
  const HRESULT result = D3DXCreateTextureFromFileInMemoryEx(device, data, size, D3DX_DEFAULT, D3DX_DEFAULT,
                                                             D3DX_DEFAULT, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, filter,
                                                             D3DX_DEFAULT, color_key, nullptr, nullptr, texture);
  if (SUCCEEDED(result)) Keep(*texture, data, size, hash, filter, color_key);
  return result;
}

IDirect3DTexture9* TextureForWriting(IDirect3DDevice9* device, IDirect3DTexture9* texture) {
  D3DSURFACE_DESC top{};
  if (FAILED(texture->GetLevelDesc(0, &top)) || top.Pool != D3DPOOL_MANAGED) return texture;
  texture->AddRef();
  const ULONG holders = texture->Release();
  return holders > 1 ? CopyTexture(device, texture) : texture;
}

void ForgetDecodedPictures() {
  while (!g_pictures.empty()) DropPicture(g_pictures.begin());
  std::unordered_multimap<size_t, Pictures::iterator>().swap(g_by_hash);
}

size_t DecodedPictureBytes() { return g_kept_bytes; }

}  // namespace vyr
