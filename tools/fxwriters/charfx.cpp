// The character effects' archives: flat-coloured unit planes under the names each
// effect loads, the item pictures and their scripts.
#include <cmath>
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

// Whether the point (x, y), from the icon's middle in texels, lies on item use `index`'s
// symbol: a cross (HP), an arrow up (booster), an egg's shape (hiding), a shield, a cube,
// a flat shield, a block over an arrow down (the dropped block) and a bomb.
bool OnSymbol(size_t index, float x, float y) {
  const float ax = std::fabs(x);
  switch (index % 8) {
    case 0:
      return (ax <= 5 && std::fabs(y) <= 17) || (ax <= 17 && std::fabs(y) <= 5);
    case 1:
      return (y >= -18 && y <= -2 && ax <= y + 20) || (y > -2 && y <= 18 && ax <= 5);
    case 2:
      return std::hypot(x / 13.0f, (y - 2.0f) / (y < 2.0f ? 20.0f : 15.0f)) <= 1.0f;
    case 3:
      return (y >= -16 && y <= 2 && ax <= 15) || (y > 2 && y <= 19 && ax <= 15.0f * (19.0f - y) / 17.0f);
    case 4: {
      const bool front = x >= -16 && x <= 6 && y >= -6 && y <= 16;
      const bool top = y >= -16 && y < -6 && x >= -16 + (-6 - y) && x <= 6 + (-6 - y);
      const bool side = x > 6 && x <= 16 && y >= -16 + (16 - x) && y <= 16 - (x - 6);
      return front || top || side;
    }
    case 5:
      return ax <= 19 && std::fabs(y) <= 6;
    case 6:
      return (ax <= 11 && y >= -19 && y <= -1) || (y >= 3 && y <= 18 && ax <= 18 - y);
    default:
      return std::hypot(x + 2, y - 4) <= 13 || (x >= 6 && x <= 10 && y >= -16 && y <= -6) ||
             std::hypot(x - 11, y + 18) <= 4;
  }
}

}  // namespace

imagegen::Pixels ItemUsePicture(size_t index) {
  const uint32_t side = kItemUsePictureSide;
  imagegen::Pixels picture(side, side, 0);
  const float middle = static_cast<float>(side) / 2.0f - 0.5f;
  const uint32_t mark = ItemUseMarkColour(index);
  // The hidden player's badge is half see-through: it is there and not quite.
  const uint32_t badge = index % 8 == 2 ? (mark & 0x00FFFFFFu) | 0x90000000u : mark;
  const uint32_t symbol = index % 8 == 7 ? 0xFF202028u : 0xFFF4F4F4u;
  for (uint32_t v = 0; v < side; ++v)
    for (uint32_t u = 0; u < side; ++u) {
      const float x = static_cast<float>(u) - middle, y = static_cast<float>(v) - middle;
      const float d = std::hypot(x, y);
      if (d > 29.0f) continue;
      // A dark rim, dashed round the hidden player's badge.
      const bool dashed = index % 8 == 2 && static_cast<int>((std::atan2(y, x) + 3.2f) * 6.0f) % 2 == 0;
      if (d > 25.5f) {
        if (!dashed) picture.Set(u, v, 0xFF101018u);
        continue;
      }
      picture.Set(u, v, OnSymbol(index, x, y) ? symbol : badge);
    }
  return picture;
}

namespace {

std::string ItemUseArchive() {
  std::vector<ZgaNode> files;
  AddPlanes({{"item_icon", 0xFFFFFFFFu}}, &files);
  for (size_t i = 0; i < ItemUseScripts().size(); ++i) {
    const std::string name = ItemUseScripts()[i];
    files.push_back(ZgaFile(name + ".png", imagegen::WritePng(ItemUsePicture(i))));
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
  static const uint32_t colours[8] = {0xFFE03C3Cu, 0xFF3C78E0u, 0xFF9A80E0u, 0xFF20B0C0u,
                                      0xFFE08020u, 0xFF30A050u, 0xFFD0A020u, 0xFFC040C0u};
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
