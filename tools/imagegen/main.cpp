// imagegen: writes test pictures for archives (pack the folder with zgapack).
//   imagegen fixtures <folder>
//       one picture of each file family and layout, sizes that are no powers of two,
//       and colour-key pixels (0xFFFF00FF) in the keyed ones
//   imagegen cursors <folder>
//       cursor and icon files: each colour depth, with and without a mask, one file of
//       three sizes
//   imagegen artwork <folder> <count> <width> <height>
//       <count> (up to 10000) different PNG pictures named art000.png, art001.png, ...,
//       each side up to 8192 pixels
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "imagegen.h"

namespace {

constexpr uint32_t kKey = 0xFFFF00FFu;
constexpr int kMostPictures = 10000;
constexpr int kLargestSide = 8192;

int Usage() {
  fprintf(stderr,
          "usage: imagegen fixtures <folder>\n"
          "       imagegen cursors <folder>\n"
          "       imagegen artwork <folder> <count> <width> <height>\n");
  return 2;
}

// Throws when the picture cannot be written whole, so a full disk never leaves a
// short file behind a success.
void Save(const std::filesystem::path& folder, const std::string& name, const std::string& bytes) {
  const std::filesystem::path path = folder / name;
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// A whole decimal number from 1 to `largest`, or 0.
int PositiveNumber(const char* text, int largest) {
  char* end = nullptr;
  errno = 0;
  long value = strtol(text, &end, 10);
  if (end == text || *end != '\0' || errno != 0 || value < 1 || value > largest) return 0;
  return static_cast<int>(value);
}

void WriteFixtures(const std::filesystem::path& folder) {
  using namespace imagegen;
  const Pixels gradient = Gradient(100, 60, true);
  const Pixels opaque = Gradient(100, 60, false);
  const Pixels keyed = WithKey(Gradient(50, 30, false), kKey, 7);
  const Pixels checker = Checker(40, 24, 8, 0xFFFF0000u, 0xFF0000FFu);
  Save(folder, "gradient.png", WritePng(gradient));
  Save(folder, "opaque.png", WritePng(opaque, {PngColour::kRgb}));
  Save(folder, "keyed.png", WritePng(keyed, {PngColour::kRgb}));
  Save(folder, "checker.jpg", WriteJpeg(checker));
  Save(folder, "keyed.tga", WriteTga(keyed, {TgaKind::kTrueColour, 24}));
  Save(folder, "gradient.tga", WriteTga(gradient, {TgaKind::kTrueColour, 32, 24, true}));
  Save(folder, "keyed.bmp", WriteBmp(keyed));
  Save(folder, "checker.bmp", WriteBmp(checker, {8}));
  Save(folder, "gradient.dds", WriteDds({gradient}));
  Save(folder, "cube.dds",
       WriteDds({Checker(16, 16, 4, 0xFFFF0000u, 0xFF000000u), Checker(16, 16, 4, 0xFF00FF00u, 0xFF000000u),
                 Checker(16, 16, 4, 0xFF0000FFu, 0xFF000000u), Checker(16, 16, 4, 0xFFFFFF00u, 0xFF000000u),
                 Checker(16, 16, 4, 0xFF00FFFFu, 0xFF000000u), Checker(16, 16, 4, 0xFFFF00FFu, 0xFF000000u)}));
}

// Texels of alpha 0 are the transparent ones of the mask.
imagegen::IconImage IconOf(const imagegen::Pixels& pixels, int bits, uint16_t hot_x = 0, uint16_t hot_y = 0) {
  imagegen::IconImage image{pixels, bits, {}};
  for (uint32_t argb : pixels.argb) image.transparent.push_back(argb >> 24 == 0);
  image.hot_x = hot_x;
  image.hot_y = hot_y;
  return image;
}

void WriteCursors(const std::filesystem::path& folder) {
  using namespace imagegen;
  const uint32_t clear = 0x00000000u, black = 0xFF000000u, white = 0xFFFFFFFFu;
  IconImage arrow = IconOf(Gradient(32, 32, true), 32, 1, 1);
  arrow.with_mask = false;
  Save(folder, "arrow.cur", WriteIconFile(IconKind::kCursor, {arrow}));
  Save(folder, "mono.cur",
       WriteIconFile(IconKind::kCursor, {IconOf(Checker(32, 32, 4, black, 0x00FFFFFFu), 1, 16, 16)}));
  Save(folder, "sizes.cur",
       WriteIconFile(IconKind::kCursor, {IconOf(Checker(16, 16, 2, white, clear), 4, 8, 8),
                                         IconOf(Checker(32, 32, 4, 0xFFFF0000u, clear), 8, 16, 16),
                                         IconOf(Gradient(48, 48, false), 24, 24, 24)}));
  Save(folder, "masked.ico", WriteIconFile(IconKind::kIcon, {IconOf(Gradient(24, 24, true), 32)}));
  Save(folder, "small.ico", WriteIconFile(IconKind::kIcon, {IconOf(Checker(20, 12, 3, black, 0xFF00FF00u), 1)}));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string command = argv[1];
  const std::filesystem::path folder = argv[2];
  // Every argument is checked before anything is created.
  int count = 0, width = 0, height = 0;
  if (command == "artwork" && argc == 6) {
    count = PositiveNumber(argv[3], kMostPictures);
    width = PositiveNumber(argv[4], kLargestSide);
    height = PositiveNumber(argv[5], kLargestSide);
    if (count == 0 || width == 0 || height == 0) return Usage();
  } else if (!((command == "fixtures" || command == "cursors") && argc == 3)) {
    return Usage();
  }
  try {
    std::filesystem::create_directories(folder);
    if (command == "fixtures") {
      WriteFixtures(folder);
      return 0;
    }
    if (command == "cursors") {
      WriteCursors(folder);
      return 0;
    }
    for (int i = 0; i < count; ++i) {
      char name[32];
      snprintf(name, sizeof(name), "art%03d.png", i);
      Save(folder, name, imagegen::WritePng(imagegen::Artwork(width, height, i)));
    }
    return 0;
  } catch (const std::exception& error) {
    fprintf(stderr, "imagegen: %s\n", error.what());
    return 1;
  }
}
