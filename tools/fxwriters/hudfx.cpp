// The aim cursor's archive and the rocket arm's bullet meshes.
#include "fxwriters.h"
#include "imagegen.h"
#include "zgawriter.h"

namespace fxwriters {

namespace {

constexpr uint32_t kCursorSide = 64;
constexpr uint32_t kCrossHalf = 6;
constexpr uint32_t kClear = 0x00000000u;

// A clear square crossed by two bars of `colour` through its middle; the second frame
// also marks its top-left corner, so the frames differ.
imagegen::Pixels CursorFrame(uint32_t colour, int frame) {
  imagegen::Pixels pixels(kCursorSide, kCursorSide, kClear);
  const uint32_t middle = kCursorSide / 2;
  for (uint32_t y = 0; y < kCursorSide; ++y)
    for (uint32_t x = 0; x < kCursorSide; ++x) {
      const bool bar = (x + kCrossHalf >= middle && x < middle + kCrossHalf) ||
                       (y + kCrossHalf >= middle && y < middle + kCrossHalf);
      const bool mark = frame == 1 && x < 8 && y < 8;
      if (bar || mark) pixels.Set(x, y, colour);
    }
  return pixels;
}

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

std::string BulletArchive() {
  std::vector<ZgaNode> files;
  const std::vector<std::string>& names = BulletMeshNames();
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string picture = names[i] + ".png";
    files.push_back(ZgaFile(names[i] + ".vmh", modelwriter::WriteVmh(NamedPlane(names[i], picture))));
    files.push_back(ZgaFile(picture, imagegen::WritePng(imagegen::Pixels(8, 8, BulletColour(i)))));
  }
  return DottedArchive({"Meshs", "Character"}, std::move(files));
}

void WriteBulletArchive(const std::string& folder) {
  WriteDataFile(folder, "Meshs/Character/Bullet_effect.zga", BulletArchive());
}

}  // namespace fxwriters
