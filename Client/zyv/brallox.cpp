// The game program's entry: hands control back to the launcher when it must, sets up
// the process (leak tracker, crash handler, accessibility settings, a single running
// copy), then creates and runs the application.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "gameapplication.h"
#include "gameprocess.h"
#include "kzerror.h"
#include "kzmemory.h"
#include "kzoutput.h"
#include "shell/gamelog.h"
#include "shell/optionsrecord.h"
#include "win32/bxplatform.h"

namespace {

const char* const kLauncher = "BXLauncher.exe";
const char* const kLauncherReplacements[] = {"BXLauncher2.exe", "BXLauncher.tmp"};

void StartLauncher() { ShellExecuteW(nullptr, nullptr, u"BXLauncher.exe", nullptr, nullptr, SW_SHOWNORMAL); }

// A launcher downloaded by the launcher itself replaces the old one; 1 when one did
// (the game then does not run).
int ReplaceLauncher() {
  for (const char* replacement : kLauncherReplacements) {
    FILE* file = fopen(replacement, "rb");
    if (file == nullptr) continue;
    fclose(file);
    Sleep(2000);
    // One rename replacing the old file: there is never a moment without a launcher.
    MoveFileExA(replacement, kLauncher, MOVEFILE_REPLACE_EXISTING);
    StartLauncher();
    return 1;
  }
  return 0;
}

}  // namespace

int wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
  KZOutputSetDebug(DebugOutputAsked());
  if (ReplaceLauncher()) return 0;
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  LocalFree(argv);
  if (argc <= 2) {
    Sleep(2000);
    StartLauncher();
    return 0;
  }
  KZTurnShedMemory(1);
  KZErrorDumpHandler();
  SaveAccessibilitySettings();

  GameApplication* app = new GameApplication();
  OpenToggleDesktop();
  EndOtherGameProcess();
  app->moduleManager = ModuleManager::GetInstance();
  if (!app->Create(0, nullptr, 0)) {
    // Whatever part of the engine was made is closed here, while the window layer
    // still exists, rather than by the exit handler after it is gone.
    VYRClose();
    delete app;
    return 0;
  }
  SetCursorPos(512, 384);
  if (app->engineCreated) VYRRun();
  NoteGameEnd(u"it was asked to close (its window closed).");

  if (g_pOptions != nullptr) g_pOptions->Save();
  int exit_code = 1;
  if (app->engineCreated) {
    app->engineCreated = 0;
    exit_code = VYRClose() == 0 ? 0 : 1;
  }
  delete app;
  return exit_code;
}

int main(int, char** argv) {
  BxUseHugePageHeap(argv);
  BxWarmHeap(kMatchHeapBytes);
  return wWinMain(nullptr, nullptr, GetCommandLineW(), SW_SHOWNORMAL);
}
