// The HUD board in play drawn on the device from the kit's pictures, with the radar:
// a kill line, the arm slots, the full special gauge, the hurry-up banner at rest and
// the score word shaking. Leaves "huddraw-play.png" in the working folder to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "hud/zyvgameui.h"
#include "hud/zyvradar.h"
#include "testsupport/engine_scene.h"
#include "testsupport/frame_readback.h"

namespace {

struct Rgb {
  int r, g, b;
};
Rgb Split(D3DCOLOR c) {
  return {static_cast<int>(c >> 16 & 0xFF), static_cast<int>(c >> 8 & 0xFF), static_cast<int>(c & 0xFF)};
}

// True when a pixel of row `y` from `x0` to `x1` passes `test`.
bool RowHas(LONG y, LONG x0, LONG x1, const std::function<bool(Rgb)>& test) {
  for (LONG x = x0; x < x1; ++x)
    if (test(Split(FramePixel(x, y)))) return true;
  return false;
}

bool Near(D3DCOLOR actual, D3DCOLOR expected) {
  const Rgb a = Split(actual), e = Split(expected);
  return std::abs(a.r - e.r) <= 4 && std::abs(a.g - e.g) <= 4 && std::abs(a.b - e.b) <= 4;
}

class HudDraw : public EngineSceneTest {
 protected:
  void SetUp() override {
    EngineSceneTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(FontResource::Create(&font));
    font->SetParams(u"Verdana", 14, 700, 0);
  }
  void TearDown() override {
    hud.Release();
    radar.Release();
    if (font != nullptr) font->Release();
    EngineSceneTest::TearDown();
  }
  void Draw() {
    VYRSetBackgroundColor(0xFF303030u);
    VYRBeginScene();
    VYRClearDevice(1, 1, 0);
    radar.Render(0.016f);
    hud.Render(0.016f);
    VYREndScene();
  }

  FontResource* font = nullptr;
  MatchHud hud;
  zyvRadar radar;
};

const auto kYellowWord = [](Rgb c) { return c.r > 0xE0 && c.g > 0xB0 && c.b < 0x80; };
const auto kOrangeWord = [](Rgb c) { return c.r > 0xE0 && c.g > 0x40 && c.g < 0x80 && c.b < 0x50; };

TEST_F(HudDraw, TheBoardInPlay) {
  hud.m_pFontA = font;
  hud.m_pFontB = font;
  hud.m_nArmSlots = 3;
  hud.m_nPlayers = 4;
  hud.Create();
  for (int arm = 0; arm < 3; ++arm) hud.SetSlotRect(arm, arm * 6);
  hud.SetArmSlot(10, 0, 0, 1.0f, 27);
  hud.SetSpecialGauge(500, 0);
  hud.AddKillLine("Ann", "Bob", 1);
  hud.AddChatLine("Ann: well played", nullptr);
  hud.SetCounter(7);
  radar.Init();
  radar.SetPointCount(1);
  radar.m_vPoints[0] = {10, 30};
  radar.m_fCenterX = 10;
  radar.m_fCenterZ = 40;
  radar.SetActive(1);
  radar.Update(1.0f);

  Draw();
  EXPECT_FALSE(RowHas(407, 256, 680, kYellowWord)) << "no banner yet";
  hud.ShowPanel(1);
  hud.Update(0.2f);
  hud.ShowHitWord(0);
  hud.Update(0.3f);
  ASSERT_FLOAT_EQ(hud.m_pHurryUp->m_fX, 256);
  Draw();
  WriteFramePicture("huddraw-play.png");
  EXPECT_TRUE(RowHas(407, 256, 680, kYellowWord)) << "the hurry-up banner's word";
  EXPECT_TRUE(RowHas(384, 769, 981, kOrangeWord)) << "the score word";
  EXPECT_TRUE(Near(FramePixel(124, 54), 0xFFD04040u)) << "the kill icon of kind 1";
  EXPECT_TRUE(Near(FramePixel(993, 739), 0xFF3060C0u)) << "the large slot's badge";
  EXPECT_TRUE(RowHas(660, 815, 905, [](Rgb c) { return c.r > 0xE0 && c.g > 0xE0 && c.b > 0xE0; })) << "the rounds";
  // Ten units ahead: 26 pixels above the disc's centre (886, 138).
  EXPECT_TRUE(Near(FramePixel(886, 112), 0xFFFF3030u)) << "the red dot";
  EXPECT_FALSE(Near(FramePixel(886, 138), 0xFFFF3030u));
}

}  // namespace
