#include "gameprogram.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "fxwriters.h"
#include "gamecaptions.h"
#include "gamefigures.h"
#include "gamepaint.h"
#include "gamerobot.h"
#include "imagegen.h"
#include "shell/statictables.h"
#include "zgawriter.h"

namespace {

using imagegen::Pixels;

void Fill(Pixels& p, uint32_t left, uint32_t top, uint32_t right, uint32_t bottom, uint32_t colour) {
  for (uint32_t y = top; y < bottom && y < p.height; ++y)
    for (uint32_t x = left; x < right && x < p.width; ++x) p.Set(x, y, colour);
}

// The stage a loading picture belongs to, from its file name ("Loading_temple01.png" is
// the temple's); the default picture names the game.
std::string StageOf(const std::string& file) {
  const std::string prefix = "Loading_";
  if (file.compare(0, prefix.size(), prefix) != 0) return "Brallox";
  std::string stage;
  for (size_t i = prefix.size(); i < file.size() && std::isalpha(static_cast<unsigned char>(file[i])); ++i)
    stage.push_back(file[i]);
  if (stage.size() > 4 && stage.compare(stage.size() - 4, 4, "PUSH") == 0)
    stage = stage.substr(0, stage.size() - 4) + " push";
  if (!stage.empty()) stage[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(stage[0])));
  return stage;
}

// A loading picture: a background of its own shade with a band across naming the stage,
// "Loading" over the place of the bar (698, 683 on screen), and the bar.
std::string LoadingPicture(uint32_t index, const std::string& file) {
  const uint32_t shade = 0xFF000000u | ((40 + index * 12) & 0xFF) << 16 | ((60 + index * 7) & 0xFF) << 8 | 0x70u;
  Pixels p(1024, 1024, 0x00000000u);
  Fill(p, 0, 0, 1024, 768, shade);
  Fill(p, 0, 300 + index * 10, 1024, 340 + index * 10, 0xFFF0E6C8u);
  gamecaptions::Text(p, StageOf(file), 0, 300 + index * 10, 1024, 340 + index * 10, 0xFF283C5Au, 30);
  gamecaptions::Text(p, "Loading...", 698, 640, 1008, 680, 0xFFF0F0F0u, 24);
  Fill(p, 35, 780, 345, 845, 0xFF202020u);
  Fill(p, 39, 784, 341, 841, 0xFF46C85Au);
  return imagegen::WritePng(p);
}

// The splash's robot: an egg standing on its broad end, in the game's blue lit from
// above left, with a dark visor and two glowing eyes, a badge on its front, feet under
// it and an antenna on top. (x, y) is the egg's middle; the picture is at screen shape.
namespace logo {

constexpr uint32_t kBody = 0xFF3C78C8u, kVisor = 0xFF1E2A40u, kEye = 0xFF50E6F0u, kYellow = 0xFFFFE650u;
constexpr uint32_t kNavy = 0xFF283C5Au, kRim = 0xFF101018u;
constexpr int kRimWidth = 5;

// The egg's half width `down` texels below its middle (negative above), of half height
// `half_height`: widest a little below the middle.
double EggHalfWidth(double down, double half_width, double half_height) {
  const double t = down / half_height;
  return t <= -1 || t >= 1 ? 0 : half_width * std::sqrt(1 - t * t) * (1 + 0.18 * t);
}

// An ellipse of `colour` round (x, y), ringed by the dark rim.
void Ellipse(Pixels& p, int x, int y, int half_width, int half_height, uint32_t colour) {
  for (int dy = -half_height; dy <= half_height; ++dy)
    for (int dx = -half_width; dx <= half_width; ++dx) {
      const double outer = std::hypot(dx / static_cast<double>(half_width), dy / static_cast<double>(half_height));
      if (outer > 1) continue;
      const double inner = std::hypot(dx / static_cast<double>(half_width - kRimWidth),
                                      dy / static_cast<double>(half_height - kRimWidth));
      p.Set(static_cast<uint32_t>(x + dx), static_cast<uint32_t>(y + dy), inner > 1 ? kRim : colour);
    }
}

uint32_t Shaded(uint32_t colour, double shade) {
  uint32_t texel = 0xFF000000u;
  for (int shift : {16, 8, 0})
    texel |= static_cast<uint32_t>(std::min(255.0, (colour >> shift & 0xFF) * shade)) << shift;
  return texel;
}

void Body(Pixels& p, int x, int y, int half_width, int half_height) {
  for (int dy = -half_height; dy <= half_height; ++dy) {
    const double reach = EggHalfWidth(dy, half_width, half_height);
    const double inner = EggHalfWidth(dy, half_width - kRimWidth, half_height - kRimWidth);
    for (int dx = static_cast<int>(-reach); dx <= static_cast<int>(reach); ++dx) {
      const double across = dx / reach, down = dy / static_cast<double>(half_height);
      const double shade = std::clamp(0.95 - 0.3 * across - 0.35 * down, 0.55, 1.25);
      const bool rim = std::abs(dx) >= inner;
      p.Set(static_cast<uint32_t>(x + dx), static_cast<uint32_t>(y + dy), rim ? kRim : Shaded(kBody, shade));
    }
  }
}

void Robot(Pixels& p, int x, int y, int half_width, int half_height) {
  const int foot_x = half_width * 45 / 100, foot_y = y + half_height - 4;
  for (int side : {-1, 1}) Ellipse(p, x + side * foot_x, foot_y, half_width * 32 / 100, 24, kNavy);
  Fill(p, static_cast<uint32_t>(x - 4), static_cast<uint32_t>(y - half_height - 50), static_cast<uint32_t>(x + 4),
       static_cast<uint32_t>(y - half_height + 2), kRim);
  Ellipse(p, x, y - half_height - 54, 17, 17, kYellow);
  Body(p, x, y, half_width, half_height);
  const int visor_y = y - half_height * 35 / 100;
  Ellipse(p, x, visor_y, half_width * 70 / 100, half_height * 22 / 100, kVisor);
  for (int side : {-1, 1}) {
    const int eye_x = x + side * half_width * 30 / 100;
    Ellipse(p, eye_x, visor_y, half_width * 13 / 100, half_width * 13 / 100, kEye);
    Fill(p, static_cast<uint32_t>(eye_x - 6), static_cast<uint32_t>(visor_y - 8), static_cast<uint32_t>(eye_x),
         static_cast<uint32_t>(visor_y - 2), 0xFFF8FCFFu);
  }
  Ellipse(p, x, y + half_height * 35 / 100, half_width * 20 / 100, half_width * 20 / 100, kYellow);
}

}  // namespace logo

}  // namespace

// A vertical blend from night blue to dusk, with a floor band.
Pixels IntroBackgroundPicture() {
  Pixels p(1024, 1024, 0xFF000000u);
  for (uint32_t y = 0; y < 1024; ++y) {
    const uint32_t t = y * 255 / 1023;
    const uint32_t colour = 0xFF000000u | (20 + t / 2) << 16 | (30 + t / 4) << 8 | (90 + t / 3);
    Fill(p, 0, y, 1024, y + 1, colour);
  }
  Fill(p, 0, 600, 1024, 768, 0xFF3C2D46u);
  return p;
}

Pixels IntroFigurePicture() {
  Pixels p(1024, 1024, 0x00000000u);
  gamerobot::Paint(p, FigurePaintOf(0, 0), 740, 150, 500.0f, true);
  return p;
}

namespace {

// The file name after ".\Textures\".
std::string FileName(const WideString& path) {
  std::string text;
  for (const WCHAR* c = path.text; c != nullptr && *c != 0; ++c) text.push_back(static_cast<char>(*c));
  size_t slash = text.find_last_of('\\');
  return slash == std::string::npos ? text : text.substr(slash + 1);
}

void AddOnce(std::vector<ZgaNode>* files, std::vector<std::string>* names, const WideString& path) {
  std::string name = FileName(path);
  for (const std::string& known : *names)
    if (known == name) return;
  names->push_back(name);
  files->push_back(ZgaFile(name, LoadingPicture(static_cast<uint32_t>(names->size()), name)));
}

// A 32 x 32 icon of 32-bit colour: the header, one directory entry, and the image as a
// bitmap of twice the height (colours bottom-up, then the 1-bit mask, all clear).
std::string Icon() {
  const uint32_t size = 32, colours = size * size * 4, mask = size * (size / 8);
  const uint32_t image = 40 + colours + mask;
  std::string out;
  auto u16 = [&out](uint32_t v) {
    out.push_back(static_cast<char>(v & 0xFF)), out.push_back(static_cast<char>(v >> 8));
  };
  auto u32 = [&u16](uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
  u16(0), u16(1), u16(1);
  out.push_back(static_cast<char>(size)), out.push_back(static_cast<char>(size)), out.push_back(0), out.push_back(0);
  u16(1), u16(32), u32(image), u32(6 + 16);
  u32(40), u32(size), u32(size * 2), u16(1), u16(32), u32(0), u32(colours + mask), u32(0), u32(0), u32(0), u32(0);
  for (uint32_t row = 0; row < size; ++row) {
    const uint32_t y = size - 1 - row;
    for (uint32_t x = 0; x < size; ++x) {
      const bool ring = (x - 16) * (x - 16) + (y - 16) * (y - 16) < 15 * 15;
      u32(ring ? 0xFFF0A030u - ((x + y) << 2) : 0x00000000u);
    }
  }
  out.append(mask, '\0');
  return out;
}

}  // namespace

Pixels LogoPicture() {
  // Not pure white, which the screens take for their colour key and leave clear.
  Pixels screen(1024, 768, 0xFFF4F7FCu);
  logo::Robot(screen, 300, 420, 130, 170);
  gamecaptions::OutlinedText(screen, "Brallox", 450, 300, 1000, 500, logo::kYellow, 130, 6);
  return gamepaint::StretchedToSquare(screen);
}

int WriteGameProgramData(const std::string& folder) {
  std::vector<ZgaNode> files;
  std::vector<std::string> names;
  AddOnce(&files, &names, LoadingImageTable.Default);
  for (const WideString& path : LoadingImageTable.ByMap) AddOnce(&files, &names, path);
  for (const WideString& path : LoadingImageTable.Push) AddOnce(&files, &names, path);
  files.push_back(ZgaFile("intro_BG.png", imagegen::WritePng(IntroBackgroundPicture())));
  files.push_back(ZgaFile("UI_main_cha.png", imagegen::WritePng(IntroFigurePicture())));
  // The splash's logo is read from a folder spelt "Textues".
  const ZgaNode logo = ZgaDirectory("Textues", {ZgaFile("IntroBI.png", imagegen::WritePng(LogoPicture()))});
  fxwriters::WriteDataArchive(folder, "Textures/intro.zga", {ZgaDirectory("Textures", files), logo});
  fxwriters::WriteDataFile(folder, "Brallox.ico", Icon());
  return static_cast<int>(names.size());
}
