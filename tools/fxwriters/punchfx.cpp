// The punch archive: the punch flash meshes, the two pictures the normal flash
// switches between, and the rocket smoke's plane and animated texture.
#include <algorithm>
#include <cmath>

#include "fxwriters.h"
#include "imagegen.h"
#include "zgawriter.h"

namespace fxwriters {

const uint32_t kPunchFirstColour = 0xFFFF2020u;   // red
const uint32_t kPunchSecondColour = 0xFF2040FFu;  // blue

namespace {

// The colours the flashes' middles reach: orange for the red one, pale blue for the blue.
const uint32_t kPunchFirstHot = 0xFFFFA030u;
const uint32_t kPunchSecondHot = 0xFFA0D0FFu;

uint32_t Mixed(uint32_t from, uint32_t to, float t) {
  uint32_t out = 0;
  for (int shift : {16, 8, 0}) {
    const float a = static_cast<float>(from >> shift & 0xFF), b = static_cast<float>(to >> shift & 0xFF);
    out |= static_cast<uint32_t>(a + (b - a) * t) << shift;
  }
  return out;
}

}  // namespace

imagegen::Pixels PunchFlashPicture(int second) {
  const uint32_t rim = second ? kPunchSecondColour : kPunchFirstColour;
  const uint32_t hot = second ? kPunchSecondHot : kPunchFirstHot;
  imagegen::Pixels flash(kPunchFlashSide, kPunchFlashSide, 0);
  const float middle = kPunchFlashSide / 2.0f;
  for (uint32_t y = 0; y < kPunchFlashSide; ++y)
    for (uint32_t x = 0; x < kPunchFlashSide; ++x) {
      const float r = std::hypot(x + 0.5f - middle, y + 0.5f - middle) / (middle - 1.0f);
      if (r >= 1.0f) continue;
      const float heat = std::max(0.0f, 1.0f - 2.0f * r);
      const uint32_t alpha = static_cast<uint32_t>(255.0f * std::pow(1.0f - r, 0.7f));
      flash.Set(x, y, alpha << 24 | Mixed(rim, hot, heat * heat));
    }
  return flash;
}

const std::vector<std::string>& PunchMeshNames() {
  static const std::vector<std::string> names = {
      "punch_n_ef01",  "punch_n_ef02",  "punch_ice_ef01",  "punch_ice_ef02",  "punch_pow_ef01", "punch_pow_ef02",
      "punch_4s_ef01", "punch_snip_ef", "punch_hero_ef01", "punch_hero_ef02", "p_effect01"};
  return names;
}

std::string PunchEffectArchive() {
  std::vector<ZgaNode> files = {ZgaFile(kSolidTextureName, SolidTexture()),
                                ZgaFile("punch_n_ef01.png", imagegen::WritePng(PunchFlashPicture(0))),
                                ZgaFile("punch_n_ef02.png", imagegen::WritePng(PunchFlashPicture(1)))};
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
