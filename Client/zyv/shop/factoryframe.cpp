/*
 * Turns the bean factory screen's clocks, open-panel flags and kind numbers into what a frame
 * needs: spark and effect cells, tooltip places, the panel for an event and a notice text. No
 * state lives here; the screen keeps the clocks and the stagger flag and passes pointers, and the
 * clock functions change them in place. The spark lookup expects the time of the work cycle, so
 * its result repeats each time that clock wraps to 0.
 */
#include "shop/factoryframe.h"

#include <cstdio>

#include "shop/upgradeprocess.h"

namespace {

constexpr int kSparkWidth = 300;
constexpr int kSparkHeight = 250;
constexpr int kEffectCell = 128;
constexpr int kEffectCellsPerRow = 4;

// One window of the work cycle in which the large spark shows.
struct SparkWindow {
  float from, to;  // open interval of the cycle's time
  int row;         // of the spark sheet
  bool mirrored;
  POINT first, second;
};

constexpr SparkWindow kSparkWindows[] = {
    {1.3f, 2.0f, 0, false, {341, 315}, {570, 210}},  {3.3f, 4.0f, 0, true, {344, 203}, {565, 305}},
    {5.3f, 6.0f, 1, false, {365, 275}, {501, 325}},  {7.3f, 8.0f, 2, false, {427, 315}, {507, 210}},
    {9.3f, 10.0f, 3, false, {451, 314}, {525, 256}},
};

constexpr POINT kTipPlaces[kFactoryTipKinds - 1] = {{350, 500}, {550, 530}, {550, 530}, {770, 510}};

}  // namespace

void AdvanceFactoryClock(float* clock, float dt) {
  // A frame of a second or more is dropped whole, not clamped, so a stall cannot jump the
  // animations ahead.
  if (dt < 1.0f) *clock += dt;
}

bool WrapFactoryWorkCycle(float* clock) {
  if (*clock <= kFactoryWorkCycle) return false;
  *clock = 0.0f;
  return true;
}

// Each phase lasts half a second: a clock of 0.7 gives 1.4, cut to 1, phase 1; 1.3 gives 2.6, cut
// to 2, phase 0.
int FactoryBlinkPhase(float clock) { return static_cast<int>(clock * 2.0f) % 2; }

bool AdvanceBeanStagger(bool* staggering, float* elapsed, float dt) {
  if (!*staggering) return false;
  *elapsed += dt;
  // The time past the second is discarded with the reset, so the next stagger starts from zero.
  if (*elapsed <= 1.0f) return false;
  *staggering = false;
  *elapsed = 0.0f;
  return true;
}

FactorySpark FactorySparkAt(float t, int sheetCell) {
  FactorySpark spark;
  for (const SparkWindow& window : kSparkWindows) {
    // The windows do not overlap, so at most one matches and the loop needs no break; at exactly
    // 2.0 none does.
    if (!(t > window.from && t < window.to)) continue;
    const LONG left = kSparkWidth * sheetCell, top = kSparkHeight * window.row;
    spark.bShown = true;
    spark.cell = {left, top, left + kSparkWidth, top + kSparkHeight};
    if (window.mirrored) {
      // Swapping left and right flips the picture: at t 3.5 with sheet cell 1, left is 600 and
      // right 300.
      spark.cell.left = left + kSparkWidth;
      spark.cell.right = left;
    }
    spark.first = window.first;
    spark.second = window.second;
  }
  return spark;
}

RECT FactoryEffectCell(int r) {
  const LONG left = kEffectCell * (r % kEffectCellsPerRow), top = kEffectCell * (r / kEffectCellsPerRow);
  return {left, top, left + kEffectCell, top + kEffectCell};
}

FactoryPanel RouteFactoryEvent(int eventId, bool beansOpen, bool removalOpen, bool mechroOpen) {
  const UINT id = static_cast<UINT>(eventId);
  if (id == WM_MOUSEMOVE) {
    if (removalOpen) return FACTORYPANEL_REMOVAL;
    if (mechroOpen) return FACTORYPANEL_MECHRO;
    return beansOpen ? FACTORYPANEL_BEANS : FACTORYPANEL_NONE;
  }
  if (id != WM_LBUTTONDOWN && id != WM_LBUTTONUP) return FACTORYPANEL_NONE;
  if (beansOpen) return FACTORYPANEL_BEANS;
  if (removalOpen) return FACTORYPANEL_REMOVAL;
  return mechroOpen ? FACTORYPANEL_MECHRO : FACTORYPANEL_NONE;
}

bool FactoryTipPlace(int kind, float beanMarkX, POINT* frame) {
  if (kind < 1 || kind > kFactoryTipKinds) return false;
  // The last kind must be handled before the table is indexed, since the table holds only the
  // fixed places of kinds 1 to 4.
  if (kind == kFactoryTipKinds) {
    *frame = {static_cast<LONG>(beanMarkX) + 10, static_cast<LONG>(kBeanMarkY) - 50};
  } else {
    *frame = kTipPlaces[kind - 1];
  }
  return true;
}

std::string UpgradeLimitNotice(int limit) {
  char text[160];
  snprintf(text, sizeof(text),
           "You can currently upgrade\neach of your mechros %d times.\nYou can increase your upgrade\nlimit by one "
           "with every\nlevel you gain.",
           limit);
  return text;
}
