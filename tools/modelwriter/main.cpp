// Writes a sample VMH or VMX model, sound or broken in a chosen way, for fuzzing seeds
// and for looking at what the loaders do with a file.
//   modelwriter vmh|vmx <out file> [--vertices N] [--bones N] [--skinned]
//               [--break truncate|signature|counts|resource|blend|name]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "modelwriter.h"

namespace {

int Usage() {
  fprintf(stderr,
          "usage: modelwriter vmh|vmx <out file> [--vertices N] [--bones N] [--skinned]\n"
          "       [--break truncate|signature|counts|resource|blend|name]\n");
  return 2;
}

bool Break(const std::string& kind, modelwriter::Model* model, modelwriter::Breakage* breakage) {
  modelwriter::Frame& mesh = model->frames[1];
  if (kind == "truncate") {
    breakage->truncate = 200;
  } else if (kind == "signature") {
    breakage->signature = 0x760820feu;
  } else if (kind == "counts") {
    breakage->frame_count = 0x10000000u;
  } else if (kind == "resource") {
    mesh.resource = 7;
  } else if (kind == "blend") {
    if (mesh.blends.empty()) return false;
    mesh.blends[0].indices[0] = static_cast<uint8_t>(model->bone_count);
  } else if (kind == "name") {
    mesh.name = std::string(80, 'n');
  } else {
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string format = argv[1];
  if (format != "vmh" && format != "vmx") return Usage();
  uint32_t vertices = 300, bones = 2;
  bool skinned = false;
  std::string broken;
  for (int i = 3; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--skinned") {
      skinned = true;
    } else if (arg == "--vertices" && i + 1 < argc) {
      vertices = static_cast<uint32_t>(strtoul(argv[++i], nullptr, 10));
    } else if (arg == "--bones" && i + 1 < argc) {
      bones = static_cast<uint32_t>(strtoul(argv[++i], nullptr, 10));
    } else if (arg == "--break" && i + 1 < argc) {
      broken = argv[++i];
    } else {
      return Usage();
    }
  }
  modelwriter::Model model = modelwriter::SampleModel(vertices, 36, skinned, bones < 1 ? 1 : bones);
  if (format == "vmx") model.frames[0].type = 0;  // VMX has no helper frames
  modelwriter::Breakage breakage;
  if (!broken.empty() && !Break(broken, &model, &breakage)) return Usage();
  const std::string bytes = format == "vmh" ? WriteVmh(model, breakage) : WriteVmx(model, breakage);
  std::ofstream out(argv[2], std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return out ? 0 : 1;
}
