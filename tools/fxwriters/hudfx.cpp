// The aim cursor's archive and the rocket arm's bullet meshes.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "fxwriters.h"
#include "imagegen.h"
#include "zgawriter.h"

namespace fxwriters {

namespace {

constexpr uint32_t kClear = 0x00000000u;
constexpr uint32_t kFrameMark = 4;  // the second frame's corner mark

}  // namespace

// Four thin ticks toward the middle, which stays clear so the player sees what is aimed
// at; the second frame also marks its top-left corner, so the frames differ.
imagegen::Pixels CursorFrame(uint32_t colour, int frame) {
  imagegen::Pixels pixels(kCursorSide, kCursorSide, kClear);
  const uint32_t middle = kCursorSide / 2;
  auto on_tick = [&](uint32_t along, uint32_t across) {
    const uint32_t from_middle = along >= middle ? along - middle : middle - along;
    return across + kCursorBarHalf >= middle && across < middle + kCursorBarHalf && from_middle >= kCursorGapHalf &&
           from_middle < kCursorTickEnd;
  };
  for (uint32_t y = 0; y < kCursorSide; ++y)
    for (uint32_t x = 0; x < kCursorSide; ++x) {
      const bool mark = frame == 1 && x < kFrameMark && y < kFrameMark;
      if (on_tick(y, x) || on_tick(x, y) || mark) pixels.Set(x, y, colour);
    }
  return pixels;
}

namespace {

std::string DottedArchive(std::vector<std::string> folders, std::vector<ZgaNode> files) {
  ZgaNode tree = ZgaDirectory(folders.back(), std::move(files));
  for (auto outer = folders.rbegin() + 1; outer != folders.rend(); ++outer) tree = ZgaDirectory(*outer, {tree});
  return DataArchive({tree});
}

}  // namespace

const std::vector<std::string>& CursorScriptNames() {
  static const std::vector<std::string> names = {"Normal01", "Normal02", "Normal_r", "Volley", "Volley_r", "Power01",
                                                 "Power02",  "Power_r",  "ice",      "ice_r",  "Sniping",  "Sniping_r"};
  return names;
}

uint32_t CursorColour(size_t index) {
  static const uint32_t colours[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u, 0xFF00FFFFu, 0xFFFF00FFu,
                                     0xFFFF8000u, 0xFF8000FFu, 0xFF80FF80u, 0xFF008080u, 0xFF808000u, 0xFFFF8080u};
  return colours[index % (sizeof colours / sizeof colours[0])];
}

uint32_t DialCellColour(int frame) {
  const uint32_t level = 40 + 20 * static_cast<uint32_t>(frame);
  return 0xFF000000u | level << 16 | level << 8 | level;
}

const uint32_t kEmptySignColour = 0xFFE02020u;

namespace {

constexpr uint32_t kEmptySignRim = 0xFF300808u;
constexpr float kEmptySignRimWidth = 2.0f;

// How far (x, y) lies inside the "no" sign's ring or its bar: positive inside, the
// distance to the nearest edge; negative outside.
float InsideEmptySign(float x, float y) {
  const float dx = x - kEmptySignMiddle, dy = y - kEmptySignMiddle;
  const float radius = std::sqrt(dx * dx + dy * dy);
  const float ring = std::fmin(radius - kEmptySignInner, kEmptySignOuter - radius);
  // The bar runs from the ring's top left to its bottom right.
  const float across = std::fabs(dx - dy) / std::sqrt(2.0f);
  const float bar = std::fmin(kEmptySignBarHalf - across, kEmptySignInner + 1.0f - radius);
  return std::fmax(ring, bar);
}

}  // namespace

imagegen::Pixels EmptySignPicture() {
  imagegen::Pixels pixels(kEmptySignSide, kEmptySignSide, kClear);
  for (uint32_t y = 0; y < kEmptySignSide; ++y)
    for (uint32_t x = 0; x < kEmptySignSide; ++x) {
      const float inside = InsideEmptySign(x + 0.5f, y + 0.5f);
      if (inside >= 0.0f) {
        pixels.Set(x, y, kEmptySignColour);
      } else if (inside > -kEmptySignRimWidth) {
        pixels.Set(x, y, kEmptySignRim);
      }
    }
  return pixels;
}

std::string HudArchive() {
  std::vector<ZgaNode> files;
  const std::vector<std::string>& names = CursorScriptNames();
  for (size_t i = 0; i < names.size(); ++i) {
    VxtScript script;
    script.fps = 15.0f;
    for (int frame = 0; frame < 2; ++frame) {
      const std::string picture = names[i] + "_" + std::to_string(frame) + ".png";
      script.frames.push_back(picture);
      files.push_back(ZgaFile(picture, imagegen::WritePng(CursorFrame(CursorColour(i), frame))));
    }
    files.push_back(ZgaFile(names[i] + ".vxt", WriteVxt(script)));
  }
  // The dial's ten 64-texel cells, four to a row, each a shade of its own.
  imagegen::Pixels dial(256, 256, kClear);
  for (int frame = 0; frame < 10; ++frame)
    for (uint32_t y = 0; y < 64; ++y)
      for (uint32_t x = 0; x < 64; ++x) dial.Set((frame % 4) * 64 + x, (frame / 4) * 64 + y, DialCellColour(frame));
  files.push_back(ZgaFile("delay.png", imagegen::WritePng(dial)));
  files.push_back(ZgaFile("empty.png", imagegen::WritePng(EmptySignPicture())));
  return DottedArchive({"Textures"}, std::move(files));
}

void WriteHudArchive(const std::string& folder) { WriteDataFile(folder, "Textures/hud.zga", HudArchive()); }

const std::vector<std::string>& BulletMeshNames() {
  static const std::vector<std::string> names = {"Punch_e_default", "Punch_e_twin", "Punch_e_single", "Punch_e_ice",
                                                 "Punch_e_Bwing"};
  return names;
}

uint32_t BulletColour(size_t index) { return CursorColour(index + 3); }

namespace {

constexpr uint32_t kVertexBytes = 32;  // position, normal, texture coordinates
constexpr uint32_t kTriangleBytes = 3 * kVertexBytes;

// The bullet in units of its model: a ball round the origin, flying towards -z, its
// trail reaching back to +kTrailEnd. The picture's top left square is the ball seen
// along the flight; its right column the ball and its trail seen from the side, and its
// bottom left square the trail alone, each from the front edge (top) to the trail's end.
constexpr float kPlaneHalf = 0.5f;
constexpr float kBallRadius = 0.22f;
constexpr float kTrailEnd = 2.0f;
constexpr uint32_t kBallCell = kBulletPictureSide / 2;
constexpr float kTexelsPerUnit = kBallCell / (2 * kPlaneHalf);

// The triangles of `vertices` turned the other way round (their second and third corners
// swapped), so they face the other side.
std::string Reversed(const std::string& vertices) {
  std::string reversed = vertices;
  for (size_t at = 0; at + kTriangleBytes <= reversed.size(); at += kTriangleBytes)
    for (size_t i = 0; i < kVertexBytes; ++i)
      std::swap(reversed[at + kVertexBytes + i], reversed[at + 2 * kVertexBytes + i]);
  return reversed;
}

struct Corner {
  float position[3];
  float u, v;
};

// The quad of corners top left, top right, bottom left, bottom right, facing both ways.
std::string TwoSidedQuad(const Corner (&corners)[4], const float normal[3]) {
  std::string front;
  for (int i : {0, 1, 2, 2, 1, 3})
    front += modelwriter::Vertex(kVertexBytes, corners[i].position, normal, 0xFFFFFFFFu, corners[i].u, corners[i].v);
  return front + Reversed(front);
}

// The ball seen along the flight: across the flight (x, y), the picture's top left square.
std::string BallPlane() {
  const float h = kPlaneHalf, normal[3] = {0, 0, -1};
  const Corner corners[4] = {
      {{-h, h, 0}, 0.0f, 0.0f}, {{h, h, 0}, 0.5f, 0.0f}, {{-h, -h, 0}, 0.0f, 0.5f}, {{h, -h, 0}, 0.5f, 0.5f}};
  return TwoSidedQuad(corners, normal);
}

// The planes along the flight, from the front edge to the trail's end. The upright one
// (across y) shows the ball and its trail, the picture's right column, so the ball is
// seen from the side. The flat one (across x) shows the trail alone, the picture's bottom
// left square: the camera behind the shooter sees it from above, over the ball's lower
// half, where a second ball would cut across the first.
std::string TrailPlane(bool upright) {
  const float h = kPlaneHalf, left = upright ? 0.5f : 0.0f, top = upright ? 0.0f : 0.5f;
  auto at = [upright](float across, float along, float u, float v) {
    return Corner{{upright ? 0.0f : across, upright ? across : 0.0f, along}, u, v};
  };
  const float normal[3] = {upright ? 1.0f : 0.0f, upright ? 0.0f : 1.0f, 0.0f};
  const Corner corners[4] = {at(-h, -h, left, top), at(h, -h, left + 0.5f, top), at(-h, kTrailEnd, left, 1.0f),
                             at(h, kTrailEnd, left + 0.5f, 1.0f)};
  return TwoSidedQuad(corners, normal);
}

uint32_t Channel(uint32_t colour, int shift) { return colour >> shift & 0xFF; }

// A texel of `colour` shaded by `shade`, whitened by `heat` (0 to 1), of alpha `alpha`.
uint32_t Texel(uint32_t colour, float shade, float heat, float alpha) {
  uint32_t texel = static_cast<uint32_t>(std::clamp(alpha, 0.0f, 255.0f)) << 24;
  for (int shift : {16, 8, 0}) {
    const float shaded = static_cast<float>(Channel(colour, shift)) * shade;
    texel |= static_cast<uint32_t>(std::min(255.0f, shaded + (0xF0 - shaded) * heat)) << shift;
  }
  return texel;
}

// The ball at (x, y) of its disc (y up, in model units): lit from the front, above left,
// darker towards its rim and white-hot in the middle, its edge a texel soft.
uint32_t BallTexel(uint32_t colour, float x, float y) {
  const float r = std::hypot(x, y) / kBallRadius;
  const float edge = (1.0f - r) * kBallRadius * kTexelsPerUnit + 0.5f;
  if (edge <= 0.0f) return 0;
  const float depth = std::sqrt(std::max(0.0f, 1.0f - r * r));
  const float light = std::max(0.0f, -0.3f * x / kBallRadius + 0.4f * y / kBallRadius + 0.866f * depth);
  return Texel(colour, 0.3f + 0.7f * light, std::max(0.0f, 1.0f - r * 1.8f), 255.0f * std::min(1.0f, edge));
}

// The trail at `across` the flight and `behind` the ball's middle: a streak narrowing and
// fading towards its end, hottest along its middle. It rises from nothing halfway to the
// ball's rim to its full strength a radius further back, so where it lies over the ball
// it leaves no edge across it.
uint32_t TrailTexel(uint32_t colour, float across, float behind) {
  const float along = behind / kTrailEnd;
  const float half_width = kBallRadius * 0.8f * (1.0f - along);
  if (behind <= 0.0f || along >= 1.0f || std::fabs(across) >= half_width) return 0;
  const float core = 1.0f - std::fabs(across) / half_width;
  const float rise = std::clamp(behind / kBallRadius - 0.5f, 0.0f, 1.0f);
  return Texel(colour, 1.0f, 0.6f * core * (1.0f - along), 230.0f * rise * (1.0f - along) * std::sqrt(core));
}

// Paints the cell of `width` x `height` texels at (left, top) as a plane along the flight,
// from the front edge to the trail's end, with `paint` (across, behind).
template <class Paint>
void AlongCell(imagegen::Pixels& picture, uint32_t left, uint32_t top, uint32_t width, uint32_t height, Paint paint) {
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      const float across = (static_cast<float>(x) + 0.5f) / width * 2 * kPlaneHalf - kPlaneHalf;
      const float behind = (static_cast<float>(y) + 0.5f) / height * (kTrailEnd + kPlaneHalf) - kPlaneHalf;
      picture.Set(left + x, top + y, paint(across, behind));
    }
}

}  // namespace

modelwriter::Model BulletModel(const std::string& name, const std::string& picture) {
  modelwriter::Model model = NamedPlane(name, picture);
  modelwriter::Frame& frame = model.frames[0];
  frame.vertices = BallPlane() + TrailPlane(false) + TrailPlane(true);
  for (int axis = 0; axis < 3; ++axis) {
    frame.box_minimum[axis] = -kPlaneHalf;
    frame.box_maximum[axis] = axis == 2 ? kTrailEnd : kPlaneHalf;
  }
  const float middle = (kTrailEnd - kPlaneHalf) / 2;
  frame.sphere_centre[2] = middle;
  frame.sphere_radius = std::sqrt(2 * kPlaneHalf * kPlaneHalf + (kTrailEnd - middle) * (kTrailEnd - middle));
  return model;
}

imagegen::Pixels BulletPicture(uint32_t colour) {
  imagegen::Pixels picture(kBulletPictureSide, kBulletPictureSide, kClear);
  for (uint32_t y = 0; y < kBallCell; ++y)
    for (uint32_t x = 0; x < kBallCell; ++x) {
      const float across = (static_cast<float>(x) + 0.5f) / kTexelsPerUnit - kPlaneHalf;
      picture.Set(x, y, BallTexel(colour, across, kPlaneHalf - (static_cast<float>(y) + 0.5f) / kTexelsPerUnit));
    }
  AlongCell(picture, kBallCell, 0, kBallCell, kBulletPictureSide, [colour](float across, float behind) {
    const uint32_t ball = BallTexel(colour, across, behind), trail = TrailTexel(colour, across, behind);
    return ball >> 24 >= trail >> 24 ? ball : trail;
  });
  AlongCell(picture, 0, kBallCell, kBallCell, kBallCell,
            [colour](float across, float behind) { return TrailTexel(colour, across, behind); });
  return picture;
}

std::string BulletArchive() {
  std::vector<ZgaNode> files;
  const std::vector<std::string>& names = BulletMeshNames();
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string picture = names[i] + ".png";
    files.push_back(ZgaFile(names[i] + ".vmh", modelwriter::WriteVmh(BulletModel(names[i], picture))));
    files.push_back(ZgaFile(picture, imagegen::WritePng(BulletPicture(BulletColour(i)))));
  }
  return DottedArchive({"Meshs", "Character"}, std::move(files));
}

void WriteBulletArchive(const std::string& folder) {
  WriteDataFile(folder, "Meshs/Character/Bullet_effect.zga", BulletArchive());
}

}  // namespace fxwriters
