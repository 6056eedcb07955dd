// The snowfall: when it falls, where recycled flakes come back, sizes that change only
// below 30 frames a second, and the flakes drawn as exact pixel squares.
#include <d3d9test.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "arena_scene.h"
#include "fx/zyvsnoweffect.h"
#include "shell/roomvalues.h"

namespace {

// Tests the snow rules as plain functions, then a whole zyvSnowEffect. The room's game kind and
// map reach the effect through two global function pointers, which Load consults to decide whether
// to make flakes. Update then moves the flakes and Render draws them, so a drawn frame needs Load,
// Update and Render in that order. Seeds are fixed so that the random flakes repeat from run to
// run.
TEST(SnowRules, WhenTheSnowFalls) {
  const struct {
    int force, kind, map;
    bool enabled;
  } cases[] = {{1, 0, 0, true},  {0, 0, 12, false}, {0, 1, 10, false}, {0, 1, 11, true},
               {0, 3, 12, true}, {0, 1, 13, true},  {0, 1, 14, false}, {0, -1, 11, true}};
  // A set force wins over the room. Otherwise the kind must not be 0 and the map must be 11, 12 or
  // 13; even kind -1 passes.
  for (const auto& c : cases) EXPECT_EQ(SnowEnabled(c.force, c.kind, c.map), c.enabled) << c.kind << " " << c.map;
}

TEST(SnowRules, ARecycledFlakeComesBackAboveTheScreen) {
  srand(3);
  bool right = false, left = false;
  for (int i = 0; i < 3000; ++i) {
    SnowFlake flake{};
    RecycleSnowFlake(&flake);
    ASSERT_GE(flake.x, -500.0f);
    ASSERT_LE(flake.x, 999.0f);
    ASSERT_GE(flake.size, 2.0f);
    ASSERT_LE(flake.size, 17.0f);
    // The starting height depends on the side: right of x 0 a flake starts in the top hundred
    // rows, while at or left of 0 it may start anywhere from -300 to 599.
    if (flake.x > 0.0f) {
      right = true;
      ASSERT_GE(flake.y, 0.0f);
      ASSERT_LE(flake.y, 99.0f);
    } else {
      left = true;
      ASSERT_GE(flake.y, -300.0f);
      ASSERT_LE(flake.y, 599.0f);
    }
  }
  EXPECT_TRUE(right && left);
  // A flake below the screen's last row starts again.
  SnowFlake low{nullptr, 100.0f, 767.9f, 4.0f, 0, 1000, 0, 1000, 1};
  // At size 4 a tenth of a second is a fall of 10, from 767.9 past 768. A recycled y is at most
  // 599, so a value below 600 shows the restart.
  StepSnowFlake(&low, 0.1f, 16, 2);
  EXPECT_LT(low.y, 600.0f);
}

TEST(SnowRules, SizesChangeOnlyBelowThirtyFramesASecond) {
  srand(5);
  SnowFlake fast{nullptr, 0.0f, -1e7f, 5.0f, 0, 0, 0, 0, 1};
  // Starting at y -1e7 keeps the flake far above the last row for all 20000 steps. Otherwise it
  // would be recycled, and that sets a new size too.
  for (int i = 0; i < 20000; ++i) StepSnowFlake(&fast, 1.0f / 60.0f, 16, 2);
  EXPECT_FLOAT_EQ(fast.size, 5.0f);
  SnowFlake slow{nullptr, 0.0f, -1e7f, 5.0f, 0, 0, 0, 0, 1};
  bool changed = false;
  for (int i = 0; i < 20000 && !changed; ++i) {
    StepSnowFlake(&slow, 0.1f, 16, 2);
    changed = slow.size != 5.0f;
  }
  EXPECT_TRUE(changed);
  // Bigger flakes fall faster.
  SnowFlake small{nullptr, 0.0f, 0.0f, 2.0f, 0, 1000, 0, 1000, 1}, big = small;
  big.size = 10.0f;
  StepSnowFlake(&small, 0.1f, 16, 2);
  StepSnowFlake(&big, 0.1f, 16, 2);
  // The fall is 25 times size times seconds: 25 * 2 * 0.1 = 5, and 25 * 10 * 0.1 = 25 for the
  // bigger flake.
  EXPECT_FLOAT_EQ(small.y, 5.0f);
  EXPECT_FLOAT_EQ(big.y, 25.0f);
}

class SnowDraw : public ArenaSceneTest {
 protected:
  void TearDown() override {
    // The pointers are global, so a room left set here would decide the snow in later tests.
    g_pfnRoomGameKind = nullptr;
    g_pfnRoomMapIndex = nullptr;
    ArenaSceneTest::TearDown();
  }
};

TEST_F(SnowDraw, TheRoomDecides) {
  zyvSnowEffect snow;
  EXPECT_TRUE(snow.IsKindOf(&classzyvSnowEffect));
  EXPECT_EQ(snow.m_nLargestSize, 8);
  snow.Load(0);
  EXPECT_EQ(snow.m_bEnabled, 0) << "no room";
  g_pfnRoomGameKind = [] { return INT{1}; };
  g_pfnRoomMapIndex = [] { return INT{14}; };
  snow.Load(0);
  EXPECT_EQ(snow.m_bEnabled, 0);
  EXPECT_TRUE(snow.m_vFlakes.empty());
  g_pfnRoomMapIndex = [] { return INT{12}; };
  snow.Load(0);
  EXPECT_EQ(snow.m_bEnabled, 1);
  ASSERT_EQ(snow.m_vFlakes.size(), 400u);
  EXPECT_EQ(snow.m_nFlakeCount, 400);
  for (const SnowFlake* flake : snow.m_vFlakes) {
    EXPECT_EQ(flake->drift_mode, 1);
    EXPECT_GE(flake->size, 2.0f);
    // Flakes made by Load span 2 to 9 while the largest size is 8; the first Update raises it to
    // 16.
    EXPECT_LE(flake->size, 9.0f);
  }
  snow.Update(0.01f);
  EXPECT_EQ(snow.m_nLargestSize, 16);
  snow.Load(1);
  EXPECT_EQ(snow.m_vFlakes.size(), 400u) << "a second load replaces the flakes";
}

TEST_F(SnowDraw, TheFlakesAreWhiteSquaresAtTheirPixels) {
  srand(17);
  zyvSnowEffect snow;
  snow.Load(1);
  snow.Update(1.0f / 60.0f);
  VYRSetBackgroundColor(0xFF000000u);
  VYRClearDevice(1, 1, 0);
  VYRBeginScene();
  snow.Render(0.0f);
  VYREndScene();

  constexpr int kWidth = 1024, kHeight = 768;
  std::vector<int> expected(kWidth * kHeight, 0);
  for (const SnowFlake* flake : snow.m_vFlakes) {
    // The casts cut toward zero. A flake at x -3.4 with size 5.9 has left -3 and side 5, so after
    // clipping it lights columns 0 and 1.
    const int left = static_cast<int>(flake->x), top = static_cast<int>(flake->y);
    const int side = static_cast<int>(flake->size);
    for (int y = std::max(top, 0); y < std::min(top + side, kHeight); ++y)
      for (int x = std::max(left, 0); x < std::min(left + side, kWidth); ++x) expected[y * kWidth + x] = 1;
  }
  std::vector<D3DCOLOR> pixels(kWidth * kHeight);
  RECT rect{0, 0, kWidth, kHeight};
  ASSERT_EQ(BxD3D9TestReadRenderTarget(VYRGetDeviceInterface(), &rect, pixels.data()), D3D_OK);
  int wrong = 0, lit = 0;
  for (int i = 0; i < kWidth * kHeight; ++i) {
    const D3DCOLOR colour = pixels[i] & 0x00FFFFFFu;
    // Overlapping flakes mark a pixel once, so this counts covered pixels rather than summed
    // areas.
    lit += expected[i];
    if (colour != (expected[i] ? 0x00FFFFFFu : 0u)) ++wrong;
  }
  // Without this, an empty picture would match an empty expectation and pass.
  EXPECT_GT(lit, 1000);
  EXPECT_EQ(wrong, 0);
}

}  // namespace
