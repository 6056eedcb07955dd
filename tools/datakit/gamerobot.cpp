#include "gamerobot.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace gamerobot {

namespace {

using imagegen::Pixels;

// A point of the figure: across (to its left as it faces us is negative), up from the
// body's foot, and back from its front.
struct Point3 {
  float x, y, z;
};

// A box of the figure, its front at z = -depth / 2.
struct Block {
  float left, bottom, right, top, depth;
  uint32_t colour;
};

// How far a step back moves a point on the picture: to the right and up.
constexpr float kBackRight = 0.35f, kBackUp = 0.25f;
// The plane the projection starts from: the helmet's front.
constexpr float kFront = -0.175f;

struct Projection {
  float centre_x, base_y, unit;
  float X(const Point3& p) const { return centre_x + (p.x + kBackRight * (p.z - kFront)) * unit; }
  float Y(const Point3& p) const { return base_y - (p.y + kBackUp * (p.z - kFront)) * unit; }
};

uint32_t Shaded(uint32_t colour, float shade) {
  uint32_t out = colour & 0xFF000000u;
  for (int shift : {16, 8, 0}) {
    const float channel = static_cast<float>(colour >> shift & 0xFF);
    const float value = shade >= 1.0f ? channel + (255.0f - channel) * (shade - 1.0f) : channel * shade;
    out |= static_cast<uint32_t>(std::clamp(value, 0.0f, 255.0f)) << shift;
  }
  return out;
}

float Cross(float ax, float ay, float bx, float by) { return ax * by - ay * bx; }

float SegmentDistance(float px, float py, float ax, float ay, float bx, float by) {
  const float dx = bx - ax, dy = by - ay;
  const float t = std::clamp(((px - ax) * dx + (py - ay) * dy) / std::max(dx * dx + dy * dy, 1e-6f), 0.0f, 1.0f);
  return std::hypot(px - ax - t * dx, py - ay - t * dy);
}

// Fills the convex quad of the picture points (xs, ys), given round its edge, with
// `colour`, and edges it with `edge` texels of kEdge.
void Quad(Pixels& p, const float (&xs)[4], const float (&ys)[4], uint32_t colour, float edge) {
  const int left = std::max(0, static_cast<int>(std::floor(*std::min_element(xs, xs + 4) - edge)));
  const int right =
      std::min(static_cast<int>(p.width) - 1, static_cast<int>(std::ceil(*std::max_element(xs, xs + 4) + edge)));
  const int top = std::max(0, static_cast<int>(std::floor(*std::min_element(ys, ys + 4) - edge)));
  const int bottom =
      std::min(static_cast<int>(p.height) - 1, static_cast<int>(std::ceil(*std::max_element(ys, ys + 4) + edge)));
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) {
      const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
      bool positive = true, negative = true;
      float nearest = 1e9f;
      for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        const float side = Cross(xs[j] - xs[i], ys[j] - ys[i], px - xs[i], py - ys[i]);
        positive = positive && side >= 0;
        negative = negative && side <= 0;
        nearest = std::min(nearest, SegmentDistance(px, py, xs[i], ys[i], xs[j], ys[j]));
      }
      if (nearest < edge / 2)
        p.Set(static_cast<uint32_t>(x), static_cast<uint32_t>(y), kEdge);
      else if (positive || negative)
        p.Set(static_cast<uint32_t>(x), static_cast<uint32_t>(y), colour);
    }
}

void Face(Pixels& p, const Projection& at, const Point3 (&corners)[4], uint32_t colour, float edge) {
  float xs[4], ys[4];
  for (int i = 0; i < 4; ++i) xs[i] = at.X(corners[i]), ys[i] = at.Y(corners[i]);
  Quad(p, xs, ys, colour, edge);
}

// The box's front in its colour, its top lit and its right side in shade.
void Box(Pixels& p, const Projection& at, const Block& b, float edge) {
  const float front = -b.depth / 2, back = b.depth / 2;
  Face(p, at, {{b.right, b.bottom, front}, {b.right, b.top, front}, {b.right, b.top, back}, {b.right, b.bottom, back}},
       Shaded(b.colour, 0.62f), edge);
  Face(p, at, {{b.left, b.top, front}, {b.right, b.top, front}, {b.right, b.top, back}, {b.left, b.top, back}},
       Shaded(b.colour, 1.35f), edge);
  Face(p, at, {{b.left, b.bottom, front}, {b.right, b.bottom, front}, {b.right, b.top, front}, {b.left, b.top, front}},
       b.colour, edge);
}

// Every texel the figure left as it was, within kRimWidth of the figure, takes the
// rim's colour.
void Rim(Pixels& p, const Pixels& before) {
  const int w = static_cast<int>(p.width), h = static_cast<int>(p.height);
  std::vector<bool> figure(p.argb.size());
  int left = w, top = h, right = -1, bottom = -1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const size_t at = static_cast<size_t>(y) * p.width + static_cast<size_t>(x);
      if (p.argb[at] == before.argb[at]) continue;
      figure[at] = true;
      left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    }
  for (int y = std::max(0, top - kRimWidth); y <= std::min(h - 1, bottom + kRimWidth); ++y)
    for (int x = std::max(0, left - kRimWidth); x <= std::min(w - 1, right + kRimWidth); ++x) {
      const size_t at = static_cast<size_t>(y) * p.width + static_cast<size_t>(x);
      if (figure[at]) continue;
      bool near = false;
      for (int dy = -kRimWidth; dy <= kRimWidth && !near; ++dy)
        for (int dx = -kRimWidth; dx <= kRimWidth && !near; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= w || ny >= h || dx * dx + dy * dy > kRimWidth * kRimWidth) continue;
          near = figure[static_cast<size_t>(ny) * p.width + static_cast<size_t>(nx)];
        }
      if (near) p.argb[at] = kRim;
    }
}

}  // namespace

void Paint(Pixels& p, const FigurePaint& paint, int centre_x, int top, float unit, bool whole) {
  // The figure's boxes as its models build them (body 0.4 high, the head 0.3 on it, the
  // helmet astride the head's top, the fists at the body's sides), back to front.
  const Block left_fist{-0.3f, 0.1f, -0.2f, 0.2f, 0.12f, paint.body};
  const Block body{-0.2f, 0.0f, 0.2f, 0.4f, 0.3f, paint.body};
  const Block right_fist{0.2f, 0.1f, 0.3f, 0.2f, 0.12f, paint.body};
  const Block head{-0.15f, 0.4f, 0.15f, 0.7f, 0.3f, paint.head};
  const Block helmet{-0.175f, 0.6125f, 0.175f, 0.7875f, 0.35f, paint.helmet};
  const float helmet_top = helmet.top + kBackUp * helmet.depth;  // its back edge, the highest
  const Projection at{static_cast<float>(centre_x), static_cast<float>(top) + helmet_top * unit, unit};
  const float edge = std::max(1.5f, unit / 150.0f);
  const Pixels before = p;
  if (whole)
    for (const Block& b : {left_fist, body, right_fist}) Box(p, at, b, edge);
  Box(p, at, head, edge);
  // The face, a plate on the head's front, and its eyes.
  const float z = -head.depth / 2;
  Face(p, at, {{-0.11f, 0.425f, z}, {0.11f, 0.425f, z}, {0.11f, 0.65f, z}, {-0.11f, 0.65f, z}}, paint.face, edge);
  for (float eye : {-0.065f, 0.065f})
    Face(p, at,
         {{eye - 0.025f, 0.53f, z}, {eye + 0.025f, 0.53f, z}, {eye + 0.025f, 0.58f, z}, {eye - 0.025f, 0.58f, z}},
         kEdge, edge);
  Box(p, at, helmet, edge);
  Rim(p, before);
}

}  // namespace gamerobot
