// The bean factory's frame rules: long frames, the work cycle, the blink phase, the beans'
// stagger, the sparks' windows and cells, the panel each input event goes to, the
// tooltips' places and the limit notice.
#include <gtest/gtest.h>

#include <initializer_list>

#include "shop/factoryframe.h"

namespace {

// A frame shorter than a second is added in full and a longer one is dropped whole, not clamped:
// 0.5, 3.0 and 0.25 give 0.75. The limit itself counts as long, since a single frame of 1.0 leaves
// the clock at 0.
TEST(FactoryFrame, LongFramesNeitherAdvanceTheClockNorTheStagger) {
  const struct {
    std::initializer_list<float> frames;
    float clock;
  } cases[] = {
      {{0.5f, 0.25f}, 0.75f},
      {{1.0f}, 0.0f},
      {{0.5f, 3.0f, 0.25f}, 0.75f},
  };
  for (const auto& c : cases) {
    float clock = 0.0f;
    for (float dt : c.frames) AdvanceFactoryClock(&clock, dt);
    EXPECT_FLOAT_EQ(clock, c.clock);
  }
  // The cycle wraps only past ten seconds, so exactly 10.0 stays. Wrapping sets the clock to zero
  // and drops the excess: 10.03 becomes 0, not 0.03.
  float clock = 10.0f;
  EXPECT_FALSE(WrapFactoryWorkCycle(&clock));
  clock = 10.03f;
  EXPECT_TRUE(WrapFactoryWorkCycle(&clock));
  EXPECT_EQ(clock, 0.0f);
}

// The phase is the parity of the half seconds elapsed: 7.6 holds fifteen whole halves, which is
// odd, so the phase is 1.
TEST(FactoryFrame, BlinksTwiceASecondAndStaggersTheBeansByASecond) {
  const struct {
    float clock;
    int phase;
  } blinks[] = {{0.0f, 0}, {0.49f, 0}, {0.5f, 1}, {0.99f, 1}, {1.0f, 0}, {7.6f, 1}};
  for (const auto& b : blinks) EXPECT_EQ(FactoryBlinkPhase(b.clock), b.phase) << b.clock;

  bool staggering = true;
  float elapsed = 0.0f;
  int started = 0;
  // Twelve frames of 0.1 make about 1.2 seconds, which leaves frames after the one that reports
  // the start. Those must report nothing and leave the elapsed time at zero.
  for (int frame = 0; frame < 12; ++frame) started += AdvanceBeanStagger(&staggering, &elapsed, 0.1f) ? 1 : 0;
  EXPECT_EQ(started, 1) << "beans 1 and 3 start once, past one second";
  EXPECT_FALSE(staggering);
  EXPECT_EQ(elapsed, 0.0f);
}

TEST(FactoryFrame, SparksShowInFiveWindowsOfTheCycle) {
  const struct {
    float t;
    int sheetCell;
    bool shown;
    RECT cell;
    POINT first, second;
  } cases[] = {
      {1.3f, 0, false, {}, {}, {}},  // the windows are open at both ends
      {1.5f, 2, true, {600, 0, 900, 250}, {341, 315}, {570, 210}},
      {2.5f, 0, false, {}, {}, {}},
      {3.5f, 1, true, {600, 0, 300, 250}, {344, 203}, {565, 305}},  // mirrored
      {5.9f, 0, true, {0, 250, 300, 500}, {365, 275}, {501, 325}},
      {7.4f, 1, true, {300, 500, 600, 750}, {427, 315}, {507, 210}},
      {9.99f, 2, true, {600, 750, 900, 1000}, {451, 314}, {525, 256}},
      {10.0f, 0, false, {}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.t);
    const FactorySpark spark = FactorySparkAt(c.t, c.sheetCell);
    EXPECT_EQ(spark.bShown, c.shown);
    // A hidden spark promises nothing about its other fields, so the empty rectangles and points
    // in those rows are not compared.
    if (!c.shown) continue;
    EXPECT_EQ(spark.cell.left, c.cell.left);
    EXPECT_EQ(spark.cell.top, c.cell.top);
    EXPECT_EQ(spark.cell.right, c.cell.right);
    EXPECT_EQ(spark.cell.bottom, c.cell.bottom);
    EXPECT_EQ(spark.first.x, c.first.x);
    EXPECT_EQ(spark.first.y, c.first.y);
    EXPECT_EQ(spark.second.x, c.second.x);
    EXPECT_EQ(spark.second.y, c.second.y);
  }
  // Effect cells are 128 square, four to a row: 7 is column 3 of row 1, hence left 384 and top
  // 128.
  const RECT last = FactoryEffectCell(7);
  EXPECT_EQ(last.left, 384);
  EXPECT_EQ(last.top, 128);
  EXPECT_EQ(last.right, 512);
  EXPECT_EQ(last.bottom, 256);
}

// Clicks and moves rank the panels differently. A click goes to the beans first, then the removal,
// then the mechro panel; a move goes to the removal first, then the mechro panel, and reaches the
// beans only when neither of those is open.
TEST(FactoryFrame, EachEventGoesToThePanelOnTop) {
  const struct {
    bool beans, removal, mechro;
    FactoryPanel click, move;
  } cases[] = {
      {false, false, false, FACTORYPANEL_NONE, FACTORYPANEL_NONE},
      {true, true, true, FACTORYPANEL_BEANS, FACTORYPANEL_REMOVAL},
      {true, false, true, FACTORYPANEL_BEANS, FACTORYPANEL_MECHRO},
      {false, true, true, FACTORYPANEL_REMOVAL, FACTORYPANEL_REMOVAL},
      {true, false, false, FACTORYPANEL_BEANS, FACTORYPANEL_BEANS},
      {false, false, true, FACTORYPANEL_MECHRO, FACTORYPANEL_MECHRO},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.beans << c.removal << c.mechro);
    EXPECT_EQ(RouteFactoryEvent(WM_LBUTTONDOWN, c.beans, c.removal, c.mechro), c.click);
    EXPECT_EQ(RouteFactoryEvent(WM_LBUTTONUP, c.beans, c.removal, c.mechro), c.click);
    EXPECT_EQ(RouteFactoryEvent(WM_MOUSEMOVE, c.beans, c.removal, c.mechro), c.move);
    // 0x0204 is the right button going down, which no panel receives even when all three are open.
    EXPECT_EQ(RouteFactoryEvent(0x0204, c.beans, c.removal, c.mechro), FACTORYPANEL_NONE);
  }
}

// Kinds 1 to 5 have a place, and the numbers on either side are refused. For kind 5 the x of 553
// lies ten to the right of the 543.33 passed in, with the fraction dropped.
TEST(FactoryFrame, PlacesTheTooltipsAndWordsTheLimit) {
  const struct {
    int kind;
    bool placed;
    POINT frame;
  } cases[] = {{0, false, {}},        {1, true, {350, 500}}, {2, true, {550, 530}}, {3, true, {550, 530}},
               {4, true, {770, 510}}, {5, true, {553, 575}}, {6, false, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    // Starts from a point no row expects, so a call that reports a place without writing it fails.
    POINT frame = {-1, -1};
    EXPECT_EQ(FactoryTipPlace(c.kind, 543.33f, &frame), c.placed);
    if (!c.placed) continue;
    EXPECT_EQ(frame.x, c.frame.x);
    EXPECT_EQ(frame.y, c.frame.y);
  }
  EXPECT_EQ(UpgradeLimitNotice(7),
            "You can currently upgrade\neach of your mechros 7 times.\nYou can increase your upgrade\nlimit by one "
            "with every\nlevel you gain.");
}

}  // namespace
