// The damage effects archive: thirteen ".vfx" effects, each showing its own word, burst
// or ring on the unit plane, whose actions between them use every action type.
#include <algorithm>
#include <cmath>
#include <map>

#include "fxwriters.h"
#include "imagegen.h"
#include "zgawriter.h"

namespace fxwriters {

namespace {

// 5 by 7 capitals, one row of five bits per byte, the leftmost bit highest.
const std::map<char, std::vector<uint8_t>>& Glyphs() {
  static const std::map<char, std::vector<uint8_t>> glyphs = {
      {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
      {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
      {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
      {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
      {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x19, 0x15, 0x13, 0x11, 0x11, 0x11}},
      {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
      {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
  };
  return glyphs;
}

// The word in capitals of two-texel dots, centred on a clear 128 by 32 picture.
imagegen::Pixels Word(const std::string& word, uint32_t colour) {
  constexpr uint32_t kDot = 2, kAdvance = 6 * kDot;
  imagegen::Pixels picture(128, 32, 0);
  const uint32_t left = (picture.width - static_cast<uint32_t>(word.size()) * kAdvance + kDot) / 2;
  const uint32_t top = (picture.height - 7 * kDot) / 2;
  for (size_t i = 0; i < word.size(); ++i) {
    const std::vector<uint8_t>& rows = Glyphs().at(word[i]);
    for (uint32_t row = 0; row < 7; ++row)
      for (uint32_t column = 0; column < 5; ++column) {
        if (!(rows[row] & (0x10 >> column))) continue;
        for (uint32_t dy = 0; dy < kDot; ++dy)
          for (uint32_t dx = 0; dx < kDot; ++dx)
            picture.Set(left + static_cast<uint32_t>(i) * kAdvance + column * kDot + dx, top + row * kDot + dy, colour);
      }
  }
  return picture;
}

// A thin ring of `colour`, `radius` texels from the middle of a clear 64-texel square.
imagegen::Pixels Ring(float radius, float thickness, uint32_t colour) {
  imagegen::Pixels picture(64, 64, 0);
  const float centre = 31.5f;
  for (uint32_t y = 0; y < picture.height; ++y)
    for (uint32_t x = 0; x < picture.width; ++x) {
      const float distance = std::hypot(static_cast<float>(x) - centre, static_cast<float>(y) - centre);
      if (std::fabs(distance - radius) <= thickness / 2) picture.Set(x, y, colour);
    }
  return picture;
}

// A shot's burst is seen from behind its shooter where it struck: round, hottest in its
// middle and fading to clear at its rim, never a hard disc or ring that reads as a mark.
constexpr uint32_t kBurstSide = 128;

// Light of `rim`, turning to `hot` towards the middle, `strength` (0 to 1) at its densest.
struct BurstLight {
  uint32_t rim, hot;
  float strength;
};

// The flash (or, fainter, the halo round it): a round glow, densest over its middle.
imagegen::Pixels Glow(const BurstLight& light) {
  return RoundGlow(kBurstSide, light.rim, light.hot, [strength = light.strength](float r) {
    return strength * std::min(1.0f, 1.4f * std::pow(1.0f - r, 1.3f));
  });
}

// Sparks flung out of the middle: `count` streaks of lengths of their own, each
// narrowing and fading from the middle to its tip, so none crosses the burst.
imagegen::Pixels Sparks(const BurstLight& light, int count) {
  imagegen::Pixels picture(kBurstSide, kBurstSide, 0);
  const float middle = kBurstSide / 2.0f, reach = middle - 2.0f;
  for (uint32_t y = 0; y < kBurstSide; ++y)
    for (uint32_t x = 0; x < kBurstSide; ++x) {
      const float dx = x + 0.5f - middle, dy = y + 0.5f - middle;
      const float r = std::hypot(dx, dy), angle = std::atan2(dy, dx);
      float strongest = 0.0f;
      for (int i = 0; i < count; ++i) {
        const float direction = 2.0f * 3.1415927f * (i + 0.3f * std::sin(i * 2.4f)) / count;
        const float length = reach * (0.6f + 0.4f * std::fabs(std::sin(i * 1.7f + 0.5f)));
        const float along = r / length;
        if (along >= 1.0f) continue;
        const float off = std::fabs(std::remainder(angle - direction, 2.0f * 3.1415927f)) * r;
        const float width = 3.0f * (1.0f - along) + 0.5f;
        if (off >= width) continue;
        strongest = std::max(strongest, (1.0f - along) * (1.0f - off / width));
      }
      const auto alpha = static_cast<uint32_t>(255.0f * light.strength * strongest);
      if (alpha > 0) picture.Set(x, y, alpha << 24 | MixedColour(light.rim, light.hot, strongest));
    }
  return picture;
}

struct DamageEffectData {
  imagegen::Pixels picture;
  VfxText text;
};

VfxActionText Action(const char* type, float value, float start, float life) { return {type, value, start, life}; }

// A rising word that fades out in its last third.
VfxText RisingWord(float life, float rise, float scale) {
  VfxText text;
  text.life = life;
  text.pos_y = 1.6f;
  text.base_scale = scale;
  text.actions = {Action("MOVE_UP_DOWN", rise, 0.0f, life), Action("ALPHA", 0.0f, life * 2 / 3, life / 3)};
  return text;
}

VfxText GrowingRing(float life, float grow) {
  VfxText text;
  text.life = life;
  text.pos_y = 1.0f;
  text.actions = {Action("SCALE", grow, 0.0f, life), Action("ALPHA", 0.0f, 0.0f, life)};
  return text;
}

const std::map<std::string, DamageEffectData>& Effects() {
  static const std::map<std::string, DamageEffectData> effects = [] {
    std::map<std::string, DamageEffectData> all;
    all["Ef_txt_critical"] = {Word("CRITICAL", 0xFFFF5020u), RisingWord(0.6f, 0.6f, 2.0f)};
    all["Ef_txt_hit"] = {Word("HIT", 0xFFFFE040u), RisingWord(0.5f, 0.5f, 1.2f)};
    all["Ef_txt_boom"] = {Word("BOOM", 0xFFFF9020u), RisingWord(0.6f, 0.4f, 1.5f)};
    all["Ef_txt_cold"] = {Word("COLD", 0xFF80D0FFu), RisingWord(0.6f, 0.4f, 1.5f)};
    all["Ef_txt_pang"] = {Word("PANG", 0xFFFF80C0u), RisingWord(0.5f, 0.5f, 1.5f)};
    all["Ef_txt_hot"] = {Word("HOT", 0xFFFF3010u), RisingWord(0.6f, 0.4f, 1.5f)};
    all["Ef_txt_boom"].text.actions.push_back(Action("SCALE", 0.5f, 0.0f, 0.2f));
    // The small hit word slides sideways from beside the burst.
    VfxText da;
    da.life = 0.4f;
    da.pos_x = 0.5f;
    da.pos_y = 1.4f;
    da.actions = {Action("MOVE_LEFT_RIGHT", 0.8f, 0.0f, 0.4f), Action("ALPHA", 0.0f, 0.2f, 0.2f)};
    all["Ef_txt_da"] = {Word("DA", 0xFFFFFFFFu), da};

    // A shot's burst: a faint halo that spreads, the hot flash in its middle and sparks
    // flung out of it, turning as they go; a blast's flash is fire.
    all["Ef_d_ring"] = {Glow({0xFFFFC060u, 0xFFFFF0C0u, 0.45f}), GrowingRing(0.4f, 2.0f)};
    all["Ef_d_00"] = {Glow({0xFFFFC040u, 0xFFFFFFF0u, 1.0f}), GrowingRing(0.3f, 1.0f)};
    all["Ef_d_01"] = {Glow({0xFFFF6020u, 0xFFFFF0A0u, 1.0f}), GrowingRing(0.3f, 1.5f)};
    VfxText spin = GrowingRing(0.4f, 0.5f);
    spin.actions.push_back(Action("ROTATE", 3.1415927f, 0.0f, 0.4f));
    all["Ef_d_02"] = {Sparks({0xFFFFB040u, 0xFFFFFFD0u, 1.0f}, 9), spin};
    spin.actions.back().value = -3.1415927f;
    all["Ef_d_02_02"] = {Sparks({0xFFFF7030u, 0xFFFFE0A0u, 1.0f}, 7), spin};
    VfxText shield = GrowingRing(0.3f, 0.3f);
    shield.base_scale = 2.0f;
    all["Ef_shield"] = {Ring(29.0f, 3.0f, 0xFF90E0FFu), shield};

    for (auto& [name, effect] : all) {
      effect.text.comment = name + ", written by the data kit";
      effect.text.mesh_file = ".\\Effects\\Ef_plane.vmh";
      effect.text.texture_file = ".\\Effects\\" + name + ".vxt";
    }
    return all;
  }();
  return effects;
}

}  // namespace

const std::vector<std::string>& DamageEffectNames() {
  static const std::vector<std::string> names = {
      "Ef_txt_critical", "Ef_d_ring", "Ef_d_00",     "Ef_d_01",     "Ef_d_02",     "Ef_d_02_02", "Ef_shield",
      "Ef_txt_hit",      "Ef_txt_da", "Ef_txt_boom", "Ef_txt_cold", "Ef_txt_pang", "Ef_txt_hot"};
  return names;
}

VfxText DamageEffect(const std::string& name) { return Effects().at(name).text; }

std::string DamageFxArchive() {
  std::vector<ZgaNode> files = {ZgaFile("Ef_plane.vmh", modelwriter::WriteVmh(UnitPlane())),
                                ZgaFile("Ef_quad.vmh", modelwriter::WriteVmh(UnitQuad())),
                                ZgaFile(kSolidTextureName, SolidTexture())};
  for (const std::string& name : DamageEffectNames()) {
    const DamageEffectData& effect = Effects().at(name);
    files.push_back(ZgaFile(name + ".vfx", WriteVfx(effect.text)));
    files.push_back(ZgaFile(name + ".vxt", WriteVxt({{name + ".png"}, 1.0f})));
    files.push_back(ZgaFile(name + ".png", imagegen::WritePng(effect.picture)));
  }
  return DataArchive({ZgaDirectory("Effects", files)});
}

void WriteDamageFxArchive(const std::string& folder) { WriteArchiveFile(folder, "DamageFX.zga", DamageFxArchive()); }

}  // namespace fxwriters
