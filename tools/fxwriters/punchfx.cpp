// The punch archive: the punch flash meshes, the two pictures the normal flash
// switches between, and the rocket smoke's plane and animated texture.
#include "fxwriters.h"
#include "imagegen.h"
#include "zgawriter.h"

namespace fxwriters {

const uint32_t kPunchFirstColour = 0xFFFF2020u;   // red
const uint32_t kPunchSecondColour = 0xFF2040FFu;  // blue

const std::vector<std::string>& PunchMeshNames() {
  static const std::vector<std::string> names = {
      "punch_n_ef01",  "punch_n_ef02",  "punch_ice_ef01",  "punch_ice_ef02",  "punch_pow_ef01", "punch_pow_ef02",
      "punch_4s_ef01", "punch_snip_ef", "punch_hero_ef01", "punch_hero_ef02", "p_effect01"};
  return names;
}

std::string PunchEffectArchive() {
  std::vector<ZgaNode> files = {
      ZgaFile(kSolidTextureName, SolidTexture()),
      ZgaFile("punch_n_ef01.png", imagegen::WritePng(imagegen::Pixels(8, 8, kPunchFirstColour))),
      ZgaFile("punch_n_ef02.png", imagegen::WritePng(imagegen::Pixels(8, 8, kPunchSecondColour)))};
  for (const std::string& name : PunchMeshNames()) {
    // The normal flash's meshes wear the pictures they start with; the others are white.
    const std::string texture = name == "punch_n_ef01"   ? "punch_n_ef01.png"
                                : name == "punch_n_ef02" ? "punch_n_ef02.png"
                                                         : kSolidTextureName;
    files.push_back(ZgaFile(name + ".vmh", modelwriter::WriteVmh(NamedPlane(name, texture))));
  }
  // The rocket smoke's texture: three grey puffs at 14 frames per second.
  VxtScript smoke;
  smoke.fps = 14.0f;
  const uint32_t greys[3] = {0xFFE0E0E0u, 0xC0A0A0A0u, 0x80707070u};
  for (int i = 0; i < 3; ++i) {
    const std::string frame = "PunchFx" + std::to_string(i) + ".png";
    smoke.frames.push_back(frame);
    files.push_back(ZgaFile(frame, imagegen::WritePng(imagegen::Pixels(8, 8, greys[i]))));
  }
  files.push_back(ZgaFile("PunchFx.vxt", WriteVxt(smoke)));
  return DataArchive({ZgaDirectory("Effects", files)});
}

void WritePunchEffectArchive(const std::string& folder) {
  WriteArchiveFile(folder, "PunchEffect.zga", PunchEffectArchive());
}

}  // namespace fxwriters
