// imagegen: writes test pictures for archives (pack the folder with zgapack).
//   imagegen fixtures <folder>
//       one picture of each file family and layout, sizes that are no powers of two,
//       and colour-key pixels (0xFFFF00FF) in the keyed ones
//   imagegen artwork <folder> <count> <width> <height>
//       <count> different PNG pictures named art000.png, art001.png, ...
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "imagegen.h"

namespace {

constexpr uint32_t kKey = 0xFFFF00FFu;

int Usage() {
  fprintf(stderr,
          "usage: imagegen fixtures <folder>\n"
          "       imagegen artwork <folder> <count> <width> <height>\n");
  return 2;
}

void Save(const std::filesystem::path& folder, const std::string& name, const std::string& bytes) {
  std::ofstream(folder / name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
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

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string command = argv[1];
  const std::filesystem::path folder = argv[2];
  try {
    std::filesystem::create_directories(folder);
    if (command == "fixtures" && argc == 3) {
      WriteFixtures(folder);
      return 0;
    }
    if (command == "artwork" && argc == 6) {
      const int count = atoi(argv[3]);
      const int width = atoi(argv[4]), height = atoi(argv[5]);
      if (count <= 0 || width <= 0 || height <= 0) return Usage();
      for (int i = 0; i < count; ++i) {
        char name[32];
        snprintf(name, sizeof(name), "art%03d.png", i);
        Save(folder, name, imagegen::WritePng(imagegen::Artwork(width, height, i)));
      }
      return 0;
    }
  } catch (const std::exception& error) {
    fprintf(stderr, "imagegen: %s\n", error.what());
    return 1;
  }
  return Usage();
}
