// What the platform layer adds beside the Windows names: the headless switch and the
// hooks through which tests reach behaviour the real platform only shows on its own.
#pragma once

#include "win32/wintypes.h"

// True when the environment variable KZ_HEADLESS is set to a non-empty value other
// than "0": message boxes and other blocking user interface return at once.
bool BxIsHeadless();

// Replaces the clock behind QueryPerformanceCounter, GetTickCount and timeGetTime with
// `source`, which returns nanoseconds; null restores the real monotonic clock.
void BxTestSetClock(LONGLONG (*source)());

// Makes QueryPerformanceFrequency report that no performance counter exists.
void BxTestSetPerformanceCounterAvailable(bool available);
