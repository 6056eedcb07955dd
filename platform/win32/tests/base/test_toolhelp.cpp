// The process walk finds a running child by its program's file name, and ending it by
// its handle makes waiting on the handle return.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include <windows.h>

namespace {

std::u16string NameOf(const PROCESSENTRY32W& entry) { return std::u16string(entry.szExeFile); }

// Walks a fresh snapshot; returns the number of entries that had the id.
int CountEntries(DWORD id, std::u16string* name) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  EXPECT_NE(snapshot, INVALID_HANDLE_VALUE);
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof(entry);
  int found = 0;
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
    if (entry.th32ProcessID != id) continue;
    ++found;
    *name = NameOf(entry);
  }
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
  CloseHandle(snapshot);
  return found;
}

TEST(ProcessWalk, FindsAChildByItsProgramNameAndEndsIt) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    execl("/bin/sleep", "sleep", "60", static_cast<char*>(nullptr));
    _exit(127);
  }
  // The child runs "sleep" once exec has happened; wait for that by polling the walk.
  std::u16string name;
  for (int i = 0; i < 2000 && name != u"sleep"; ++i) {
    name.clear();
    CountEntries(static_cast<DWORD>(child), &name);
    if (name != u"sleep") usleep(5000);
  }
  ASSERT_EQ(name, u"sleep");

  std::u16string own;
  EXPECT_EQ(CountEntries(GetCurrentProcessId(), &own), 1) << "the walk lists the caller too";

  HANDLE process = OpenProcess(PROCESS_ALL_ACCESS, FALSE, static_cast<DWORD>(child));
  ASSERT_NE(process, nullptr);
  EXPECT_EQ(WaitForSingleObject(process, 0), WAIT_TIMEOUT);
  ASSERT_TRUE(TerminateProcess(process, 0));
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WaitForSingleObject(process, 10000), WAIT_OBJECT_0);
  CloseHandle(process);
}

TEST(ProcessWalk, RefusesWrongArguments) {
  EXPECT_EQ(CreateToolhelp32Snapshot(0x8u, 0), INVALID_HANDLE_VALUE);
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32W entry{};
  entry.dwSize = 556 - 40;
  EXPECT_FALSE(Process32FirstW(snapshot, &entry));
  EXPECT_EQ(GetLastError(), ERROR_BAD_LENGTH);
  CloseHandle(snapshot);
  EXPECT_EQ(OpenProcess(PROCESS_ALL_ACCESS, FALSE, 0), nullptr);
  EXPECT_FALSE(TerminateProcess(nullptr, 0));
}

}  // namespace
