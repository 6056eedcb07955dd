// The kit's pictures of the match and the screens' frame, read texel by texel: each must
// show what it is (a word, a thin cross, a soft puff, a mark) rather than a flat block,
// and what lies under the game's own texts must let them read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "arenafx.h"
#include "fxwriters.h"
#include "gameavatarselect.h"
#include "gamecaptions.h"
#include "gamefigures.h"
#include "gamelobby.h"
#include "gamepcfx.h"
#include "gameprogram.h"
#include "gameresult.h"
#include "gamerobot.h"
#include "gamespecial.h"
#include "gameui.h"
#include "imagegen.h"

namespace {

using imagegen::Pixels;

uint32_t Alpha(uint32_t texel) { return texel >> 24; }

// 0 (black) to 255 (white), as the eye weighs the channels.
int Luminance(uint32_t texel) {
  return static_cast<int>((299 * (texel >> 16 & 0xFF) + 587 * (texel >> 8 & 0xFF) + 114 * (texel & 0xFF)) / 1000);
}

// The share of texels of [left, right) x [top, bottom) that are not see-through at all.
double OpaqueShare(const Pixels& p, uint32_t left, uint32_t top, uint32_t right, uint32_t bottom) {
  size_t opaque = 0;
  for (uint32_t y = top; y < bottom; ++y)
    for (uint32_t x = left; x < right; ++x) opaque += Alpha(p.At(x, y)) == 0xFF ? 1 : 0;
  return static_cast<double>(opaque) / ((right - left) * (bottom - top));
}

size_t DistinctColours(const Pixels& p, uint32_t left, uint32_t top, uint32_t right, uint32_t bottom) {
  std::set<uint32_t> colours;
  for (uint32_t y = top; y < bottom; ++y)
    for (uint32_t x = left; x < right; ++x) colours.insert(p.At(x, y));
  return colours.size();
}

TEST(StartSigns, EachIsItsOwnWordOnAClearPicture) {
  std::vector<Pixels> signs;
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    const Pixels sign = StartSignPicture(n);
    ASSERT_EQ(sign.width, 512u);
    ASSERT_EQ(sign.height, 128u);
    for (uint32_t x : {0u, 511u})
      for (uint32_t y : {0u, 127u}) EXPECT_EQ(Alpha(sign.At(x, y)), 0u) << "corner " << x << "," << y;
    // Letters, not a block: some of the picture, far from all of it.
    const double inked = 1.0 - [&] {
      size_t clear = 0;
      for (uint32_t texel : sign.argb) clear += Alpha(texel) == 0 ? 1 : 0;
      return static_cast<double>(clear) / sign.argb.size();
    }();
    EXPECT_GT(inked, 0.05);
    EXPECT_LT(inked, 0.6);
    // The word's colour ringed by the dark rim, so it reads on a light sky and a dark floor.
    size_t word = 0, rim = 0;
    for (uint32_t texel : sign.argb) {
      word += texel == StartSignColour(n) ? 1 : 0;
      rim += Alpha(texel) == 0xFF && Luminance(texel) < 40 ? 1 : 0;
    }
    EXPECT_GT(word, 500u);
    EXPECT_GT(rim, 500u);
    for (const Pixels& other : signs) EXPECT_NE(other.argb, sign.argb);
    signs.push_back(sign);
  }
}

TEST(AimCross, EveryCursorIsAThinCrossWithAClearMiddle) {
  const uint32_t side = fxwriters::kCursorSide, middle = side / 2;
  for (size_t i = 0; i < fxwriters::CursorScriptNames().size(); ++i)
    for (int frame = 0; frame < 2; ++frame) {
      SCOPED_TRACE(fxwriters::CursorScriptNames()[i] + " frame " + std::to_string(frame));
      const uint32_t colour = fxwriters::CursorColour(i);
      const Pixels cursor = fxwriters::CursorFrame(colour, frame);
      ASSERT_EQ(cursor.width, side);
      // Nothing covers what is aimed at.
      const uint32_t gap = fxwriters::kCursorGapHalf - 1;
      EXPECT_EQ(OpaqueShare(cursor, middle - gap, middle - gap, middle + gap, middle + gap), 0.0);
      // Four ticks toward the middle, on both axes.
      for (const auto& [x, y] : std::vector<std::pair<uint32_t, uint32_t>>{
               {middle, middle - 12}, {middle, middle + 12}, {middle - 12, middle}, {middle + 12, middle}})
        EXPECT_EQ(cursor.At(x, y), colour) << x << "," << y;
      // Thin: a few texels across, a small share of the square; the sides stay clear.
      EXPECT_LT(OpaqueShare(cursor, 0, 0, side, side), 0.05);
      EXPECT_EQ(Alpha(cursor.At(middle, 0)), 0u);
      EXPECT_EQ(Alpha(cursor.At(side - 1, middle)), 0u);
      EXPECT_EQ(Alpha(cursor.At(middle + 2, middle - 12)), 0u);
    }
}

// The cell the game shows (20 to 105) lies over the large arm slot: the sign marks the
// arm empty without hiding its picture or the slot's number at the bottom right.
TEST(EmptySign, IsARingCrossedByABarThatLetsTheArmAndItsNumberThrough) {
  const Pixels sign = fxwriters::EmptySignPicture();
  ASSERT_EQ(sign.width, fxwriters::kEmptySignSide);
  const uint32_t red = fxwriters::kEmptySignColour;
  EXPECT_EQ(sign.At(62, 62), red) << "the bar crosses the middle";
  EXPECT_EQ(sign.At(62 + 33, 62), red) << "the ring, right";
  EXPECT_EQ(sign.At(62, 62 - 33), red) << "the ring, top";
  EXPECT_EQ(sign.At(62 - 20, 62 - 20), red) << "the bar, towards the top left";
  // The other diagonal, inside the ring, shows the arm's picture.
  EXPECT_EQ(Alpha(sign.At(62 + 14, 62 - 14)), 0u);
  EXPECT_EQ(Alpha(sign.At(62 - 14, 62 + 14)), 0u);
  // The cell's corners, the slot's number among them (texels 94 to 105 right, 87 to 105
  // down), stay clear.
  EXPECT_EQ(OpaqueShare(sign, 94, 87, 106, 106), 0.0);
  for (const auto& [x, y] : std::vector<std::pair<uint32_t, uint32_t>>{{20, 20}, {104, 20}, {20, 104}})
    EXPECT_EQ(Alpha(sign.At(x, y)), 0u) << x << "," << y;
  // A mark, not a block: under half of the cell, edged so it reads on a red arm too.
  EXPECT_LT(OpaqueShare(sign, 20, 20, 106, 106), 0.5);
  EXPECT_GE(DistinctColours(sign, 20, 20, 106, 106), 3u);
}

TEST(RunDust, PuffsAreSoftAndSeeThrough) {
  const struct {
    uint32_t colour;
    float reach;
  } puffs[] = {{0xA0E0D0B0u, 0.4f}, {0x40B0A080u, 0.7f}, {0x90C0B090u, 0.5f}};
  for (const auto& puff : puffs) {
    SCOPED_TRACE(puff.reach);
    const Pixels p = fxwriters::PuffPicture(puff.colour, puff.reach);
    const uint32_t side = fxwriters::kPuffSide, middle = side / 2;
    // Round: the corners and the rim are clear, whatever the reach.
    for (uint32_t x : {0u, side - 1})
      for (uint32_t y : {0u, side - 1}) EXPECT_EQ(Alpha(p.At(x, y)), 0u);
    EXPECT_EQ(Alpha(p.At(middle, 0)), 0u);
    // See-through even at its densest, thinning outwards without a hard edge.
    EXPECT_GT(Alpha(p.At(middle, middle)), 0u);
    EXPECT_LE(Alpha(p.At(middle, middle)), puff.colour >> 24);
    uint32_t previous = Alpha(p.At(middle, middle));
    for (uint32_t x = middle + 1; x < side; ++x) {
      EXPECT_LE(Alpha(p.At(x, middle)), previous) << x;
      EXPECT_LE(previous - Alpha(p.At(x, middle)), 0x30u) << x;
      previous = Alpha(p.At(x, middle));
    }
  }
}

// The picture that rises over a player who used an item is seen small and for under a
// second: each must fill its plane with a round badge of its own colour carrying its
// own symbol, not a flat block, and let the arena show round it.
TEST(ItemUsePictures, EachIsItsOwnSymbolOnARoundBadge) {
  const size_t count = fxwriters::ItemUseScripts().size();
  ASSERT_EQ(count, 8u);
  std::vector<Pixels> pictures;
  for (size_t i = 0; i < count; ++i) {
    SCOPED_TRACE(fxwriters::ItemUseScripts()[i]);
    const Pixels p = fxwriters::ItemUsePicture(i);
    const uint32_t side = fxwriters::kItemUsePictureSide, middle = side / 2;
    ASSERT_EQ(p.width, side);
    for (uint32_t x : {0u, side - 1})
      for (uint32_t y : {0u, side - 1}) EXPECT_EQ(Alpha(p.At(x, y)), 0u) << "clear round the badge";
    // The badge reaches near the plane's edges on all four sides.
    for (uint32_t at : {8u, side - 9}) {
      EXPECT_GT(Alpha(p.At(at, middle)), 0u) << at;
      EXPECT_GT(Alpha(p.At(middle, at)), 0u) << at;
    }
    EXPECT_GE(DistinctColours(p, 0, 0, side, side), 4u) << "a rim, a badge and a symbol round clear";
    // The symbol stands out from the badge: some texels of the middle differ from it
    // in brightness by a good deal.
    const int badge = Luminance(fxwriters::ItemUseMarkColour(i));
    bool symbol = false;
    for (uint32_t y = side / 4; y < side * 3 / 4; ++y)
      for (uint32_t x = side / 4; x < side * 3 / 4; ++x)
        symbol = symbol || (Alpha(p.At(x, y)) == 0xFF && std::abs(Luminance(p.At(x, y)) - badge) > 80);
    EXPECT_TRUE(symbol);
    for (const Pixels& other : pictures) EXPECT_NE(p.argb, other.argb) << "each item its own";
    pictures.push_back(p);
  }
}

// The hammer's markers lie flat around and ahead of the player: each must read as a ring
// on the floor, with the floor, the cubes and the robot still showing through it.
TEST(HammerMarkers, EachIsARingThatLetsTheFloorThrough) {
  for (uint32_t colour : {kLimitColour, kRangeColour}) {
    SCOPED_TRACE(colour);
    const Pixels p = MarkerRingPicture(colour);
    const uint32_t side = kMarkerSide, middle = side / 2;
    ASSERT_EQ(p.width, side);
    ASSERT_EQ(p.height, side);
    // Round: the corners are clear.
    for (uint32_t x : {0u, side - 1})
      for (uint32_t y : {0u, side - 1}) EXPECT_EQ(Alpha(p.At(x, y)), 0u) << x << "," << y;
    // The rim is solid in the marker's colour all round.
    for (uint32_t at : {1u, side - 2}) {
      EXPECT_EQ(p.At(at, middle), colour);
      EXPECT_EQ(p.At(middle, at), colour);
    }
    // Inside, only a faint tint of the same colour: most of what lies under it shows.
    for (uint32_t x = side / 4; x < side * 3 / 4; ++x) {
      EXPECT_LT(Alpha(p.At(x, middle)), 0x60u) << x;
      EXPECT_EQ(p.At(x, middle) & 0x00FFFFFFu, colour & 0x00FFFFFFu) << x;
    }
    // A ring, not a disc: well under half of the square is solid.
    EXPECT_LT(OpaqueShare(p, 0, 0, side, side), 0.35);
    EXPECT_GT(OpaqueShare(p, 0, 0, side, side), 0.1);
  }
}

// A shot flies away from the camera behind its shooter and past the others at any angle,
// and the arena culls the faces turned away: the bullet must turn a face every way.
TEST(Bullets, EveryBulletTurnsAFaceEveryWay) {
  for (const std::string& name : fxwriters::BulletMeshNames()) {
    SCOPED_TRACE(name);
    const modelwriter::Model model = fxwriters::BulletModel(name, name + ".png");
    ASSERT_EQ(model.frames.size(), 1u);
    EXPECT_EQ(model.frames[0].name, name);
    const std::string& vertices = model.frames[0].vertices;
    ASSERT_EQ(vertices.size() % (3 * 32), 0u);
    std::set<std::pair<int, int>> facings;  // (axis, sign) of each triangle's face
    for (size_t at = 0; at < vertices.size(); at += 3 * 32) {
      float p[3][3];
      for (int corner = 0; corner < 3; ++corner) std::memcpy(p[corner], &vertices[at + 32 * corner], sizeof p[corner]);
      const float a[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
      const float b[3] = {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
      const float n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
      for (int axis = 0; axis < 3; ++axis)
        if (std::fabs(n[axis]) > 0.1f) facings.insert({axis, n[axis] > 0 ? 1 : -1});
    }
    EXPECT_EQ(facings.size(), 6u);
  }
  // Its picture: the ball round, clear round it and lit, brighter in its middle than at
  // its rim; beside it the trail, fading the further it lies behind the ball.
  const uint32_t cell = fxwriters::kBulletPictureSide / 2, middle = cell / 2;
  for (size_t i = 0; i < fxwriters::BulletMeshNames().size(); ++i) {
    SCOPED_TRACE(i);
    const Pixels picture = fxwriters::BulletPicture(fxwriters::BulletColour(i));
    ASSERT_EQ(picture.width, fxwriters::kBulletPictureSide);
    for (uint32_t x : {0u, cell - 1})
      for (uint32_t y : {0u, cell - 1}) EXPECT_EQ(Alpha(picture.At(x, y)), 0u) << x << "," << y;
    EXPECT_EQ(Alpha(picture.At(middle, middle)), 0xFFu);
    EXPECT_GT(Luminance(picture.At(middle, middle)), 200);
    uint32_t rim = middle;
    while (Alpha(picture.At(rim + 1, middle)) == 0xFF) ++rim;
    EXPECT_GT(Luminance(picture.At(middle, middle)) - Luminance(picture.At(rim, middle)), 60);
    // Round: as far up as across, and clear at the square's corner of that reach.
    uint32_t top = middle;
    while (Alpha(picture.At(middle, top - 1)) == 0xFF) --top;
    EXPECT_NEAR(static_cast<double>(middle - top), static_cast<double>(rim - middle), 1.0);
    EXPECT_EQ(Alpha(picture.At(rim, top)), 0u);
    // The trail runs down the right column's middle, from past the ball to its end.
    uint32_t previous = 0xFF;
    for (uint32_t y : {60u, 80u, 100u, 120u}) {
      const uint32_t alpha = Alpha(picture.At(cell + middle, y));
      EXPECT_GT(alpha, 0u) << y;
      EXPECT_LT(alpha, previous) << y;
      previous = alpha;
    }
  }
}

// A flash's planes grow round the arm as a shot leaves, seen from behind the shooter:
// every weapon's picture must be a round burst, not a square. Clear at its corners and
// rim, solid in the middle, fading outwards without a step, in its own colour.
TEST(PunchFlashes, EachIsARoundBurstFadingToItsRim) {
  const uint32_t side = fxwriters::kPunchFlashSide, middle = side / 2;
  ASSERT_EQ(fxwriters::PunchFlashes().size(), 10u);
  for (const fxwriters::PunchFlash& light : fxwriters::PunchFlashes()) {
    SCOPED_TRACE(light.mesh);
    const Pixels flash = fxwriters::PunchFlashPicture(light);
    ASSERT_EQ(flash.width, side);
    for (const auto& [x, y] : std::vector<std::pair<uint32_t, uint32_t>>{
             {0, 0}, {side - 1, 0}, {0, side - 1}, {side - 1, side - 1}, {middle, 0}, {0, middle}})
      EXPECT_EQ(Alpha(flash.At(x, y)), 0u) << x << "," << y;
    EXPECT_GT(Alpha(flash.At(middle, middle)), 0xF0u);
    uint32_t previous = Alpha(flash.At(middle, middle));
    for (uint32_t x = middle + 1; x < side; ++x) {
      EXPECT_LE(Alpha(flash.At(x, middle)), previous) << x;
      EXPECT_LE(previous - Alpha(flash.At(x, middle)), 0x28u) << x;
      previous = Alpha(flash.At(x, middle));
    }
    // Halfway out it shows its rim's colour: red for the normal flash's first, blue
    // for its second, each weapon's own for the rest.
    EXPECT_EQ(flash.At(middle + side / 4, middle) & 0xFFFFFFu, light.rim & 0xFFFFFFu)
        << std::hex << flash.At(middle + side / 4, middle);
  }
}

// The 4-connected regions of a picture's texels that `inside` takes, each with its size
// and bounds, and the region of every texel (-1 for the rest).
struct Region {
  size_t size = 0;
  uint32_t left = UINT32_MAX, top = UINT32_MAX, right = 0, bottom = 0;  // inclusive
  bool touches_border = false;
};
struct Regions {
  std::vector<int> of;
  std::vector<Region> regions;
};

template <class Inside>
Regions RegionsOf(const Pixels& p, Inside inside) {
  Regions out;
  out.of.assign(p.argb.size(), -1);
  for (size_t start = 0; start < p.argb.size(); ++start) {
    if (out.of[start] >= 0 || !inside(p.argb[start])) continue;
    const int label = static_cast<int>(out.regions.size());
    Region region;
    std::vector<size_t> open = {start};
    out.of[start] = label;
    while (!open.empty()) {
      const size_t at = open.back();
      open.pop_back();
      const uint32_t x = static_cast<uint32_t>(at % p.width), y = static_cast<uint32_t>(at / p.width);
      ++region.size;
      region.left = std::min(region.left, x), region.right = std::max(region.right, x);
      region.top = std::min(region.top, y), region.bottom = std::max(region.bottom, y);
      region.touches_border = region.touches_border || x == 0 || y == 0 || x + 1 == p.width || y + 1 == p.height;
      const std::pair<int, int> steps[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
      for (const auto& [dx, dy] : steps) {
        const int nx = static_cast<int>(x) + dx, ny = static_cast<int>(y) + dy;
        if (nx < 0 || ny < 0 || nx >= static_cast<int>(p.width) || ny >= static_cast<int>(p.height)) continue;
        const size_t next = static_cast<size_t>(ny) * p.width + static_cast<size_t>(nx);
        if (out.of[next] < 0 && inside(p.argb[next])) out.of[next] = label, open.push_back(next);
      }
    }
    out.regions.push_back(region);
  }
  return out;
}

// The splash's logo is the game's own: its robot, an egg taller than wide and broader
// below than above, beside the letters of its name; and no part of it closes round a
// patch of the light ground it stands on, as a ring does (and a ring crossed by a bar).
TEST(SplashLogo, IsAnEggRobotBesideItsNameEnclosingNothing) {
  const Pixels logo = LogoPicture();
  const uint32_t ground = logo.At(0, 0);
  EXPECT_GT(Luminance(ground), 220);
  const Regions background = RegionsOf(logo, [ground](uint32_t texel) { return texel == ground; });
  for (const Region& region : background.regions)
    if (!region.touches_border) EXPECT_LT(region.size, logo.argb.size() / 200) << region.left << "," << region.top;

  const Regions ink = RegionsOf(logo, [ground](uint32_t texel) { return texel != ground; });
  ASSERT_FALSE(ink.regions.empty());
  const auto robot = std::max_element(ink.regions.begin(), ink.regions.end(),
                                      [](const Region& a, const Region& b) { return a.size < b.size; });
  const int label = static_cast<int>(robot - ink.regions.begin());
  auto width_at = [&](uint32_t y) {
    uint32_t width = 0;
    for (uint32_t x = 0; x < logo.width; ++x) width += ink.of[size_t{y} * logo.width + x] == label ? 1 : 0;
    return width;
  };
  // The picture is stretched over the 768 rows of the screen.
  const double height = (robot->bottom - robot->top + 1) * 768.0 / 1024, width = robot->right - robot->left + 1;
  EXPECT_GT(height / width, 1.15);
  EXPECT_LT(height / width, 2.0);
  const uint32_t third = (robot->bottom - robot->top) / 3;
  EXPECT_LT(width_at(robot->top + third) * 5, width_at(robot->bottom - third) * 4);
  // The name: letters on its right, each a region of its own or two run together.
  size_t letters = 0;
  for (const Region& region : ink.regions) letters += region.size > 500 && region.left > robot->right ? 1 : 0;
  EXPECT_GE(letters, 4u);
}

// Hue in twelfths of the colour wheel, and saturation (0 to 1), of an opaque texel.
std::pair<int, double> HueSectorAndSaturation(uint32_t texel) {
  const double r = (texel >> 16 & 0xFF) / 255.0, g = (texel >> 8 & 0xFF) / 255.0, b = (texel & 0xFF) / 255.0;
  const double high = std::max({r, g, b}), low = std::min({r, g, b}), chroma = high - low;
  if (chroma <= 0) return {0, 0.0};
  double hue = high == r   ? std::fmod((g - b) / chroma + 6, 6.0)
               : high == g ? (b - r) / chroma + 2
                           : (r - g) / chroma + 4;
  return {static_cast<int>(hue * 2) % 12, chroma / high};
}

// The result screen's backdrop shows round its panels: it is the game's, not a test
// pattern. Its colours keep to a third of the colour wheel at most (the screens' navy
// foremost, and the map's tint) rather than sweeping round it, and each map has its own.
TEST(ResultBackdrops, EachKeepsToAThirdOfTheWheelTheScreensNavyForemost) {
  const int navy = HueSectorAndSaturation(0xFF2A3C5Au).first;
  std::vector<std::vector<uint32_t>> seen;
  for (const ResultMapTint& map : kResultMapTints) {
    SCOPED_TRACE(map.first_map);
    const Pixels backdrop = ResultMapBackdrop(map.first_map);
    ASSERT_EQ(backdrop.width, 1024u);
    ASSERT_EQ(backdrop.height, 1024u);
    std::vector<size_t> sectors(12, 0);
    size_t coloured = 0;
    for (uint32_t y = 0; y < 768; ++y)
      for (uint32_t x = 0; x < 1024; ++x) {
        const auto [sector, saturation] = HueSectorAndSaturation(backdrop.At(x, y));
        if (saturation < 0.15) continue;
        ++sectors[sector];
        ++coloured;
      }
    size_t occupied = 0;
    for (size_t count : sectors) occupied += count * 100 > coloured ? 1 : 0;
    EXPECT_LE(occupied, 4u);
    EXPECT_EQ(std::max_element(sectors.begin(), sectors.end()) - sectors.begin(), navy);
    const std::vector<uint32_t> screen(backdrop.argb.begin(), backdrop.argb.begin() + 1024 * 768);
    for (const std::vector<uint32_t>& other : seen) EXPECT_NE(other, screen);
    seen.push_back(screen);
  }
}

// The colour the sky and the floor reach at the skyline: the backdrop's brightest over
// the part the screen shows.
uint32_t SkylineColour(const Pixels& backdrop) {
  uint32_t brightest = backdrop.At(0, 0);
  for (uint32_t y = 0; y < 768; ++y)
    for (uint32_t x = 0; x < 1024; ++x)
      if (Luminance(backdrop.At(x, y)) > Luminance(brightest)) brightest = backdrop.At(x, y);
  return brightest;
}

// How nearly the step from the screens' navy to `colour` points at `tint`'s (the cosine
// of the angle between them in RGB).
double TowardTint(uint32_t colour, uint32_t tint) {
  double along = 0, colour_length = 0, tint_length = 0;
  for (int shift : {16, 8, 0}) {
    const double navy = 0x2A3C5Au >> shift & 0xFF;
    const double step = (colour >> shift & 0xFF) - navy, toward = (tint >> shift & 0xFF) - navy;
    along += step * toward;
    colour_length += step * step;
    tint_length += toward * toward;
  }
  return along / std::sqrt(colour_length * tint_length);
}

// Every map's backdrop is tinted by its own range's colour, the first map of each range
// included: its skyline's colour leads from the navy toward that range's tint more nearly
// than toward any other range's.
TEST(ResultBackdrops, EachMapIsTintedByItsRangesColourTable) {
  // The range of each map: temple 0-4, treasure 5-7, ghost 8-10, ice 11-13, toy 14 on.
  const int range_of_map[] = {0, 0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4};
  for (int map = 0; map < static_cast<int>(std::size(range_of_map)); ++map) {
    SCOPED_TRACE("map " + std::to_string(map));
    const uint32_t colour = SkylineColour(ResultMapBackdrop(map));
    const int expected = range_of_map[map];
    const double own = TowardTint(colour, kResultMapTints[expected].colour);
    for (int other = 0; other < static_cast<int>(std::size(kResultMapTints)); ++other)
      if (other != expected)
        EXPECT_GT(own, TowardTint(colour, kResultMapTints[other].colour)) << "range " << other << " leads closer";
  }
}

TEST(MatchMarks, EachMarkIsDrawnAndTheCounterPanelLetsTheScoreThrough) {
  const Pixels sheet = InGameUIPicture();
  for (uint32_t left : {380u, 439u, 498u}) {
    SCOPED_TRACE(left);
    // A round badge with a figure or flag on it: clear corners, several colours.
    EXPECT_EQ(Alpha(sheet.At(left, 196)), 0u);
    EXPECT_EQ(Alpha(sheet.At(left + 58, 254)), 0u);
    EXPECT_GE(DistinctColours(sheet, left, 196, left + 59, 255), 3u);
  }
  // The flags tell the teams apart, in the inks of their scores.
  EXPECT_EQ(sheet.At(439 + 30, 196 + 20), kTeamOneInk);
  EXPECT_EQ(sheet.At(498 + 30, 196 + 20), kTeamZeroInk);
  // The panel drawn over the own team's score frames it: its rim is solid, its inside
  // barely tinted, so the digits under it keep their colour.
  EXPECT_EQ(Alpha(sheet.At(557, 230)), 0xFFu);
  EXPECT_EQ(Alpha(sheet.At(600, 197)), 0xFFu);
  for (uint32_t x = 565; x < 765; x += 10)
    for (uint32_t y = 204; y < 272; y += 6) ASSERT_LT(Alpha(sheet.At(x, y)), 0x40u) << x << "," << y;
}

TEST(LocationTitles, EveryRowHoldsAWordOfItsOwn) {
  const Pixels titles = LocationTitlesPicture();
  std::vector<std::vector<uint32_t>> rows;
  for (int top : kLocationTitleTops) {
    SCOPED_TRACE(top);
    std::vector<uint32_t> row;
    size_t ink = 0;
    for (uint32_t y = static_cast<uint32_t>(top); y < static_cast<uint32_t>(top) + 106; ++y)
      for (uint32_t x = 0; x < 350; ++x) {
        row.push_back(titles.At(x, y));
        ink += Luminance(titles.At(x, y)) > 180 ? 1 : 0;
      }
    EXPECT_GT(ink, 300u);
    for (const std::vector<uint32_t>& other : rows) EXPECT_NE(other, row);
    rows.push_back(row);
  }
}

TEST(Captions, NoMenuCaptionTouchesItsButtonsEdge) {
  const uint32_t face = 0xFF4678B4u, cell = 64;
  // Past the cell's two-texel outline, some of the face shows on either side of the
  // word (its shadow and a pressed caption's shift take one texel each).
  const uint32_t clear_side = 3;
  for (int index = 0; index < 10; ++index)
    for (gamecaptions::State state : {gamecaptions::State::kNormal, gamecaptions::State::kHover,
                                      gamecaptions::State::kPressed, gamecaptions::State::kDisabled}) {
      SCOPED_TRACE(gamecaptions::Find("Menu.png", index) + " state " + std::to_string(static_cast<int>(state)));
      Pixels p(cell, cell, face);
      gamecaptions::Label(p, "Menu.png", index, 0, 0, cell, cell, state);
      ASSERT_GT(DistinctColours(p, 0, 0, cell, cell), 1u) << "no caption drawn";
      for (uint32_t y = 0; y < cell; ++y)
        for (uint32_t x = 0; x < clear_side; ++x) {
          ASSERT_EQ(p.At(x, y), face) << "left side " << x << "," << y;
          ASSERT_EQ(p.At(cell - 1 - x, y), face) << "right side " << x << "," << y;
        }
    }
}

TEST(LobbyBackground, TheListHasHeadsAndTheChatReads) {
  const Pixels lobby = LobbyBackground();
  // A word over each column of the room list, light on the dark strip.
  for (const ListHead& head : kListHeadWords) {
    SCOPED_TRACE(head.word);
    size_t ink = 0;
    for (int y = kListHeads.top + 1; y < kListHeads.bottom - 1; ++y)
      for (int x = head.left; x < head.right; ++x)
        ink += Luminance(lobby.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y))) > 140 ? 1 : 0;
    EXPECT_GT(ink, 10u);
  }
  // The heads keep clear of the rows and the channel tabs above them.
  EXPECT_LE(kListHeads.bottom, 170);
  EXPECT_GE(kListHeads.top, 157);
  // The chat's black lines (x 244 on, y 458 on) sit on a light sheet; the white line typed
  // into sits in a dark box (340, 632)-(688, 656).
  for (uint32_t y = 458; y < 458 + 7 * 17; y += 8) EXPECT_GT(Luminance(lobby.At(400, y)), 180) << y;
  for (uint32_t x = 340; x < 688; x += 20) EXPECT_LT(Luminance(lobby.At(x, 644)), 50) << x;
  EXPECT_GT(Luminance(lobby.At(335, 644)) - Luminance(lobby.At(340, 644)), 60);
}

// The colours covering at least `least` of the texels of [left, right) x [top, bottom)
// that `counted` takes.
template <class Counted>
std::set<uint32_t> MainColours(const Pixels& p, uint32_t left, uint32_t top, uint32_t right, uint32_t bottom,
                               double least, Counted counted) {
  std::map<uint32_t, size_t> counts;
  size_t total = 0;
  for (uint32_t y = top; y < bottom; ++y)
    for (uint32_t x = left; x < right; ++x)
      if (counted(p.At(x, y))) ++counts[p.At(x, y)], ++total;
  std::set<uint32_t> main;
  for (const auto& [colour, count] : counts)
    if (count >= least * static_cast<double>(total)) main.insert(colour);
  return main;
}

// Whether `colour` is one of `models` lit or shaded: of its hue, as saturated or less.
bool IsShadeOfOne(uint32_t colour, const std::vector<uint32_t>& models) {
  const auto [sector, saturation] = HueSectorAndSaturation(colour);
  for (uint32_t model : models) {
    const auto [model_sector, model_saturation] = HueSectorAndSaturation(model);
    if (sector == model_sector && saturation > 0.15 && saturation <= model_saturation + 0.02) return true;
  }
  return false;
}

// The intro shows its figure at half strength over its background: its rim must stand
// out from the ground round it even so, and it must be the game's robot, in the colours
// of the figure's models.
TEST(IntroFigure, AtHalfStrengthItsOutlineStandsOutAndItWearsTheModelsColours) {
  const Pixels figure = IntroFigurePicture(), ground = IntroBackgroundPicture();
  const uint32_t shown_alpha = 127;
  auto shown = [&](uint32_t x, uint32_t y) {  // the figure's texel blended over the ground
    const uint32_t texel = figure.At(x, y), under = ground.At(x, y);
    const uint32_t a = Alpha(texel) * shown_alpha / 255;
    uint32_t out = 0xFF000000u;
    for (int shift : {16, 8, 0})
      out |= ((texel >> shift & 0xFF) * a + (under >> shift & 0xFF) * (255 - a)) / 255 << shift;
    return out;
  };
  size_t outline = 0;
  for (uint32_t y = 1; y + 1 < 768; ++y)
    for (uint32_t x = 1; x + 1 < 1024; ++x) {
      if (Alpha(figure.At(x, y)) == 0) continue;
      for (const auto& [dx, dy] : std::vector<std::pair<int, int>>{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        const uint32_t nx = x + dx, ny = y + dy;
        if (Alpha(figure.At(nx, ny)) != 0) continue;
        ++outline;
        ASSERT_GT(std::abs(Luminance(shown(x, y)) - Luminance(ground.At(nx, ny))), 40) << x << "," << y;
      }
    }
  EXPECT_GT(outline, 1000u) << "no figure";
  // Its boxes' fronts in the models' own colours, their tops and sides in shades of them.
  const FigurePaint paint = FigurePaintOf(0, 0);
  const std::set<uint32_t> main = MainColours(figure, 0, 0, 1024, 768, 0.03, [](uint32_t texel) {
    return Alpha(texel) == 0xFF && texel != gamerobot::kRim && texel != gamerobot::kEdge;
  });
  for (uint32_t model : {paint.body, paint.head, paint.helmet, paint.face})
    EXPECT_EQ(main.count(model), 1u) << std::hex << model;
  for (uint32_t colour : main)
    EXPECT_TRUE(IsShadeOfOne(colour, {paint.body, paint.head, paint.helmet, paint.face})) << std::hex << colour;
}

// Each portrait on the avatar choice is the avatar the button gives: its head, face and
// helmet in its models' colours, and nothing of the other avatar.
TEST(AvatarPortraits, EachWearsItsOwnAvatarsColours) {
  const Pixels panel = ChoicePanelPicture();
  const uint32_t ground = panel.At(10, 100);
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    const uint32_t left = static_cast<uint32_t>(kPortraitLefts[k]), top = static_cast<uint32_t>(kPortraitTop);
    const std::set<uint32_t> main = MainColours(
        panel, left, top, left + kPortraitWidth, top + kPortraitHeight, 0.1,
        [&](uint32_t texel) { return texel != ground && texel != gamerobot::kRim && texel != gamerobot::kEdge; });
    const FigurePaint own = FigurePaintOf(0, k), other = FigurePaintOf(0, 1 - k);
    for (uint32_t model : {own.head, own.helmet, own.face}) EXPECT_EQ(main.count(model), 1u) << std::hex << model;
    for (uint32_t colour : main)
      EXPECT_TRUE(IsShadeOfOne(colour, {own.head, own.helmet, own.face})) << std::hex << colour;
    for (uint32_t y = top; y < top + kPortraitHeight; ++y)
      for (uint32_t x = left; x < left + kPortraitWidth; ++x) {
        ASSERT_NE(panel.At(x, y), other.head) << x << "," << y;
        ASSERT_NE(panel.At(x, y), other.helmet) << x << "," << y;
      }
  }
}

// The egg slides in on a card the avatar view shows some 200 pixels high: its picture
// must be fine enough for that, one egg without spots, and its rim soft, so the card
// shows an egg and not its texels' steps.
// The plate is drawn after the avatar's preview and over it: clear above its surface, so
// the avatar stands on it whole rather than sunk behind a grey disc, and below that a
// pedestal, shaded, not one flat colour.
TEST(AvatarPlate, IsAPedestalClearAboveItsSurface) {
  const Pixels p = PlatePicture();
  const uint32_t left = kPlateArea[0], top = kPlateArea[1], right = kPlateArea[2], bottom = kPlateArea[3];
  const uint32_t surface = kPlateSurfaceTop;
  for (uint32_t y = top; y < surface; ++y)
    for (uint32_t x = left; x < right; ++x) ASSERT_EQ(Alpha(p.At(x, y)), 0u) << x << "," << y;
  const uint32_t middle = (left + right) / 2;
  EXPECT_GT(Alpha(p.At(middle, surface + 2)), 0u) << "the surface starts there";
  EXPECT_GT(OpaqueShare(p, left, surface, right, bottom), 0.5);
  EXPECT_GE(DistinctColours(p, left, surface, right, bottom), 6u) << "a shaded pedestal";
}

TEST(HatchingEgg, IsOneShadedEggWithASmoothRim) {
  const Pixels egg = EggPicture();
  ASSERT_GE(egg.width, 256u);
  for (uint32_t x : {0u, egg.width - 1})
    for (uint32_t y : {0u, egg.height - 1}) EXPECT_EQ(Alpha(egg.At(x, y)), 0u);
  uint32_t top = egg.height, bottom = 0;
  for (uint32_t y = 0; y < egg.height; ++y)
    for (uint32_t x = 0; x < egg.width; ++x)
      if (Alpha(egg.At(x, y)) != 0) top = std::min(top, y), bottom = std::max(bottom, y);
  ASSERT_LT(top, bottom);
  // Across its middle rows: from clear to solid through part-covered texels on either
  // side, and the covered width changing row by row by no more than the curve does.
  double previous = -1;
  size_t soft_sides = 0, rows = 0;
  const uint32_t margin = (bottom - top) / 10;
  for (uint32_t y = top + margin; y < bottom - margin; ++y, ++rows) {
    double covered = 0;
    for (uint32_t x = 0; x < egg.width; ++x) {
      const uint32_t alpha = Alpha(egg.At(x, y));
      covered += alpha / 255.0;
      if (alpha != 0 && alpha != 0xFF) ++soft_sides;
    }
    if (previous >= 0) EXPECT_LT(std::fabs(covered - previous), 2.0) << y;
    previous = covered;
  }
  EXPECT_GE(soft_sides, rows * 3 / 2) << "a hard rim";
  // One egg: its inside runs smoothly from light to shade, without spots.
  for (uint32_t y = top + margin; y < bottom - margin; ++y)
    for (uint32_t x = 1; x < egg.width; ++x)
      if (Alpha(egg.At(x, y)) == 0xFF && Alpha(egg.At(x - 1, y)) == 0xFF)
        ASSERT_LT(std::abs(Luminance(egg.At(x, y)) - Luminance(egg.At(x - 1, y))), 12) << x << "," << y;
}

// WCAG's contrast of two opaque colours: 1 (none) to 21 (black on white).
double RelativeLuminance(uint32_t texel) {
  double channels[3];
  for (int i = 0; i < 3; ++i) {
    const double c = (texel >> (16 - 8 * i) & 0xFF) / 255.0;
    channels[i] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  }
  return 0.2126 * channels[0] + 0.7152 * channels[1] + 0.0722 * channels[2];
}

double Contrast(uint32_t a, uint32_t b) {
  const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// [left, right) x [top, bottom), in the screen's pixels or a picture's texels.
struct Rect {
  uint32_t left, top, right, bottom;
  bool Holds(uint32_t x, uint32_t y) const { return x >= left && x < right && y >= top && y < bottom; }
};

constexpr uint32_t kBlackInk = 0xFF000000u, kAmberInk = 0xFFFFC800u, kWhiteInk = 0xFFFFFFFFu;
constexpr uint32_t kScreensNavy = 0xFF2A3C5Au;

// The event board's texts stand at the foot of their rectangles: the black comment at
// the bottom right of (620, 230)-(970, 330), the amber prize line at the bottom of its
// column (620, 242)-(728, 342) at its left. The panel holds their last two lines (14
// rows a line) and little more, so a line is not lost in a corner of an empty panel; the
// countdown's box stands below the prize line's column.
TEST(EventBoard, TheCommentsPanelHoldsTheLastLinesOfBothTextsAndKeepsClearOfTheCountdown) {
  const Pixels board = BingoBoardPicture();
  const Rect comment{620, 330 - 28, 970, 330}, prize{620, 342 - 28, 728, 342}, countdown{568, 352, 648, 432};
  const uint32_t panel = board.At(comment.left, comment.top);
  for (const Rect& text : {comment, prize})
    for (uint32_t y = text.top; y < text.bottom; ++y)
      for (uint32_t x = text.left; x < text.right; ++x) ASSERT_EQ(board.At(x, y), panel) << x << "," << y;
  EXPECT_GE(Contrast(panel, kBlackInk), 3.0) << std::hex << panel;
  EXPECT_GE(Contrast(panel, kAmberInk), 3.0) << std::hex << panel;
  // The panel, its rim included, is what stands off the board's field round the comment.
  const uint32_t field = board.At(0, 0);
  const Regions off_field = RegionsOf(board, [field](uint32_t texel) { return texel != field; });
  const int label = off_field.of[size_t{comment.top} * board.width + comment.left];
  uint32_t panel_top = comment.top;
  while (panel_top > 0 && off_field.of[size_t{panel_top - 1} * board.width + comment.left] == label) --panel_top;
  EXPECT_GE(panel_top + 16, comment.top) << "at most a line's height of panel above the lines";
  for (uint32_t y = countdown.top; y < countdown.bottom; ++y)
    for (uint32_t x = countdown.left; x < countdown.right; ++x)
      ASSERT_NE(off_field.of[size_t{y} * board.width + x], label) << x << "," << y;
}

// The result's chat stays in use while the board covers the screen: its six lines at
// (15, 20 + 20 k), 330 x 20, stand on the board's plain ground, and its input at (15, 160),
// 246 x 20, on a field of its own with plain ground round its rim: nothing else of the
// board runs into it or under it.
TEST(EventBoard, TheChatKeepsItsLinesAndItsFieldOnTheBoard) {
  const Pixels board = BingoBoardPicture();
  const uint32_t ground = board.At(0, 0);
  for (uint32_t y = 20; y < 140; ++y)
    for (uint32_t x = 15; x < 345; ++x) ASSERT_EQ(board.At(x, y), ground) << x << "," << y;
  const Rect field{15, 160, 261, 180}, rim{13, 158, 263, 182}, around{5, 150, 271, 190};
  const uint32_t inside = board.At(field.left, field.top), edge = board.At(rim.left, rim.top);
  EXPECT_NE(inside, ground);
  EXPECT_NE(edge, inside);
  for (uint32_t y = around.top; y < around.bottom; ++y)
    for (uint32_t x = around.left; x < around.right; ++x) {
      const uint32_t expected = field.Holds(x, y) ? inside : rim.Holds(x, y) ? edge : ground;
      ASSERT_EQ(board.At(x, y), expected) << x << "," << y;
    }
}

// The frame draws the pointer's 38 x 48 cell at (x, y - 15) for the mouse at (x, y): the
// arrow's tip, its topmost and leftmost texel, must be texel (0, 15) of the cell, where a
// click lands. It must stand out on white panels and on the screens' navy alike: its whole
// edge dark, and enough of it apart from either ground.
TEST(Pointer, ItsTipIsWhereTheClickLandsAndItReadsOnLightAndDarkGround) {
  const Pixels cursor = CursorPicture();
  for (uint32_t left : {0u, 60u}) {  // at rest, pressed
    SCOPED_TRACE(left);
    const Rect cell{left, 0, left + 38, 48};
    EXPECT_EQ(Alpha(cursor.At(left, 15)), 0xFFu);
    for (uint32_t y = 0; y < 15; ++y)
      for (uint32_t x = cell.left; x < cell.right; ++x) ASSERT_EQ(Alpha(cursor.At(x, y)), 0u) << x << "," << y;
    size_t opaque = 0;
    std::vector<size_t> apart = {0, 0};
    const uint32_t grounds[2] = {0xFFFFFFFFu, kScreensNavy};
    for (uint32_t y = cell.top; y < cell.bottom; ++y)
      for (uint32_t x = cell.left; x < cell.right; ++x) {
        const uint32_t texel = cursor.At(x, y);
        if (Alpha(texel) == 0) continue;
        ASSERT_EQ(Alpha(texel), 0xFFu) << x << "," << y;
        ++opaque;
        for (size_t g = 0; g < 2; ++g) apart[g] += Contrast(texel, grounds[g]) >= 3.0 ? 1 : 0;
        const bool edge = !cell.Holds(x - 1, y) || !cell.Holds(x + 1, y) || !cell.Holds(x, y - 1) ||
                          !cell.Holds(x, y + 1) || Alpha(cursor.At(x - 1, y)) == 0 || Alpha(cursor.At(x + 1, y)) == 0 ||
                          Alpha(cursor.At(x, y - 1)) == 0 || Alpha(cursor.At(x, y + 1)) == 0;
        if (edge) EXPECT_GE(Contrast(texel, grounds[0]), 4.5) << x << "," << y;
      }
    EXPECT_GT(opaque, 150u);
    for (size_t g = 0; g < 2; ++g) EXPECT_GT(apart[g] * 3, opaque) << std::hex << grounds[g];
  }
}

// A picture as a screen draws it: its source rectangle stretched over a place on screen.
struct Drawn {
  const Pixels& picture;
  Rect source, place;
  uint32_t At(uint32_t x, uint32_t y) const {
    return picture.At(source.left + (x - place.left) * (source.right - source.left) / (place.right - place.left),
                      source.top + (y - place.top) * (source.bottom - source.top) / (place.bottom - place.top));
  }
};

// The frame's level bar at (182, 710), 104 x 16, fills from the left with the bar picture's
// cut and its dark percentage is written over it from the same corner: every texel of
// the bar's place, filled or empty, lets the dark ink read, and the empty part stands
// apart from the filled one, so the bar shows how far it is filled.
TEST(LevelBar, ItsDarkPercentageReadsOnTheFilledAndTheEmptyPartAlike) {
  const Pixels bottom = BottomBarPicture();
  const Rect bar{182, 710, 286, 726};
  const Drawn frame{bottom, {0, 260, 1024, 426}, {0, 602, 1024, 768}};
  const Drawn fill{bottom, {0, 60, 104, 76}, bar};
  constexpr uint32_t kLevelInk = 0xFF141414u;
  for (uint32_t y = bar.top; y < bar.bottom; ++y)
    for (uint32_t x = bar.left; x < bar.right; ++x)
      for (const Drawn* under : {&frame, &fill}) {
        const uint32_t texel = under->At(x, y);
        const char* part = under == &frame ? "the empty track" : "the fill";
        ASSERT_EQ(Alpha(texel), 0xFFu) << part << " at " << x << "," << y;
        ASSERT_GE(Contrast(texel, kLevelInk), 4.5) << part << " " << std::hex << texel << std::dec << " at " << x
                                                   << "," << y;
        ASSERT_GE(Contrast(frame.At(x, y), fill.At(x, y)), 1.5) << x << "," << y;
      }
}

// Each chat line's rectangle lies on a field of one dark tone under its white letters, set
// off by a rim from what lies round it, and nothing the screen draws over the field's
// picture covers it there.
TEST(ChatFields, EachChatInputLiesOnAFieldOfItsOwn) {
  const Pixels bottom = BottomBarPicture(), result_bg = ResultBackgroundPicture(), sheet = ResultButtonsPicture();
  const Rect screen{0, 0, 1024, 768}, result_title{40, 127, 182, 199}, medal{180, 120, 305, 245};
  std::vector<Drawn> result_over;
  for (const Rect& title : {Rect{740, 572, 882, 644}, Rect{740, 644, 882, 716}, Rect{740, 716, 882, 788},
                            Rect{882, 572, 1023, 644}, Rect{882, 644, 1023, 716}, Rect{882, 716, 1023, 788},
                            Rect{740, 500, 882, 572}, Rect{882, 500, 1023, 572}, Rect{740, 788, 882, 860}})
    result_over.push_back({sheet, title, result_title});
  for (uint32_t grade = 0; grade < 3; ++grade)
    result_over.push_back({sheet, {750, 160 + 112 * grade, 875, 272 + 112 * grade}, medal});
  const struct {
    const char* screen;
    Rect line;
    Drawn under;
    std::vector<Drawn> over;
  } inputs[] = {
      // The room's bar, under the frame's bar drawn at the same place.
      {"room",
       {338, 632, 708, 653},
       {bottom, {0, 90, 1024, 256}, {0, 602, 1024, 768}},
       {{bottom, {0, 260, 1024, 426}, {0, 602, 1024, 768}}}},
      // The result's background, under its title and its grade medal.
      {"result", {15, 160, 261, 180}, {result_bg, screen, screen}, result_over},
  };
  for (const auto& input : inputs) {
    SCOPED_TRACE(input.screen);
    const Rect& line = input.line;
    const uint32_t face = input.under.At(line.left, line.top);
    EXPECT_EQ(Alpha(face), 0xFFu);
    EXPECT_GE(Contrast(face, kWhiteInk), 7.0) << std::hex << face;
    for (uint32_t y = line.top; y < line.bottom; ++y)
      for (uint32_t x = line.left; x < line.right; ++x) {
        ASSERT_EQ(input.under.At(x, y), face) << x << "," << y;
        for (const Drawn& over : input.over)
          if (over.place.Holds(x, y)) ASSERT_EQ(Alpha(over.At(x, y)), 0u) << x << "," << y;
      }
    // Just outside the line, all round, the rim.
    for (uint32_t x = line.left - 1; x <= line.right; ++x)
      for (uint32_t y : {line.top - 1, line.bottom})
        EXPECT_GT(std::abs(Luminance(input.under.At(x, y)) - Luminance(face)), 60) << x << "," << y;
    for (uint32_t y = line.top; y < line.bottom; ++y)
      for (uint32_t x : {line.left - 1, line.right})
        EXPECT_GT(std::abs(Luminance(input.under.At(x, y)) - Luminance(face)), 60) << x << "," << y;
  }
}

}  // namespace
