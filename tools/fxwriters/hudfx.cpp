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
  files.push_back(ZgaFile("empty.png", imagegen::WritePng(imagegen::Pixels(128, 128, kEmptySignColour))));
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

// The triangles of `vertices` turned the other way round (their second and third corners
// swapped), so they face the other side.
std::string Reversed(const std::string& vertices) {
  std::string reversed = vertices;
  for (size_t at = 0; at + kTriangleBytes <= reversed.size(); at += kTriangleBytes)
    for (size_t i = 0; i < kVertexBytes; ++i)
      std::swap(reversed[at + kVertexBytes + i], reversed[at + 2 * kVertexBytes + i]);
  return reversed;
}

// Every position and normal of `vertices` with its axes turned (x, y, z) -> (z, x, y).
std::string AxesTurned(const std::string& vertices) {
  std::string turned = vertices;
  for (size_t at = 0; at + kVertexBytes <= turned.size(); at += kVertexBytes)
    for (size_t vector : {size_t{0}, size_t{12}}) {
      float xyz[3];
      std::memcpy(xyz, &vertices[at + vector], sizeof xyz);
      const float zxy[3] = {xyz[2], xyz[0], xyz[1]};
      std::memcpy(&turned[at + vector], zxy, sizeof zxy);
    }
  return turned;
}

}  // namespace

modelwriter::Model BulletModel(const std::string& name, const std::string& picture) {
  modelwriter::Model model = NamedPlane(name, picture);
  const std::string square = model.frames[0].vertices;
  std::string star;
  for (std::string plane = square; star.size() < 6 * square.size(); plane = AxesTurned(plane))
    star += plane + Reversed(plane);
  model.frames[0].vertices = star;
  for (int axis = 0; axis < 3; ++axis) {
    model.frames[0].box_minimum[axis] = -0.5f;
    model.frames[0].box_maximum[axis] = 0.5f;
  }
  model.frames[0].sphere_radius = 0.8660254f;
  return model;
}

imagegen::Pixels BulletPicture(uint32_t colour) {
  imagegen::Pixels glow(kBulletPictureSide, kBulletPictureSide, colour);
  const float centre = static_cast<float>(kBulletPictureSide) / 2.0f - 0.5f;
  for (uint32_t y = 0; y < kBulletPictureSide; ++y)
    for (uint32_t x = 0; x < kBulletPictureSide; ++x) {
      const float d = std::hypot(static_cast<float>(x) - centre, static_cast<float>(y) - centre) / centre;
      // White-hot in the middle, the bullet's colour towards the rim: opaque throughout,
      // as the arm draws it unblended.
      const float heat = std::max(0.0f, 1.0f - d * 1.6f);
      uint32_t texel = 0xFF000000u;
      for (int shift : {16, 8, 0}) {
        const float channel = static_cast<float>(colour >> shift & 0xFF);
        texel |= static_cast<uint32_t>(channel + (0xF0 - channel) * heat) << shift;
      }
      glow.Set(x, y, texel);
    }
  return glow;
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
