// The special-attack cut-in: the band's timeline, the strips that always tile, the
// corner picture's pop, the picture table's bounds, restarts, and a drawn frame.
#include <gtest/gtest.h>

#include <cmath>

#include "angles.h"
#include "fx/zyvsascenefx.h"
#include "status_scene.h"

namespace {

// Tests the cut-in in two layers. CutInBandAt, StepCutInStrips, CutInCornerAt and
// SpecialAttackPicture are called with bare times, positions and indices. The fixture tests then
// drive a zyvSASceneFx through Load, SetStage, Update, Render and Release, and compare its
// controls, clocks and drawn pixels with the same numbers. Stage 0 starts the band and stage 1 the
// corner picture; each runs on its own clock, and one Update advances both. Times are in seconds,
// positions in pixels of a 1024 x 768 screen.
TEST(CutInTimeline, BandCaptionAndStripsByPhase) {
  const struct {
    float t;
    float band_top, band_height, caption_x, caption_y, caption_height, strip_y, strip_height;
  } cases[] = {
      {0.05f, 75, 150, 665, 82, 153, 75, 175},   {0.1f, 0, 300, 306, 18, 306, 0, 350},
      {0.125f, 0, 325, 331, NAN, 281, NAN, 325}, {0.15f, 0, 300, 356, NAN, 256, NAN, 300},
      {0.5f, 0, 300, 356, 18, 256, 0, 300},      {1.15f, 0, 300, 356, 18, 256, 0, 300},
      {1.175f, 0, 325, 256, 18, 281, NAN, 325},  {1.2f, 0, 350, 256, 18, 306, NAN, 350},
      {1.25f, 75, 150, NAN, 82, 128, 75, 150},
  };
  for (const auto& c : cases) {
    // The caption slides in from x 1024: 665 at 0.05 s is halfway to the 306 it reaches at 0.1 s.
    // The band opens about a fixed middle line, since 75 plus half of 150 and 0 plus half of 300
    // both give 150.
    const CutInBandFrame f = CutInBandAt(c.t);
    ASSERT_EQ(f.running, 1) << c.t;
    const float got[] = {f.band_top,       f.band_height, f.caption_x,   f.caption_y,
                         f.caption_height, f.strip_y,     f.strip_height};
    const float want[] = {c.band_top,       c.band_height, c.caption_x,   c.caption_y,
                          c.caption_height, c.strip_y,     c.strip_height};
    for (int i = 0; i < 7; ++i) {
      // NAN marks a value that this phase leaves alone, so the control keeps what an earlier frame
      // gave it. NaN is unequal even to itself, so it needs its own test before EXPECT_NEAR.
      if (std::isnan(want[i]))
        EXPECT_TRUE(std::isnan(got[i])) << c.t << " value " << i << " is kept";
      else
        EXPECT_NEAR(got[i], want[i], 0.05f) << c.t << " value " << i;
    }
  }
  EXPECT_EQ(CutInBandAt(1.3001f).running, 0);
}

TEST(CutInTimeline, TheStripsTileWithoutAGapAtSixtyFrames) {
  float left = 0.0f, right = 1024.0f;
  for (int frame = 0; frame < 80; ++frame) {
    const float before = std::min(left, right);
    StepCutInStrips(1.0f / 60.0f, &left, &right);
    EXPECT_NEAR(std::fabs(left - right), 1024.0f, 0.01f) << frame;
    const float first = std::min(left, right);
    EXPECT_LE(first, 0.0f) << frame << ": the screen's left edge is covered";
    EXPECT_GE(first, -1024.0f) << frame;
    // The strips move 100 pixels in a sixtieth of a second, 6000 a second. From -1000 the next
    // step would reach -1100, outside the range allowed above, so that strip has to wrap to the
    // other's right. The smaller x then jumps up instead of down, and the step is not measured on
    // such a frame.
    if (first < before) {
      EXPECT_NEAR(before - first, 100.0f, 0.01f) << frame;
    }
  }
}

TEST(CutInTimeline, TheCornerPictureGrowsHoldsAndShrinks) {
  // The wanted scales fit sin(12t): at pi/24 s the angle is pi/2, the peak of 1, and at 0.2 s
  // sin(2.4) is about 0.675. The end mirrors the start, with 1 - t in place of t.
  EXPECT_NEAR(CutInCornerAt(kPi / 24).scale, 1.0f, 1e-6f);
  EXPECT_NEAR(CutInCornerAt(0.2f).scale, 0.675f, 0.001f);
  EXPECT_TRUE(std::isnan(CutInCornerAt(0.5f).scale)) << "holds";
  EXPECT_NEAR(CutInCornerAt(0.8001f).scale, 0.675f, 0.003f);
  EXPECT_NEAR(CutInCornerAt(1.0f - kPi / 24).scale, 1.0f, 1e-5f);
  EXPECT_EQ(CutInCornerAt(1.0f).running, 1);
  EXPECT_EQ(CutInCornerAt(1.0001f).running, 0);
}

TEST(CutInPictures, TheTableAndItsBounds) {
  EXPECT_STREQ(SpecialAttackPicture(0), ".\\Textures\\S_attack_txt.png");
  EXPECT_STREQ(SpecialAttackPicture(8), ".\\Textures\\S_N_CH002.png");
  EXPECT_STREQ(SpecialAttackPicture(15), ".\\Textures\\S_S_CH004.png");
  // Valid indices run from 0 to 15. One step outside at either end gives null, so a caller must
  // test the result before using it as a path.
  EXPECT_EQ(SpecialAttackPicture(-1), nullptr);
  EXPECT_EQ(SpecialAttackPicture(16), nullptr);
}

class CutIn : public StatusSceneTest {
 protected:
  void Frame(zyvSASceneFx* cut_in) {
    VYRSetBackgroundColor(0xFF000000u);
    VYRClearDevice(1, 1, 0);
    VYRBeginScene();
    cut_in->Render(0.0f);
    VYREndScene();
  }
  // Drops the alpha byte, so the opaque black of the clear compares equal to 0.
  static D3DCOLOR Colour(float x, float y) { return Pixel(x, y) & 0xFFFFFFu; }
  static D3DCOLOR Kit(uint32_t colour) { return colour & 0xFFFFFFu; }
};

TEST_F(CutIn, LoadsThePictureOfItsIndexAndRefusesOthers) {
  for (int index : {-1, 3, 16}) {
    zyvSASceneFx cut_in;
    cut_in.Load(index);
    const bool known = index == 3;
    ASSERT_EQ(cut_in.m_vPictures.size(), known ? 1u : 0u) << index;
    if (known) {
      EXPECT_NE(cut_in.m_vPictures[0]->GetHandle(), nullptr);
    }
    // The four controls exist, textured and hidden, even when the index was refused; only the
    // band's own picture depends on it.
    for (zyvUIComponent* control : {cut_in.m_pLeftStrip, cut_in.m_pRightStrip, cut_in.m_pCaption, cut_in.m_pCorner}) {
      ASSERT_NE(control, nullptr);
      EXPECT_EQ(control->m_bVisible, 0);
      EXPECT_NE(VYRPrimitiveGetTexture(control->Quad()), nullptr);
    }
    cut_in.SetStage(0);
    EXPECT_EQ(cut_in.m_bBandRunning, 1);
    EXPECT_EQ(cut_in.m_pBandQuad->GetTexture() != nullptr, known) << index;
    cut_in.Update(0.5f);
    Frame(&cut_in);  // an untextured band still draws
    cut_in.Release();
    EXPECT_EQ(cut_in.m_pCaption, nullptr);
  }
}

TEST_F(CutIn, StagesRunOnTheirOwnAndRestart) {
  UseSounds({298, 299, 300});
  zyvSASceneFx cut_in;
  cut_in.Load(1);
  for (int sound : {298, 299, 300}) {
    g_pSoundManager->Play(sound, nullptr, nullptr, 0);
    EXPECT_EQ(Playing(sound), 1) << sound << " loaded";
  }
  cut_in.SetStage(7);
  // A stage number other than 0 or 1, here 7, starts neither part.
  EXPECT_EQ(cut_in.m_bBandRunning + cut_in.m_bCornerRunning, 0);
  cut_in.SetStage(0);
  EXPECT_EQ(cut_in.m_pCaption->m_fX, 1024.0f);
  EXPECT_EQ(cut_in.m_pRightStrip->m_fX, 1024.0f);
  cut_in.Update(0.5f);
  EXPECT_EQ(cut_in.m_pCaption->m_fX, 356.0f);
  cut_in.SetStage(1);
  cut_in.Update(0.5f);
  // Starting the corner does not touch the band's clock, which has now run through both half
  // seconds.
  EXPECT_FLOAT_EQ(cut_in.m_fBandClock, 1.0f);
  cut_in.SetStage(0);  // from the beginning again, the corner running on
  EXPECT_FLOAT_EQ(cut_in.m_fBandClock, 0.0f);
  EXPECT_EQ(cut_in.m_pCaption->m_fX, 1024.0f);
  EXPECT_EQ(cut_in.m_pLeftStrip->m_fX, 0.0f);
  // The corner's clock goes from 0.5 to 1.1 s, past its end at 1 s, while the restarted band is
  // only at 0.6 s.
  cut_in.Update(0.6f);
  EXPECT_EQ(cut_in.m_bCornerRunning, 0) << "1.1 s";
  EXPECT_EQ(cut_in.m_pCorner->m_bVisible, 0);
  EXPECT_EQ(cut_in.m_bBandRunning, 1);
  cut_in.Update(0.75f);
  EXPECT_EQ(cut_in.m_bBandRunning, 0) << "1.35 s";
  for (zyvUIComponent* control : {cut_in.m_pLeftStrip, cut_in.m_pRightStrip, cut_in.m_pCaption})
    EXPECT_EQ(control->m_bVisible, 0);
  cut_in.Release();
}

TEST_F(CutIn, TheCornerPictureGrowsOutOfTheCorner) {
  zyvSASceneFx cut_in;
  cut_in.Load(2);
  cut_in.SetStage(1);
  cut_in.Update(kPi / 24);
  EXPECT_NEAR(cut_in.m_pCorner->m_fWidth, 400.0f, 0.01f);
  EXPECT_NEAR(cut_in.m_pCorner->m_fHeight, 479.0f, 0.01f);
  // The picture is anchored at the bottom right: at full scale x is 1024 - 400 and y is 768 - 479.
  EXPECT_NEAR(cut_in.m_pCorner->m_fX, 624.0f, 0.01f);
  EXPECT_NEAR(cut_in.m_pCorner->m_fY, 289.0f, 0.01f);
  // Update takes elapsed time, so only the remainder is passed to bring the clock to 0.2 s.
  cut_in.Update(0.2f - kPi / 24);
  const float width = cut_in.m_pCorner->m_fWidth;
  EXPECT_NEAR(width, 400.0f * 0.675f, 0.5f);
  cut_in.Update(0.3f);
  EXPECT_FLOAT_EQ(cut_in.m_pCorner->m_fWidth, width) << "held";
  Frame(&cut_in);
  EXPECT_EQ(Colour(1020, 764), Kit(fxwriters::kAttackCornerColour));
  // The held picture is about 270 wide, so this point near x 749 lies five pixels beyond its left
  // edge and shows the clear colour.
  EXPECT_EQ(Colour(1024 - width - 5, 764), 0u);
  cut_in.Release();
}

TEST_F(CutIn, AFrameHalfASecondInShowsBandCaptionAndStrips) {
  zyvSASceneFx cut_in;
  cut_in.Load(5);
  cut_in.SetStage(0);
  for (int frame = 0; frame < 30; ++frame) cut_in.Update(1.0f / 60.0f);
  Frame(&cut_in);
  // The band's picture over x 0 to 600 and y 0 to 300, then the caption at (356, 18),
  // 512 x 256, over the strip, which fills the rest of the band's height.
  EXPECT_EQ(Colour(100, 150), Kit(fxwriters::SpecialAttackColour(5)));
  // The picture's last column, read at y 10 because the caption, starting at y 18, covers this
  // column further down.
  EXPECT_EQ(Colour(599, 10), Kit(fxwriters::SpecialAttackColour(5)));
  EXPECT_EQ(Colour(700, 150), Kit(fxwriters::SpecialAttackColour(0)));
  // The caption's last pixel: 356 + 512 - 1 and 18 + 256 - 1.
  EXPECT_EQ(Colour(867, 273), Kit(fxwriters::SpecialAttackColour(0)));
  EXPECT_EQ(Colour(700, 10), Kit(fxwriters::kAttackStripColour));
  EXPECT_EQ(Colour(1000, 290), Kit(fxwriters::kAttackStripColour));
  EXPECT_EQ(Colour(700, 301), 0u) << "below the band";
  EXPECT_EQ(Colour(1000, 301), 0u);
  cut_in.Release();
}

}  // namespace
