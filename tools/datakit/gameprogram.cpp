#include "gameprogram.h"

#include <cctype>
#include <string>
#include <vector>

#include "fxwriters.h"
#include "gamecaptions.h"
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

// The splash's logo on white: a ring with a bar across (the picture is stretched over
// the whole client area).
std::string LogoPicture() {
  Pixels p(1024, 1024, 0xFFFFFFFFu);
  for (uint32_t y = 0; y < 1024; ++y)
    for (uint32_t x = 0; x < 1024; ++x) {
      const int dx = static_cast<int>(x) - 512, dy = static_cast<int>(y) - 512;
      const int d2 = dx * dx + dy * dy;
      if (d2 < 260 * 260 && d2 > 200 * 200) p.Set(x, y, 0xFF2850B4u);
    }
  Fill(p, 262, 472, 762, 552, 0xFFE6782Du);
  gamecaptions::Text(p, "BRALLOX", 262, 472, 762, 552, 0xFFF8F8F8u, 64);
  return imagegen::WritePng(p);
}

// The intro's background: a vertical blend from night blue to dusk, with a floor band.
std::string IntroBackground() {
  Pixels p(1024, 1024, 0xFF000000u);
  for (uint32_t y = 0; y < 1024; ++y) {
    const uint32_t t = y * 255 / 1023;
    const uint32_t colour = 0xFF000000u | (20 + t / 2) << 16 | (30 + t / 4) << 8 | (90 + t / 3);
    Fill(p, 0, y, 1024, y + 1, colour);
  }
  Fill(p, 0, 600, 1024, 768, 0xFF3C2D46u);
  return imagegen::WritePng(p);
}

// The intro's character: a round head and body on the right, the rest clear.
std::string IntroCharacter() {
  Pixels p(1024, 1024, 0x00000000u);
  for (uint32_t y = 0; y < 768; ++y)
    for (uint32_t x = 0; x < 1024; ++x) {
      const int hx = static_cast<int>(x) - 740, hy = static_cast<int>(y) - 260;
      const int bx = static_cast<int>(x) - 740, by = static_cast<int>(y) - 520;
      if (hx * hx + hy * hy < 90 * 90) {
        p.Set(x, y, 0xFFF0C8A0u);
      } else if (bx * bx * 4 + by * by < 200 * 200 && y < 700) {
        p.Set(x, y, 0xFFC83C50u);
      }
    }
  return imagegen::WritePng(p);
}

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

int WriteGameProgramData(const std::string& folder) {
  std::vector<ZgaNode> files;
  std::vector<std::string> names;
  AddOnce(&files, &names, LoadingImageTable.Default);
  for (const WideString& path : LoadingImageTable.ByMap) AddOnce(&files, &names, path);
  for (const WideString& path : LoadingImageTable.Push) AddOnce(&files, &names, path);
  files.push_back(ZgaFile("intro_BG.png", IntroBackground()));
  files.push_back(ZgaFile("UI_main_cha.png", IntroCharacter()));
  // The splash's logo is read from a folder spelt "Textues".
  const ZgaNode logo = ZgaDirectory("Textues", {ZgaFile("IntroBI.png", LogoPicture())});
  fxwriters::WriteDataArchive(folder, "Textures/intro.zga", {ZgaDirectory("Textures", files), logo});
  fxwriters::WriteDataFile(folder, "Brallox.ico", Icon());
  return static_cast<int>(names.size());
}
