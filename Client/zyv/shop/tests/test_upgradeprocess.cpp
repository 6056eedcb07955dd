// The bean factory's upgrade arithmetic without a device: what a process report stands
// for, its progress, bean mark and countdown digits; the local countdown second by second;
// the loads of typed beans; the strips' last digits and the message keys.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "shell/texttable.h"
#include "shop/upgradeprocess.h"
#include "shop/upgradetable.h"

namespace {

// Builds the report a case starts from: stateValue holds the whole work time and beansRequired the
// time left, both in seconds. Counts go in as INT and are read back as DWORD, so 0xFFFFFFFF
// travels as -1 and returns unchanged. The default mechro is non-zero because ClassifyUpgrade
// takes 0 for no process.
FactoryState Process(DWORD total, DWORD remaining, DWORD beans, BYTE mode = 0, INT mechro = 12003) {
  FactoryState state = {};
  state.mechro = mechro;
  state.attribute = 2;
  state.beansInserted = static_cast<INT>(beans);
  state.stateValue = static_cast<INT>(total);
  state.beansRequired = static_cast<INT>(remaining);
  state.mode = mode;
  return state;
}

// One report and what each helper must make of it. markX is compared only where markShown is 1,
// and minutes is what the two-digit strip shows, not the full count.
struct ReportCase {
  const char* name;
  FactoryState state;
  UpgradePhase phase;
  float progress;
  int percent;
  int markShown;
  float markX;
  DWORD needed;
  DWORD minutes;
  DWORD seconds;
};

// In the half-done case, 600 seconds with 300 left and 100 beans give progress 300 / 600 = 0.5.
// The bean mark stands further on, where the loaded beans will carry the work: 408 + 203 * (600 -
// 300 + 100) / 600 = 543.33. Beans still needed are 300 - 100 = 200.
TEST(UpgradeProcess, ReadsAReportIntoPhaseProgressMarkAndDigits) {
  const ReportCase cases[] = {
      {"half done", Process(600, 300, 100), UPGRADE_RUNNING, 0.5f, 50, 1, 543.33f, 200, 5, 0},
      {"out of beans", Process(600, 450, 0), UPGRADE_OUT_OF_BEANS, 0.25f, 25, 1, 408.0f + 203.0f * 150 / 600, 450, 7,
       30},
      {"paused", Process(600, 300, 100, 1), UPGRADE_PAUSED, 0.5f, 50, 1, 408.0f + 203.0f * 400 / 600, 200, 5, 0},
      {"finished", Process(600, 0, 0), UPGRADE_FINISHED, 1.0f, 100, 1, 611.0f, 0, 0, 0},
      {"no process", Process(0, 0, 0, 0, 0), UPGRADE_NONE, 1.0f, 100, 0, 0.0f, 0, 0, 0},
      // A level without work time from the server: nothing to divide by, no mark.
      {"no work time, time left", Process(0, 300, 10), UPGRADE_RUNNING, 0.0f, 0, 0, 0.0f, 290, 5, 0},
      {"no work time, none left", Process(0, 0, 0), UPGRADE_FINISHED, 1.0f, 100, 0, 0.0f, 0, 0, 0},
      // More beans than seconds left: nothing is needed rather than a wrapped count.
      {"beans beyond the time", Process(600, 50, 100), UPGRADE_RUNNING, 550.0f / 600, 91, 1,
       408.0f + 203.0f * 650 / 600, 0, 0, 50},
      {"time left above the total", Process(100, 200, 0), UPGRADE_OUT_OF_BEANS, 0.0f, 0, 1, 408.0f - 203.0f, 200, 3,
       20},
      // 125 minutes: the two-digit strip shows 25.
      {"long level", Process(9000, 7500, 0), UPGRADE_OUT_OF_BEANS, 1500.0f / 9000, 16, 1, 408.0f + 203.0f * 1500 / 9000,
       7500, 25, 0},
      {"the largest counts", Process(0xFFFFFFFFu, 0xFFFFFFFEu, 65535), UPGRADE_RUNNING, 0.0f, 0, 1, 408.0f,
       0xFFFFFFFEu - 65535, 71582788 % 100, 0xFFFFFFFEu % 60},
  };
  for (const ReportCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ClassifyUpgrade(c.state), c.phase);
    const float progress = UpgradeProgress(UpgradeTotalSeconds(c.state), UpgradeRemainingSeconds(c.state));
    EXPECT_NEAR(progress, c.progress, 1e-6);
    // The percentage is cut, not rounded: 550 / 600 is 91.67 percent and shows 91.
    EXPECT_EQ(UpgradePercent(progress), c.percent);
    // BeanMarkX leaves x alone when the total is 0, so x is looked at only after a return of 1.
    float x = -1.0f;
    EXPECT_EQ(BeanMarkX(c.state, &x), c.markShown);
    if (c.markShown) {
      EXPECT_NEAR(x, c.markX, 0.01);
    }
    EXPECT_EQ(UpgradeBeansNeeded(c.state), c.needed);
    const CountdownDigits digits = SplitCountdown(UpgradeRemainingSeconds(c.state));
    EXPECT_EQ(digits.minutes, c.minutes);
    EXPECT_EQ(digits.seconds, c.seconds);
  }
}

struct CountdownCase {
  const char* name;
  DWORD beans;
  DWORD remaining;
  std::initializer_list<float> frames;
  DWORD beansAfter;
  DWORD remainingAfter;
  int seconds;  // seconds that went by
  // Sum of nTimerEndSends over the frames: 2 when beans and time are both at 0 after the same
  // second.
  int timerEnds;
  bool stopped;  // the last frame stopped the countdown
  float clockAfter;
};

// Two frames of 0.6 bring the clock to 1.2, which is past 1, so a second is counted and the clock
// goes back to 0, not to 0.2. Six such frames therefore make three seconds: 100 beans become 97
// and 300 seconds 297.
TEST(UpgradeProcess, CountsDownSecondBySecond) {
  const CountdownCase cases[] = {
      {"the last bean burns", 1, 60, {0.6f, 0.5f}, 0, 59, 1, 1, true, 0.0f},
      {"three seconds", 100, 300, {0.6f, 0.6f, 0.6f, 0.6f, 0.6f, 0.6f}, 97, 297, 3, 0, false, 0.0f},
      // The time runs out with beans left: the countdown stops there and reports it once.
      {"time runs out first", 5, 1, {0.7f, 0.7f}, 4, 0, 1, 1, true, 0.0f},
      // Both at once: each is reported, the server's next report settles the rest.
      {"both run out together", 1, 1, {0.7f, 0.7f}, 0, 0, 1, 2, true, 0.0f},
      {"nothing left never wraps", 0, 0, {0.7f, 0.7f}, 0, 0, 1, 2, true, 0.0f},
      // A second or more in one frame (a stall, a dragged window) is not counted.
      {"long frames are skipped", 5, 5, {1.0f, 2.5f, 0.9f}, 5, 5, 0, 0, false, 0.9f},
      {"exactly one second is not past it", 5, 5, {0.5f, 0.5f}, 5, 5, 0, 0, false, 1.0f},
      {"the clock restarts at the tick", 5, 5, {0.9f, 0.9f, 0.9f}, 4, 4, 1, 0, false, 0.9f},
  };
  for (const CountdownCase& c : cases) {
    SCOPED_TRACE(c.name);
    FactoryState state = Process(600, c.remaining, c.beans);
    float clock = 0.0f;
    int seconds = 0, timerEnds = 0;
    // Overwritten by each frame, so Stops() below speaks of the final frame alone.
    UpgradeTick last;
    for (float dt : c.frames) {
      last = AdvanceUpgradeCountdown(&state, &clock, dt);
      seconds += last.bSecond ? 1 : 0;
      timerEnds += last.nTimerEndSends;
    }
    EXPECT_EQ(UpgradeBeans(state), c.beansAfter);
    EXPECT_EQ(UpgradeRemainingSeconds(state), c.remainingAfter);
    EXPECT_EQ(seconds, c.seconds);
    EXPECT_EQ(timerEnds, c.timerEnds);
    EXPECT_EQ(last.Stops(), c.stopped);
    EXPECT_FLOAT_EQ(clock, c.clockAfter);
  }
}

struct LoadCase {
  const char* name;
  const char* typed;
  DWORD playerBeans;
  bool setupPending;
  FactoryState state;
  BeanLoadAction action;
  DWORD beans;
};

// In the first case 9999 is within the player's 10000 and the process needs 100 - 50 = 50, so 50
// are sent. "-5" read as a DWORD becomes 4294967291, far above 100, so it is refused as too many
// rather than as none.
TEST(UpgradeProcess, DecidesWhatTypedBeansDo) {
  const LoadCase cases[] = {
      {"into a paused process, cut to the need", "9999", 10000, false, Process(600, 100, 50, 1), BEANLOAD_SEND_START,
       50},
      {"into a running process", "30", 100, false, Process(600, 100, 50), BEANLOAD_SEND_ADD, 30},
      {"into the set-up, uncut", "40", 100, true, Process(0, 0, 0, 0, 0), BEANLOAD_ADD_TO_SETUP, 40},
      {"more than the player holds", "200", 100, false, Process(600, 300, 0), BEANLOAD_REFUSED_TOO_MANY, 0},
      {"a negative count", "-5", 100, false, Process(600, 300, 0), BEANLOAD_REFUSED_TOO_MANY, 0},
      {"nothing typed", "", 100, true, Process(0, 0, 0, 0, 0), BEANLOAD_REFUSED_NONE, 0},
      {"no number", "ab1", 100, true, Process(0, 0, 0, 0, 0), BEANLOAD_REFUSED_NONE, 0},
      {"only four characters count", "12345", 2000, true, Process(0, 0, 0, 0, 0), BEANLOAD_ADD_TO_SETUP, 1234},
      // A process holding more beans than seconds needs none: the cut sends 0, not the typed count.
      {"beans beyond the time", "10", 100, false, Process(600, 50, 100), BEANLOAD_SEND_ADD, 0},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.name);
    const BeanLoad load = DecideBeanLoad(ReadTypedBeans(c.typed), c.playerBeans, c.setupPending, c.state);
    EXPECT_EQ(load.action, c.action);
    EXPECT_EQ(load.beans, c.beans);
  }
}

// DecideBeanLoad only decides; the caller does the adding: 5 held + 10 + 10 = 25. The step's times
// stay as they were, so the progress does not move with the loads.
TEST(UpgradeProcess, TwoSetUpLoadsAddToTheBeansTheStepHeld) {
  UpgradeStep step = {};
  step.attribute = 2;
  step.stepValue = 5;     // loaded beans
  step.stepCountA = 120;  // remaining seconds
  step.stepCountB = 600;  // total seconds
  DWORD loaded = StepLoadedBeans(step);
  for (int load = 0; load < 2; ++load) {
    const BeanLoad added = DecideBeanLoad(ReadTypedBeans("10"), 100, true, Process(0, 0, 0, 0, 0));
    ASSERT_EQ(added.action, BEANLOAD_ADD_TO_SETUP);
    loaded += added.beans;
  }
  EXPECT_EQ(loaded, 25u);
  EXPECT_EQ(StepRemainingSeconds(step), 120u);
  EXPECT_EQ(StepTotalSeconds(step), 600u);
  // (600 - 120) / 600 is 0.8; as a float it lies just above that, so cutting to whole percent
  // gives 80 and not 79.
  EXPECT_EQ(UpgradePercent(UpgradeProgress(StepTotalSeconds(step), StepRemainingSeconds(step))), 80);
}

// The bean strip has three digits and the time strip two; what does not fit drops off the front,
// so 4294967295 leaves 295.
TEST(UpgradeProcess, StripsShowTheLastDigits) {
  EXPECT_EQ(StripValue(1200, kBeanStripDigits), 200u);
  EXPECT_EQ(StripValue(7, kBeanStripDigits), 7u);
  EXPECT_EQ(StripValue(0xFFFFFFFFu, kBeanStripDigits), 295u);
  EXPECT_EQ(StripValue(125, kTimeStripDigits), 25u);
}

// Messages and results are separate tables: 22 to 24 are found only as results, 10 and -1 in
// neither. Codes 9 and 20 share one key.
TEST(UpgradeProcess, NamesTheFactoryTexts) {
  const struct {
    int code;
    const char* message;
    const char* result;
  } cases[] = {
      {0, "InvalidItem", nullptr},  {6, "UpgradeEnd", nullptr},    {9, "PauseUpgrade", nullptr},
      {10, nullptr, nullptr},       {20, "PauseUpgrade", nullptr}, {22, nullptr, "LimitUpgrade"},
      {23, nullptr, "NowUpgrade"},  {24, nullptr, "equipeItem"},   {33, "NeedBean", nullptr},
      {68, "SelectEggro", nullptr}, {97, "CantSUpgrade", nullptr}, {-1, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    const char* message = FactoryMessageKey(c.code);
    const char* result = FactoryResultKey(c.code);
    // A missing key becomes "-", since a std::string must not be built from a null pointer; two
    // nulls then compare equal.
    EXPECT_EQ(std::string(message ? message : "-"), std::string(c.message ? c.message : "-"));
    EXPECT_EQ(std::string(result ? result : "-"), std::string(c.result ? c.result : "-"));
  }
}

// Every "Factory" key the screen may show is in the data kit's text table.
TEST(UpgradeProcess, EveryFactoryKeyIsInTheKitsTexts) {
  TextTable table;
  ASSERT_EQ(table.LoadSection("Factory"), 1);
  std::vector<const char*> keys;
  // The listed codes run from 0 to 97; a code added outside -1 to 100 would need a wider loop to
  // be checked.
  for (int code = -1; code <= 100; ++code) {
    if (FactoryMessageKey(code) != nullptr) keys.push_back(FactoryMessageKey(code));
    if (FactoryResultKey(code) != nullptr) keys.push_back(FactoryResultKey(code));
  }
  for (int id = 1; id <= kUpgradeAttributes; ++id) keys.push_back(FindUpgradeAttribute(id)->quoteKey);
  // 24 message codes, 3 result codes and 7 attributes. Keys are counted per code, so SelectEggro
  // counts three times, for 5, 18 and 68. A code added to either table raises the number here too.
  EXPECT_EQ(keys.size(), 24u + 3u + 7u);
  for (const char* key : keys) EXPECT_FALSE(table.GetText("Factory", key).IsEmpty()) << key;
}

}  // namespace
