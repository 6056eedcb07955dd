// The process-level steps of the game program's start.
#pragma once

#include <windows.h>

#include "shell/widestring.h"

// The environment setting that turns on the system's debug output in the game's log
// ("1"; empty or "0" leaves it off): a player's log keeps the warnings and errors only.
inline constexpr const char* kDebugOutputSetting = "BX_DEBUG_OUTPUT";

// The C heap the program readies when it starts (BxWarmHeap): about what the program
// holds before its first match and the peak of a match load with eight players, so the
// first match does not wait on fresh memory.
inline constexpr size_t kMatchHeapBytes = size_t{160} << 20;

// Whether the environment asks for the debug output.
int DebugOutputAsked();

// The full path of the running program's file, or empty when it cannot be read.
WideString OwnProgramPath();

// Asks the shell to open "ToggleDesktop.scf" of the working folder.
void OpenToggleDesktop();

// Whether the process runs for the same player as this one; the game asks for the
// process's session, tests stand in for another user's process.
typedef int (*SAMEPLAYERCHECK)(DWORD process_id);
int RunsInThisSession(DWORD process_id);

// The id of the first running process other than `own_id` that runs the program file
// at `program_path` (the same game folder) and that `same_player` accepts, or 0.
DWORD FindOtherGameProcess(const WCHAR* program_path, DWORD own_id, SAMEPLAYERCHECK same_player);

// One game at a time for a player: the first other copy of the program file at
// `program_path` that the same player runs is asked to close and, if it has not ended
// within `grace_ms`, ended; the log names it and says why. 1 when one was ended.
// Copies of other game folders and other users' games are left running.
int EndOtherGameProcess(const WCHAR* program_path, DWORD own_id, SAMEPLAYERCHECK same_player, DWORD grace_ms);
// The same for this program, its process and its session.
int EndOtherGameProcess();
