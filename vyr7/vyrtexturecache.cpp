#include <d3dx9tex.h>

#include <cstring>
#include <functional>
#include <iterator>
#include <list>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "vyrtexturecacheinternal.h"

namespace {

// A file's decoded texels, every level of the chain as D3DX made them.
struct DecodedPicture {
  std::string file;  // the file's bytes, compared whole: no change of a file goes unseen
  size_t file_hash;
  DWORD filter;
  D3DCOLOR color_key;
  D3DFORMAT format;
  UINT width;
  UINT height;
  std::vector<std::vector<BYTE>> levels;

  size_t Bytes() const {
    size_t bytes = file.size();
    for (const std::vector<BYTE>& level : levels) bytes += level.size();
    return bytes;
  }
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
  g_pictures.erase(picture);
}

// A managed texture of the picture's size, format and chain, each level a copy of its texels.
HRESULT CopyPicture(IDirect3DDevice9* device, const DecodedPicture& picture, IDirect3DTexture9** texture) {
  IDirect3DTexture9* made = nullptr;
  HRESULT result = device->CreateTexture(picture.width, picture.height, static_cast<UINT>(picture.levels.size()), 0,
                                         picture.format, D3DPOOL_MANAGED, &made, nullptr);
  if (FAILED(result)) return result;
  for (UINT level = 0; level < picture.levels.size(); ++level) {
    D3DLOCKED_RECT locked{};
    result = made->LockRect(level, &locked, nullptr, 0);
    if (FAILED(result)) {
      made->Release();
      return result;
    }
    memcpy(locked.pBits, picture.levels[level].data(), picture.levels[level].size());
    made->UnlockRect(level);
  }
  *texture = made;
  return D3D_OK;
}

// The texels of every level of a managed texture, as its locks give them.
bool ReadLevels(IDirect3DTexture9* texture, std::vector<std::vector<BYTE>>* levels) {
  for (UINT level = 0; level < texture->GetLevelCount(); ++level) {
    D3DSURFACE_DESC description{};
    D3DLOCKED_RECT locked{};
    if (FAILED(texture->GetLevelDesc(level, &description)) ||
        FAILED(texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY)))
      return false;
    const auto* bits = static_cast<const BYTE*>(locked.pBits);
    levels->emplace_back(bits, bits + static_cast<size_t>(locked.Pitch) * description.Height);
    texture->UnlockRect(level);
  }
  return true;
}

void DropLeastUsedBeyondBudget() {
  while (g_kept_bytes > kKeptBytesBudget && !g_pictures.empty()) DropPicture(std::prev(g_pictures.end()));
}

// Keeps what `texture` was made of; a picture that cannot be kept is simply decoded again
// next time.
void Keep(IDirect3DTexture9* texture, const void* data, UINT size, size_t hash, DWORD filter, D3DCOLOR color_key) {
  D3DSURFACE_DESC top{};
  if (FAILED(texture->GetLevelDesc(0, &top))) return;
  try {
    DecodedPicture picture{std::string(static_cast<const char*>(data), size),
                           hash,
                           filter,
                           color_key,
                           top.Format,
                           top.Width,
                           top.Height,
                           {}};
    if (!ReadLevels(texture, &picture.levels) || picture.Bytes() > kKeptBytesBudget) return;
    g_kept_bytes += picture.Bytes();
    g_pictures.push_front(std::move(picture));
    g_by_hash.emplace(hash, g_pictures.begin());
    DropLeastUsedBeyondBudget();
  } catch (const std::bad_alloc&) {
  }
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
    return CopyPicture(device, *kept, texture);
  }
  const HRESULT result = D3DXCreateTextureFromFileInMemoryEx(device, data, size, D3DX_DEFAULT, D3DX_DEFAULT,
                                                             D3DX_DEFAULT, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, filter,
                                                             D3DX_DEFAULT, color_key, nullptr, nullptr, texture);
  if (SUCCEEDED(result)) Keep(*texture, data, size, hash, filter, color_key);
  return result;
}

void ForgetDecodedPictures() {
  Pictures().swap(g_pictures);
  std::unordered_multimap<size_t, Pictures::iterator>().swap(g_by_hash);
  g_kept_bytes = 0;
}

size_t DecodedPictureBytes() { return g_kept_bytes; }

}  // namespace vyr
