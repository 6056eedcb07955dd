#include "gameavatarselect.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "fxwriters.h"
#include "gamecaptions.h"
#include "gamefigures.h"
#include "gamerobot.h"
#include "imagegen.h"
#include "vyrwriters.h"
#include "zgawriter.h"

namespace {

using imagegen::Pixels;

constexpr float kTicksPerSecond = 4800.0f;
constexpr int kCloudCount = 6;
constexpr float kPi = 3.14159265f;
// Figure units to portrait texels: the head and its helmet fill the portrait's width.
constexpr float kPortraitUnit = 200.0f;

uint32_t Argb(uint32_t alpha, uint32_t rgb) { return alpha << 24 | (rgb & 0xFFFFFFu); }

// Paints the rectangle [left, right) x [top, bottom) with `colour`, clipped to the picture.
void Paint(Pixels& p, int left, int top, int right, int bottom, uint32_t colour) {
  for (int y = std::max(top, 0); y < std::min(bottom, static_cast<int>(p.height)); ++y)
    for (int x = std::max(left, 0); x < std::min(right, static_cast<int>(p.width)); ++x) p.Set(x, y, colour);
}

// Paints the ellipse inside the rectangle; `shade` darkens towards its rim.
void Ellipse(Pixels& p, int left, int top, int right, int bottom, uint32_t colour, bool shade) {
  const float cx = (left + right) * 0.5f, cy = (top + bottom) * 0.5f;
  const float rx = (right - left) * 0.5f, ry = (bottom - top) * 0.5f;
  for (int y = std::max(top, 0); y < std::min(bottom, static_cast<int>(p.height)); ++y)
    for (int x = std::max(left, 0); x < std::min(right, static_cast<int>(p.width)); ++x) {
      const float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
      const float d = dx * dx + dy * dy;
      if (d > 1.0f) continue;
      uint32_t c = colour;
      if (shade) {
        const float k = 1.0f - 0.35f * d;
        c = colour & 0xFF000000u;
        for (int shift = 0; shift <= 16; shift += 8)
          c |= static_cast<uint32_t>(((colour >> shift) & 0xFF) * k) << shift;
      }
      p.Set(x, y, c);
    }
}

// ---- ".\Textures\avatarsel.zga" ----

// The backdrop fills the top 768 rows: a dusk sky over a meadow.
std::string Backdrop() {
  Pixels p(1024, 1024, 0);
  for (int y = 0; y < 768; ++y) {
    const uint32_t fade = static_cast<uint32_t>(y * 120 / 768);
    const uint32_t sky = Argb(0xFF, (30 + fade) << 16 | (40 + fade) << 8 | (110 + fade / 2));
    Paint(p, 0, y, 1024, y + 1, y < 560 ? sky : 0xFF3C8C3Cu);
  }
  Ellipse(p, 760, 60, 880, 180, 0xFFFFF0B4u, false);  // the moon
  return imagegen::WritePng(p);
}

// The plate's sheet: PlatePicture at its area.
std::string PlateSheet() { return imagegen::WritePng(PlatePicture()); }

}  // namespace

Pixels PlatePicture() {
  Pixels p(512, 1024, 0);
  const int left = kPlateArea[0] + 14, right = kPlateArea[2] - 14;
  const int top = kPlateSurfaceTop, middle = kPlateSurfaceTop + 20, bottom = kPlateArea[3] - 4;
  // The pedestal's side: its foot, the wall up to the surface's middle and a gold band.
  Ellipse(p, left, bottom - 40, right, bottom, 0xFF1C2444u, false);
  Paint(p, left, middle, right, bottom - 20, 0xFF2E3A66u);
  Paint(p, left, middle + 14, right, middle + 20, 0xFFD0A040u);
  // Its surface: a light rim round a shaded top, lit from above.
  Ellipse(p, left, top, right, middle + 20, 0xFFD8E0FFu, false);
  Ellipse(p, left + 8, top + 3, right - 8, middle + 17, 0xFF8C9CD0u, true);
  return p;
}

Pixels ChoicePanelPicture() {
  Pixels p(1024, 512, 0);
  Paint(p, 0, 0, 620, 400, 0xFF202840u);
  Paint(p, 4, 4, 616, 396, 0xFF465A8Cu);
  using gamecaptions::State;
  gamecaptions::Text(p, gamecaptions::Find("P_avatarChoice.png", 2), 0, 24, 620, 70, 0xFFFFE650u, 26);
  for (int k = 0; k < 2; ++k) {
    // The head's front is kPortraitUnit * 0.35 wide and its side shows to its right.
    const int left = kPortraitLefts[k];
    gamerobot::Paint(p, FigurePaintOf(0, k), left + kPortraitWidth / 2 - 12, kPortraitTop + 70, kPortraitUnit, false);
    Paint(p, left, 319, left + 113, 349, 0xFF7888B4u);
    gamecaptions::Label(p, "P_avatarChoice.png", k, left, 319, left + 113, 349, State::kNormal);
  }
  const uint32_t cells[4] = {0xFFB4C8FFu, 0xFF3C4C78u, 0xFFFFD0B4u, 0xFF784C3Cu};
  for (int row = 0; row < 4; ++row) {
    Paint(p, 628, row * 30, 741, row * 30 + 30, cells[row]);
    gamecaptions::Label(p, "P_avatarChoice.png", row / 2, 628, row * 30, 741, row * 30 + 30,
                        row % 2 == 0 ? State::kHover : State::kPressed);
  }
  return p;
}

namespace {

// ---- ".\Meshs\Character\select_egg.zga" ----

struct Card {
  std::string name;  // the mesh and its frame, without ".vmh"
  std::string picture;
};

// The egg's texel at (x, y) of a kEggSide square, or clear outside it.
uint32_t EggTexel(float x, float y) {
  const float half_width = kEggSide * 0.31f, half_height = kEggSide * 0.46f, middle = kEggSide / 2.0f;
  const float down = (y - middle) / half_height;
  if (down <= -1.0f || down >= 1.0f) return 0;
  // Broadest a little below its middle.
  const float reach = half_width * std::sqrt(1.0f - down * down) * (1.0f + 0.15f * down);
  const float across = (x - middle) / std::max(reach, 1e-3f);
  const float rim = (1.0f - std::fabs(across)) * reach;  // texels in from its side
  const float ends = (1.0f - std::fabs(down)) * half_height;
  const float coverage = std::clamp(std::min(rim, ends) + 0.5f, 0.0f, 1.0f);
  if (coverage <= 0.0f) return 0;
  // Lit from above left and in front: the surface's slope from its outline.
  // (Its depth falls off gently towards the outline, so the shading has no steps there.)
  const float nx = across, ny = down, nz = std::max(0.0f, 1.0f - nx * nx - ny * ny * 0.5f);
  const float light = std::clamp(-0.45f * nx - 0.5f * ny + 0.74f * nz, 0.0f, 1.0f);
  const float shade = 0.45f + 0.55f * light, sheen = light * light * light * 0.3f;
  uint32_t texel = static_cast<uint32_t>(255.0f * coverage) << 24;
  const uint32_t shell = 0xF5EBD2u;
  for (int shift : {16, 8, 0}) {
    const float channel = static_cast<float>(shell >> shift & 0xFF) * shade;
    texel |= static_cast<uint32_t>(std::min(255.0f, channel + (255.0f - channel) * sheen)) << shift;
  }
  return texel;
}

// The two halves of the shell, apart along a zigzag.
std::string ShellPicture() {
  Pixels p = EggPicture();
  const int tooth = static_cast<int>(kEggSide / 16);
  for (int x = 0; x < static_cast<int>(kEggSide); ++x) {
    const int crack = static_cast<int>(kEggSide) / 2 + ((x / tooth) % 2 == 0 ? -(x % tooth) : (x % tooth) - tooth);
    Paint(p, x, crack, x + 1, crack + tooth, 0);
  }
  return imagegen::WritePng(p);
}

// A soft puff, its alpha falling off towards the rim.
std::string CloudPicture(int k) {
  Pixels p(32, 32, 0);
  const uint32_t grey = static_cast<uint32_t>(235 - 8 * k);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const float dx = (x - 15.5f) / 16.0f, dy = (y - 15.5f) / 16.0f;
      const float d = std::sqrt(dx * dx + dy * dy);
      if (d < 1.0f) p.Set(x, y, Argb(static_cast<uint32_t>(255 * (1.0f - d * d)), grey << 16 | grey << 8 | grey));
    }
  return imagegen::WritePng(p);
}

// An eight-pointed star of light.
std::string BurstPicture() {
  Pixels p(64, 64, 0);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const float dx = x - 31.5f, dy = y - 31.5f;
      const float r = std::sqrt(dx * dx + dy * dy) / 32.0f;
      const float reach = 0.45f + 0.55f * std::fabs(std::cos(std::atan2(dy, dx) * 4.0f));
      if (r < reach) p.Set(x, y, r < 0.3f ? 0xFFFFFFC8u : 0xFFFFA028u);
    }
  return imagegen::WritePng(p);
}

std::vector<Card> Cards() {
  std::vector<Card> cards = {{"select_egg", "select_egg.png"}, {"select_broken", "select_broken.png"}};
  for (int k = 1; k <= kCloudCount; ++k)
    cards.push_back({"select_cloud0" + std::to_string(k), "select_cloud0" + std::to_string(k) + ".png"});
  cards.push_back({"select_boom", "select_boom.png"});
  return cards;
}

std::string CardPicture(const std::string& name) {
  if (name == "select_egg") return imagegen::WritePng(EggPicture());
  if (name == "select_broken") return ShellPicture();
  if (name == "select_boom") return BurstPicture();
  return CloudPicture(name.back() - '0');
}

std::string EggArchive() {
  std::vector<ZgaNode> files;
  for (const Card& card : Cards()) {
    files.push_back(ZgaFile(card.name + ".vmh", modelwriter::WriteVmh(fxwriters::NamedPlane(card.name, card.picture))));
    files.push_back(ZgaFile(card.picture, CardPicture(card.name)));
  }
  return fxwriters::DataArchive({ZgaDirectory("Meshs", {ZgaDirectory("Character", std::move(files))})});
}

// ---- ".\Animations\select_egg_motions.zga" ----

// A track of `frame` through `keys` (seconds, offset, turn about z, scale).
struct Key {
  float seconds;
  float x, y;
  float turn;
  float scale;
};
vyrwriters::AnimTrack Track(const std::string& frame, const std::vector<Key>& keys) {
  vyrwriters::AnimTrack track;
  track.frame_id = 1;
  track.name = frame;
  for (const Key& key : keys) {
    const float time = key.seconds * kTicksPerSecond;
    track.positions.push_back({time, key.x, key.y, 0});
    track.rotations.push_back({time, 0, 0, std::sin(key.turn / 2), std::cos(key.turn / 2)});
    track.scales.push_back({time, key.scale, key.scale, key.scale});
  }
  return track;
}

vyrwriters::AnimUnit Unit(const std::string& name, float seconds, std::vector<vyrwriters::AnimTrack> tracks) {
  return {name, 0.0f, seconds * kTicksPerSecond, std::move(tracks)};
}

// Unit 0 the egg at rest, 1 its wobble, 2 the burst's swell, 3 to 8 one cloud's drift
// each, away from the egg in a direction of its own, for as long as the clouds fade.
std::string EggMotions() {
  vyrwriters::Animation animation;
  animation.name = "select_eggro_motions";
  animation.units.push_back(Unit("rest", 1, {Track("select_egg", {{0, 0, 0, 0, 1}, {1, 0, 0, 0, 1}})}));
  animation.units.push_back(
      Unit("wobble", 1,
           {Track("select_egg", {{0, 0, 0, 0, 1}, {0.25f, 0, 0, 0.2f, 1}, {0.75f, 0, 0, -0.2f, 1}, {1, 0, 0, 0, 1}})}));
  animation.units.push_back(Unit("burst", 1, {Track("select_boom", {{0, 0, 0, 0, 0.2f}, {1, 0, 0, 0.5f, 2.5f}})}));
  for (int k = 0; k < kCloudCount; ++k) {
    const float angle = k * 2 * kPi / kCloudCount;
    const std::string frame = "select_cloud0" + std::to_string(k + 1);
    animation.units.push_back(
        Unit("cloud" + std::to_string(k + 1), 5,
             {Track(frame, {{0, 0, 0, 0, 0.5f}, {5, 1.2f * std::cos(angle), 1.2f * std::sin(angle), angle, 1.2f}})}));
  }
  const vyrwriters::Bytes bytes = vyrwriters::WriteVan(animation);
  return fxwriters::DataArchive(
      {ZgaDirectory("Animations", {ZgaFile("select_eggro_motions.van", std::string(bytes.begin(), bytes.end()))})});
}

std::string TextureArchive() {
  return fxwriters::DataArchive(
      {ZgaDirectory("Textures", {ZgaFile("AvatarSel_bg.png", Backdrop()), ZgaFile("AvatarSel_btn.png", PlateSheet()),
                                 ZgaFile("P_avatarChoice.png", imagegen::WritePng(ChoicePanelPicture()))})});
}

}  // namespace

Pixels EggPicture() {
  Pixels p(kEggSide, kEggSide, 0);
  for (uint32_t y = 0; y < kEggSide; ++y)
    for (uint32_t x = 0; x < kEggSide; ++x) p.Set(x, y, EggTexel(x + 0.5f, y + 0.5f));
  return p;
}

void WriteAvatarSelectArchives(const std::string& folder) {
  fxwriters::WriteDataFile(folder, "Textures/avatarsel.zga", TextureArchive());
  fxwriters::WriteDataFile(folder, "Meshs/Character/select_egg.zga", EggArchive());
  fxwriters::WriteDataFile(folder, "Animations/select_egg_motions.zga", EggMotions());
}
