#include "gameui.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "imagegen.h"
#include "zgawriter.h"

namespace {

using imagegen::Pixels;

const uint32_t kClear = 0x00000000u;
const uint32_t kOutline = 0xFF101018u;

void Fill(Pixels& p, int left, int top, int right, int bottom, uint32_t colour) {
  for (int y = std::max(top, 0); y < bottom && y < static_cast<int>(p.height); ++y)
    for (int x = std::max(left, 0); x < right && x < static_cast<int>(p.width); ++x) p.Set(x, y, colour);
}

// A flat box with a two-texel outline, so each cell reads as a deliberate element.
void Box(Pixels& p, int left, int top, int right, int bottom, uint32_t colour) {
  Fill(p, left, top, right, bottom, kOutline);
  Fill(p, left + 2, top + 2, right - 2, bottom - 2, colour);
}

// Segments a to g of a seven-segment digit inside the cell.
void Digit(Pixels& p, int left, int top, int width, int height, int digit, uint32_t colour) {
  static const char* const kSegments[10] = {"abcdef", "bc", "abged", "abgcd", "fgbc",
                                            "afgcd",  "afgedc", "abc", "abcdefg", "abcdfg"};
  const int t = std::max(2, width / 8);
  const int l = left + width / 5, r = left + width - width / 5;
  const int tp = top + height / 8, md = top + height / 2, bt = top + height - height / 8;
  for (const char* s = kSegments[digit]; *s != 0; ++s) {
    switch (*s) {
      case 'a': Fill(p, l, tp, r, tp + t, colour); break;
      case 'b': Fill(p, r - t, tp, r, md, colour); break;
      case 'c': Fill(p, r - t, md, r, bt, colour); break;
      case 'd': Fill(p, l, bt - t, r, bt, colour); break;
      case 'e': Fill(p, l, md, l + t, bt, colour); break;
      case 'f': Fill(p, l, tp, l + t, md, colour); break;
      case 'g': Fill(p, l, md - t / 2, r, md + t - t / 2, colour); break;
    }
  }
}

// Digits 0 to 9 in cells of w x h from (x, y), each cell `step` texels apart.
void DigitRow(Pixels& p, int x, int y, int w, int h, int step, uint32_t colour) {
  for (int d = 0; d < 10; ++d) Digit(p, x + d * step, y, w, h, d, colour);
}

std::string Combobox() {
  Pixels p(128, 32, kClear);
  Box(p, 0, 0, 32, 32, 0xFF3C78C8u);   // arrow, normal
  Box(p, 32, 0, 64, 32, 0xFF5A9BF0u);  // arrow, hover
  Box(p, 64, 0, 96, 32, 0xFF28508Cu);  // arrow, pressed
  for (int cell = 0; cell < 3; ++cell)
    for (int row = 0; row < 8; ++row) Fill(p, cell * 32 + 8 + row, 12 + row, cell * 32 + 24 - row, 13 + row, 0xFFFFFFFFu);
  Box(p, 96, 0, 128, 32, 0xFFF0EBDCu);  // list frame
  return imagegen::WritePng(p);
}

// The panel fills the top `height` rows of a 1024-texel square.
std::string Panel(uint32_t width, uint32_t height, uint32_t colour) {
  Pixels p(1024, 1024, kClear);
  Fill(p, 0, 0, width, height, colour);
  Fill(p, 0, 0, width, 4, kOutline);
  Fill(p, 0, height - 4, width, height, kOutline);
  for (uint32_t x = 0; x < width; x += 64) Fill(p, x, 4, x + 2, height - 4, 0xFF000000u | (colour & 0x7F7F7F));
  return imagegen::WritePng(p);
}

std::string Tooltip() {
  Pixels p(128, 256, kClear);
  Box(p, 10, 150, 105, 193, 0xE0302820u);
  return imagegen::WritePng(p);
}

// Separator at texels 0 to 56, digits 0 to 9 in 56 x 70 cells from x 56.
std::string TimeNumber() {
  Pixels p(1024, 128, kClear);
  Fill(p, 24, 18, 32, 26, 0xFFFFE650u);
  Fill(p, 24, 44, 32, 52, 0xFFFFE650u);
  DigitRow(p, 56, 0, 56, 70, 56, 0xFFFFE650u);
  return imagegen::WritePng(p);
}

// Rows of 56 x 64 digit cells from x 56: y 0 push counts, 64 individual points, 192
// team points; the push badge at (616, 0)-(672, 54).
std::string PointNumber() {
  Pixels p(1024, 256, kClear);
  DigitRow(p, 56, 0, 56, 64, 56, 0xFF78DC78u);
  DigitRow(p, 56, 64, 56, 64, 56, 0xFFFFFFFFu);
  DigitRow(p, 56, 192, 56, 64, 56, 0xFFFF8C50u);
  Box(p, 616, 0, 672, 54, 0xFF78DC78u);
  return imagegen::WritePng(p);
}

// One-digit sheets: 51 x 51 from y 0, 40 x 40 from y 60 (push goal) and y 100 (point
// goal); the signs at x 400 of those rows; the push badge at (0, 140)-(92, 232).
std::string PushNumber() {
  Pixels p(512, 256, kClear);
  DigitRow(p, 0, 0, 51, 51, 51, 0xFFFFFFFFu);
  DigitRow(p, 0, 60, 40, 40, 40, 0xFF78DC78u);
  DigitRow(p, 0, 100, 40, 40, 40, 0xFFFF8C50u);
  Fill(p, 408, 78, 432, 82, 0xFF78DC78u);
  Fill(p, 408, 118, 432, 122, 0xFFFF8C50u);
  Box(p, 0, 140, 92, 232, 0xFFFFD24Bu);
  return imagegen::WritePng(p);
}

// Icons (59 x 59 from x 380) and the counter panel (557, 196)-(772, 279).
std::string InGameUI() {
  Pixels p(1024, 512, kClear);
  Box(p, 380, 196, 439, 255, 0xFFFFFFFFu);  // individual points
  Box(p, 439, 196, 498, 255, 0xFF78DC78u);  // push count
  Box(p, 498, 196, 557, 255, 0xFFFF8C50u);  // team points
  Box(p, 557, 196, 772, 279, 0xC0202838u);  // counter panel
  return imagegen::WritePng(p);
}

void WriteArchive(const std::filesystem::path& path, const std::vector<ZgaNode>& root) {
  ZgaWriteOptions options;
  options.dot_entries = true;
  const std::string archive = ZgaBuildArchive(root, options);
  std::ofstream out(path, std::ios::binary);
  out.write(archive.data(), static_cast<std::streamsize>(archive.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

int WriteUIArchives(const std::string& folder) {
  const std::filesystem::path textures = std::filesystem::path(folder) / "Textures";
  std::filesystem::create_directories(textures);
  WriteArchive(textures / "commons.zga", {ZgaDirectory("Textures", {ZgaFile("Combobox.png", Combobox())}),
                                          ZgaFile("changeScene.png", Panel(1024, 647, 0xFF46326Eu)),
                                          ZgaFile("changeScene1.png", Panel(1024, 524, 0xFF32466Eu))});
  WriteArchive(textures / "shop.zga", {ZgaDirectory("Textures", {ZgaFile("tooltip.png", Tooltip())})});
  WriteArchive(textures / "ingameui.zga",
               {ZgaDirectory("Textures", {ZgaFile("ingameui.png", InGameUI()), ZgaFile("time_number.png", TimeNumber()),
                                          ZgaFile("point_number.png", PointNumber()),
                                          ZgaFile("push_number.png", PushNumber())})});
  return 3;
}
