// Shared by the framework's tests: pictures made on the spot, and the dialog script.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <functional>
#include <vector>

#include <afxwin.h>
#include <bxmfctest.h>
#include <bxresource.h>

#include "dialog_script.h"

namespace mfctest {

// A PNG picture whose pixel (x, y) is pixel(x, y) as 0xAARRGGBB.
inline std::vector<BYTE> MakePng(int nWidth, int nHeight, const std::function<uint32_t(int, int)>& pixel) {
  std::vector<uint32_t> pixels(static_cast<size_t>(nWidth) * nHeight);
  for (int y = 0; y < nHeight; ++y)
    for (int x = 0; x < nWidth; ++x) pixels[static_cast<size_t>(y) * nWidth + x] = pixel(x, y);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(nWidth);
  image.height = static_cast<png_uint_32>(nHeight);
  image.format = PNG_FORMAT_BGRA;
  png_alloc_size_t nSize = 0;
  png_image_write_to_memory(&image, nullptr, &nSize, 0, pixels.data(), 0, nullptr);
  std::vector<BYTE> data(nSize);
  png_image_write_to_memory(&image, data.data(), &nSize, 0, pixels.data(), 0, nullptr);
  data.resize(nSize);
  return data;
}

inline std::vector<BYTE> SolidPng(int nWidth, int nHeight, COLORREF color) {
  uint32_t pixel = 0xFF000000u | (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color);
  return MakePng(nWidth, nHeight, [pixel](int, int) { return pixel; });
}

using Script = DialogScript;
using ::TextOf;

}  // namespace mfctest
