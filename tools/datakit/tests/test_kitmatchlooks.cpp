// What the kit gives the match to show, read from the written models and pictures: the
// special attack's hammer and cut-in, and the HUD board's pictures that lie over one
// another.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>

#include "gamefigures.h"
#include "gamehud.h"
#include "gamespecial.h"
#include "gameui.h"
#include "imagegen.h"

namespace {

using imagegen::Pixels;

uint32_t TexelAlpha(uint32_t texel) { return texel >> 24; }

double ShareWhere(const Pixels& p, bool (*test)(uint32_t)) {
  size_t count = 0;
  for (uint32_t texel : p.argb) count += test(texel) ? 1 : 0;
  return static_cast<double>(count) / static_cast<double>(p.argb.size());
}

size_t ColourCount(const Pixels& p) { return std::set<uint32_t>(p.argb.begin(), p.argb.end()).size(); }

bool IsClear(uint32_t texel) { return TexelAlpha(texel) == 0; }
bool IsSolid(uint32_t texel) { return TexelAlpha(texel) == 0xFF; }

// The cut-in covers the top of the screen for over a second: each of its pictures must
// show what it is (the attacking robot, the words, racing streaks, a burst) rather than
// a flat block, and the robot's and the words' pictures let the strip race behind them.
TEST(CutInKitPictures, EachPictureShowsItsThingAndTheStripRacesBehind) {
  struct Case {
    const char* name;
    Pixels picture;
    bool see_through;
  };
  std::vector<Case> cases = {{"caption", CutInCaptionPicture(), true},
                             {"corner", CutInCornerPicture(), true},
                             {"strip", CutInStripPicture(), false}};
  for (size_t index = 1; index < 16; ++index) cases.push_back({"robot", CutInCharacterPicture(index), true});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_GE(ColourCount(c.picture), 3u) << "drawn, not a flat fill";
    if (c.see_through) {
      const uint32_t right = c.picture.width - 1, bottom = c.picture.height - 1;
      for (uint32_t texel :
           {c.picture.At(0, 0), c.picture.At(right, 0), c.picture.At(0, bottom), c.picture.At(right, bottom)})
        EXPECT_TRUE(IsClear(texel)) << "clear round its figure";
      EXPECT_GT(ShareWhere(c.picture, IsSolid), 0.05);
      EXPECT_LT(ShareWhere(c.picture, IsSolid), 0.6) << "the strip shows round it";
    } else {
      EXPECT_EQ(ShareWhere(c.picture, IsSolid), 1.0) << "drawn without blending: opaque";
    }
  }
  EXPECT_NE(CutInCharacterPicture(1).argb, CutInCharacterPicture(5).argb) << "each family its own robot";
}

// The hammer hangs on its owner's hand for the two seconds of a swing: below its head it
// is a thin handle, and the head is above the robot, so the robot holding it stays in sight.
TEST(Hammer, IsAThinHandleUnderAHeadAboveItsHolder) {
  const modelwriter::Model hammer = HammerModel();
  ASSERT_EQ(hammer.frames.size(), 1u);
  EXPECT_EQ(hammer.frames[0].name, "Ef_hammer");
  const std::string& bytes = hammer.frames[0].vertices;
  constexpr size_t kSize = 36;
  ASSERT_GT(bytes.size(), kSize);
  float top = 0.0f;
  for (size_t at = 0; at + kSize <= bytes.size(); at += kSize) {
    float p[3];
    std::memcpy(p, bytes.data() + at, sizeof p);
    top = std::max(top, p[1]);
    if (p[1] < kHeadBottom) {
      EXPECT_LE(std::fabs(p[0]), 0.1f) << "handle at height " << p[1];
      EXPECT_LE(std::fabs(p[2]), 0.1f) << "handle at height " << p[1];
    }
  }
  EXPECT_GT(top, kHeadBottom + 0.2f) << "a head on top";
}

// Where the HUD's layout lays one picture over another (the item bar's large slot over
// the portrait frame and the full sign, the booster and HP bars' feet under the frame,
// the rounds panel over the large arm slot and under the counter's icon, each small arm
// slot over its neighbour), one of the two is clear there, so no frame crosses another
// and the bars show from their feet.
TEST(HudBoardSheet, EachPictureIsClearWhereTheLayoutLaysAnotherOverIt) {
  const Pixels sheet = InGameUIPicture();
  struct Widget {
    const char* name;
    int cell_left, cell_top, screen_left, screen_top, width, height;
    std::vector<HudRect> under;
  };
  const HudRect large_slot{102, 622, 174, 685}, large_arm{920, 673, 1020, 765}, counter_icon{926, 634, 965, 671};
  std::vector<Widget> widgets = {{"portrait frame", 0, 139, 0, 628, 147, 140, PortraitWindows()},
                                 {"rounds panel", 380, 0, 800, 641, 128, 48, {large_arm, counter_icon}}};
  // Each small arm slot is drawn after the slot to its right and over it, its whole cell:
  // its last two columns are also the large slot cell's first two.
  const HudRect slot_frames[4] = {
      {920, 673, 1020, 765}, {850, 692, 932, 764}, {782, 692, 864, 764}, {714, 692, 796, 764}};
  for (int slot = 1; slot < 4; ++slot)
    widgets.push_back(
        {"small arm slot", 600, 0, slot_frames[slot].left, slot_frames[slot].top, 82, 72, {slot_frames[slot - 1]}});
  for (int frame = 0; frame < 3; ++frame)
    widgets.push_back({"full sign", 100 * frame, 570, 27, 649, 100, 100, {large_slot}});
  // The fill's cells from their second row: the first row of the upper ones is also the
  // last of the HP gauge cap's cell, which the layout puts there.
  for (int level = 1; level <= 10; ++level)
    widgets.push_back(
        {"special fill", 147 * ((level - 1) % 5), (level <= 5 ? 279 : 419) + 1, 0, 629, 147, 139, PortraitWindows()});
  for (const Widget& w : widgets) {
    SCOPED_TRACE(w.name);
    size_t covered = 0;
    for (const HudRect& r : w.under)
      for (int y = std::max(r.top, w.screen_top); y < std::min(r.bottom, w.screen_top + w.height); ++y)
        for (int x = std::max(r.left, w.screen_left); x < std::min(r.right, w.screen_left + w.width); ++x) {
          ++covered;
          const uint32_t texel = sheet.At(static_cast<uint32_t>(w.cell_left + x - w.screen_left),
                                          static_cast<uint32_t>(w.cell_top + y - w.screen_top));
          ASSERT_TRUE(IsClear(texel)) << "screen " << x << "," << y;
        }
    EXPECT_GT(covered, 0u) << "the layout lays something over it";
  }
}

// The gauges' frames are drawn over their bars and stretch with them: each is a slim
// housing (walls on both sides of the bar's track, closed just past the bar's end) and
// clear elsewhere, never a slab over the arena beside the bar.
TEST(HudBoardSheet, TheGaugeFramesHouseTheirBarsAndCoverLittleElse) {
  const Pixels sheet = InGameUIPicture();
  auto clear = [&](int x, int y) { return IsClear(sheet.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y))); };
  // The bars' far ends in their caps' texels, from the layout: the HP bar runs from x 107,
  // its frame's middle from x 147 for the bar's length less 50, then the cap (218 on);
  // the BP bar ends at y 668, its middle rises from y 628 by its length less 50 and the
  // cap (69 high) stands on it.
  const int hp_bar_end = kHpFrameCap.left + 107 - (147 - 50);
  const int bp_bar_top = kBpFrameCap.top + (668 - 628 - 50) + 69;
  ASSERT_EQ(hp_bar_end, 228);
  ASSERT_EQ(bp_bar_top, 59);
  // The bars' sides (HP rows 696 to 711 under a frame from 689, BP columns 65 to 80)
  // within their tracks.
  ASSERT_LE(kHpTrackTop, kHpFrameMiddle.top + 696 - 689);
  ASSERT_GE(kHpTrackBottom, kHpFrameMiddle.top + 711 - 689);
  ASSERT_LE(kBpTrackLeft, 65);
  ASSERT_GE(kBpTrackRight, 80);
  struct Piece {
    const char* name;
    GaugeFrameCell cell;
  };
  for (const Piece& piece : {Piece{"HP middle", kHpFrameMiddle}, Piece{"HP cap", kHpFrameCap},
                             Piece{"BP middle", kBpFrameMiddle}, Piece{"BP cap", kBpFrameCap}}) {
    SCOPED_TRACE(piece.name);
    const GaugeFrameCell& c = piece.cell;
    size_t drawn = 0;
    for (int y = c.top; y < c.bottom; ++y)
      for (int x = c.left; x < c.right; ++x) drawn += clear(x, y) ? 0 : 1;
    const double share = static_cast<double>(drawn) / ((c.right - c.left) * (c.bottom - c.top));
    EXPECT_GT(share, 0.05) << "a housing is drawn";
    EXPECT_LT(share, 0.3) << "a slab, not a housing";
  }
  // Across: the track clear up to the bar's end, walled above and below, closed right after.
  for (const GaugeFrameCell& c : {kHpFrameMiddle, kHpFrameCap}) {
    const int end = c.left == kHpFrameCap.left ? hp_bar_end : c.right;
    for (int x = c.left; x < end; ++x) {
      for (int y = kHpTrackTop; y < kHpTrackBottom; ++y) ASSERT_TRUE(clear(x, y)) << x << "," << y;
      EXPECT_FALSE(clear(x, kHpTrackTop - 1)) << x;
      EXPECT_FALSE(clear(x, kHpTrackBottom)) << x;
    }
  }
  const int mid_row = (kHpTrackTop + kHpTrackBottom) / 2;
  int closed_at = hp_bar_end;
  while (closed_at < kHpFrameCap.right && clear(closed_at, mid_row)) ++closed_at;
  EXPECT_LE(closed_at - hp_bar_end, 4) << "the HP track closed just past the bar's end";
  // Upwards: the same, the bar's top row in its cap.
  for (const GaugeFrameCell& c : {kBpFrameMiddle, kBpFrameCap}) {
    const int top = c.top == kBpFrameCap.top ? bp_bar_top : c.top;
    for (int y = top; y < c.bottom; ++y) {
      for (int x = kBpTrackLeft; x < kBpTrackRight; ++x) ASSERT_TRUE(clear(x, y)) << x << "," << y;
      EXPECT_FALSE(clear(kBpTrackLeft - 1, y)) << y;
      EXPECT_FALSE(clear(kBpTrackRight, y)) << y;
    }
  }
  const int mid_column = (kBpTrackLeft + kBpTrackRight) / 2;
  int capped_at = bp_bar_top - 1;
  while (capped_at >= kBpFrameCap.top && clear(mid_column, capped_at)) --capped_at;
  EXPECT_LE(bp_bar_top - 1 - capped_at, 4) << "the BP track closed just above the bar";
}

// A boost plays the body's boost motions (the start once, the rise looped) and no effect
// of its own: those motions must move the robot where the others hold it still.
TEST(BodyMotions, OnlyTheBoostsMoveTheRobot) {
  const vyrwriters::Animation body = BodyMotionAnimation("N_eggro_motions_body.van");
  ASSERT_GT(body.units.size(), static_cast<size_t>(kBoostRiseMotion));
  auto moves = [](const vyrwriters::AnimUnit& unit) {
    for (const vyrwriters::AnimTrack& track : unit.tracks) {
      for (const vyrwriters::QuaternionKey& r : track.rotations)
        if (r.x != 0 || r.y != 0 || r.z != 0) return true;
      for (const vyrwriters::VectorKey& k : track.scales)
        if (k.x != 1 || k.y != 1 || k.z != 1) return true;
    }
    return false;
  };
  for (size_t m = 0; m < body.units.size(); ++m) {
    const bool boost = m == static_cast<size_t>(kBoostStartMotion) || m == static_cast<size_t>(kBoostRiseMotion);
    EXPECT_EQ(moves(body.units[m]), boost) << "motion " << m;
  }
}

}  // namespace
