// The state word: its jump, shake and pulse at 1024 x 768, the restart of a second
// Show, and the quad drawn at its rectangle in the kit's colour.
#include <gtest/gtest.h>

#include <vector>

#include "fx/zyvstatefx.h"
#include "status_scene.h"

namespace {

// Checks the state word in two layers: first StateWordRect alone, as a function from clock time to
// a rectangle, then StateFx, which loads the picture, keeps the clock and draws a quad at that
// rectangle. The drawing test goes through Load, Show, Update and Render in that order and reads
// the lit pixels back from the render target. The expected rectangles hold only for this client
// size.
const __KZRECT kClient{0, 0, 1024, 768};

TEST(StateWordRects, JumpShakePulseAndHide) {
  const struct {
    float t;
    int shown;
    __KZRECT rect;
  } cases[] = {
      {0.0f, 1, {291, 768, 441, 918}},    // at the bottom edge
      {0.075f, 1, {291, 618, 441, 768}},  // half way up
      {0.15f, 1, {291, 468, 441, 618}},   // risen
      {0.18f, 1, {291, 478, 441, 628}},
      {0.22f, 1, {291, 458, 441, 608}},
      {0.27f, 1, {291, 475, 441, 625}},
      {0.32f, 1, {291, 461, 441, 611}},
      {0.4f, 1, {291, 468, 441, 618}},     // resting
      {0.4501f, 1, {301, 498, 421, 618}},  // the pulse from 120 wide
      {0.5f, 1, {291, 468, 441, 618}},
      {0.6f, 1, {271, 408, 481, 618}},  // to 210 wide
      {0.6001f, 0, {}},
  };
  // The word rises 300 pixels in 0.15 s, so at 0.075 s its top is 768 - 150 = 618. The pulse
  // widens it from 120 by 90 over 0.15 s, a third of that to the left: at 0.5 s it is 120 + 30 =
  // 150 wide with its left edge at 301 - 10 = 291.
  for (const auto& c : cases) {
    __KZRECT rect{};
    ASSERT_EQ(StateWordRect(c.t, kClient, &rect), c.shown) << c.t;
    if (!c.shown) continue;
    EXPECT_EQ(rect.left, c.rect.left) << c.t;
    EXPECT_EQ(rect.top, c.rect.top) << c.t;
    EXPECT_EQ(rect.right, c.rect.right) << c.t;
    EXPECT_EQ(rect.bottom, c.rect.bottom) << c.t;
  }
}

TEST(StateWordRects, TheLowerEdgeHoldsThroughThePulse) {
  for (float t = 0.4501f; t <= 0.6f; t += 0.01f) {
    __KZRECT rect{};
    ASSERT_EQ(StateWordRect(t, kClient, &rect), 1);
    EXPECT_EQ(rect.bottom, 618) << t;
    EXPECT_GE(rect.right - rect.left, 120) << t;
    EXPECT_LE(rect.right - rect.left, 210) << t;
    EXPECT_EQ(rect.right - rect.left, rect.bottom - rect.top) << t;
  }
}

class StateWord : public StatusSceneTest {
 protected:
  // Clears to black and draws the word.
  void Frame(StateFx* word) {
    VYRSetBackgroundColor(0xFF000000u);
    VYRClearDevice(1, 1, 0);
    VYRBeginScene();
    word->Render(0.0f);
    VYREndScene();
  }
  // The lit pixels' extent along row `y` and column `x`.
  static void LitExtent(int x, int y, __KZRECT* out) {
    std::vector<D3DCOLOR> row(1024), column(768);
    RECT across{0, y, 1024, y + 1}, down{x, 0, x + 1, 768};
    ASSERT_EQ(BxD3D9TestReadRenderTarget(VYRGetDeviceInterface(), &across, row.data()), D3D_OK);
    ASSERT_EQ(BxD3D9TestReadRenderTarget(VYRGetDeviceInterface(), &down, column.data()), D3D_OK);
    *out = {-1, -1, -1, -1};
    // Right and bottom end one past the last lit pixel, like the expected rectangles. If a read
    // fails, the ASSERT leaves only this helper, and the caller's zeroed rectangle then fails its
    // checks.
    for (int i = 0; i < 1024; ++i)
      if ((row[i] & 0xFFFFFFu) == (fxwriters::kHpUpColour & 0xFFFFFFu)) {
        if (out->left < 0) out->left = i;
        out->right = i + 1;
      }
    for (int i = 0; i < 768; ++i)
      if ((column[i] & 0xFFFFFFu) == (fxwriters::kHpUpColour & 0xFFFFFFu)) {
        if (out->top < 0) out->top = i;
        out->bottom = i + 1;
      }
  }
};

TEST_F(StateWord, ShowRestartsTheJumpAndTheWordHidesAfterIt) {
  StateFx word;
  word.Load();
  ASSERT_EQ(word.m_vPictures.size(), 1u);
  ASSERT_NE(word.m_vPictures[0]->GetHandle(), nullptr);
  EXPECT_EQ(word.m_bShowing, 0);
  word.Show(1);  // only picture 0 exists
  EXPECT_EQ(word.m_bShowing, 0);
  word.Show(0);
  EXPECT_EQ(word.m_bShowing, 1);
  EXPECT_EQ(word.m_pQuad->GetTexture(), word.m_vPictures[0]->GetHandle());
  word.Update(0.3f);
  // The clock must go back to 0 here: 0.5 s later the word still shows, where 0.3 + 0.5 would be
  // past its end at 0.6.
  word.Show(0);
  EXPECT_FLOAT_EQ(word.m_fClock, 0.0f) << "from the bottom edge again";
  word.Update(0.5f);
  EXPECT_EQ(word.m_bShowing, 1);
  word.Update(0.11f);
  EXPECT_EQ(word.m_bShowing, 0);
  word.Release();
  EXPECT_EQ(word.m_pQuad, nullptr);
  EXPECT_TRUE(word.m_vPictures.empty());
}

TEST_F(StateWord, TheQuadIsDrawnAtItsRectangle) {
  StateFx word;
  word.Load();
  word.Show(0);
  const struct {
    float step;
    __KZRECT rect;
  } frames[] = {{0.4f, {291, 468, 441, 618}}, {0.153f, {281, 437, 462, 618}}};  // resting, then 181 wide
  for (const auto& frame : frames) {
    word.Update(frame.step);
    Frame(&word);
    __KZRECT lit{};
    // The row and the column are taken 10 pixels inside the upper left corner, so both cross the
    // quad and their ends give its four edges.
    LitExtent(frame.rect.left + 10, frame.rect.top + 10, &lit);
    EXPECT_EQ(lit.left, frame.rect.left) << word.m_fClock;
    EXPECT_EQ(lit.right, frame.rect.right) << word.m_fClock;
    EXPECT_EQ(lit.top, frame.rect.top) << word.m_fClock;
    EXPECT_EQ(lit.bottom, frame.rect.bottom) << word.m_fClock;
  }
  word.Update(0.1f);
  Frame(&word);
  // The middle of the resting rectangle, looked at 0.653 s into the run.
  EXPECT_EQ(Pixel(366, 543) & 0xFFFFFFu, 0u) << "hidden";
  word.Release();
}

}  // namespace
