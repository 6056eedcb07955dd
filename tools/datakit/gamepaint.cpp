#include "gamepaint.h"

#include <algorithm>

namespace gamepaint {

void Fill(imagegen::Pixels& p, int left, int top, int right, int bottom, uint32_t colour) {
  for (int y = std::max(top, 0); y < bottom && y < static_cast<int>(p.height); ++y)
    for (int x = std::max(left, 0); x < right && x < static_cast<int>(p.width); ++x) p.Set(x, y, colour);
}

void Box(imagegen::Pixels& p, int left, int top, int right, int bottom, uint32_t colour) {
  Fill(p, left, top, right, bottom, kOutline);
  Fill(p, left + 2, top + 2, right - 2, bottom - 2, colour);
}

void InputField(imagegen::Pixels& p, int left, int top, int right, int bottom) {
  Fill(p, left - 2, top - 2, right + 2, bottom + 2, 0xFF8CA0C0u);
  Fill(p, left, top, right, bottom, 0xFF101828u);
}

imagegen::Pixels StretchedToSquare(const imagegen::Pixels& screen) {
  imagegen::Pixels square(screen.width, screen.width, 0);
  for (uint32_t y = 0; y < square.height; ++y)
    for (uint32_t x = 0; x < square.width; ++x) square.Set(x, y, screen.At(x, y * screen.height / square.height));
  return square;
}

}  // namespace gamepaint
