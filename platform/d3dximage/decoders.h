// One decoder per file family. Each checks its own signature and every size the file
// states against the bytes it holds, and writes `image` only on success.
#pragma once

#include <cstddef>
#include <cstdint>

#include "d3dximage.h"

namespace d3dximage {

Result DecodePng(const uint8_t* data, size_t size, SourceImage* image);
Result DecodeJpeg(const uint8_t* data, size_t size, SourceImage* image);
Result DecodeTga(const uint8_t* data, size_t size, SourceImage* image);
Result DecodeBmp(const uint8_t* data, size_t size, SourceImage* image);
Result DecodeDds(const uint8_t* data, size_t size, SourceImage* image);

// True when a picture of this size may be decoded at all.
inline bool PictureSizeAllowed(uint64_t width, uint64_t height) {
  return width > 0 && height > 0 && width <= kMaxTextureSize && height <= kMaxTextureSize;
}

}  // namespace d3dximage
