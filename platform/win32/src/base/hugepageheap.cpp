// The C heap on transparent huge pages. A match load touches over a hundred megabytes of
// fresh memory; taken in 4 KiB pages, each first touch is a page fault, and on a virtual
// machine the faults alone cost several times the decoding. The C library grows its heap
// on huge pages when a tunable says so, and it reads its tunables only when a program
// starts, so the program starts itself again once with the tunable set: from its own
// file's resolved path, so the process keeps its program's name (started through the
// /proc/self/exe link it would be named "exe").
#include <limits.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "win32/bxplatform.h"

namespace {

constexpr char kTunables[] = "GLIBC_TUNABLES";
constexpr char kHugePageHeap[] = "glibc.malloc.hugetlb";

// The tunables with the huge-page heap added; an explicit choice of the user's stays.
bool WithHugePageHeap(const char* tunables, std::string* added) {
  if (tunables != nullptr && strstr(tunables, kHugePageHeap) != nullptr) return false;
  *added = tunables != nullptr && tunables[0] != '\0' ? std::string(tunables) + ":" : std::string();
  *added += kHugePageHeap;
  *added += "=1";
  return true;
}

// The resolved path of the running program's file; empty when it cannot be read.
std::string OwnProgramFile() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
  if (length <= 0) return std::string();
  return std::string(path, static_cast<size_t>(length));
}

}  // namespace

void BxUseHugePageHeap(char** argv) {
  const char* tunables = getenv(kTunables);
  std::string added;
  if (argv == nullptr || argv[0] == nullptr || !WithHugePageHeap(tunables, &added)) return;
  const std::string program = OwnProgramFile();
  if (program.empty()) return;
  const std::string before = tunables != nullptr ? tunables : "";
  const bool had_tunables = tunables != nullptr;
  if (setenv(kTunables, added.c_str(), 1) != 0) return;
  execv(program.c_str(), argv);
  // Not started again: the program goes on as it is, and what it starts sees the
  // environment it was given.
  if (had_tunables)
    setenv(kTunables, before.c_str(), 1);
  else
    unsetenv(kTunables);
}
