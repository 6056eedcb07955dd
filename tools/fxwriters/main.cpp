// fxwriters: writes the effects' data for the fuzz seeds.
//   fxwriters vfx <folder>   the damage archive's ".vfx" texts, one file each
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "fxwriters.h"

int main(int argc, char** argv) {
  if (argc != 3 || std::string(argv[1]) != "vfx") {
    fprintf(stderr, "usage: fxwriters vfx <folder>\n");
    return 2;
  }
  const std::filesystem::path folder(argv[2]);
  std::filesystem::create_directories(folder);
  for (const std::string& name : fxwriters::DamageEffectNames()) {
    const std::string text = fxwriters::WriteVfx(fxwriters::DamageEffect(name));
    std::ofstream out(folder / (name + ".vfx"), std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out) {
      fprintf(stderr, "fxwriters: cannot write %s\n", name.c_str());
      return 1;
    }
  }
  return 0;
}
