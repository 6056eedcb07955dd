#include "gameresult.h"

#include <algorithm>
#include <cmath>

#include "gamepaint.h"

namespace {

using imagegen::Pixels;

constexpr int kScreenWidth = 1024, kScreenHeight = 768, kHorizon = 430;
constexpr uint32_t kNightNavy = 0xFF141C30u, kNavy = 0xFF2A3C5Au, kTileDark = 0xFF222E48u, kTileLight = 0xFF34466Au;
constexpr uint32_t kCubeEdge = 0xFF101624u;
constexpr int kCubeSide = 56;

// `a` moved towards `b` by `t` (0 to 1), channel by channel, opaque.
uint32_t Mix(uint32_t a, uint32_t b, double t) {
  uint32_t out = 0xFF000000u;
  for (int shift : {16, 8, 0}) {
    const double from = a >> shift & 0xFF, to = b >> shift & 0xFF;
    out |= static_cast<uint32_t>(std::lround(from + (to - from) * t)) << shift;
  }
  return out;
}

uint32_t TintOf(int map_number) {
  uint32_t tint = kResultMapTints[0].colour;
  for (const ResultMapTint& entry : kResultMapTints)
    if (map_number >= entry.first_map) tint = entry.colour;
  return tint;
}

// The colour the sky reaches at the skyline, where the floor fades to as well.
uint32_t HorizonColour(uint32_t tint) { return Mix(kNavy, tint, 0.5); }

void Sky(Pixels& p, uint32_t tint) {
  for (int y = 0; y < kHorizon; ++y)
    gamepaint::Fill(p, 0, y, kScreenWidth, y + 1,
                    Mix(kNightNavy, HorizonColour(tint), std::pow(static_cast<double>(y) / kHorizon, 1.5)));
}

// Stacks of up to three cubes standing on the skyline, lit on top, each map's heights its
// own.
void Skyline(Pixels& p, uint32_t tint, int map_number) {
  const uint32_t face = Mix(kNavy, tint, 0.2), top = Mix(kNavy, tint, 0.35);
  uint32_t state = 2166136261u ^ static_cast<uint32_t>(map_number) * 16777619u;
  for (int left = -kCubeSide / 3; left < kScreenWidth; left += kCubeSide) {
    state = state * 1103515245u + 12345u;
    const int cubes = static_cast<int>(state >> 16) % 4;
    for (int k = 0; k < cubes; ++k) {
      const int bottom = kHorizon - k * kCubeSide;
      gamepaint::Fill(p, left, bottom - kCubeSide, left + kCubeSide, bottom, kCubeEdge);
      gamepaint::Fill(p, left + 2, bottom - kCubeSide + 2, left + kCubeSide - 2, bottom - 2, face);
      if (k == cubes - 1)
        gamepaint::Fill(p, left + 2, bottom - kCubeSide + 2, left + kCubeSide - 2, bottom - kCubeSide + 12, top);
    }
  }
}

// Square tiles of two navies running to the skyline, fading into it with distance.
void Floor(Pixels& p, uint32_t tint) {
  const double eye_height = 2.0, focal = 500.0;
  for (int y = kHorizon; y < kScreenHeight; ++y) {
    const double depth = eye_height * focal / (y - kHorizon + 1);
    const double fade = std::min(1.0, depth / 60.0);
    for (int x = 0; x < kScreenWidth; ++x) {
      const double across = (x - kScreenWidth / 2) * depth / focal;
      const bool light = (static_cast<int>(std::floor(across / 2)) + static_cast<int>(std::floor(depth / 2))) % 2 != 0;
      p.Set(static_cast<uint32_t>(x), static_cast<uint32_t>(y),
            Mix(light ? kTileLight : kTileDark, HorizonColour(tint), fade));
    }
  }
}

}  // namespace

Pixels ResultMapBackdrop(int map_number) {
  Pixels p(kScreenWidth, kScreenWidth, kNavy);
  const uint32_t tint = TintOf(map_number);
  Sky(p, tint);
  Skyline(p, tint, map_number);
  Floor(p, tint);
  return p;
}
