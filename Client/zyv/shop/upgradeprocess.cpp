/*
 * Turns the server's factory reports into what the upgrade screen shows, and decides where typed
 * beans go. Small readers give the record fields their meaning as unsigned counts; phase,
 * progress, bean mark and load decision are worked out from those. Only AdvanceUpgradeCountdown
 * changes a report, running it down between two of the server's. No state is kept here, so the
 * caller holds report and clock and hands them in each frame. The tables at the end turn factory
 * codes into text keys.
 */
#include "shop/upgradeprocess.h"

#include <cstdlib>
#include <cstring>

namespace {

DWORD AsCount(INT value) { return static_cast<DWORD>(value); }

// Lowers a count by one, stopping at 0.
INT DropOne(INT value) { return AsCount(value) == 0 ? value : static_cast<INT>(AsCount(value) - 1); }

// B and R as the signed difference they stand for, then clamped: with more beans than
// seconds left nothing is needed.
DWORD NeededBetween(DWORD remainingSeconds, DWORD beans) {
  // Widened before subtracting: 50 - 100 is -50 here and gives 0, where DWORD arithmetic would
  // wrap to 4294967246.
  const long long needed = static_cast<long long>(remainingSeconds) - static_cast<long long>(beans);
  return needed > 0 ? static_cast<DWORD>(needed) : 0;
}

}  // namespace

DWORD UpgradeBeans(const FactoryState& state) { return AsCount(state.beansInserted); }
DWORD UpgradeTotalSeconds(const FactoryState& state) { return AsCount(state.stateValue); }
// beansRequired is read as a time despite its name; a bean burns each second, so seconds and beans
// can be set against each other.
DWORD UpgradeRemainingSeconds(const FactoryState& state) { return AsCount(state.beansRequired); }
bool UpgradeIsPaused(const FactoryState& state) { return state.mode == 1; }

DWORD StepLoadedBeans(const UpgradeStep& step) { return AsCount(step.stepValue); }
DWORD StepRemainingSeconds(const UpgradeStep& step) { return step.stepCountA; }
DWORD StepTotalSeconds(const UpgradeStep& step) { return step.stepCountB; }

// The order decides: a paused process with no time left stays paused, and one with no time left is
// finished whatever beans remain.
UpgradePhase ClassifyUpgrade(const FactoryState& state) {
  if (state.mechro == 0) return UPGRADE_NONE;
  if (UpgradeIsPaused(state)) return UPGRADE_PAUSED;
  if (UpgradeRemainingSeconds(state) == 0) return UPGRADE_FINISHED;
  return UpgradeBeans(state) > 0 ? UPGRADE_RUNNING : UPGRADE_OUT_OF_BEANS;
}

float UpgradeProgress(DWORD totalSeconds, DWORD remainingSeconds) {
  if (totalSeconds == 0) return remainingSeconds == 0 ? 1.0f : 0.0f;
  // Also keeps the unsigned subtraction below from wrapping when more time is left than the total.
  if (remainingSeconds >= totalSeconds) return 0.0f;
  return static_cast<float>(static_cast<double>(totalSeconds - remainingSeconds) / totalSeconds);
}

int UpgradePercent(float progress) { return static_cast<int>(progress * 100.0f); }

// The mark is not clamped to the bar: 600 total, 50 left and 100 beans give 650 / 600, past its
// end. With a total of 0, x is not written.
int BeanMarkX(const FactoryState& state, float* x) {
  const DWORD total = UpgradeTotalSeconds(state);
  if (total == 0) return 0;
  const double done = static_cast<double>(total) - UpgradeRemainingSeconds(state) + UpgradeBeans(state);
  *x = static_cast<float>(kUpgradeBarLeft + kUpgradeBarLength * done / total);
  return 1;
}

DWORD UpgradeBeansNeeded(const FactoryState& state) {
  return NeededBetween(UpgradeRemainingSeconds(state), UpgradeBeans(state));
}

// The clock returns at 1 or below and a frame adds less than 1, so one call counts at most one
// second; what goes beyond 1 is dropped.
UpgradeTick AdvanceUpgradeCountdown(FactoryState* state, float* secondClock, float dt) {
  UpgradeTick tick;
  if (dt < 1.0f) *secondClock += dt;
  if (*secondClock <= 1.0f) return tick;
  *secondClock = 0.0f;
  state->beansInserted = DropOne(state->beansInserted);
  state->beansRequired = DropOne(state->beansRequired);
  tick.bSecond = true;
  tick.bBeansOut = UpgradeBeans(*state) == 0;
  tick.bTimeOut = UpgradeRemainingSeconds(*state) == 0;
  // Each that ran out is reported; when both run out in the same second the server hears
  // it twice and its next report settles the state.
  tick.nTimerEndSends = (tick.bBeansOut ? 1 : 0) + (tick.bTimeOut ? 1 : 0);
  return tick;
}

// Four characters leave the fifth as the closing zero. Text without a leading number gives 0, and
// a minus sign wraps to a huge count.
DWORD ReadTypedBeans(const char* text) {
  char digits[5] = {};
  std::strncpy(digits, text, 4);
  return static_cast<DWORD>(std::atoi(digits));
}

// The typed count is held against the player's beans before the cut: 200 typed with 100 held is
// refused even where 50 would do.
BeanLoad DecideBeanLoad(DWORD typed, DWORD playerBeans, bool setupPending, const FactoryState& state) {
  if (typed > playerBeans) return {BEANLOAD_REFUSED_TOO_MANY, 0};
  if (typed == 0) return {BEANLOAD_REFUSED_NONE, 0};
  if (setupPending) return {BEANLOAD_ADD_TO_SETUP, typed};
  const DWORD needed = UpgradeBeansNeeded(state);
  const DWORD beans = typed < needed ? typed : needed;
  return {UpgradeIsPaused(state) ? BEANLOAD_SEND_START : BEANLOAD_SEND_ADD, beans};
}

// digits may be at most 9, since the next power of ten does not fit a DWORD.
DWORD StripValue(DWORD value, int digits) {
  DWORD modulus = 1;
  for (int i = 0; i < digits; ++i) modulus *= 10;
  return value % modulus;
}

CountdownDigits SplitCountdown(DWORD seconds) { return {StripValue(seconds / 60, kTimeStripDigits), seconds % 60}; }

namespace {

struct KeyOfCode {
  int code;
  const char* key;
};

constexpr KeyOfCode kFactoryMessages[] = {
    {0, "InvalidItem"},   {1, "ItemUpgrade"},       {2, "UpgradeStart"},    {3, "AddBean"},       {4, "CheckBean"},
    {5, "SelectEggro"},   {6, "UpgradeEnd"},        {7, "EmptyBean"},       {8, "CheckUpgrade"},  {9, "PauseUpgrade"},
    {12, "BeanNumber"},   {13, "NeedlessBean"},     {15, "CantUpgrade"},    {18, "SelectEggro"},  {19, "CheckBean2"},
    {20, "PauseUpgrade"}, {25, "EnterBean"},        {30, "CheckEnterItem"}, {33, "NeedBean"},     {49, "CantCUpgrade"},
    {50, "LimitUpgrade"}, {67, "CantPauseUpgrade"}, {68, "SelectEggro"},    {97, "CantSUpgrade"},
};

constexpr KeyOfCode kFactoryResults[] = {
    {22, "LimitUpgrade"},
    {23, "NowUpgrade"},
    {24, "equipeItem"},
};

// Returns the first match in table order, or null for an unlisted code. N comes from the array
// itself, so a new entry needs no count.
template <size_t N>
const char* KeyOf(const KeyOfCode (&table)[N], int code) {
  for (const KeyOfCode& entry : table)
    if (entry.code == code) return entry.key;
  return nullptr;
}

}  // namespace

const char* FactoryMessageKey(int code) { return KeyOf(kFactoryMessages, code); }
const char* FactoryResultKey(int resultCode) { return KeyOf(kFactoryResults, resultCode); }
