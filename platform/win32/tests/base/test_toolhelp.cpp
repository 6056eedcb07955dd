// The process walk finds a running child by its program's file name, and ending it by
// its handle makes waiting on the handle return; a process's program file and session,
// and asking it to close.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <windows.h>

#include "win32/bxplatform.h"

namespace {

// Tries the process calls on real children, mostly /bin/sleep, found through a snapshot, a handle
// or their process id. fork returns before the child has changed its program or user, so tests
// that depend on that change poll for it. Every child is a child of the test process and must be
// reaped with waitpid, directly or through EndChild, while its handle is closed separately.
// Session numbers are compared with user ids.
std::u16string NameOf(const PROCESSENTRY32W& entry) { return std::u16string(entry.szExeFile); }

// Walks a fresh snapshot; returns the number of entries that had the id.
int CountEntries(DWORD id, std::u16string* name) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  EXPECT_NE(snapshot, INVALID_HANDLE_VALUE);
  PROCESSENTRY32W entry{};
  // The size has to be set before the walk starts; Process32FirstW refuses a record with a wrong
  // one.
  entry.dwSize = sizeof(entry);
  int found = 0;
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
    if (entry.th32ProcessID != id) continue;
    // The walk goes on after a match, so an id listed twice would be counted as 2 and the loop
    // still reaches its regular end.
    ++found;
    *name = NameOf(entry);
  }
  // The loop stops on an error as well as at the end of the list, and only this code tells them
  // apart. It is read before CloseHandle can change it.
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
  CloseHandle(snapshot);
  return found;
}

TEST(ProcessWalk, FindsAChildByItsProgramNameAndEndsIt) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    execl("/bin/sleep", "sleep", "60", static_cast<char*>(nullptr));
    // Reached only when exec fails. _exit keeps the forked copy from going on with the remaining
    // tests.
    _exit(127);
  }
  // The child runs "sleep" once exec has happened; wait for that by polling the walk.
  std::u16string name;
  // At most 2000 rounds with 5 ms of sleep each, about ten seconds.
  for (int i = 0; i < 2000 && name != u"sleep"; ++i) {
    // CountEntries leaves the name alone when it finds no match, so an old value must not carry
    // over.
    name.clear();
    CountEntries(static_cast<DWORD>(child), &name);
    if (name != u"sleep") usleep(5000);
  }
  ASSERT_EQ(name, u"sleep");

  std::u16string own;
  EXPECT_EQ(CountEntries(GetCurrentProcessId(), &own), 1) << "the walk lists the caller too";

  HANDLE process = OpenProcess(PROCESS_ALL_ACCESS, FALSE, static_cast<DWORD>(child));
  ASSERT_NE(process, nullptr);
  // A timeout of zero only asks for the state. It shows the child still running, so the later
  // successful wait is due to the termination.
  EXPECT_EQ(WaitForSingleObject(process, 0), WAIT_TIMEOUT);
  ASSERT_TRUE(TerminateProcess(process, 0));
  int status = 0;
  // The child is reaped first, so the wait on the handle below must also work for a process that
  // has left the process table.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WaitForSingleObject(process, 10000), WAIT_OBJECT_0);
  CloseHandle(process);
}

TEST(ProcessWalk, RefusesWrongArguments) {
  EXPECT_EQ(CreateToolhelp32Snapshot(0x8u, 0), INVALID_HANDLE_VALUE);
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32W entry{};
  // 556 - 40 is 516, a size the walk must refuse instead of filling the record.
  entry.dwSize = 556 - 40;
  EXPECT_FALSE(Process32FirstW(snapshot, &entry));
  EXPECT_EQ(GetLastError(), ERROR_BAD_LENGTH);
  CloseHandle(snapshot);
  EXPECT_EQ(OpenProcess(PROCESS_ALL_ACCESS, FALSE, 0), nullptr);
  EXPECT_FALSE(TerminateProcess(nullptr, 0));
}

// Starts `program` with one argument; `as_user`, when not -1, is the user it runs as.
pid_t StartChild(const std::string& program, const char* argument, int as_user = -1) {
  pid_t child = fork();
  if (child == 0) {
    // The user is changed before exec, so the new program never runs as the old one. Exit code 126
    // marks a failed change and 127 a failed exec.
    if (as_user != -1 && setuid(static_cast<uid_t>(as_user)) != 0) _exit(126);
    execl(program.c_str(), program.c_str(), argument, static_cast<char*>(nullptr));
    _exit(127);
  }
  return child;
}

// size goes in as the capacity in characters and comes back as the length of the path. The text
// for a failure cannot equal a full path, so comparisons simply fail.
std::u16string ImagePath(HANDLE process) {
  char16_t path[1024];
  DWORD size = 1024;
  if (!QueryFullProcessImageNameW(process, 0, path, &size)) return u"(failed)";
  return std::u16string(path, size);
}

// Widens byte by byte, which is right only for ASCII text such as the /tmp paths made here.
std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// A folder of its own holding a copy of sleep named "Game.exe".
struct ProgramCopy {
  ProgramCopy() {
    // mkdtemp replaces the X's in place, so the pattern must be a writable array.
    char pattern[] = "/tmp/bx-toolhelp-XXXXXX";
    folder = mkdtemp(pattern);
    path = folder + "/Game.exe";
    std::filesystem::copy_file("/bin/sleep", path);
  }
  ~ProgramCopy() { std::filesystem::remove_all(folder); }
  std::string folder, path;
};

// Waits (generously) until the child runs the program at `path`.
bool WaitForProgram(HANDLE process, const std::string& path) {
  for (int i = 0; i < 2000; ++i) {
    if (ImagePath(process) == Wide(path)) return true;
    usleep(5000);
  }
  return false;
}

// SIGKILL cannot be caught, and waitpid returns only once the child is gone, so afterwards its id
// no longer names that process.
void EndChild(pid_t child) {
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
}

TEST(ProcessFacts, TheProgramFileIsNamedByItsFullPathEvenOnceReplaced) {
  ProgramCopy copy;
  pid_t child = StartChild(copy.path, "60");
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(child));
  ASSERT_NE(process, nullptr);
  ASSERT_TRUE(WaitForProgram(process, copy.path));
  // The updater's way: a new file renamed over the running one.
  std::filesystem::copy_file("/bin/sleep", copy.folder + "/new.exe");
  // The rename unlinks the file the child is running. Linux then adds " (deleted)" to the link in
  // /proc, and the reported path must come without it.
  std::filesystem::rename(copy.folder + "/new.exe", copy.path);
  EXPECT_EQ(ImagePath(process), Wide(copy.path));

  char16_t small[4];
  DWORD size = 4;
  EXPECT_FALSE(QueryFullProcessImageNameW(process, 0, small, &size));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  // Set again because the failed call may have changed it. The buffer is still too small, so the
  // error below shows that the flag is judged first.
  size = 4;
  EXPECT_FALSE(QueryFullProcessImageNameW(process, 1, small, &size));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

  char own[4096];
  DWORD own_length = GetModuleFileNameA(nullptr, own, sizeof(own));
  EXPECT_EQ(ImagePath(GetCurrentProcess()), Wide(std::string(own, own_length)));
  EndChild(child);
  CloseHandle(process);
}

TEST(ProcessFacts, ASessionIsSharedExactlyByTheProcessesOfOneUser) {
  DWORD own = 0, child_session = 0;
  ASSERT_TRUE(ProcessIdToSessionId(GetCurrentProcessId(), &own));
  // The session number is the user id, which is why processes of one user share it.
  EXPECT_EQ(own, static_cast<DWORD>(getuid()));
  pid_t child = StartChild("/bin/sleep", "60");
  ASSERT_TRUE(ProcessIdToSessionId(static_cast<DWORD>(child), &child_session));
  EXPECT_EQ(child_session, own);
  EndChild(child);
  EXPECT_FALSE(ProcessIdToSessionId(static_cast<DWORD>(child), &child_session)) << "an ended process has none";
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

  if (getuid() != 0) GTEST_SKIP() << "only the superuser can start a process as another user";
  const int nobody = 65534;
  pid_t other = StartChild("/bin/sleep", "60", nobody);
  DWORD other_session = 0;
  bool changed = false;
  // Until its setuid call the child still belongs to the superuser and reports the same session as
  // this process, so the loop waits for a different number.
  for (int i = 0; i < 2000 && !changed; ++i) {
    changed = ProcessIdToSessionId(static_cast<DWORD>(other), &other_session) && other_session != own;
    if (!changed) usleep(5000);
  }
  EXPECT_EQ(other_session, static_cast<DWORD>(nobody));
  EndChild(other);
}

TEST(ProcessFacts, AProcessAskedToCloseEndsAsTheSystemEndsIt) {
  pid_t child = StartChild("/bin/sleep", "60");
  HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(child));
  ASSERT_NE(process, nullptr);
  ASSERT_TRUE(BxAskProcessToClose(process));
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  // sleep does not handle SIGTERM, so the request ends it, and the signal number tells this from
  // the SIGKILL of a forced end.
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_EQ(WaitForSingleObject(process, 10000), WAIT_OBJECT_0);
  CloseHandle(process);
  EXPECT_FALSE(BxAskProcessToClose(GetCurrentProcess())) << "never this process";
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

}  // namespace
