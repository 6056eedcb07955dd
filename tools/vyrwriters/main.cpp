// vyrwriters seeds <folder>: sample height maps, animations and shed scripts, one
// sub-folder per fuzz target.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "vyrwriters.h"

namespace {

using namespace vyrwriters;

void Write(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void Write(const std::filesystem::path& path, const Bytes& bytes) { Write(path, std::string(bytes.begin(), bytes.end())); }

Animation Walk() {
  AnimTrack arm;
  arm.name = "a";
  arm.frame_id = 1;
  arm.positions = {{0, 0, 0, 0}, {2400, 1, 2, 3}, {4800, 0, 0, 0}};
  arm.rotations = {{0, 0, 0, 0, 1}, {4800, 0, 0, 0.7071068f, 0.7071068f}};
  arm.scales = {{0, 1, 1, 1}, {4800, 2, 2, 2}};
  AnimTrack leg = arm;
  leg.name = "b";
  leg.frame_id = 2;
  return {"walk", {{"idle", 0, 4800, {arm, leg}}, {"run", 100, 2400, {leg}}}};
}

VhtMap Hills() {
  VhtMap map;
  map.across = 2;
  map.down = 2;
  map.cells = 3;
  map.cell_size = 2.5f;
  for (int i = 0; i < 4 * 16; ++i) map.heights.push_back(static_cast<float>(i % 7) * 0.5f);
  map.tiles.resize(4);
  map.tiles[3].values[0] = 1;
  VhtObject tree;
  tree.name = "tree";
  tree.model = "m.vmh";
  tree.position[0] = 2;
  map.objects = {tree, tree};
  return map;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || std::string(argv[1]) != "seeds") {
    fprintf(stderr, "usage: vyrwriters seeds <folder>\n");
    return 2;
  }
  const std::filesystem::path folder = argv[2];
  Write(folder / "vyr_fuzz_van" / "walk.van", WriteVan(Walk()));
  Write(folder / "vyr_fuzz_vax" / "walk.vax", WriteVax(Walk()));
  Write(folder / "vyr_fuzz_vht" / "hills.vht", WriteVht(Hills()));
  Write(folder / "vyr_fuzz_shedscript" / "shed.txt",
        WriteShedScript({{"TEXTURE", {{"DESC", "a.png"}, {"TRANSPARENT", "255"}}},
                         {"TEXTURE", {{"STATE", "7"}}},
                         {"VMH", {{"DESC", "m.vmh"}}},
                         {"FONT", {}},
                         {"VMX", {{"DESC", "a.png"}}}},
                        false));
  return 0;
}
