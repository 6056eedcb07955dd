// Pictures: PNG resources decoded with libpng into 32-bit pixels. A bitmap or icon
// handle names a decoded resource, which lives as long as the program.
#include <png.h>

#include <map>
#include <set>
#include <utility>

#include "mfcstate.h"

namespace bxmfc {

namespace {

// Decodes PNG resources on first request and hands out their addresses as bitmap and icon handles.
// ResourceImage looks in the cache under type and ID, decodes on a miss and enters the new address
// in LiveImages, which ImageFromBitmap and ImageFromIcon consult before trusting a handle. A
// picture from a direct DecodePng call is not entered there; its caller owns it.
std::map<std::pair<UINT, UINT>, std::unique_ptr<Image>>& DecodedImages() {
  static std::map<std::pair<UINT, UINT>, std::unique_ptr<Image>> images;
  return images;
}

std::set<const Image*>& LiveImages() {
  static std::set<const Image*> images;
  return images;
}

}  // namespace

std::unique_ptr<Image> DecodePng(const BYTE* pData, size_t nSize) {
  png_image png{};
  // libpng's simplified reader requires the version to be set and the rest of the structure zeroed
  // before the first call.
  png.version = PNG_IMAGE_VERSION;
  if (pData == nullptr || !png_image_begin_read_from_memory(&png, pData, nSize)) return nullptr;
  // BGRA bytes are the little-endian words 0xAARRGGBB.
  png.format = PNG_FORMAT_BGRA;
  auto image = std::make_unique<Image>();
  image->nWidth = static_cast<int>(png.width);
  image->nHeight = static_cast<int>(png.height);
  image->pixels.resize(static_cast<size_t>(png.width) * png.height);
  // A stride of 0 means tightly packed rows, which matches the width * height words reserved
  // above.
  if (!png_image_finish_read(&png, nullptr, image->pixels.data(), 0, nullptr)) {
    png_image_free(&png);
    return nullptr;
  }
  return image;
}

Image* ResourceImage(UINT nType, UINT nID) {
  auto key = std::make_pair(nType, nID);
  auto found = DecodedImages().find(key);
  if (found != DecodedImages().end()) return found->second.get();
  const BxImageResource* pResource = FindImageResource(nType, nID);
  if (pResource == nullptr) return nullptr;
  std::unique_ptr<Image> image = DecodePng(pResource->pData, pResource->nSize);
  // Failures are not cached, so a later request tries the decoding again.
  if (image == nullptr) return nullptr;
  Image* pImage = image.get();
  LiveImages().insert(pImage);
  // Moving the pointer leaves the Image where it is, so pImage stays valid as a handle.
  DecodedImages()[key] = std::move(image);
  return pImage;
}

Image* ImageFromBitmap(HBITMAP hBitmap) {
  auto* pImage = reinterpret_cast<Image*>(hBitmap);
  // The address is only looked up, so a null or foreign handle gives null without being read.
  return LiveImages().count(pImage) != 0 ? pImage : nullptr;
}

Image* ImageFromIcon(HICON hIcon) {
  auto* pImage = reinterpret_cast<Image*>(hIcon);
  return LiveImages().count(pImage) != 0 ? pImage : nullptr;
}

}  // namespace bxmfc

BOOL CBitmap::LoadBitmap(UINT nIDResource) {
  bxmfc::Image* pImage = bxmfc::ResourceImage(BX_RT_BITMAP, nIDResource);
  if (pImage == nullptr) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return FALSE;
  }
  // The cache keeps ownership; the bitmap only borrows the picture. On failure m_hObject keeps its
  // earlier value.
  m_hObject = reinterpret_cast<HBITMAP>(pImage);
  return TRUE;
}
