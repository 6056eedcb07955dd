// The arithmetic of the bean factory's timed upgrade: how the running process the
// protocol client keeps is read, the progress and the bean mark drawn from it, the local
// one-second countdown between the server's reports, the beans a load may send and the
// digits of the factory's strips. Plain functions over the client's records, so the
// screen only turns their answers into controls and sends.
#pragma once

#include <windows.h>

#include "net/shoprecords.h"

// ---- the process the protocol client keeps ----
// Its record names come from the message that fills it; what they carry: the beans left
// in the machine (B), the level's total work seconds (T) and the work seconds left (R).
DWORD UpgradeBeans(const FactoryState& state);
DWORD UpgradeTotalSeconds(const FactoryState& state);
DWORD UpgradeRemainingSeconds(const FactoryState& state);
bool UpgradeIsPaused(const FactoryState& state);

// ---- one step of a mechro's upgrade table ----
// A step holds its loaded beans, its remaining and its total work seconds.
DWORD StepLoadedBeans(const UpgradeStep& step);
DWORD StepRemainingSeconds(const UpgradeStep& step);
DWORD StepTotalSeconds(const UpgradeStep& step);

// What a process report (or the view restored on entry) stands for.
enum UpgradePhase : int {
  UPGRADE_NONE,      // no process
  UPGRADE_PAUSED,    // paused by the player
  UPGRADE_FINISHED,  // no work time left
  UPGRADE_RUNNING,   // work time and beans left
  UPGRADE_OUT_OF_BEANS,
};
UpgradePhase ClassifyUpgrade(const FactoryState& state);

// The share of the work done, 0 to 1. A level without work time is done only when no
// time is left; a remaining time above the total counts as nothing done.
float UpgradeProgress(DWORD totalSeconds, DWORD remainingSeconds);
// The percent the progress label shows: the progress times 100, truncated.
int UpgradePercent(float progress);

// The bar the progress and the bean mark are drawn on.
constexpr float kUpgradeBarLeft = 408.0f;
constexpr float kUpgradeBarLength = 203.0f;
constexpr float kBeanMarkY = 625.0f;
// Where the loaded beans run out on the bar: 0 when there is no work time to place it on
// (the mark is hidden), else 1 with its x.
int BeanMarkX(const FactoryState& state, float* x);

// The beans the process still needs, R - B, never below 0.
DWORD UpgradeBeansNeeded(const FactoryState& state);

// ---- the local countdown ----
// What one frame of the countdown did.
struct UpgradeTick {
  bool bSecond = false;    // a second went by: B and R dropped
  bool bBeansOut = false;  // the machine ran out of beans this second
  bool bTimeOut = false;   // the work time ran out this second
  int nTimerEndSends = 0;  // MSG_UPGRADE_TIMER_END to send, one for each that ran out
  bool Stops() const { return bBeansOut || bTimeOut; }
};
// Frames of a second or more are not counted; past a second the clock returns to 0 and
// B and R each drop by one, never below 0. The countdown stops when either reaches 0.
UpgradeTick AdvanceUpgradeCountdown(FactoryState* state, float* secondClock, float dt);

// ---- loading beans ----
// The typed text's first four characters read as a decimal number, a sign included, and
// compared as unsigned: a negative count reads as more than any player holds.
DWORD ReadTypedBeans(const char* text);

enum BeanLoadAction : int {
  BEANLOAD_REFUSED_TOO_MANY,  // more than the player holds
  BEANLOAD_REFUSED_NONE,      // nothing (or no number) typed
  BEANLOAD_ADD_TO_SETUP,      // added to the upgrade being set up
  BEANLOAD_SEND_START,        // into a paused process
  BEANLOAD_SEND_ADD,          // into a running process
};
struct BeanLoad {
  BeanLoadAction action;
  DWORD beans;  // the beans to add or send
};
// A load into a process is cut to what the process still needs.
BeanLoad DecideBeanLoad(DWORD typed, DWORD playerBeans, bool setupPending, const FactoryState& state);

// ---- the strips ----
// A strip of `digits` digits with leading zeros shows only the value's last digits.
DWORD StripValue(DWORD value, int digits);
constexpr int kBeanStripDigits = 3;
constexpr int kTimeStripDigits = 2;
struct CountdownDigits {
  DWORD minutes;
  DWORD seconds;
};
CountdownDigits SplitCountdown(DWORD seconds);

// ---- messages ----
// The key in the "Factory" texts of a factory message code; null for codes with none.
const char* FactoryMessageKey(int code);
// The key of a result code the server refuses an upgrade with; null for the others.
const char* FactoryResultKey(int resultCode);
