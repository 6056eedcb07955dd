/*
 * Keeps a stopwatch that can be paused and resumed, counting performance-counter ticks or, without
 * that counter, milliseconds of GetTickCount. The marks base, last_mark and stop_mark hold raw
 * ticks, and the queries convert to seconds only on return. A non-zero stop_mark freezes the time
 * the queries see. Creation sets none of the marks itself; KZTimerReset sets all three and starts
 * the timer.
 */
#include "kztimer.h"

#include "kzerror.h"
#include "kzmemory.h"

namespace {

LONGLONG CounterReading(const KZITIMER* timer) {
  if (timer->performance_counter) {
    LARGE_INTEGER count;
    QueryPerformanceCounter(&count);
    return count.QuadPart;
  }
  return static_cast<LONGLONG>(GetTickCount());
}

// "Now" stands still at the stop mark while the timer is stopped.
LONGLONG Now(const KZITIMER* timer) { return timer->stop_mark != 0 ? timer->stop_mark : CounterReading(timer); }

}  // namespace

int KZCreateTimer(KZITIMER** out) {
  auto* timer = static_cast<KZITIMER*>(KZ_MALLOC(1, sizeof(KZITIMER)));
  if (timer == nullptr) return 0;
  KZInterfaceSetSize(timer, sizeof(KZITIMER));
  KZInterfaceSetUCODE(timer, KZ_CLASS_BASE, KZ_SUBSET_TIMER);
  KZInterfaceSetDesc(timer, "KZITIMER");
  KZInterfaceSetPTR(timer, timer);
  KZInterfaceSetFuncClose(timer, &KZCloseTimer);
  timer->stopped = 1;
  LARGE_INTEGER frequency;
  if (QueryPerformanceFrequency(&frequency) && frequency.QuadPart > 0) {
    timer->performance_counter = 1;
    timer->ticks_per_second = frequency.QuadPart;
    timer->seconds_per_tick = 1.0 / static_cast<double>(frequency.QuadPart);
  } else {
    timer->performance_counter = 0;
    timer->ticks_per_second = 1000;
    timer->seconds_per_tick = 0.001;
  }
  if (out != nullptr) *out = timer;
  return 1;
}

KZITIMER* KZMakeTimer(void) {
  KZITIMER* timer = nullptr;
  return KZCreateTimer(&timer) ? timer : nullptr;
}

int KZCloseTimer(void* timer) {
  if (timer != nullptr) KZFree(timer);
  return 1;
}

void KZTimerReset(KZITIMER* timer) {
  LONGLONG now = CounterReading(timer);
  timer->base = now;
  timer->last_mark = now;
  timer->stop_mark = 0;
  timer->stopped = 0;
}

void KZTimerStop(KZITIMER* timer) {
  if (timer->stopped) return;
  LONGLONG now = Now(timer);
  timer->stop_mark = now;
  // Makes KZTimerGetElapsedTime return 0 while the timer is stopped.
  timer->last_mark = now;
  timer->stopped = 1;
}

void KZTimerStart(KZITIMER* timer) {
  LONGLONG now = CounterReading(timer);
  // Moves base forward by the length of the pause so that it does not count: with base 100, a stop
  // at 150 and a start at 400, base becomes 350 and the running time is still 50 ticks.
  if (timer->stopped) timer->base += now - timer->stop_mark;
  timer->stop_mark = 0;
  timer->last_mark = now;
  timer->stopped = 0;
}

double KZTimerGetAbsoluteTime(KZITIMER* timer) { return static_cast<double>(Now(timer)) * timer->seconds_per_tick; }

double KZTimerGetTime(KZITIMER* timer) {
  return static_cast<double>(Now(timer) - timer->base) * timer->seconds_per_tick;
}

double KZTimerGetElapsedTime(KZITIMER* timer) {
  LONGLONG now = Now(timer);
  double elapsed = static_cast<double>(now - timer->last_mark) * timer->seconds_per_tick;
  // Each call starts the next interval, so callers sharing a timer shorten each other's results.
  timer->last_mark = now;
  return elapsed;
}

int KZTimerGetHPF(const KZITIMER* timer) {
  if (timer == nullptr) {
    KZErrorSetCode(KZ_ERROR_INVALID_ARGUMENT);
    return 0;
  }
  return timer->performance_counter ? 1 : 0;
}
