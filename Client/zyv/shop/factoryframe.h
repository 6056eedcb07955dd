// The bean factory's frame rules as plain functions: the screen clock and the machine's
// work cycle, the blinking buttons, the beans' stagger, the sparks' windows and cells, the
// panel an input event goes to, the tooltips' places and the upgrade limit's notice.
#pragma once

#include <windows.h>

#include <string>

// ---- clocks ----
// Frames of a second or more do not advance the screen clock.
void AdvanceFactoryClock(float* clock, float dt);
// The machine's work cycle: past it the clock returns to 0 and the working motion
// restarts (true).
constexpr float kFactoryWorkCycle = 10.023f;
bool WrapFactoryWorkCycle(float* clock);
// The blinking buttons' phase, 0 or 1, twice a second.
int FactoryBlinkPhase(float clock);
// Beans 1 and 3 follow beans 0 and 2 one second later: true in the frame they start, and
// the stagger is over.
bool AdvanceBeanStagger(bool* staggering, float* elapsed, float dt);

// ---- sparks ----
struct FactorySpark {
  bool bShown = false;  // inside one of the five windows
  RECT cell = {};       // of the spark sheet; left above right when mirrored
  POINT first = {};     // the two small sparks' places
  POINT second = {};
};
// The sparks at work-cycle time t; `sheetCell` (0 to 2) picks the cell of its row.
FactorySpark FactorySparkAt(float t, int sheetCell);
// Cell r (0 to 7) of the small sparks' sheet, four a row.
RECT FactoryEffectCell(int r);

// ---- input ----
enum FactoryPanel : int {
  FACTORYPANEL_NONE,     // the main buttons act
  FACTORYPANEL_BEANS,    // the bean-loading panel
  FACTORYPANEL_REMOVAL,  // the removal confirmation
  FACTORYPANEL_MECHRO,   // the mechro panel
};
// Presses and releases go to the bean-loading panel first, then the removal confirmation,
// then the mechro panel; moves to the removal confirmation, the mechro panel, then the
// bean-loading panel. Other events go to no panel.
FactoryPanel RouteFactoryEvent(int eventId, bool beansOpen, bool removalOpen, bool mechroOpen);

// ---- tooltips ----
constexpr int kFactoryTipKinds = 5;
// The tooltip frame's place for kind 1 to 5 (the bean mark's kind 5 follows the mark);
// false for other kinds.
bool FactoryTipPlace(int kind, float beanMarkX, POINT* frame);
// The text sits this far inside the frame.
constexpr int kFactoryTipTextX = 25;
constexpr int kFactoryTipTextY = 4;

// The notice shown once per visit: how many upgrades each mechro may hold.
std::string UpgradeLimitNotice(int limit);
