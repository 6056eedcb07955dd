// Flat drawing on the kit's pictures: filled rectangles and outlined boxes, the shapes
// the screens' sheets are made of.
#pragma once

#include <cstdint>

#include "imagegen.h"

namespace gamepaint {

constexpr uint32_t kClear = 0x00000000u;
constexpr uint32_t kOutline = 0xFF101018u;

// Fills [left, right) x [top, bottom), clipped to the picture.
void Fill(imagegen::Pixels& p, int left, int top, int right, int bottom, uint32_t colour);
// A flat box with a two-texel outline, so each cell reads as a deliberate element.
void Box(imagegen::Pixels& p, int left, int top, int right, int bottom, uint32_t colour);
// The field a line is typed into: the line's own rectangle [left, right) x [top, bottom) a
// dark face under its light letters, framed outside it by a light rim two texels wide, as
// the lobby's chat field is.
void InputField(imagegen::Pixels& p, int left, int top, int right, int bottom);
// A picture painted at the screen's shape, stretched to the square its width gives: the
// screens that draw a whole square picture over their 768 rows show it at its shape.
imagegen::Pixels StretchedToSquare(const imagegen::Pixels& screen);

}  // namespace gamepaint
