// The launcher program as it starts: refused arguments and a second instance end it
// before any window opens.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <windows.h>

namespace {

namespace fs = std::filesystem;

class LauncherProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/bxlauncherprogramXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    fs::create_directory(folder_ / "runtime");
    fs::permissions(folder_ / "runtime", fs::perms::owner_all);
    program_ = fs::read_symlink("/proc/self/exe").parent_path() / "BXLauncher.exe";
    ASSERT_TRUE(fs::exists(program_)) << program_;
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Starts the launcher in the game folder with the test's runtime folder, where
  // named mutexes live.
  pid_t Start(const std::vector<std::string>& arguments) {
    pid_t child = fork();
    if (child == 0) {
      if (chdir(folder_.c_str()) != 0) _exit(126);
      setenv("XDG_RUNTIME_DIR", (folder_ / "runtime").c_str(), 1);
      std::vector<char*> argv{const_cast<char*>(program_.c_str())};
      for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
      argv.push_back(nullptr);
      execv(program_.c_str(), argv.data());
      _exit(127);
    }
    return child;
  }

  // The exit code once the program ended within `seconds`; -1 when it still runs.
  static int WaitForExit(pid_t child, int seconds) {
    for (int i = 0;; ++i) {
      int status = 0;
      if (waitpid(child, &status, WNOHANG) == child) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
      if (i >= seconds * 100) return -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  // Waits until the program holds the instance name: its lock file is open and the
  // guard it holds only while it takes the lock is closed again.
  bool HoldsTheName(pid_t child) {
    fs::path descriptors = fs::path("/proc") / std::to_string(child) / "fd";
    for (int i = 0; i < 3000; ++i) {
      bool lock = false;
      bool guard = false;
      std::error_code error;
      for (const fs::directory_entry& entry : fs::directory_iterator(descriptors, error)) {
        std::string target = fs::read_symlink(entry.path(), error).string();
        if (target.rfind((folder_ / "runtime").string(), 0) != 0) continue;
        lock = lock || (target.size() > 5 && target.compare(target.size() - 5, 5, ".lock") == 0);
        guard = guard || target.find(".guard") != std::string::npos;
      }
      if (lock && !guard) return true;
      if (WaitForExit(child, 0) != -1) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  static void Stop(pid_t child) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
  }

  fs::path folder_;
  fs::path program_;
};

TEST_F(LauncherProgram, AnyArgumentEndsItBeforeAnythingIsMade) {
  for (const char* argument : {"Alpha", ""}) {
    pid_t child = Start({argument});
    EXPECT_EQ(WaitForExit(child, 60), 0) << '"' << argument << '"';
    EXPECT_FALSE(fs::exists(folder_ / "Misc")) << "no data folders";
  }
}

TEST_F(LauncherProgram, ASecondLauncherEndsWhileTheFirstHoldsTheName) {
  // Alone, the launcher makes its folders, takes the name and stays with its dialog.
  pid_t first = Start({});
  ASSERT_TRUE(HoldsTheName(first));
  EXPECT_EQ(WaitForExit(first, 0), -1);
  for (const char* folder : {"Animations", "Meshs/Character", "Meshs/Sky", "Misc", "ScreenShot", "StaticObjects"})
    EXPECT_TRUE(fs::is_directory(folder_ / folder)) << folder;

  pid_t second = Start({});
  EXPECT_EQ(WaitForExit(second, 60), 0) << "the first one still holds the name";
  EXPECT_EQ(WaitForExit(first, 0), -1);
  Stop(first);

  pid_t third = Start({});
  EXPECT_TRUE(HoldsTheName(third)) << "the name went with the first launcher";
  Stop(third);
}

}  // namespace
