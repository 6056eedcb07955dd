// The gauges' geometry: the bar keeps its pixels per point while the frame stretches
// with the maximum, for the HP gauge across and the BP gauge upwards.
#include <gtest/gtest.h>

#include <cmath>

#include "hud/zyvgauge.h"
#include "testsupport/engine_scene.h"

namespace {

const char kArchive[] = ".\\Textures\\ingameui.zga";
const char kPicture[] = ".\\Textures\\ingameui.png";

class GaugeTest : public EngineSceneTest {
 protected:
  void TearDown() override {
    gauge.Release();
    EngineSceneTest::TearDown();
  }
  void BuildHp(float value) {
    gauge.m_nOrientation = 0;
    gauge.Build(107, 696, 100, 15, value, kArchive, kPicture, {100, 60, 150, 75});
  }
  void BuildBp(float value) {
    gauge.m_nOrientation = 1;
    gauge.Build(65, 568, 15, 100, value, kArchive, kPicture, {100, 0, 115, 50});
  }

  Gauge gauge;
};

struct Box {
  float x, y, width, height;
};

void ExpectBox(const zyvUIComponent* part, const Box& box, const char* what) {
  ASSERT_NE(part, nullptr) << what;
  EXPECT_FLOAT_EQ(part->m_fX, box.x) << what;
  EXPECT_FLOAT_EQ(part->m_fY, box.y) << what;
  EXPECT_FLOAT_EQ(part->m_fWidth, box.width) << what;
  EXPECT_FLOAT_EQ(part->m_fHeight, box.height) << what;
}

TEST_F(GaugeTest, TheHpGaugeStretchesToTheRightWithItsMaximum) {
  BuildHp(200);
  EXPECT_FLOAT_EQ(gauge.m_pBar->m_fLength, 100);
  ExpectBox(gauge.m_pBar, {107, 696, 100, 15}, "bar");
  ExpectBox(gauge.m_pBack, {107, 696, 100, 15}, "background");
  ExpectBox(gauge.m_pMiddle, {147, 689, 50, 80}, "middle");
  ExpectBox(gauge.m_pCap, {197, 689, 57, 80}, "cap");
  for (zyvUIComponent* part :
       {static_cast<zyvUIComponent*>(gauge.m_pBar), gauge.m_pBack, gauge.m_pMiddle, gauge.m_pCap}) {
    EXPECT_EQ(part->m_bVisible, 1);
    EXPECT_EQ(part->m_bBlend, 1);
  }

  gauge.SetMax(400);
  EXPECT_FLOAT_EQ(gauge.m_fMax, 400);
  EXPECT_FLOAT_EQ(gauge.m_pBar->m_fLength, 200);
  ExpectBox(gauge.m_pBack, {107, 696, 200, 15}, "background");
  ExpectBox(gauge.m_pMiddle, {147, 689, 150, 80}, "middle");
  ExpectBox(gauge.m_pCap, {297, 689, 57, 80}, "cap");
  // Half of 400 fills half of the stretched bar.
  gauge.SetValue(200);
  ExpectBox(gauge.m_pBar, {107, 696, 100, 15}, "bar at half");
}

TEST_F(GaugeTest, TheBpGaugeStretchesUpwardsAndKeepsItsBottom) {
  BuildBp(500);
  EXPECT_FLOAT_EQ(gauge.m_pBar->m_fLength, 200);
  ExpectBox(gauge.m_pBar, {65, 468, 15, 200}, "bar");
  ExpectBox(gauge.m_pBack, {65, 468, 15, 200}, "background");
  ExpectBox(gauge.m_pMiddle, {0, 478, 88, 150}, "middle");
  ExpectBox(gauge.m_pCap, {0, 409, 88, 69}, "cap");

  gauge.SetMax(250);
  EXPECT_FLOAT_EQ(gauge.m_pBar->m_fLength, 100);
  ExpectBox(gauge.m_pBack, {65, 568, 15, 100}, "background");
  // Down by 100, 99 shorter: the frame's one-pixel creep per call.
  ExpectBox(gauge.m_pMiddle, {0, 578, 88, 51}, "middle");
  ExpectBox(gauge.m_pCap, {0, 509, 88, 69}, "cap");
  gauge.SetValue(250);
  ExpectBox(gauge.m_pBar, {65, 568, 15, 100}, "bar full");
  gauge.SetValue(125);
  ExpectBox(gauge.m_pBar, {65, 618, 15, 50}, "bar at half");
}

TEST_F(GaugeTest, SetValuePassesTheFractionOnUnclamped) {
  BuildHp(200);
  const struct { float value, width; } cases[] = {{0, 0}, {200, 100}, {100, 50}, {300, 150}};
  for (const auto& c : cases) {
    gauge.SetValue(c.value);
    EXPECT_FLOAT_EQ(gauge.m_pBar->m_fWidth, c.width) << c.value;
  }
}

TEST_F(GaugeTest, AZeroMaximumDrawsAnEmptyBarAndStillStretches) {
  for (int orientation : {0, 1}) {
    SCOPED_TRACE(orientation);
    if (orientation == 0) {
      BuildHp(0);
    } else {
      BuildBp(0);
    }
    gauge.SetValue(0);
    EXPECT_FLOAT_EQ(orientation == 0 ? gauge.m_pBar->m_fWidth : gauge.m_pBar->m_fHeight, 0);
    // The maximum announced later gives the gauge its ordinary size.
    gauge.SetMax(orientation == 0 ? 200.0f : 500.0f);
    EXPECT_FLOAT_EQ(gauge.m_pBar->m_fLength, orientation == 0 ? 100 : 200);
    gauge.SetValue(orientation == 0 ? 100.0f : 250.0f);
    const zyvUIComponent* bar = gauge.m_pBar;
    for (float v : {bar->m_fX, bar->m_fY, bar->m_fWidth, bar->m_fHeight, gauge.m_pMiddle->m_fWidth,
                    gauge.m_pMiddle->m_fHeight, gauge.m_pCap->m_fX, gauge.m_pCap->m_fY})
      EXPECT_TRUE(std::isfinite(v));
    EXPECT_FLOAT_EQ(orientation == 0 ? bar->m_fWidth : bar->m_fHeight, orientation == 0 ? 50 : 100);
    if (orientation == 1) {
      EXPECT_FLOAT_EQ(bar->m_fY + bar->m_fHeight, 668);
    }
    // Back to zero: an empty bar, no NaN.
    gauge.SetMax(0);
    gauge.SetValue(0);
    EXPECT_FLOAT_EQ(orientation == 0 ? bar->m_fWidth : bar->m_fHeight, 0);
    gauge.Release();
  }
}

TEST_F(GaugeTest, ReleaseLetsEveryPartGo) {
  BuildHp(200);
  gauge.Release();
  EXPECT_EQ(gauge.m_pBar, nullptr);
  EXPECT_EQ(gauge.m_pBack, nullptr);
  EXPECT_EQ(gauge.m_pMiddle, nullptr);
  EXPECT_EQ(gauge.m_pCap, nullptr);
  gauge.Render(0.016f);
}

// The data kit's gauge cells: the bars over their empty bars, seen through the frame.
TEST_F(GaugeTest, DrawsTheFilledPartOverTheEmptyBarThroughItsFrame) {
  constexpr D3DCOLOR kHpBar = 0xFFE03C3Cu, kHpEmpty = 0xFF402828u, kBpBar = 0xFF3C8CE0u, kBpEmpty = 0xFF283040u;
  Gauge bp;
  bp.m_nOrientation = 1;
  bp.Build(65, 568, 15, 100, 500, kArchive, kPicture, {100, 0, 115, 50});
  BuildHp(200);
  gauge.SetValue(100);
  bp.SetValue(250);
  VYRSetBackgroundColor(0xFF000000u);
  VYRBeginScene();
  VYRClearDevice(1, 1, 0);
  gauge.Render(0.016f);
  bp.Render(0.016f);
  VYREndScene();
  EXPECT_EQ(Pixel(117, 703), kHpBar);
  EXPECT_EQ(Pixel(190, 703), kHpEmpty);
  EXPECT_EQ(Pixel(72, 640), kBpBar);
  EXPECT_EQ(Pixel(72, 500), kBpEmpty);
  bp.Release();
}

}  // namespace
