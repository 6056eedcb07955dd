// The log stream: standard output unless a log file is opened. A message is written
// when its level is at or below the current level (compared unsigned); the level
// starts at 0xFFFFFFFF. The messages without a level are the debug output, written
// while it is on (at first; a program whose log a player keeps turns it off). Each
// message is formatted into 260 units (cut to 259), wide messages are converted to the
// system code page, and nothing is added to them.
#pragma once

#include "kzdef.h"

#define KZ_OUTPUT_BUFFER_SIZE 260u

KZAPI int KZCreateOutput(const char* path, int close_at_exit);
KZAPI void KZCloseOutput(void);
KZAPI DWORD KZOutputSetLevel(DWORD level);
KZAPI DWORD KZOutputGetLevel(void);
// Turns the debug output (KZOutputString, KZOutputStringASC) on or off; returns `on`.
KZAPI int KZOutputSetDebug(int on);
KZAPI void KZOutputString(const WCHAR* format, ...);
KZAPI void KZOutputLevelString(DWORD level, const WCHAR* format, ...);
KZAPI void KZOutputStringASC(const char* format, ...);
KZAPI void KZOutputLevelStringASC(DWORD level, const char* format, ...);
// A trace line with a level (a resource made, loaded or referenced): written when the
// level passes and the debug output is on, so a player's log keeps the notices, warnings
// and errors without one line per resource.
KZAPI void KZOutputTraceString(DWORD level, const WCHAR* format, ...);
