// Memory status and version queries. The version query describes the machine it runs
// on: on a system that is not Windows it reports VER_PLATFORM_HOST, the running
// kernel's version numbers (major, minor, and the patch level as the build) and the
// system's name (uname) in szCSDVersion.
#pragma once

#include "win32/wintypes.h"

struct MEMORYSTATUSEX {
  DWORD dwLength;
  DWORD dwMemoryLoad;  // percentage of physical memory in use
  ULONGLONG ullTotalPhys;
  ULONGLONG ullAvailPhys;
  ULONGLONG ullTotalPageFile;  // physical memory and swap
  ULONGLONG ullAvailPageFile;
  ULONGLONG ullTotalVirtual;  // not reported here (0)
  ULONGLONG ullAvailVirtual;
  ULONGLONG ullAvailExtendedVirtual;
};
typedef MEMORYSTATUSEX* LPMEMORYSTATUSEX;

// Fails with ERROR_INVALID_PARAMETER unless dwLength is sizeof(MEMORYSTATUSEX).
BOOL GlobalMemoryStatusEx(LPMEMORYSTATUSEX status);

#define VER_PLATFORM_WIN32s 0u
#define VER_PLATFORM_WIN32_WINDOWS 1u
#define VER_PLATFORM_WIN32_NT 2u
// Not a Windows platform: the machine's own operating system.
#define VER_PLATFORM_HOST 0x100u

struct OSVERSIONINFOA {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  CHAR szCSDVersion[128];
};
typedef OSVERSIONINFOA* LPOSVERSIONINFOA;

struct OSVERSIONINFOEXA {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  CHAR szCSDVersion[128];
  WORD wServicePackMajor;
  WORD wServicePackMinor;
  WORD wSuiteMask;
  BYTE wProductType;
  BYTE wReserved;
};

// Fills the record whose size dwOSVersionInfoSize gives (OSVERSIONINFOA or
// OSVERSIONINFOEXA); any other size fails with ERROR_INSUFFICIENT_BUFFER.
BOOL GetVersionExA(LPOSVERSIONINFOA info);

// Test hook: makes GetVersionExA report `info` (its version fields and service-pack
// text) instead of the machine; null restores the machine.
void BxTestSetVersionInfo(const OSVERSIONINFOEXA* info);
