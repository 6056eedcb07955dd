// The HUD's pure rules: the board's cell tables, the banners' keyframes, the score
// word's flight and the radar's dot placement.
#include <gtest/gtest.h>

#include "hud/gameuilayout.h"
#include "hud/zyvgameui.h"
#include "hud/zyvradar.h"
#include "hud/zyvscorefx.h"

namespace {

bool Same(const __KZRECT& a, const __KZRECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

::testing::AssertionResult RectIs(const __KZRECT& actual, const __KZRECT& expected) {
  if (Same(actual, expected)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << actual.left << ", " << actual.top << ", " << actual.right << ", "
                                       << actual.bottom << ") instead of (" << expected.left << ", " << expected.top
                                       << ", " << expected.right << ", " << expected.bottom << ")";
}

TEST(HudLayout, WeaponCellsCoverNumbersOneToTwentyOnly) {
  const struct {
    int weapon;
    int found;
    __KZRECT cell;
  } cases[] = {{1, 1, {0, 0, 80, 80}},
               {6, 1, {0, 400, 80, 480}},
               {12, 1, {0, 880, 80, 960}},
               {16, 1, {352, 80, 432, 160}},
               {20, 1, {352, 160, 432, 240}},
               {0, 0, {}},
               {21, 0, {}},
               {40, 0, {}},
               {-1, 0, {}}};
  for (const auto& c : cases) {
    __KZRECT cell{-1, -1, -1, -1};
    EXPECT_EQ(HudWeaponCell(c.weapon, &cell), c.found) << c.weapon;
    if (c.found) {
      EXPECT_TRUE(RectIs(cell, c.cell)) << c.weapon;
    }
  }
}

TEST(HudLayout, SpecialLevelsFillTwoRowsOfFive) {
  const struct {
    int level;
    __KZRECT cell;
  } cases[] = {{1, {0, 279, 147, 419}},
               {5, {588, 279, 735, 419}},
               {6, {0, 419, 147, 559}},
               {9, {441, 419, 588, 559}},
               {10, {588, 419, 735, 559}}};
  for (const auto& c : cases) {
    __KZRECT cell{};
    ASSERT_EQ(HudSpecialCell(c.level, &cell), 1) << c.level;
    EXPECT_TRUE(RectIs(cell, c.cell)) << c.level;
  }
  __KZRECT cell{};
  EXPECT_EQ(HudSpecialCell(0, &cell), 0);
  EXPECT_EQ(HudSpecialCell(11, &cell), 0);
}

TEST(HudLayout, TipsRunDownColumnsOfEight) {
  EXPECT_TRUE(RectIs(HudTipCell(0), {0, 0, 512, 120}));
  EXPECT_TRUE(RectIs(HudTipCell(7), {0, 840, 512, 960}));
  EXPECT_TRUE(RectIs(HudTipCell(8), {512, 0, 1024, 120}));
  EXPECT_TRUE(RectIs(HudTipCell(13), {512, 600, 1024, 720}));
  const int counts[][2] = {{0, 16}, {1, 16}, {2, 8}, {3, 0}, {-1, 0}};
  for (const auto& c : counts) EXPECT_EQ(HudTipCount(c[0]), c[1]) << c[0];
}

TEST(HudLayout, RankRowsAndSmallTables) {
  const HudRankRowLayout leader = HudRankRow(0);
  EXPECT_FLOAT_EQ(leader.icon.y, 185);
  EXPECT_TRUE(RectIs(leader.iconCell, {380, 136, 418, 179}));
  const HudRankRowLayout third = HudRankRow(3);
  EXPECT_FLOAT_EQ(third.icon.x, 14);
  EXPECT_FLOAT_EQ(third.icon.y, 296);
  EXPECT_FLOAT_EQ(third.text.x, 64);
  EXPECT_FLOAT_EQ(third.text.y, 296);
  EXPECT_TRUE(RectIs(third.iconCell, {474, 136, 502, 167}));
  EXPECT_TRUE(RectIs(HudRankRow(7).iconCell, {586, 136, 614, 167}));

  __KZRECT icon{};
  ASSERT_EQ(HudKillIconCell(4, &icon), 1);
  EXPECT_TRUE(RectIs(icon, {100, 0, 150, 50}));
  EXPECT_EQ(HudKillIconCell(5, &icon), 0);
  EXPECT_TRUE(RectIs(HudFullSignCell(2), {200, 570, 300, 670}));
  EXPECT_TRUE(RectIs(HudIceCell(1), {0, 128, 256, 256}));
  EXPECT_TRUE(RectIs(HudDashCell(1), {256, 0, 512, 256}));
  EXPECT_TRUE(RectIs(HudArmSlot(3).badgeCell, {853, 0, 873, 22}));
}

TEST(HudBanners, TheHurryUpBannerSlidesInBlinksAndLeaves) {
  const struct {
    float t;
    float x;
    int shown;  // -1: kept from before
    int running;
  } cases[] = {{0.0f, 1024, 1, 1},   {0.25f, 640, 1, 1},  {0.5f, 256, 1, 1}, {0.55f, 253, 1, 1}, {0.65f, 259, 1, 1},
               {0.8f, 256, 0, 1},    {1.0f, 256, 1, 1},   {1.2f, 256, 0, 1}, {1.4f, 256, 1, 1},  {1.5f, 256, 1, 1},
               {1.75f, -136, -1, 1}, {2.0f, -520, -1, 1}, {2.1f, 77, 0, 0}};
  for (const auto& c : cases) {
    float x = 77;
    int shown = -1;
    EXPECT_EQ(HurryUpFrame(c.t, &x, &shown), c.running) << c.t;
    EXPECT_NEAR(x, c.x, 0.01f) << c.t;
    EXPECT_EQ(shown, c.shown) << c.t;
  }
}

TEST(HudBanners, TheTimeOutBannerDropsAndBounces) {
  const float cases[][2] = {{0.0f, -185}, {0.125f, 2.5f}, {0.25f, 190}, {0.3f, 285}, {0.4f, 295},
                            {0.5f, 288},  {0.6f, 292},    {0.7f, 290},  {30.0f, 290}};
  for (const auto& c : cases) EXPECT_NEAR(TimeOutY(c[0]), c[1], 0.01f) << c[0];
}

TEST(ScoreWord, FliesInShakesSwellsAndFades) {
  const __KZRECT client = {0, 0, 1024, 768};
  const struct {
    float t;
    int left, size, alpha;
  } cases[] = {{0.0f, 1024, 300, 255}, {0.15f, 674, 300, 255}, {0.2f, 684, 300, 255},  {0.25f, 664, 300, 255},
               {0.3f, 681, 300, 255},  {0.35f, 667, 300, 255}, {0.45f, 674, 300, 255}, {0.5f, 674, 300, 255},
               {0.6f, 554, 540, 255},  {0.65f, 648, 352, 191}, {0.7f, 696, 255, 127}};
  for (const auto& c : cases) {
    __KZRECT rect{};
    int alpha = 255;
    ScoreWordFrame(c.t, client, &rect, &alpha);
    const int top = (768 - c.size) / 2;
    EXPECT_TRUE(RectIs(rect, {c.left, top, c.left + c.size, top + c.size})) << c.t;
    EXPECT_EQ(alpha, c.alpha) << c.t;
  }
}

TEST(RadarDots, PlacedAroundTheCentreTurnedWithTheHeading) {
  const __KZRECT disc = {758, 10, 1014, 266};
  const float kHalfTurn = 3.14159265f;
  const struct {
    const char* what;
    float yaw, x, z;  // the local player stands at (100, 50)
    int dx, dy;       // dot centre from the disc's centre
    int visible;
  } cases[] = {
      {"ahead along -z", 0.0f, 100, 40, 0, -26, 1},
      {"along +x", 0.0f, 110, 50, -26, 0, 1},
      {"along -x", 0.0f, 90, 50, 26, 0, 1},
      {"turned half round", kHalfTurn, 100, 40, 0, 26, 1},
      {"just inside the rim", 0.0f, 100, 50 - 47.9f, 0, -127, 1},
      {"on the rim", 0.0f, 100, 2, 0, -128, 0},
      {"far away", 0.0f, 200, 50, -266, 0, 0},
  };
  for (const auto& c : cases) {
    __KZRECT rect{};
    EXPECT_EQ(RadarDotRect(100, 50, c.yaw, c.x, c.z, 48.0f, disc, &rect), c.visible) << c.what;
    EXPECT_EQ(rect.right - rect.left, 32) << c.what;
    EXPECT_EQ(rect.bottom - rect.top, 32) << c.what;
    EXPECT_NEAR((rect.left + rect.right) / 2 - (disc.left + 128), c.dx, 1) << c.what;
    EXPECT_NEAR((rect.top + rect.bottom) / 2 - (disc.top + 128), c.dy, 1) << c.what;
  }
}

}  // namespace
