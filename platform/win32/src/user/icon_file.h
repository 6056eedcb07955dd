// Reading icon (.ico) and cursor (.cur) files: a directory of images, each a device-
// independent bitmap of twice the image height (colours, then a 1-bit transparency
// mask). Images stored as PNG are not read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bxuser {

struct CursorImage {
  int width = 0;
  int height = 0;
  int hot_x = 0;
  int hot_y = 0;
  std::vector<uint32_t> argb;  // rows top to bottom, 0xAARRGGBB
};

// Picks the image nearest to `wanted_size` square (the deepest colours among equals)
// and decodes it. False for anything broken or unsupported; every count, size and
// offset is checked against the data.
bool ParseCursorFile(const uint8_t* data, size_t size, int wanted_size, CursorImage* out);

// The whole file at `path` (a host path); false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* bytes);

}  // namespace bxuser
