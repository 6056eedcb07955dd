// The character effects' archives: flat-coloured unit planes under the names each
// effect loads, the item pictures and their scripts.
#include <utility>

#include "fxwriters.h"
#include "imagegen.h"
#include "zgawriter.h"

namespace fxwriters {

namespace {

struct ColouredMesh {
  std::string name;  // without ".vmh"
  uint32_t colour;
};

void AddPlanes(const std::vector<ColouredMesh>& meshes, std::vector<ZgaNode>* files) {
  for (const ColouredMesh& mesh : meshes) {
    const std::string picture = mesh.name + ".png";
    files->push_back(ZgaFile(mesh.name + ".vmh", modelwriter::WriteVmh(NamedPlane(mesh.name, picture))));
    files->push_back(ZgaFile(picture, imagegen::WritePng(imagegen::Pixels(8, 8, mesh.colour))));
  }
}

std::string Archive(std::vector<ZgaNode> files) { return DataArchive({ZgaDirectory("Effects", std::move(files))}); }

std::string Planes(const std::vector<ColouredMesh>& meshes) {
  std::vector<ZgaNode> files;
  AddPlanes(meshes, &files);
  return Archive(std::move(files));
}

std::string ArmChangeArchive() {
  modelwriter::Model model = NamedPlane("wchange", "wchange.png");
  model.frames[0].name = "Point01";
  return Archive({ZgaFile("wchange.vmh", modelwriter::WriteVmh(model)),
                  ZgaFile("wchange.png", imagegen::WritePng(imagegen::Pixels(8, 8, 0xFFFFFF40u)))});
}

std::string ItemPickupArchive() {
  std::vector<ZgaNode> files;
  AddPlanes({{"plane_1m", 0xFFFFFFFFu}}, &files);
  VxtScript flash;
  flash.fps = 14.0f;
  for (int i = 0; i < 4; ++i) {
    const std::string frame = "ItemPickup" + std::to_string(i) + ".png";
    flash.frames.push_back(frame);
    const uint32_t level = 0xFF - 0x30 * static_cast<uint32_t>(i);
    files.push_back(ZgaFile(frame, imagegen::WritePng(imagegen::Pixels(8, 8, 0xFF000000u | level << 16 | level << 8))));
  }
  files.push_back(ZgaFile("ItemPickup.vxt", WriteVxt(flash)));
  return Archive(std::move(files));
}

// An icon: a clear square with a filled block of the mark's colour in the middle.
imagegen::Pixels ItemIcon(uint32_t colour) {
  imagegen::Pixels picture(16, 16, 0);
  for (uint32_t y = 4; y < 12; ++y)
    for (uint32_t x = 4; x < 12; ++x) picture.Set(x, y, colour);
  return picture;
}

std::string ItemUseArchive() {
  std::vector<ZgaNode> files;
  AddPlanes({{"item_icon", 0xFFFFFFFFu}}, &files);
  for (size_t i = 0; i < ItemUseScripts().size(); ++i) {
    const std::string name = ItemUseScripts()[i];
    files.push_back(ZgaFile(name + ".png", imagegen::WritePng(ItemIcon(ItemUseMarkColour(i)))));
    files.push_back(ZgaFile(name + ".vxt", WriteVxt({{name + ".png"}, 1.0f})));
  }
  return Archive(std::move(files));
}

}  // namespace

const std::vector<std::string>& ItemUseScripts() {
  static const std::vector<std::string> names = {"HpUp",      "BpUp",       "Hide",     "Shield",
                                                 "TransCube", "FlatShield", "DropCube", "BombCube"};
  return names;
}

uint32_t ItemUseMarkColour(size_t index) {
  static const uint32_t colours[8] = {0xFFFF0000u, 0xFF0000FFu, 0xFF808080u, 0xFF00FFFFu,
                                      0xFFFF8000u, 0xFF00FF00u, 0xFFFFFF00u, 0xFFFF00FFu};
  return colours[index % 8];
}

const std::vector<ArchiveFile>& CharacterFxArchives() {
  static const std::vector<ArchiveFile> archives = {
      {"dasheff.zga", Planes({{"dasheff_blow", 0xFFC0E0FFu}, {"dashspark", 0xFFFFE040u}})},
      {"Ef_fire.zga", Planes({{"Ef_fire01", 0xFFFF8000u}, {"Ef_fire_smoke", 0xFF808080u}})},
      {"itemShield.zga", Planes({{"shield", 0xFF00FFFFu}, {"anti_shield", 0xFFFF00FFu}})},
      {"Ef_jb.zga", Planes({{"Ef_jb", 0xFFFFFFFFu}})},
      {"wchange.zga", ArmChangeArchive()},
      {"ItemPickup.zga", ItemPickupArchive()},
      {"ItemUseFx.zga", ItemUseArchive()},
  };
  return archives;
}

void WriteCharacterFxArchives(const std::string& folder) {
  for (const ArchiveFile& archive : CharacterFxArchives()) WriteArchiveFile(folder, archive.name, archive.bytes);
}

}  // namespace fxwriters
