/*
 * Checks named mutexes as marks of a running program: a name exists as long as some process holds
 * a handle to it, and a later creator learns this from the last error. Each test points
 * XDG_RUNTIME_DIR at a new folder, where the names become lock files. Forked children inherit that
 * setting and so share the names, which lets the tests look at them from other processes. Pipes
 * put parent and child in order where one must act first.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include <windows.h>

namespace {

// Every test gets a runtime folder of its own, so names never meet those of other runs.
class NamedMutex : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/bx-mutex-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    const char* old = getenv("XDG_RUNTIME_DIR");
    had_old_ = old != nullptr;
    // Copied at once, since the setenv below may invalidate the pointer that getenv returned.
    if (had_old_) old_ = old;
    setenv("XDG_RUNTIME_DIR", folder_.c_str(), 1);
  }
  void TearDown() override {
    if (had_old_)
      setenv("XDG_RUNTIME_DIR", old_.c_str(), 1);
    else
      unsetenv("XDG_RUNTIME_DIR");
    std::string command = "rm -rf '" + folder_ + "'";
    ASSERT_EQ(system(command.c_str()), 0);
  }

  // Runs CreateMutexA in a child process and returns its last error (or -1).
  static int CreateInChild(const char* name) {
    pid_t child = fork();
    if (child == 0) {
      HANDLE handle = CreateMutexA(nullptr, FALSE, name);
      // The child answers with 0 for a new name, 1 for one that already exists and 250 when no
      // handle was made. Its own handle ends with it.
      _exit(handle == nullptr ? 250 : static_cast<int>(GetLastError() == ERROR_ALREADY_EXISTS));
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string folder_;
  std::string old_;
  // Tells a variable that was not set from one that was empty, so that TearDown restores the right
  // state.
  bool had_old_ = false;
};

TEST_F(NamedMutex, ExistsWhileAnyHandleIsOpen) {
  const char* name = "WendralTest2009";
  HANDLE first = CreateMutexA(nullptr, FALSE, name);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);

  HANDLE second = CreateMutexA(nullptr, FALSE, name);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(CreateInChild(name), 1) << "another process sees the name";

  EXPECT_TRUE(CloseHandle(first));
  HANDLE third = CreateMutexA(nullptr, FALSE, name);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS) << "the second handle still keeps it";
  EXPECT_TRUE(CloseHandle(second));
  EXPECT_TRUE(CloseHandle(third));

  HANDLE again = CreateMutexA(nullptr, FALSE, name);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS) << "gone with its last handle";
  CloseHandle(again);
  EXPECT_EQ(CreateInChild("OtherName"), 0) << "names do not meet";
}

TEST_F(NamedMutex, EndsWithTheProcessThatHeldIt) {
  // The child writes its byte only after creating the mutex, so the parent's read returns when the
  // name is already held.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t holder = fork();
  if (holder == 0) {
    HANDLE handle = CreateMutexA(nullptr, FALSE, "HeldElsewhere");
    char done = handle != nullptr ? 1 : 0;
    (void)!write(ready[1], &done, 1);
    // Keeps the handle open until the signal arrives; the child never closes it itself.
    pause();
    _exit(0);
  }
  char done = 0;
  ASSERT_EQ(read(ready[0], &done, 1), 1);
  ASSERT_EQ(done, 1);
  HANDLE seen = CreateMutexA(nullptr, FALSE, "HeldElsewhere");
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  CloseHandle(seen);

  kill(holder, SIGKILL);
  // Waits for the process to be gone. Asking for the name straight after the signal could still
  // find it held.
  waitpid(holder, nullptr, 0);
  HANDLE after = CreateMutexA(nullptr, FALSE, "HeldElsewhere");
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  CloseHandle(after);
  close(ready[0]);
  close(ready[1]);
}

TEST_F(NamedMutex, ProgramsStartedMeanwhileDoNotKeepIt) {
  HANDLE handle = CreateMutexA(nullptr, FALSE, "Inherited");
  ASSERT_NE(handle, nullptr);
  // The pipe closes when the child has replaced itself by the program.
  int started[2];
  // Close-on-exec shuts the child's copies when sleep takes over, and the parent's read then
  // returns 0.
  ASSERT_EQ(pipe2(started, O_CLOEXEC), 0);
  pid_t child = fork();
  if (child == 0) {
    execl("/bin/sleep", "sleep", "5", static_cast<char*>(nullptr));
    _exit(127);
  }
  // The parent's own write end has to go first, or the read would never see the end of the pipe.
  close(started[1]);
  char byte;
  EXPECT_EQ(read(started[0], &byte, 1), 0);
  close(started[0]);
  CloseHandle(handle);
  // The started program is still sleeping at this point, so a handle passed on to it would keep
  // the name alive.
  HANDLE again = CreateMutexA(nullptr, FALSE, "Inherited");
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS) << "the started program holds no handle";
  CloseHandle(again);
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
}

TEST_F(NamedMutex, NamesAndRequestsItRefuses) {
  struct Case {
    const char* name;
    BOOL owner;
    DWORD error;
  };
  // A folder where the lock file would be cannot be opened as one.
  ASSERT_EQ(mkdir((folder_ + "/mutex-Blocked.lock").c_str(), 0700), 0);
  const Case cases[] = {
      {"Blocked", FALSE, ERROR_ACCESS_DENIED},
      {"Owned", TRUE, ERROR_NOT_SUPPORTED},
      {nullptr, FALSE, ERROR_INVALID_PARAMETER},
      {"", FALSE, ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    // Cleared for each row, so that an error left by the row before cannot satisfy the check.
    SetLastError(0);
    EXPECT_EQ(CreateMutexA(nullptr, c.owner, c.name), nullptr) << (c.name ? c.name : "(null)");
    EXPECT_EQ(GetLastError(), c.error) << (c.name ? c.name : "(null)");
  }
}

TEST_F(NamedMutex, PrefixesAndOddCharactersStayInTheFolder) {
  // The "Global\" prefix is dropped and each '/' becomes %2F, so "../x/Name" is one file name in
  // the folder and not a way out of it.
  HANDLE global = CreateMutexA(nullptr, FALSE, "Global\\../x/Name");
  ASSERT_NE(global, nullptr);
  HANDLE plain = CreateMutexA(nullptr, FALSE, "../x/Name");
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS) << "the prefix names the same mutex";
  struct stat info;
  EXPECT_EQ(stat((folder_ + "/mutex-..%2Fx%2FName.lock").c_str(), &info), 0);
  // The mutex only marks a name; waiting on it is refused as not supported.
  EXPECT_NE(WaitForSingleObject(global, 0), WAIT_OBJECT_0);
  EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
  CloseHandle(global);
  CloseHandle(plain);
}

}  // namespace
