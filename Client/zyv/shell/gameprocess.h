// The process-level steps of the game program's start.
#pragma once

#include <windows.h>

// The game program's own file name: a second running copy is found by it.
inline constexpr const WCHAR* kGameProgramName = u"Brallox.exe";

// Asks the shell to open "ToggleDesktop.scf" of the working folder.
void OpenToggleDesktop();
// The id of the first running copy of the game other than `own_id`, or 0.
DWORD FindOtherGameProcess(DWORD own_id);
// Ends the first other running copy of the game; 1 when one was ended.
int EndOtherGameProcess();
