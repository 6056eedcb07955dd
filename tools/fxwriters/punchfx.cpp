// The punch archive: the punch flash meshes and their pictures, and the rocket smoke's
// plane and animated texture.
#include <algorithm>
#include <cmath>

#include "fxwriters.h"
#include "imagegen.h"
#include "zgawriter.h"

namespace fxwriters {

const uint32_t kPunchFirstColour = 0xFFFF2020u;   // red
const uint32_t kPunchSecondColour = 0xFF2040FFu;  // blue

uint32_t MixedColour(uint32_t from, uint32_t to, float t) {
  uint32_t out = 0;
  for (int shift : {16, 8, 0}) {
    const float a = static_cast<float>(from >> shift & 0xFF), b = static_cast<float>(to >> shift & 0xFF);
    out |= static_cast<uint32_t>(a + (b - a) * t) << shift;
  }
  return out;
}

imagegen::Pixels RoundGlow(uint32_t side, uint32_t rim, uint32_t hot, const std::function<float(float)>& density) {
  imagegen::Pixels glow(side, side, 0);
  const float middle = static_cast<float>(side) / 2.0f;
  for (uint32_t y = 0; y < side; ++y)
    for (uint32_t x = 0; x < side; ++x) {
      const float r = std::hypot(x + 0.5f - middle, y + 0.5f - middle) / (middle - 1.0f);
      if (r >= 1.0f) continue;
      const float heat = std::max(0.0f, 1.0f - 2.0f * r);
      const auto alpha = static_cast<uint32_t>(255.0f * std::clamp(density(r), 0.0f, 1.0f));
      glow.Set(x, y, alpha << 24 | MixedColour(rim, hot, heat * heat));
    }
  return glow;
}

const std::vector<PunchFlash>& PunchFlashes() {
  // Each weapon's flash in a light of its own, the colour its rim shows and the hotter
  // one its middle reaches: the normal flash red to orange, then blue to pale blue.
  static const std::vector<PunchFlash> flashes = {
      {"punch_n_ef01", kPunchFirstColour, 0xFFFFA030u}, {"punch_n_ef02", kPunchSecondColour, 0xFFA0D0FFu},
      {"punch_ice_ef01", 0xFF40C0FFu, 0xFFE0FFFFu},     {"punch_ice_ef02", 0xFF80E0FFu, 0xFFFFFFFFu},
      {"punch_pow_ef01", 0xFFFF6000u, 0xFFFFE060u},     {"punch_pow_ef02", 0xFFFF2000u, 0xFFFFC040u},
      {"punch_4s_ef01", 0xFF30E060u, 0xFFD0FFA0u},      {"punch_snip_ef", 0xFFA040FFu, 0xFFF0C0FFu},
      {"punch_hero_ef01", 0xFFFFC000u, 0xFFFFFFC0u},    {"punch_hero_ef02", 0xFFFF8000u, 0xFFFFF080u}};
  return flashes;
}

imagegen::Pixels PunchFlashPicture(const PunchFlash& light) {
  return RoundGlow(kPunchFlashSide, light.rim, light.hot, [](float r) { return std::pow(1.0f - r, 0.7f); });
}

std::string PunchEffectArchive() {
  std::vector<ZgaNode> files = {ZgaFile(kSolidTextureName, SolidTexture())};
  // Every flash's planes wear its burst ("<mesh>.png"); the smoke's plane is white.
  for (const PunchFlash& flash : PunchFlashes()) {
    const std::string picture = std::string(flash.mesh) + ".png";
    files.push_back(ZgaFile(picture, imagegen::WritePng(PunchFlashPicture(flash))));
    files.push_back(ZgaFile(std::string(flash.mesh) + ".vmh", modelwriter::WriteVmh(NamedPlane(flash.mesh, picture))));
  }
  files.push_back(ZgaFile("p_effect01.vmh", modelwriter::WriteVmh(NamedPlane("p_effect01", kSolidTextureName))));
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
