// Memory status from /proc/meminfo (sysinfo() where it is missing) and the version of
// the running system from uname().
#include "win32/sysinfoapi.h"

#include <sys/sysinfo.h>
#include <sys/utsname.h>

#include <cstdio>
#include <cstring>
#include <mutex>

#include "kernel_release.h"
#include "win32/winbase.h"
#include "win32/winnls.h"

namespace {

// All figures are in bytes. The zeros stand when a source has no line for a figure, such as swap.
struct MemoryFigures {
  ULONGLONG total = 0;
  ULONGLONG available = 0;
  ULONGLONG swap_total = 0;
  ULONGLONG swap_free = 0;
};

// Reads the figures in bytes; "MemAvailable" counts the caches the kernel gives back.
bool ReadMeminfo(MemoryFigures* figures) {
  FILE* file = fopen("/proc/meminfo", "r");
  if (file == nullptr) return false;
  char line[256];
  bool have_total = false;
  bool have_available = false;
  while (fgets(line, sizeof(line), file) != nullptr) {
    char name[64];
    unsigned long long kilobytes;
    // The width 63 leaves room for the terminator in `name`. Lines without a number after the
    // colon are skipped.
    if (sscanf(line, "%63[^:]: %llu", name, &kilobytes) != 2) continue;
    ULONGLONG bytes = kilobytes * 1024;
    if (strcmp(name, "MemTotal") == 0) {
      figures->total = bytes;
      have_total = true;
    } else if (strcmp(name, "MemAvailable") == 0) {
      figures->available = bytes;
      have_available = true;
    } else if (strcmp(name, "SwapTotal") == 0) {
      figures->swap_total = bytes;
    } else if (strcmp(name, "SwapFree") == 0) {
      figures->swap_free = bytes;
    }
  }
  fclose(file);
  // Swap may be missing, but without both memory figures the caller turns to ReadSysinfo, which
  // sets all four again.
  return have_total && have_available;
}

bool ReadSysinfo(MemoryFigures* figures) {
  struct sysinfo info;
  if (sysinfo(&info) != 0) return false;
  // sysinfo() counts in blocks of `mem_unit` bytes; the 64-bit type keeps the products from
  // overflowing where the counts are 32 bits wide.
  ULONGLONG unit = info.mem_unit;
  figures->total = info.totalram * unit;
  // The page cache is not among these counts, so this figure can be well below the one from
  // MemAvailable.
  figures->available = (info.freeram + info.bufferram) * unit;
  figures->swap_total = info.totalswap * unit;
  figures->swap_free = info.freeswap * unit;
  return true;
}

// Guards the flag and the replacement below, which have to change together.
std::mutex g_version_lock;
bool g_version_replaced = false;
OSVERSIONINFOEXA g_version_replacement;

void DescribeMachine(OSVERSIONINFOEXA* info) {
  struct utsname names;
  // On failure the caller's zeroed structure stays as it is, and GetVersionExA still succeeds.
  if (uname(&names) != 0) return;
  bxwin::ParseKernelRelease(names.release, &info->dwMajorVersion, &info->dwMinorVersion, &info->dwBuildNumber);
  info->dwPlatformId = VER_PLATFORM_HOST;
  snprintf(info->szCSDVersion, sizeof(info->szCSDVersion), "%s", names.sysname);
}

}  // namespace

void bxwin::ParseKernelRelease(const char* release, DWORD* major, DWORD* minor, DWORD* patch) {
  unsigned fields[3] = {0, 0, 0};
  // sscanf stops at the first part that does not match and leaves the rest zero:
  // "5.15.0-91-generic" gives 5, 15, 0 and "6.1" gives 6, 1, 0.
  sscanf(release, "%u.%u.%u", &fields[0], &fields[1], &fields[2]);
  *major = fields[0];
  *minor = fields[1];
  *patch = fields[2];
}

BOOL GlobalMemoryStatusEx(LPMEMORYSTATUSEX status) {
  // The caller must set `dwLength` first; the match also shows that the memset below stays inside
  // its structure.
  if (status == nullptr || status->dwLength != sizeof(MEMORYSTATUSEX)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  MemoryFigures figures;
  if (!ReadMeminfo(&figures) && !ReadSysinfo(&figures)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  memset(status, 0, sizeof(*status));
  status->dwLength = sizeof(MEMORYSTATUSEX);
  status->ullTotalPhys = figures.total;
  status->ullAvailPhys = figures.available;
  // The page file figures cover memory and swap together: 8 GB of memory with 2 GB of swap reports
  // 10 GB.
  status->ullTotalPageFile = figures.total + figures.swap_total;
  status->ullAvailPageFile = figures.available + figures.swap_free;
  if (figures.total > 0) {
    // Multiplied before dividing, or the whole-number division would give 0 for any load under
    // 100: 8000 in total with 2000 available gives 75.
    status->dwMemoryLoad = static_cast<DWORD>((figures.total - figures.available) * 100 / figures.total);
  }
  return TRUE;
}

BOOL GetVersionExA(LPOSVERSIONINFOA info) {
  // The size tells which of the two structures the caller has. It later bounds the memcpy, so any
  // other value is refused.
  if (info == nullptr ||
      (info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA) && info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOEXA))) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  OSVERSIONINFOEXA full;
  memset(&full, 0, sizeof(full));
  bool replaced;
  {
    std::lock_guard<std::mutex> guard(g_version_lock);
    replaced = g_version_replaced;
    // Copied under the lock, so a replacement being set at the same moment is not seen half
    // written.
    if (replaced) full = g_version_replacement;
  }
  if (!replaced) DescribeMachine(&full);
  DWORD size = info->dwOSVersionInfoSize;
  // The answer is built in the larger structure and its first `size` bytes are copied out, so the
  // caller's own size has to be put back before the copy.
  full.dwOSVersionInfoSize = size;
  memcpy(info, &full, size);
  return TRUE;
}

// A null `info` brings back the real system's version.
void BxTestSetVersionInfo(const OSVERSIONINFOEXA* info) {
  std::lock_guard<std::mutex> guard(g_version_lock);
  g_version_replaced = info != nullptr;
  if (info != nullptr) g_version_replacement = *info;
}
