// The process-level steps of the game's start.
#include "gameprocess.h"

#include "shell/widestring.h"

void OpenToggleDesktop() {
  WCHAR directory[260];
  // A longer path is not written into the buffer at all (the call only says how much
  // room it needs): nothing is opened rather than a path made of whatever it held.
  DWORD length = GetCurrentDirectoryW(260, directory);
  if (length == 0 || length >= 260) return;
  WideString path;
  path.Assign(directory);
  path.AppendWide(u"\\ToggleDesktop.scf");
  ShellExecuteW(nullptr, u"open", path.text, nullptr, nullptr, SW_SHOWNORMAL);
}

WideString OwnProgramName() {
  char path[MAX_PATH * 4];
  DWORD length = GetModuleFileNameA(nullptr, path, sizeof(path));
  if (length == 0 || length >= sizeof(path)) return WideString(kGameProgramName);
  const char* name = path;
  for (const char* c = path; *c != '\0'; ++c)
    if (*c == '/' || *c == '\\') name = c + 1;
  return WideString(name);
}

DWORD FindOtherGameProcess(const WCHAR* program_name, DWORD own_id) {
  PROCESSENTRY32W* entry = new PROCESSENTRY32W();
  entry->dwSize = sizeof(PROCESSENTRY32W);
  DWORD found = 0;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot != INVALID_HANDLE_VALUE) {
    for (BOOL more = Process32FirstW(snapshot, entry); more; more = Process32NextW(snapshot, entry)) {
      if (lstrcmpW(entry->szExeFile, program_name) == 0 && entry->th32ProcessID != own_id) {
        found = entry->th32ProcessID;
        break;
      }
    }
    CloseHandle(snapshot);
  }
  delete entry;
  return found;
}

int EndOtherGameProcess() {
  WideString name = OwnProgramName();
  DWORD other = FindOtherGameProcess(name.text, GetCurrentProcessId());
  if (other == 0) return 0;
  HANDLE process = OpenProcess(PROCESS_ALL_ACCESS, TRUE, other);
  if (process == nullptr) return 0;
  int ended = TerminateProcess(process, 0) ? 1 : 0;
  CloseHandle(process);
  return ended;
}

