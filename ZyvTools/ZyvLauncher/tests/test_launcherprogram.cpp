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
    for (int i = 0; i < seconds * 100; ++i) {
      int status = 0;
      if (waitpid(child, &status, WNOHANG) == child) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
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
    EXPECT_EQ(WaitForExit(child, 10), 0) << '"' << argument << '"';
    EXPECT_FALSE(fs::exists(folder_ / "Misc")) << "no data folders";
  }
}

TEST_F(LauncherProgram, ASecondLauncherEndsAtOnce) {
  // Alone, the launcher makes its folders and stays with its dialog.
  pid_t first = Start({});
  EXPECT_EQ(WaitForExit(first, 2), -1);
  for (const char* folder : {"Animations", "Meshs/Character", "Meshs/Sky", "Misc", "ScreenShot", "StaticObjects"})
    EXPECT_TRUE(fs::is_directory(folder_ / folder)) << folder;

  pid_t second = Start({});
  EXPECT_EQ(WaitForExit(second, 10), 0) << "the first one still holds the name";
  Stop(first);

  pid_t third = Start({});
  EXPECT_EQ(WaitForExit(third, 2), -1) << "the name went with the first launcher";
  Stop(third);
}

}  // namespace
