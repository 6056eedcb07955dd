// The process walk over /proc, what a process runs and as whom, and asking a process
// to close or ending it by its handle.
#include "win32/tlhelp32.h"

#include <dirent.h>
#include <signal.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "errno_map.h"
#include "kernel_object.h"
#include "win32/bxplatform.h"
#include "win32/winnls.h"

using namespace bxwin;

namespace {

struct ProcessRecord {
  DWORD id;
  DWORD parent;
  std::string name;
};

std::string BaseName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The path of the program file the process runs, from its executable's link (a file
// replaced since the start is still named by its path); empty when it cannot be read.
std::string ExecutablePath(const std::string& folder) {
  char target[4096];
  ssize_t length = readlink((folder + "/exe").c_str(), target, sizeof(target) - 1);
  // A kernel thread has no program file and another user's process may not let its link be read;
  // both come out as an empty path.
  if (length <= 0) return std::string();
  target[length] = '\0';
  std::string path(target);
  // The kernel adds this to the link once the file is gone: "/opt/app (deleted)" is returned as
  // "/opt/app".
  const std::string deleted = " (deleted)";
  if (path.size() > deleted.size() && path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0)
    path.resize(path.size() - deleted.size());
  return path;
}

// The file name of the program the process runs: its executable's link when it can be
// read, else its first argument, else the kernel's short command name.
std::string ExecutableName(const std::string& folder) {
  std::string path = ExecutablePath(folder);
  if (!path.empty()) return BaseName(path);
  // Arguments are separated by NULs, so reading up to the first one gives the program as it was
  // started. Kernel threads have none and fall through to `comm`, which the kernel cuts to 15
  // characters.
  std::ifstream arguments(folder + "/cmdline", std::ios::binary);
  std::string first;
  if (std::getline(arguments, first, '\0') && !first.empty()) return BaseName(first);
  std::ifstream comm(folder + "/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

// The parent id and whether the process is still running (a zombie has ended).
bool ReadStat(DWORD id, DWORD* parent, bool* running) {
  std::ifstream file("/proc/" + std::to_string(id) + "/stat");
  std::string line;
  // The process may have ended since its id was found; its file is then gone and the read fails.
  if (!std::getline(file, line)) return false;
  // The name stands in parentheses and may itself hold blanks and parentheses, so the last one is
  // searched for. In "42 (a) b) S 1" the state is S and the parent 1.
  size_t close = line.rfind(')');
  if (close == std::string::npos || close + 2 >= line.size()) return false;
  char state = line[close + 2];
  *running = state != 'Z' && state != 'X';
  *parent = static_cast<DWORD>(strtoul(line.c_str() + close + 3, nullptr, 10));
  return true;
}

// The list is fixed when the snapshot is made, so later starts and ends do not show. The position
// belongs to the object, so two walks over one handle would move each other along.
class ProcessSnapshot : public KernelObject {
 public:
  explicit ProcessSnapshot(std::vector<ProcessRecord> records) : records_(std::move(records)) {}
  // A snapshot has no signalled state, so waiting on it fails at once.
  DWORD Wait(DWORD) override { return WAIT_FAILED; }

  const ProcessRecord* At(size_t index) const { return index < records_.size() ? &records_[index] : nullptr; }
  size_t next = 0;

 private:
  std::vector<ProcessRecord> records_;
};

// Keeps just the id; whether the process still runs is asked of /proc anew each time.
class ProcessObject : public KernelObject {
 public:
  explicit ProcessObject(pid_t id) : id_(id) {}
  pid_t id() const { return id_; }

  // Polls every 5 ms, because waitpid serves a process's own children and this one may be
  // anybody's. The process is tested before the clock, so a wait of 0 ms asks once, and an end
  // noticed late still counts as success.
  DWORD Wait(DWORD milliseconds) override {
    Deadline deadline(milliseconds);
    for (;;) {
      if (!Running()) return WAIT_OBJECT_0;
      struct timespec now;
      clock_gettime(CLOCK_MONOTONIC, &now);
      if (!deadline.infinite && (now.tv_sec > deadline.when.tv_sec ||
                                 (now.tv_sec == deadline.when.tv_sec && now.tv_nsec >= deadline.when.tv_nsec)))
        return WAIT_TIMEOUT;
      struct timespec pause = {0, 5 * 1000 * 1000};
      nanosleep(&pause, nullptr);
    }
  }

 private:
  bool Running() const {
    DWORD parent = 0;
    bool running = false;
    // A missing record and a zombie both mean ended. A zombie keeps its record until its parent
    // collects it, so testing for the file alone could wait on.
    return ReadStat(static_cast<DWORD>(id_), &parent, &running) && running;
  }

  pid_t id_;
};

std::vector<ProcessRecord> ListProcesses() {
  std::vector<ProcessRecord> records;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return records;
  while (struct dirent* entry = readdir(proc)) {
    char* end = nullptr;
    unsigned long id = strtoul(entry->d_name, &end, 10);
    // Keeps the names made wholly of digits, which are the processes; "self" and "meminfo" are
    // passed over.
    if (end == entry->d_name || *end != '\0') continue;
    DWORD parent = 0;
    bool running = false;
    // A process that ended during the walk, or is a zombie, is left out and the walk goes on.
    if (!ReadStat(static_cast<DWORD>(id), &parent, &running) || !running) continue;
    records.push_back({static_cast<DWORD>(id), parent, ExecutableName(std::string("/proc/") + entry->d_name)});
  }
  closedir(proc);
  return records;
}

// Copies the record at the snapshot's position and moves on. The position moves after both checks,
// so a call with a wrong size skips no process.
BOOL FillEntry(ProcessSnapshot* snapshot, LPPROCESSENTRY32W entry) {
  if (entry == nullptr || entry->dwSize < sizeof(PROCESSENTRY32W)) {
    SetLastError(ERROR_BAD_LENGTH);
    return FALSE;
  }
  const ProcessRecord* record = snapshot->At(snapshot->next);
  if (record == nullptr) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  ++snapshot->next;
  DWORD size = entry->dwSize;
  *entry = PROCESSENTRY32W{};
  // Clearing the entry wiped the caller's size, which the next call checks again.
  entry->dwSize = size;
  entry->th32ProcessID = record->id;
  entry->th32ParentProcessID = record->parent;
  // A fixed figure; the threads are not counted.
  entry->cntThreads = 1;
  int written = MultiByteToWideChar(CP_UTF8, 0, record->name.c_str(), -1, entry->szExeFile, MAX_PATH);
  // A name that could not be converted is left empty rather than half written; the process is
  // still listed.
  if (written == 0) entry->szExeFile[0] = u'\0';
  entry->szExeFile[MAX_PATH - 1] = u'\0';
  return TRUE;
}

ProcessSnapshot* SnapshotFromHandle(HANDLE handle) { return dynamic_cast<ProcessSnapshot*>(ObjectFromHandle(handle)); }

}  // namespace

// The processes are listed here, not during the walk. Failure is INVALID_HANDLE_VALUE, unlike
// OpenProcess, which returns null.
HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD) {
  if (flags != TH32CS_SNAPPROCESS) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  // The cast to the base comes first, so the handle holds the address of the KernelObject part.
  return static_cast<HANDLE>(static_cast<KernelObject*>(new ProcessSnapshot(ListProcesses())));
}

BOOL Process32FirstW(HANDLE snapshot, LPPROCESSENTRY32W entry) {
  ProcessSnapshot* object = SnapshotFromHandle(snapshot);
  if (object == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Starting over here lets one snapshot be walked more than once.
  object->next = 0;
  return FillEntry(object, entry);
}

BOOL Process32NextW(HANDLE snapshot, LPPROCESSENTRY32W entry) {
  ProcessSnapshot* object = SnapshotFromHandle(snapshot);
  if (object == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return FillEntry(object, entry);
}

HANDLE OpenProcess(DWORD, BOOL, DWORD process_id) {
  DWORD parent = 0;
  bool running = false;
  // Zero is refused because kill() would take it to mean the caller's whole process group. A
  // process that has ended but is not yet collected cannot be opened either.
  if (process_id == 0 || !ReadStat(process_id, &parent, &running) || !running) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return static_cast<HANDLE>(static_cast<KernelObject*>(new ProcessObject(static_cast<pid_t>(process_id))));
}

namespace {

// Sends `signal` to the process behind `process` (never this one).
BOOL SignalProcess(HANDLE process, int signal) {
  auto* object = dynamic_cast<ProcessObject*>(ObjectFromHandle(process));
  if (object == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (kill(object->id(), signal) != 0) {
    // EPERM, a process of another user, is reported as access denied; other errors go through the
    // common table.
    SetLastError(errno == EPERM ? ERROR_ACCESS_DENIED : ErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}

// The real user id of a running process, from its status record.
bool ProcessUser(DWORD id, uid_t* user) {
  std::ifstream status("/proc/" + std::to_string(id) + "/status");
  for (std::string line; std::getline(status, line);) {
    // The line lists the real, effective, saved and file system ids in that order, and strtoul
    // stops after the first: "Uid: 1000 0 0 0" gives 1000.
    if (line.compare(0, 4, "Uid:") != 0) continue;
    *user = static_cast<uid_t>(strtoul(line.c_str() + 4, nullptr, 10));
    return true;
  }
  return false;
}

}  // namespace

BOOL TerminateProcess(HANDLE process, UINT exit_code) {
  // Ends this process at once, without exit handlers, static destructors or flushing of streams.
  // The parent sees the low 8 bits of the code.
  if (process == CurrentProcessPseudoHandle()) _exit(static_cast<int>(exit_code));
  // SIGKILL cannot be caught and carries no exit code, so `exit_code` is dropped for another
  // process.
  return SignalProcess(process, SIGKILL);
}

BOOL BxAskProcessToClose(HANDLE process) {
  if (process == CurrentProcessPseudoHandle()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // SIGTERM can be handled or ignored, so success means the request was sent, not that the process
  // ended; wait on the handle for that.
  return SignalProcess(process, SIGTERM);
}

BOOL QueryFullProcessImageNameW(HANDLE process, DWORD flags, LPWSTR name, LPDWORD size) {
  if (flags != 0 || name == nullptr || size == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string folder = "/proc/self";
  if (process != CurrentProcessPseudoHandle()) {
    auto* object = dynamic_cast<ProcessObject*>(ObjectFromHandle(process));
    if (object == nullptr) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    folder = "/proc/" + std::to_string(object->id());
  }
  std::string path = ExecutablePath(folder);
  if (path.empty()) {
    // An empty path covers a process that has ended as well as one whose link may not be read.
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  int needed = MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, nullptr, 0);
  // `needed` counts the terminator, while the size handed back does not: "/bin/a" needs room for 7
  // and reports 6. When the room is too small, `*size` is left as it was.
  if (needed <= 0 || static_cast<DWORD>(needed) > *size) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  *size = static_cast<DWORD>(MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, name, needed) - 1);
  return TRUE;
}

// The user id serves as the session id, so all processes of one user share a session.
BOOL ProcessIdToSessionId(DWORD process_id, DWORD* session_id) {
  uid_t user = 0;
  if (session_id == nullptr || !ProcessUser(process_id, &user)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *session_id = static_cast<DWORD>(user);
  return TRUE;
}
