// Memory status, version query and string resources of this machine.
#include <gtest/gtest.h>

#include <sys/utsname.h>

#include <cstring>

#include <windows.h>

#include "../../src/base/kernel_release.h"

namespace {

// Checks the memory, version and string resource calls against the running machine and against
// fixed values. Memory amounts differ between machines, so only the relations between them are
// tested. The kernel release parser is first tried on fixed texts and then applied to uname to
// give the numbers GetVersionExA must report. The memory and version records carry their own size,
// which has to be set before the call. A replaced version record stays in force until the hook is
// called with null.
TEST(GlobalMemoryStatusEx, ReportsThisMachine) {
  MEMORYSTATUSEX status;
  memset(&status, 0, sizeof(status));
  status.dwLength = sizeof(status) - 1;
  SetLastError(0);
  EXPECT_FALSE(GlobalMemoryStatusEx(&status));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

  status.dwLength = sizeof(status);
  ASSERT_TRUE(GlobalMemoryStatusEx(&status));
  EXPECT_GT(status.ullTotalPhys, 0u);
  EXPECT_LE(status.ullAvailPhys, status.ullTotalPhys);
  EXPECT_LE(status.dwMemoryLoad, 100u);
  EXPECT_GE(status.ullTotalPageFile, status.ullTotalPhys);
  EXPECT_GE(status.ullAvailPageFile, status.ullAvailPhys);
}

TEST(GetVersionExA, KernelReleaseTextGivesTheVersionNumbers) {
  struct Case {
    const char* release;
    DWORD major, minor, patch;
  } cases[] = {
      {"6.8.0-45-generic", 6, 8, 0},
      {"5.15.153.1-microsoft-standard-WSL2", 5, 15, 153},
      {"6.1.112", 6, 1, 112},
      {"4.19", 4, 19, 0},
      {"6.12.0-rc7+", 6, 12, 0},
      {"3", 3, 0, 0},
      {"", 0, 0, 0},
      {"unknown", 0, 0, 0},
  };
  for (const Case& c : cases) {
    // No case expects 99, so an output the parser failed to write would show up, even where the
    // expected value is 0.
    DWORD major = 99, minor = 99, patch = 99;
    bxwin::ParseKernelRelease(c.release, &major, &minor, &patch);
    EXPECT_EQ(major, c.major) << c.release;
    EXPECT_EQ(minor, c.minor) << c.release;
    EXPECT_EQ(patch, c.patch) << c.release;
  }
}

TEST(GetVersionExA, DescribesTheRunningSystem) {
  struct utsname names;
  ASSERT_EQ(uname(&names), 0);
  DWORD major = 0, minor = 0, patch = 0;
  bxwin::ParseKernelRelease(names.release, &major, &minor, &patch);
  // A failed parse would give 0 here, and the comparisons below would then prove little.
  EXPECT_GE(major, 3u) << names.release;

  OSVERSIONINFOEXA full;
  // The fill makes unwritten fields visible; wServicePackMajor, for one, must really be set to 0.
  memset(&full, 0xCC, sizeof(full));
  full.dwOSVersionInfoSize = sizeof(full);
  // The extended record begins with the fields of the short one, so the cast is possible and the
  // size field tells the call which of the two it was given.
  ASSERT_TRUE(GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&full)));
  EXPECT_EQ(full.dwOSVersionInfoSize, sizeof(full));
  EXPECT_EQ(full.dwPlatformId, VER_PLATFORM_HOST);
  EXPECT_EQ(full.dwMajorVersion, major);
  EXPECT_EQ(full.dwMinorVersion, minor);
  EXPECT_EQ(full.dwBuildNumber, patch);
  EXPECT_STREQ(full.szCSDVersion, names.sysname);
  EXPECT_EQ(full.wServicePackMajor, 0);

  // The short record is filled up to its own size only.
  struct {
    OSVERSIONINFOA info;
    char guard[8];
  } small;
  memset(&small, 0xCC, sizeof(small));
  small.info.dwOSVersionInfoSize = sizeof(small.info);
  ASSERT_TRUE(GetVersionExA(&small.info));
  EXPECT_EQ(small.info.dwMajorVersion, major);
  // Plain char may be signed, in which case the byte 0xCC would compare as -52; the cast keeps it
  // at 204.
  for (char c : small.guard) EXPECT_EQ(static_cast<unsigned char>(c), 0xCC);

  OSVERSIONINFOA wrong;
  // 12 is the size of neither record, so the call has to refuse it.
  wrong.dwOSVersionInfoSize = 12;
  EXPECT_FALSE(GetVersionExA(&wrong));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}

TEST(GetVersionExA, TestHookReplacesTheSystemUntilReset) {
  OSVERSIONINFOEXA fake;
  memset(&fake, 0, sizeof(fake));
  fake.dwPlatformId = VER_PLATFORM_WIN32_NT;
  fake.dwMajorVersion = 5;
  fake.dwMinorVersion = 1;
  fake.dwBuildNumber = 2600;
  strcpy(fake.szCSDVersion, "Service Pack 2");
  BxTestSetVersionInfo(&fake);
  OSVERSIONINFOEXA seen;
  seen.dwOSVersionInfoSize = sizeof(seen);
  ASSERT_TRUE(GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&seen)));
  EXPECT_EQ(seen.dwPlatformId, VER_PLATFORM_WIN32_NT);
  EXPECT_EQ(seen.dwBuildNumber, 2600u);
  EXPECT_STREQ(seen.szCSDVersion, "Service Pack 2");

  // Null brings the real system back. The replacement is shared by the whole process, so later
  // tests would otherwise see version 5.1.
  BxTestSetVersionInfo(nullptr);
  ASSERT_TRUE(GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&seen)));
  EXPECT_EQ(seen.dwPlatformId, VER_PLATFORM_HOST);
}

TEST(LoadString, EveryIdIsMissing) {
  // The old content shows that a failed load still empties the buffer by writing a terminator at
  // its start.
  WCHAR wide[8] = u"junk";
  SetLastError(0);
  EXPECT_EQ(LoadStringW(GetModuleHandleW(nullptr), 1, wide, 8), 0);
  EXPECT_EQ(wide[0], 0);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
  char narrow[8] = "junk";
  EXPECT_EQ(LoadStringA(nullptr, 2, narrow, 8), 0);
  EXPECT_EQ(narrow[0], '\0');
  // Without room nothing is written.
  char untouched = 'X';
  EXPECT_EQ(LoadStringA(nullptr, 2, &untouched, 0), 0);
  EXPECT_EQ(untouched, 'X');
}

}  // namespace
