// The process-level steps of the game's start.
#include "gameprocess.h"

#include "kzoutput.h"
#include "shell/widestring.h"
#include "win32/bxplatform.h"

namespace {

// A copy asked to close has this long before it is made to end.
const DWORD kCloseGraceMs = 3000;
// How long an ended process may take to be gone.
const DWORD kEndWaitMs = 10000;
// The log level of the notice that another copy was ended.
const DWORD kNoticeLevel = 4;

// The file name part of a path.
const WCHAR* FileNameOf(const WCHAR* path) {
  const WCHAR* name = path;
  for (const WCHAR* c = path; *c != u'\0'; ++c)
    if (*c == u'/' || *c == u'\\') name = c + 1;
  return name;
}

// Whether the process `id` runs the program file at `program_path`.
bool RunsProgram(DWORD id, const WCHAR* program_path) {
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
  if (process == nullptr) return false;
  WCHAR path[MAX_PATH * 4];
  DWORD size = MAX_PATH * 4;
  const bool same = QueryFullProcessImageNameW(process, 0, path, &size) && lstrcmpW(path, program_path) == 0;
  CloseHandle(process);
  return same;
}

// Asks the process to close, then ends it if it has not within `grace_ms`; 1 once it
// has ended.
int CloseOrEnd(HANDLE process, DWORD grace_ms) {
  if (BxAskProcessToClose(process) && WaitForSingleObject(process, grace_ms) == WAIT_OBJECT_0) return 1;
  return TerminateProcess(process, 0) && WaitForSingleObject(process, kEndWaitMs) == WAIT_OBJECT_0 ? 1 : 0;
}

}  // namespace

int DebugOutputAsked() {
  char value[8];
  DWORD length = GetEnvironmentVariableA(kDebugOutputSetting, value, sizeof(value));
  if (length == 0) return 0;
  if (length >= sizeof(value)) return 1;
  return value[0] == '0' && value[1] == '\0' ? 0 : 1;
}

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

WideString OwnProgramPath() {
  WCHAR path[MAX_PATH * 4];
  DWORD size = MAX_PATH * 4;
  if (!QueryFullProcessImageNameW(GetCurrentProcess(), 0, path, &size)) return WideString();
  return WideString(path);
}

int RunsInThisSession(DWORD process_id) {
  DWORD own = 0, other = 0;
  return ProcessIdToSessionId(GetCurrentProcessId(), &own) && ProcessIdToSessionId(process_id, &other) && own == other
             ? 1
             : 0;
}

DWORD FindOtherGameProcess(const WCHAR* program_path, DWORD own_id, SAMEPLAYERCHECK same_player) {
  const WCHAR* program_name = FileNameOf(program_path);
  PROCESSENTRY32W* entry = new PROCESSENTRY32W();
  entry->dwSize = sizeof(PROCESSENTRY32W);
  DWORD found = 0;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot != INVALID_HANDLE_VALUE) {
    for (BOOL more = Process32FirstW(snapshot, entry); more; more = Process32NextW(snapshot, entry)) {
      const DWORD id = entry->th32ProcessID;
      if (id == own_id || lstrcmpW(entry->szExeFile, program_name) != 0) continue;
      if (RunsProgram(id, program_path) && same_player(id)) {
        found = id;
        break;
      }
    }
    CloseHandle(snapshot);
  }
  delete entry;
  return found;
}

int EndOtherGameProcess(const WCHAR* program_path, DWORD own_id, SAMEPLAYERCHECK same_player, DWORD grace_ms) {
  if (program_path == nullptr || program_path[0] == u'\0') return 0;
  DWORD other = FindOtherGameProcess(program_path, own_id, same_player);
  if (other == 0) return 0;
  HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, other);
  if (process == nullptr) return 0;
  int ended = CloseOrEnd(process, grace_ms);
  CloseHandle(process);
  // The path is the game's own: the line names the process, short enough never to be cut.
  if (ended) {
    KZOutputLevelString(kNoticeLevel,
                        u"[Start] Ended process %u: this player's other game from this folder (one "
                        u"game at a time).\n",
                        static_cast<unsigned>(other));
  } else {
    KZOutputLevelString(kNoticeLevel,
                        u"[Start] Process %u, this player's other game from this folder, did not "
                        u"end.\n",
                        static_cast<unsigned>(other));
  }
  return ended;
}

int EndOtherGameProcess() {
  WideString path = OwnProgramPath();
  return EndOtherGameProcess(path.text, GetCurrentProcessId(), &RunsInThisSession, kCloseGraceMs);
}
