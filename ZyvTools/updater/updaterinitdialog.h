// The updater's work: put the replacements the launcher downloaded in place of the
// programs they replace, then start the launcher again.
#pragma once

#include <windows.h>

// How the updater waits; Sleep in the program, a recorder in tests.
typedef void (*UpdaterWaitFunction)(DWORD dwMilliseconds);

// In the working folder, in this order: "BXLauncher2.exe" and then "BXLauncher.tmp"
// over "BXLauncher.exe", and "Brallox.tmp" over "Brallox.exe", each present one after
// a wait of 1000 ms. Each replacement takes its target's place in one rename, so a
// move that fails leaves the old program as it was. After a last wait of 1000 ms the
// launcher is started without arguments, whatever happened before. Returns TRUE when
// the launcher was started.
BOOL UpdaterInitDialog(UpdaterWaitFunction pfnWait = Sleep);
