// bitmapfont seeds <folder>: writes small bitmap font files (fuzz seeds) into a folder.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bitmapfont.h"

int main(int argc, char** argv) {
  if (argc != 3 || std::string(argv[1]) != "seeds") {
    std::fprintf(stderr, "usage: bitmapfont seeds <folder>\n");
    return 2;
  }
  const std::filesystem::path folder = argv[2];
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "ascii.fnt", std::ios::binary) << bitmapfont::Write(bitmapfont::AsciiGlyphs());
  std::ofstream(folder / "korean.fnt", std::ios::binary) << bitmapfont::Write(bitmapfont::KoreanGlyphs());
  return 0;
}
