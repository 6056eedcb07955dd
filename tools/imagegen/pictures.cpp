/*
 * Computes the test pictures from coordinates alone, with no random source, so the same arguments
 * give the same texels. The functions share no state; each fills a Pixels value and returns it.
 */
#include <cmath>

#include "imagegen.h"

namespace imagegen {

namespace {

// Maps the first position to 0 and the last to 255; at size 100, position 50 gives 128. A size of
// 1 would divide by zero, so it yields 0.
uint32_t Scale(uint32_t position, uint32_t size) { return size > 1 ? position * 255 / (size - 1) : 0; }

}  // namespace

Pixels Gradient(uint32_t width, uint32_t height, bool with_alpha) {
  Pixels pixels(width, height);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      const uint32_t red = Scale(x, width), green = Scale(y, height), blue = (red + green) / 2;
      // Falls from 255 at the top left to 0 at the bottom right, where (255 + 510) / 3 is 255.
      const uint32_t alpha = with_alpha ? 255 - (red + 2 * green) / 3 : 255;
      pixels.Set(x, y, alpha << 24 | red << 16 | green << 8 | blue);
    }
  }
  return pixels;
}

Pixels Checker(uint32_t width, uint32_t height, uint32_t cell, uint32_t first, uint32_t second) {
  Pixels pixels(width, height);
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) pixels.Set(x, y, ((x / cell + y / cell) % 2 == 0) ? first : second);
  return pixels;
}

Pixels WithKey(Pixels pixels, uint32_t key, uint32_t step) {
  // `step` must not be 0, or the loop would not advance.
  for (size_t i = 0; i < pixels.argb.size(); i += step) pixels.argb[i] = key;
  return pixels;
}

Pixels Artwork(uint32_t width, uint32_t height, uint32_t seed) {
  Pixels pixels(width, height);
  const double phase = seed * 0.7;
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      const double u = double(x) / width, v = double(y) / height;
      const uint32_t red = static_cast<uint32_t>(127.5 + 127.5 * std::sin(6.0 * u + phase));
      const uint32_t green = static_cast<uint32_t>(127.5 + 127.5 * std::cos(5.0 * v - phase));
      const uint32_t blue = static_cast<uint32_t>(127.5 + 127.5 * std::sin(4.0 * (u + v) + 2 * phase));
      // A centred disc with a fifth of the area as its squared radius, about 44.7 texels for
      // 100x100. It is opaque; outside it, 8x8 cells are clear or half transparent in diagonal
      // bands.
      const bool inside =
          (x - width / 2.0) * (x - width / 2.0) + (y - height / 2.0) * (y - height / 2.0) < (width * height) / 5.0;
      const uint32_t alpha = inside ? 255 : ((x / 8 + y / 8 + seed) % 3 == 0 ? 0 : 128);
      pixels.Set(x, y, alpha << 24 | red << 16 | green << 8 | blue);
    }
  }
  return pixels;
}

}  // namespace imagegen
