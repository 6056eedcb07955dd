// The game's robot painted flat, as the screens' pictures show it: the figure's boxes
// (body, fists, head with its face, helmet) seen from the front and a little from above
// and the right, each box's front in its model's own colour, its top lighter and its side
// darker, with dark edges between the boxes and a light rim round the whole, so it reads
// on the screens' dark grounds even half faded.
#pragma once

#include <cstdint>

#include "gamefigures.h"
#include "imagegen.h"

namespace gamerobot {

constexpr uint32_t kEdge = 0xFF181820u;
constexpr uint32_t kRim = 0xFFF4ECD8u;
constexpr int kRimWidth = 4;

// Paints the robot with `paint` onto `p`, its head's front `unit` texels... wide per
// figure unit, the middle of its front at `centre_x` and its helmet's top at `top`;
// `whole` paints the body and fists below the head, else the head and helmet alone.
void Paint(imagegen::Pixels& p, const FigurePaint& paint, int centre_x, int top, float unit, bool whole);

}  // namespace gamerobot
