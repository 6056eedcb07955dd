// The story of a run in the game's log, one line for each thing a player would tell:
// the login, each connection made and lost, each screen entered, a match's start and
// end, and why the game ended. The lines are notices ("[Game] ..." at this level),
// written whether or not the debug output is on.
#pragma once

#include <windows.h>

#include "shell/widestring.h"

inline constexpr DWORD kGameNoticeLevel = 4;

// `text` on one line: its line breaks become spaces.
WideString OneLogLine(const WCHAR* text);

// Logs why the game ends; the first reason given stands, later ones are not logged.
void NoteGameEnd(const WCHAR* reason);
