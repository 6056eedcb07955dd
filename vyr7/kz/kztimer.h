// The high-resolution timer: the performance counter when there is one, otherwise the
// millisecond tick count. A new timer is stopped; reset or start it first.
#pragma once

#include "kzinterface.h"

struct KZITIMER {
  KZINTERFACE header;
  DWORD performance_counter;
  DWORD stopped;
  LONGLONG ticks_per_second;
  double seconds_per_tick;
  LONGLONG stop_mark;
  LONGLONG last_mark;
  LONGLONG base;
};

KZAPI int KZCreateTimer(KZITIMER** out);
KZAPI KZITIMER* KZMakeTimer(void);
KZAPI int KZCloseTimer(void* timer);
// Counts from now again and runs the timer (a stopped timer too).
KZAPI void KZTimerReset(KZITIMER* timer);
KZAPI void KZTimerStart(KZITIMER* timer);
KZAPI void KZTimerStop(KZITIMER* timer);
KZAPI double KZTimerGetAbsoluteTime(KZITIMER* timer);
KZAPI double KZTimerGetTime(KZITIMER* timer);
KZAPI double KZTimerGetElapsedTime(KZITIMER* timer);
KZAPI int KZTimerGetHPF(const KZITIMER* timer);
