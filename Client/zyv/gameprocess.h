// The process-level steps of the game program's start.
#pragma once

#include <windows.h>

#include "shell/widestring.h"

// The game program's file name as built; a running copy is found by the name it was
// started under (this one unless it was renamed).
inline constexpr const WCHAR* kGameProgramName = u"Brallox.exe";

// The file name of the running program.
WideString OwnProgramName();

// Asks the shell to open "ToggleDesktop.scf" of the working folder.
void OpenToggleDesktop();
// The id of the first running process of that program name other than `own_id`, or 0.
DWORD FindOtherGameProcess(const WCHAR* program_name, DWORD own_id);
// Ends the first other running copy of this program; 1 when one was ended.
int EndOtherGameProcess();
