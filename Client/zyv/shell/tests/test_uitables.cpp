// The UI controls' arithmetic, without a device: flat-3D corners, texture coordinates,
// hit edges, text passes, the button's state machine, the scroll bar's drag steps, the
// digit choice, the progress directions, the transition timeline and the clock.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "shell/numericdisplay.h"
#include "shell/scenetransition.h"
#include "shell/uicbutton.h"
#include "shell/uicnumbers.h"
#include "shell/uicscroll.h"
#include "shell/uiprogress.h"

// Google Test's EXPECT_EQ looks this operator up through the namespace of __KZRECT. Inside the
// unnamed namespace below, that lookup would miss it and the rectangle checks would not compile.
static bool operator==(const __KZRECT& a, const __KZRECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Google Test calls PrintTo for a value in a failed check, so a wrong rectangle is printed as its
// four edges and not as raw bytes.
static void PrintTo(const __KZRECT& r, std::ostream* out) {
  *out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace {

// Pixels become coordinates centred on a 1024 x 768 screen with y pointing up: x 100 gives 100 -
// 512 = -412 and y 50 gives 384 - 50 = 334. The corners run top left, top right, bottom left,
// bottom right. A depth of 0.5 halves all three coordinates, so 925 becomes 462.5.
TEST(UIGeometry, FlatCornersOfAPixelRectangle) {
  struct Case {
    float x, y, w, h, depth;
    float corners[12];
  } cases[] = {
      {100, 50, 200, 40, 1, {-412, 334, 925, -212, 334, 925, -412, 294, 925, -212, 294, 925}},
      {412, 284, 200, 200, 1, {-100, 100, 925, 100, 100, 925, -100, -100, 925, 100, -100, 925}},
      {0, 0, 1024, 768, 0.5f, {-256, 192, 462.5f, 256, 192, 462.5f, -256, -192, 462.5f, 256, -192, 462.5f}},
  };
  for (const Case& c : cases) {
    float p[3], q[3], corners[12];
    UIFlatPoints(c.x, c.y, c.w, c.h, c.depth, p, q);
    zyvUIComponent::BuildCorners(p, q, corners);
    for (int i = 0; i < 12; ++i) EXPECT_FLOAT_EQ(corners[i], c.corners[i]) << "corner value " << i << " of x " << c.x;
  }
}

TEST(UIGeometry, ScreenRectTruncatesAndAddsTheClientCorner) {
  // Position and size are truncated separately, before they are added: the right edge is 10 + 100
  // = 110, whereas truncating the sum 10.9 + 100.7 = 111.6 would give 111.
  EXPECT_EQ(UIScreenRect(10.9f, 20.5f, 100.7f, 40.2f, {0, 0, 1024, 768}), (__KZRECT{10, 20, 110, 60}));
  EXPECT_EQ(UIScreenRect(10, 20, 100, 40, {5, 7, 1029, 775}), (__KZRECT{15, 27, 115, 67}));
}

// Each edge is divided by the texture's size in its own direction: 32 / 128 = 0.25 and 64 / 128 =
// 0.5 across, 32 / 32 = 1 down. The eight values are u, v pairs in the same corner order as the
// positions.
TEST(UIGeometry, TextureCoordinatesFromTexels) {
  zyvUIComponent control;
  control.m_nTexWidth = 128;
  control.m_nTexHeight = 32;
  const __KZRECT rect = {32, 0, 64, 32};
  float uv[8] = {};
  control.RectToUV(nullptr, &rect, uv);
  const float expected[8] = {0.25f, 0, 0.5f, 0, 0.25f, 1, 0.5f, 1};
  for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(uv[i], expected[i]) << i;
}

// The control's texture size is left at its default here, so there is nothing to divide by.
// RectToUV must then leave the target alone, and m_fUV keeps the whole-picture values it was
// constructed with, which is why the comparison can be exact.
TEST(UIGeometry, NoTextureSizeKeepsTheCoordinates) {
  zyvUIComponent control;
  const __KZRECT rect = {32, 0, 64, 32};
  control.RectToUV(nullptr, &rect, control.m_fUV);
  const float whole[8] = {0, 0, 1, 0, 0, 1, 1, 1};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(control.m_fUV[i], whole[i]) << i;
}

// Both far edges count as hits: 100 + 200 = 300 and 50 + 40 = 90. A NaN coordinate must miss.
// Every ordered comparison with NaN is false, so a test that merely rejects x below the left or
// above the right edge would let it through.
TEST(UIGeometry, HitEdgesAreInside) {
  zyvUIComponent control;
  control.m_fX = 100;
  control.m_fY = 50;
  control.m_fWidth = 200;
  control.m_fHeight = 40;
  control.m_bVisible = 1;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float x, y;
    int inside;
  } cases[] = {{100, 50, 1}, {300, 90, 1}, {200, 70, 1}, {99.9f, 70, 0}, {300.1f, 70, 0},
               {200, 49.9f, 0}, {200, 90.1f, 0}, {nan, 70, 0}, {200, nan, 0}};
  for (const Case& c : cases) EXPECT_EQ(control.HitTest(c.x, c.y), c.inside) << c.x << ", " << c.y;
}

// HitTest is more than a query: on a visible control it also updates the hover and tooltip flags.
// A miss clears both, and a hit shows the tooltip again. Calling it an extra time can therefore
// change what is displayed.
TEST(UIGeometry, HitTestClearsHoverOutsideButNotWhenHidden) {
  zyvUIComponent control;
  control.m_fWidth = control.m_fHeight = 10;
  control.m_strTooltip.AssignAnsi("tip");
  control.m_bHover = 1;
  control.m_bTooltipShown = 1;
  EXPECT_EQ(control.HitTest(50, 50), 0);  // hidden: nothing changes
  EXPECT_EQ(control.m_bHover, 1);
  EXPECT_EQ(control.m_bTooltipShown, 1);
  control.m_bVisible = 1;
  EXPECT_EQ(control.HitTest(50, 50), 0);
  EXPECT_EQ(control.m_bHover, 0);
  EXPECT_EQ(control.m_bTooltipShown, 0);
  EXPECT_EQ(control.HitTest(5, 5), 1);
  EXPECT_EQ(control.m_bTooltipShown, 1);
}

TEST(UITextPassOffset, PassesByEffect) {
  // Collects the passes that draw something, in order, each with its offsets for the four edges.
  // Pass 4 has no offset and comes last, so the text itself lies on top of its shadow or outline.
  auto passes = [](int effect) {
    std::vector<std::array<LONG, 5>> drawn;
    for (int pass = 0; pass < 5; ++pass) {
      __KZRECT o;
      if (UITextPassOffset(effect, pass, &o)) drawn.push_back({pass, o.left, o.top, o.right, o.bottom});
    }
    return drawn;
  };
  using P = std::vector<std::array<LONG, 5>>;
  EXPECT_EQ(passes(0), (P{{4, 0, 0, 0, 0}}));
  // A shadow one pixel right and down: rectangle (10, 20, 110, 40) -> (11, 21, 111, 41).
  EXPECT_EQ(passes(1), (P{{3, 1, 1, 1, 1}, {4, 0, 0, 0, 0}}));
  // The outline is four copies moved one pixel left, right, down and up, followed by the text.
  // Effects other than 0 and 1 fall back to it, as -7 shows. Pass 3 has a different offset here
  // than in the shadow of effect 1.
  const P outline = {{0, -1, 0, -1, 0}, {1, 1, 0, 1, 0}, {2, 0, 1, 0, 1}, {3, 0, -1, 0, -1}, {4, 0, 0, 0, 0}};
  EXPECT_EQ(passes(2), outline);
  EXPECT_EQ(passes(-7), outline);
}

// A visible 40 x 20 button at (10, 10) whose state pictures exist, as after loads that
// found no engine texture: the state machine runs without a device.
class ButtonStates : public ::testing::Test {
 protected:
  void SetUp() override {
    button_.m_fX = button_.m_fY = 10;
    button_.m_fWidth = 40;
    button_.m_fHeight = 20;
    button_.m_bVisible = 1;
    // A state's picture has to exist before the mouse can bring the button into that state;
    // WithoutAHoverPictureTheStateStaysNormal takes one away to show this.
    for (int s : {0, 1, 2, 3}) button_.m_pStateTexture[s] = new TextureResource();
  }
  void TearDown() override { button_.Release(); }
  zyvUICButton button_;
};

// m_bHover marks a visit that has already been announced. It stays set while the pointer moves
// within the button and is cleared when a move lands outside, together with the return to the
// normal state.
TEST_F(ButtonStates, HoverEntersOncePerVisit) {
  EXPECT_EQ(button_.OnMouseMove(20, 20), 1);
  EXPECT_EQ(button_.m_nState, kButtonHover);
  EXPECT_EQ(button_.m_bHover, 1);  // the sound played and is not repeated inside
  EXPECT_EQ(button_.OnMouseMove(25, 20), 1);
  EXPECT_EQ(button_.m_bHover, 1);
  EXPECT_EQ(button_.OnMouseMove(100, 100), 0);
  EXPECT_EQ(button_.m_nState, kButtonNormal);
  EXPECT_EQ(button_.m_bHover, 0);  // the next entry plays it again
}

TEST_F(ButtonStates, WithoutAHoverPictureTheStateStaysNormal) {
  // The picture is released by hand because the button's own Release in TearDown can no longer
  // reach it once the pointer is null.
  button_.m_pStateTexture[1]->Release();
  button_.m_pStateTexture[1] = nullptr;
  EXPECT_EQ(button_.OnMouseMove(20, 20), 1);
  EXPECT_EQ(button_.m_nState, kButtonNormal);
  EXPECT_EQ(button_.m_bHover, 0);
}

// A press on the button arms it, and a release on it then counts as a click and disarms it, so the
// second release in script four returns 0. Leaving the button does not disarm it: in the last
// script the pointer goes out, comes back as a hover, and the release still clicks.
TEST_F(ButtonStates, ClickNeedsPressAndReleaseOnTheButton) {
  struct Step {
    char kind;  // 'd' press, 'u' release, 'm' move
    float x, y;
    int result, state;
  };
  const std::vector<std::vector<Step>> scripts = {
      {{'d', 20, 20, 1, 2}, {'u', 20, 20, 1, 0}},                       // a click
      {{'d', 20, 20, 1, 2}, {'u', 99, 99, 0, 2}},                       // released outside
      {{'d', 99, 99, 0, 0}, {'u', 20, 20, 0, 0}},                       // pressed outside
      {{'d', 20, 20, 1, 2}, {'u', 20, 20, 1, 0}, {'u', 20, 20, 0, 0}},  // no second click
      {{'d', 20, 20, 1, 2}, {'m', 99, 99, 0, 0}, {'m', 20, 20, 1, 1}, {'u', 20, 20, 1, 0}},
  };
  for (size_t s = 0; s < scripts.size(); ++s) {
    // All scripts share the fixture's button, so it is torn down and built again for each. SetUp
    // does not touch the state or the armed flag, hence the two resets below; the second script,
    // for example, ends in state 2, which would leak into the third.
    button_.Release();
    SetUp();
    button_.m_nState = 0;
    button_.m_bArmed = 0;
    for (const Step& step : scripts[s]) {
      int result = step.kind == 'd'   ? button_.OnLButtonDown(step.x, step.y)
                   : step.kind == 'u' ? button_.OnLButtonUp(step.x, step.y)
                                      : button_.OnMouseMove(step.x, step.y);
      EXPECT_EQ(result, step.result) << "script " << s << " step " << step.kind;
      EXPECT_EQ(button_.m_nState, step.state) << "script " << s << " step " << step.kind;
    }
  }
}

// A toggle acts on the press and not on the release: the first press checks it and shows it
// pressed, the second unchecks it. The release between them returns 0 and changes nothing, so the
// pressed look lasts until the next press.
TEST_F(ButtonStates, ToggleClicksAtEveryPress) {
  button_.SetToggle(1);
  EXPECT_EQ(button_.OnLButtonDown(20, 20), 1);
  EXPECT_EQ(button_.m_bChecked, 1);
  EXPECT_EQ(button_.m_nState, kButtonPressed);
  EXPECT_EQ(button_.OnLButtonUp(20, 20), 0);
  EXPECT_EQ(button_.OnMouseMove(20, 20), 0);  // no hover on a toggle
  EXPECT_EQ(button_.OnLButtonDown(20, 20), 1);
  EXPECT_EQ(button_.m_bChecked, 0);
  EXPECT_EQ(button_.m_nState, kButtonNormal);
}

TEST_F(ButtonStates, DisabledIgnoresTheMouseAndBadStatesAreIgnored) {
  button_.SetState(kButtonDisabled);
  EXPECT_EQ(button_.OnMouseMove(20, 20), 0);
  EXPECT_EQ(button_.OnLButtonDown(20, 20), 0);
  EXPECT_EQ(button_.OnLButtonUp(20, 20), 0);
  EXPECT_EQ(button_.m_nState, kButtonDisabled);
  // Values outside the range leave the current state as it was. The spare state is then accepted
  // although the button is disabled, so it is the new value that is checked and not the state
  // being left.
  button_.SetState(5);
  button_.SetState(-1);
  EXPECT_EQ(button_.m_nState, kButtonDisabled);
  button_.SetState(kButtonSpare);
  EXPECT_EQ(button_.m_nState, kButtonSpare);
}

TEST_F(ButtonStates, HoverFramesAdvanceOnePerRender) {
  const HoverFrame frames[2] = {{{0, 0, 8, 8}, 0.1f}, {{8, 0, 16, 8}, 0.1f}};
  button_.AddHoverFrames(2, frames);
  button_.OnMouseMove(20, 20);
  // Frames last 0.1 seconds, yet a render of 0.25 seconds moves on by one and not by two. With two
  // frames the index wraps: 0 to 1, 0, 1. The mouse move above is needed because the frames belong
  // to the hover state.
  for (int expected : {1, 0, 1}) {
    button_.Render(0.25f);
    EXPECT_EQ(button_.m_nHoverFrame, expected);
  }
  button_.m_fCooldown = 2.0f;
  button_.Render(0.5f);
  EXPECT_FLOAT_EQ(button_.m_fCooldown, 1.5f);
}

// Index 0 is the leftmost place. Numbers too long for the count lose their high digits, so 1234 in
// three places shows 234, and short ones get leading zeros. With 12 places the first divisor would
// be 10^11, beyond a 32-bit DWORD, and those places must still read 0.
TEST(UIDigits, DigitChoice) {
  struct Case {
    DWORD value, count;
    std::vector<DWORD> digits;
  } cases[] = {
      {7, 3, {0, 0, 7}},
      {1234, 3, {2, 3, 4}},
      {0, 2, {0, 0}},
      {4294967295u, 10, {4, 2, 9, 4, 9, 6, 7, 2, 9, 5}},
      {4294967295u, 12, {0, 0, 4, 2, 9, 4, 9, 6, 7, 2, 9, 5}},
  };
  for (const Case& c : cases) {
    std::vector<DWORD> digits;
    for (DWORD i = 0; i < c.count; ++i) digits.push_back(UIDigitAt(c.value, c.count, i));
    EXPECT_EQ(digits, c.digits) << c.value << " in " << c.count;
  }
}

// Cells lie side by side in the picture: cell 5 starts at 5 * 28 = 140 and ends at 168. Since
// m_vDigits is empty, SetNumber must cope with having no place to write a digit.
TEST(UIDigits, CellRectanglesAndAnEmptyStrip) {
  zyvUICNumbers strip;
  strip.Create(30, 0, 0, 28, 35, 28, 0);
  EXPECT_EQ(strip.m_rcDigit[5], (__KZRECT{140, 0, 168, 35}));
  EXPECT_EQ(strip.m_rcDigit[0], (__KZRECT{0, 0, 28, 35}));
  EXPECT_TRUE(strip.m_vDigits.empty());
  strip.SetNumber(123);  // nothing to show
  strip.Release();
}

// A bar laid out without a device: CreateFrame's fields set by hand.
void Bar(zyvUIProgress& bar, int direction, float x, float y, float w, float h, __KZRECT texture) {
  bar.m_fX = x;
  bar.m_fY = y;
  bar.m_fWidth = w;
  bar.m_fHeight = h;
  bar.m_rcTexture = texture;
  bar.m_nTexWidth = 256;
  bar.m_nTexHeight = 256;
  // The direction is set before the length because SetLength depends on it: for direction 1 it
  // moves the origin to hold the right end in place.
  bar.SetDirection(direction);
  // Directions 2, 3, 6 and 7 run vertically and take the height as their length; 0, 1, 4 and 5 run
  // horizontally and take the width.
  bar.SetLength(direction >= 2 && direction != 4 && direction != 5 ? h : w);
}

TEST(UIProgress, Directions) {
  struct Case {
    int direction;
    float x, y, w, h, value;
    int crop;
    float out_x, out_y, out_w, out_h;
    __KZRECT rect;
  } cases[] = {
      {0, 10, 10, 200, 20, 0.25f, 1, 10, 10, 50, 20, {0, 0, 50, 20}},
      {1, 100, 10, 200, 20, 0.25f, 1, 250, 10, 50, 20, {150, 0, 200, 20}},
      {3, 10, 300, 20, 100, 0.5f, 0, 10, 350, 20, 50, {0, 0, 20, 100}},
      {2, 10, 300, 20, 100, 0.5f, 1, 10, 300, 20, 50, {0, 0, 20, 50}},
      {4, 10, 10, 200, 20, 0.25f, 1, 10, 10, 50, 20, {150, 0, 200, 20}},
      {5, 100, 10, 200, 20, 0.25f, 1, 250, 10, 50, 20, {0, 0, 50, 20}},
      {6, 10, 300, 20, 100, 0.5f, 1, 10, 300, 20, 50, {0, 50, 20, 100}},
      {7, 10, 300, 20, 100, 0.5f, 1, 10, 350, 20, 50, {0, 0, 20, 50}},
      {0, 10, 10, 200, 20, 0, 1, 10, 10, 0, 20, {0, 0, 0, 20}},
  };
  for (const Case& c : cases) {
    const __KZRECT full = {0, 0, static_cast<LONG>(c.w), static_cast<LONG>(c.h)};
    zyvUIProgress bar;
    Bar(bar, c.direction, c.x, c.y, c.w, c.h, full);
    bar.SetValue(c.value, c.crop);
    SCOPED_TRACE("direction " + std::to_string(c.direction) + " value " + std::to_string(c.value));
    EXPECT_FLOAT_EQ(bar.m_fX, c.out_x);
    EXPECT_FLOAT_EQ(bar.m_fY, c.out_y);
    EXPECT_FLOAT_EQ(bar.m_fWidth, c.out_w);
    EXPECT_FLOAT_EQ(bar.m_fHeight, c.out_h);
    if (c.crop) {
      // The crop is checked twice: as the rectangle from the free function and, scaled back to
      // texels, as the coordinates SetValue stored. Entries 0 and 1 are the top left corner, 6 and
      // 7 the bottom right.
      EXPECT_EQ(UIProgressCrop(full, c.direction, c.value), c.rect);
      // The 256-texel texture's coordinates of the cropped rectangle.
      EXPECT_FLOAT_EQ(bar.m_fUV[0] * 256, static_cast<float>(c.rect.left));
      EXPECT_FLOAT_EQ(bar.m_fUV[1] * 256, static_cast<float>(c.rect.top));
      EXPECT_FLOAT_EQ(bar.m_fUV[6] * 256, static_cast<float>(c.rect.right));
      EXPECT_FLOAT_EQ(bar.m_fUV[7] * 256, static_cast<float>(c.rect.bottom));
    } else {
      EXPECT_FLOAT_EQ(bar.m_fUV[6], 1);  // the whole picture, squeezed
    }
  }
}

// The right end is 100 + 200 = 300, so a length of 150 moves the origin to 300 - 150 = 150.
TEST(UIProgress, SetLengthKeepsTheFixedEnd) {
  zyvUIProgress bar;
  Bar(bar, 1, 100, 10, 200, 20, {0, 0, 200, 20});
  EXPECT_FLOAT_EQ(bar.m_fOriginX, 100);
  bar.SetLength(150);
  EXPECT_FLOAT_EQ(bar.m_fOriginX, 150);  // the right end stays at 300
  EXPECT_FLOAT_EQ(bar.m_fLength, 150);
  bar.SetValue(1, 0);
  EXPECT_FLOAT_EQ(bar.m_fX + bar.m_fWidth, 300);
}

// Each crop must start from the full m_rcTexture. Cropping the previous result would halve 200
// twice and end at texel 50 instead of 100.
TEST(UIProgress, RepeatedCropsDoNotAccumulate) {
  zyvUIProgress bar;
  Bar(bar, 0, 0, 0, 200, 20, {0, 0, 200, 20});
  bar.SetValue(0.5f, 1);
  bar.SetValue(0.5f, 1);
  EXPECT_FLOAT_EQ(bar.m_fUV[2] * 256, 100);
}

// A slider built by hand: type 2, track 280 from x 100, thumb 17 wide.
class Slider : public ::testing::Test {
 protected:
  void SetUp() override {
    scroll_.SetRange(2, 100, 0);
    scroll_.m_pThumb = new zyvUIComponent();
    thumb_ = scroll_.m_pThumb;
    thumb_->m_fX = 100;
    thumb_->m_fY = 50;
    thumb_->m_fWidth = 17;
    thumb_->m_fHeight = 10;
    thumb_->m_bVisible = 1;
    scroll_.m_fX = 100;
    scroll_.m_fY = 50;
    scroll_.m_fWidth = 280;
    scroll_.m_fHeight = 10;
    // The total comes last because the step is worked out from the track and thumb widths set
    // above: (280 - 17) / 100 = 2.63 pixels per position.
    scroll_.SetTotal(100);
  }
  void TearDown() override { scroll_.Release(); }
  zyvUICScroll scroll_;
  // A shortcut to scroll_.m_pThumb. The fixture does not delete it; it goes with
  // scroll_.Release().
  zyvUIComponent* thumb_ = nullptr;
};

TEST_F(Slider, StepAndPosition) {
  EXPECT_FLOAT_EQ(scroll_.m_fStep, 2.63f);
  scroll_.SetScrollPos(80);
  EXPECT_NEAR(thumb_->m_fX - 100, 210.4f, 1e-3f);
}

// Pixels collect in m_fDragRest and are traded for positions. Moving from 101 to 106 adds 5, which
// buys one step and leaves 2.37; one more pixel makes 3.37, another step and 0.74 left. The y of 0
// lies off the bar and does not end the drag.
TEST_F(Slider, DragStepsAndRemainders) {
  EXPECT_EQ(scroll_.OnLButtonDown(101, 55), 1);
  struct Move {
    float x;
    int pos;
    float rest;
  } moves[] = {{106, 1, 2.37f}, {107, 2, 0.74f}};
  for (const Move& m : moves) {
    EXPECT_EQ(scroll_.OnMouseMove(m.x, 0), 1);
    EXPECT_EQ(scroll_.m_nPos, m.pos);
    EXPECT_NEAR(scroll_.m_fDragRest, m.rest, 1e-4f);
  }
  EXPECT_FLOAT_EQ(thumb_->m_fX, 106);  // the thumb follows the pointer
  EXPECT_EQ(scroll_.OnLButtonUp(0, 0), 1);
  EXPECT_FLOAT_EQ(thumb_->m_fX, 100 + 2 * 2.63f);  // snapped to the position
  // A new drag must start with an empty rest. The 0.74 left from the last one plus these 2 pixels
  // would make 2.74, enough for a step of 2.63, and the position would wrongly become 3.
  EXPECT_EQ(scroll_.OnLButtonDown(thumb_->m_fX + 1, 55), 1);
  scroll_.OnMouseMove(thumb_->m_fX + 3, 0);
  EXPECT_EQ(scroll_.m_nPos, 2);  // 2 pixels from rest add nothing
}

TEST_F(Slider, DragPastTheEndClamps) {
  scroll_.OnLButtonDown(101, 55);
  scroll_.OnMouseMove(2000, 0);
  EXPECT_EQ(scroll_.m_nPos, 100);
  // The thumb's travel is the track less its own width, 280 - 17 = 263, so at the last position
  // its right edge meets the end of the track.
  EXPECT_FLOAT_EQ(thumb_->m_fX, 100 + 263);
  scroll_.OnMouseMove(-2000, 0);
  EXPECT_EQ(scroll_.m_nPos, 0);
  EXPECT_FLOAT_EQ(thumb_->m_fX, 100);
}

TEST_F(Slider, NoDragFromCoordinateZeroOrWithoutSteps) {
  // The thumb is moved so that coordinate 0 hits it. The press is still reported as handled, but
  // the move and the release that follow return 0.
  thumb_->m_fX = 0;
  EXPECT_EQ(scroll_.OnLButtonDown(0, 55), 1);  // on the thumb, but no drag starts at 0
  EXPECT_EQ(scroll_.OnMouseMove(50, 0), 0);
  EXPECT_EQ(scroll_.OnLButtonUp(50, 0), 0);
  int position = 5;
  float rest = 3;
  // A step of 0 cannot be divided by or counted off from the rest, so the position goes to 0 and
  // the rest is left as it was.
  UIScrollDragSteps(0, 0, &position, &rest);  // total <= visible
  EXPECT_EQ(position, 0);
  EXPECT_FLOAT_EQ(rest, 3);
}

TEST(UIScroll, ArrowsStopAtTheEnds) {
  zyvUICScroll scroll;
  scroll.SetRange(4, 3, 0);  // arrows only, positions 0 to 3
  zyvUICButton* arrows[2] = {new zyvUICButton(), new zyvUICButton()};
  for (int i = 0; i < 2; ++i) {
    // The up arrow covers y 0 to 10 and the down arrow 20 to 30, so the presses at y 25 and y 5
    // below hit one each. Five presses against three possible steps show that a press at the end
    // is still handled but moves nothing.
    arrows[i]->m_fY = 20.0f * i;
    arrows[i]->m_fWidth = arrows[i]->m_fHeight = 10;
    arrows[i]->m_bVisible = 1;
  }
  scroll.m_pUpButton = arrows[0];
  scroll.m_pDownButton = arrows[1];
  for (int press = 0; press < 5; ++press) {
    EXPECT_EQ(scroll.OnLButtonDown(5, 25), 1);
    scroll.OnLButtonUp(5, 25);
  }
  EXPECT_EQ(scroll.m_nPos, 3) << "the down arrow stops at the last position";
  for (int press = 0; press < 5; ++press) {
    EXPECT_EQ(scroll.OnLButtonDown(5, 5), 1);
    scroll.OnLButtonUp(5, 5);
  }
  EXPECT_EQ(scroll.m_nPos, 0);
  scroll.Release();
}

// A step needs more than its full length: a rest of exactly 2.63 stays put. Leftward drags mirror
// this, -6 giving two steps back and -0.74. The rest pays for steps even when the position is
// stopped at an end: from 2 of 3, a rest of 25 with step 10 reaches 3 and leaves 5.
TEST(UIScroll, DragStepTable) {
  struct Case {
    float step;
    int last, pos;
    float rest;
    int out_pos;
    float out_rest;
  } cases[] = {
      {2.63f, 100, 0, 5, 1, 2.37f},  {2.63f, 100, 1, 3.37f, 2, 0.74f}, {2.63f, 100, 0, 2, 0, 2},
      {2.63f, 100, 0, 2.63f, 0, 2.63f}, {2.63f, 100, 5, -6, 3, -0.74f}, {2.63f, 100, 1, -6, 0, -0.74f},
      {10, 3, 2, 25, 3, 5},
  };
  for (const Case& c : cases) {
    int pos = c.pos;
    float rest = c.rest;
    UIScrollDragSteps(c.step, c.last, &pos, &rest);
    EXPECT_EQ(pos, c.out_pos) << c.pos << " + " << c.rest;
    EXPECT_NEAR(rest, c.out_rest, 1e-4f) << c.pos << " + " << c.rest;
  }
}

// Opening falls in a line from 1 at 0.1 to 0 at 0.5, so 0.3 gives 0.5. Closing has reached half at
// 0.1 and later gives 0.95 on both sides of 0.25. At the boundaries and in short gaps such as
// 0.505 and 0.305 the function returns false and offers no new fraction.
TEST(SceneTransitionTimeline, Fractions) {
  struct Case {
    int opening;
    float p;
    bool changes;
    float fraction;
  } cases[] = {
      {1, 0.05f, true, 1},   {1, 0.1f, false, 0},  {1, 0.3f, true, 0.5f}, {1, 0.5f, false, 0},
      {1, 0.505f, false, 0}, {1, 0.6f, true, 0},   {0, 0.1f, true, 0.5f}, {0, 0.2f, false, 0},
      {0, 0.225f, true, 0.95f}, {0, 0.25f, false, 0}, {0, 0.275f, true, 0.95f}, {0, 0.305f, false, 0},
      {0, 0.5f, true, 1},
  };
  for (const Case& c : cases) {
    // No expected fraction is negative, so a true result that leaves the output unwritten fails.
    float fraction = -1;
    EXPECT_EQ(SceneTransitionFraction(c.opening, c.p, &fraction), c.changes) << c.opening << " at " << c.p;
    if (c.changes) {
      EXPECT_NEAR(fraction, c.fraction, 1e-5f) << c.opening << " at " << c.p;
    }
  }
}

TEST(SceneTransitionTimeline, RunsOneSecondAndSkipsLongFrames) {
  SceneTransition curtain;  // no panels: the timeline alone
  curtain.Start(1, 0);
  curtain.Update(1.5f);  // a frame of a second or more does not advance
  EXPECT_FLOAT_EQ(curtain.m_fProgress, 0);
  // Eighths of a second add up to 1 without rounding, which lets the test tell "reached one
  // second" from "passed it". With steps of 0.1 the sum could fall on either side.
  for (int i = 0; i < 8; ++i) curtain.Update(0.125f);  // exactly 1 second: still running
  EXPECT_EQ(curtain.m_bRunning, 1);
  curtain.Update(0.125f);
  EXPECT_EQ(curtain.m_bRunning, 0);
  EXPECT_FLOAT_EQ(curtain.m_fProgress, 0);
  curtain.Start(1, 1);
  for (int i = 0; i < 6; ++i) curtain.Update(0.1f);
  EXPECT_EQ(curtain.m_bRunning, 0);  // an opening stops itself past 0.51 seconds
  EXPECT_EQ(curtain.m_bOpening, 0);
}

// Counting down shows limit minus elapsed: 180 - 65 = 115 seconds, or 1:55. Past the limit, as
// with 185, it stays at 0:00 instead of wrapping round in the unsigned outputs. Counting up splits
// the elapsed time, 6125 = 102 * 60 + 5, and the outputs start at 99 so that an unwritten zero is
// noticed.
TEST(NumericDisplayClock, Times) {
  struct Case {
    int seconds, limit, count_up;
    DWORD minutes, second_part;
  } cases[] = {{185, 180, 0, 0, 0}, {65, 180, 0, 1, 55}, {6125, 0, 1, 102, 5}, {0, 180, 0, 3, 0}, {59, 0, 1, 0, 59}};
  for (const Case& c : cases) {
    DWORD minutes = 99, second_part = 99;
    NumericClockTime(c.seconds, c.limit, c.count_up, &minutes, &second_part);
    EXPECT_EQ(minutes, c.minutes) << c.seconds;
    EXPECT_EQ(second_part, c.second_part) << c.seconds;
  }
  // 102 minutes show their last two digits.
  EXPECT_EQ(UIDigitAt(102, 2, 0), 0u);
  EXPECT_EQ(UIDigitAt(102, 2, 1), 2u);
}

}  // namespace
