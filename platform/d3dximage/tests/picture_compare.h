// Comparing decoded pictures with the pixels a test image was made from.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <string>

#include "d3dximage.h"
#include "imagegen.h"

// The largest difference of one channel of one texel; -1 when the sizes differ.
inline int MaxDifference(const d3dximage::Picture& picture, const imagegen::Pixels& expected) {
  if (picture.width != expected.width || picture.height != expected.height) return -1;
  int largest = 0;
  for (uint32_t y = 0; y < picture.height; ++y) {
    for (uint32_t x = 0; x < picture.width; ++x) {
      const uint32_t a = picture.At(x, y), b = expected.At(x, y);
      for (int shift = 0; shift < 32; shift += 8)
        largest = std::max(largest, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    }
  }
  return largest;
}

// The pixels with every texel passed through `transform`.
template <typename Transform>
imagegen::Pixels Map(imagegen::Pixels pixels, Transform transform) {
  for (uint32_t& argb : pixels.argb) argb = transform(argb);
  return pixels;
}

inline uint32_t Opaque(uint32_t argb) { return argb | 0xFF000000u; }
// Grey files keep the red channel.
inline uint32_t GreyOf(uint32_t argb) {
  const uint32_t red = (argb >> 16) & 0xFF;
  return 0xFF000000u | red << 16 | red << 8 | red;
}
inline uint32_t GreyAlphaOf(uint32_t argb) { return (GreyOf(argb) & 0xFFFFFFu) | (argb & 0xFF000000u); }

inline d3dximage::Result Decode(const std::string& bytes, d3dximage::SourceImage* image) {
  return d3dximage::DecodeImage(bytes.data(), bytes.size(), image);
}
