// The damage effects archive: thirteen ".vfx" effects, each showing its own word or
// ring on the unit plane, whose actions between them use every action type.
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

struct RingShape {
  float radius;
  float thickness;  // 0: a filled disc
  uint32_t colour;
  int spokes;  // across the ring, so a turn shows
};

imagegen::Pixels Ring(const RingShape& shape) {
  imagegen::Pixels picture(64, 64, 0);
  const float centre = 31.5f;
  for (uint32_t y = 0; y < picture.height; ++y)
    for (uint32_t x = 0; x < picture.width; ++x) {
      const float dx = static_cast<float>(x) - centre, dy = static_cast<float>(y) - centre;
      const float distance = std::sqrt(dx * dx + dy * dy);
      bool inside = shape.thickness == 0.0f ? distance <= shape.radius
                                            : std::fabs(distance - shape.radius) <= shape.thickness / 2;
      if (shape.spokes > 0 && distance <= shape.radius) {
        const float angle = std::atan2(dy, dx) * static_cast<float>(shape.spokes) / 2.0f;
        inside = inside || std::fabs(std::sin(angle)) * distance < 1.5f;
      }
      if (inside) picture.Set(x, y, shape.colour);
    }
  return picture;
}

struct DamageEffectData {
  std::string word;  // empty: a ring
  RingShape ring;
  uint32_t colour;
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
    all["Ef_txt_critical"] = {"CRITICAL", {}, 0xFFFF5020u, RisingWord(0.6f, 0.6f, 2.0f)};
    all["Ef_txt_hit"] = {"HIT", {}, 0xFFFFE040u, RisingWord(0.5f, 0.5f, 1.2f)};
    all["Ef_txt_boom"] = {"BOOM", {}, 0xFFFF9020u, RisingWord(0.6f, 0.4f, 1.5f)};
    all["Ef_txt_cold"] = {"COLD", {}, 0xFF80D0FFu, RisingWord(0.6f, 0.4f, 1.5f)};
    all["Ef_txt_pang"] = {"PANG", {}, 0xFFFF80C0u, RisingWord(0.5f, 0.5f, 1.5f)};
    all["Ef_txt_hot"] = {"HOT", {}, 0xFFFF3010u, RisingWord(0.6f, 0.4f, 1.5f)};
    all["Ef_txt_boom"].text.actions.push_back(Action("SCALE", 0.5f, 0.0f, 0.2f));
    // The small hit word slides sideways from beside the ring.
    VfxText da;
    da.life = 0.4f;
    da.pos_x = 0.5f;
    da.pos_y = 1.4f;
    da.actions = {Action("MOVE_LEFT_RIGHT", 0.8f, 0.0f, 0.4f), Action("ALPHA", 0.0f, 0.2f, 0.2f)};
    all["Ef_txt_da"] = {"DA", {}, 0xFFFFFFFFu, da};

    all["Ef_d_ring"] = {"", {26.0f, 4.0f, 0xFFFFFFFFu, 0}, 0, GrowingRing(0.4f, 2.0f)};
    all["Ef_d_00"] = {"", {20.0f, 0.0f, 0xFFFFF080u, 0}, 0, GrowingRing(0.3f, 1.0f)};
    all["Ef_d_01"] = {"", {20.0f, 0.0f, 0xFFFFB040u, 0}, 0, GrowingRing(0.3f, 1.5f)};
    VfxText spin = GrowingRing(0.4f, 0.5f);
    spin.actions.push_back(Action("ROTATE", 3.1415927f, 0.0f, 0.4f));
    all["Ef_d_02"] = {"", {24.0f, 3.0f, 0xFFFFD060u, 4}, 0, spin};
    spin.actions.back().value = -3.1415927f;
    all["Ef_d_02_02"] = {"", {18.0f, 6.0f, 0xFFFF8040u, 6}, 0, spin};
    VfxText shield = GrowingRing(0.3f, 0.3f);
    shield.base_scale = 2.0f;
    all["Ef_shield"] = {"", {29.0f, 3.0f, 0xFF90E0FFu, 0}, 0, shield};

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
    const imagegen::Pixels picture = effect.word.empty() ? Ring(effect.ring) : Word(effect.word, effect.colour);
    files.push_back(ZgaFile(name + ".vfx", WriteVfx(effect.text)));
    files.push_back(ZgaFile(name + ".vxt", WriteVxt({{name + ".png"}, 1.0f})));
    files.push_back(ZgaFile(name + ".png", imagegen::WritePng(picture)));
  }
  return DataArchive({ZgaDirectory("Effects", files)});
}

void WriteDamageFxArchive(const std::string& folder) { WriteArchiveFile(folder, "DamageFX.zga", DamageFxArchive()); }

}  // namespace fxwriters
