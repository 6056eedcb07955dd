#include "updaterinitdialog.h"

#include <cstdio>

namespace {

// Time for the program that started the updater to end and let go of its file.
constexpr DWORD kSettleTimeMs = 1000;

struct Replacement {
  const char* pszSource;
  const char* pszTarget;
};

// Later entries win when two replace the same program.
constexpr Replacement kReplacements[] = {
    {"BXLauncher2.exe", "BXLauncher.exe"},
    {"BXLauncher.tmp", "BXLauncher.exe"},
    {"Brallox.tmp", "Brallox.exe"},
};

bool CanOpenForReading(const char* pszPath) {
  HANDLE file = CreateFileA(pszPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

}  // namespace

BOOL UpdaterInitDialog(UpdaterWaitFunction pfnWait) {
  for (const Replacement& replacement : kReplacements) {
    if (!CanOpenForReading(replacement.pszSource)) continue;
    pfnWait(kSettleTimeMs);
    // One rename instead of delete-then-rename: the target is never missing.
    if (!MoveFileExA(replacement.pszSource, replacement.pszTarget, MOVEFILE_REPLACE_EXISTING))
      fprintf(stderr, "Cannot replace %s (error %u)\n", replacement.pszTarget, GetLastError());
  }
  pfnWait(kSettleTimeMs);
  if (!CanOpenForReading("BXLauncher.exe")) {
    fprintf(stderr, "No BXLauncher.exe to start in the game folder\n");
    return FALSE;
  }
  HINSTANCE started = ShellExecuteA(nullptr, nullptr, "BXLauncher.exe", nullptr, nullptr, SW_SHOWNORMAL);
  if (reinterpret_cast<UINT_PTR>(started) > 32) return TRUE;
  fprintf(stderr, "Cannot start BXLauncher.exe (error %u)\n", static_cast<unsigned>(reinterpret_cast<UINT_PTR>(started)));
  return FALSE;
}
