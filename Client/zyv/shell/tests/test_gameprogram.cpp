// The built game program in a folder of its own: the launcher hand-over cases, the
// failed login start, and finding another running copy of the game.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "scratch_folder.h"
#include "shell/gameprocess.h"

namespace fs = std::filesystem;

namespace {

// The game ends another running copy it finds by its name anywhere on the machine, and
// these tests run copies: each holds a lock that every run of them shares, so no two of
// them, from this run or another one on the machine, have copies running at once.
class GameProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string path = (fs::temp_directory_path() / "bx-game-program-tests.lock").string();
    lock_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    ASSERT_GE(lock_, 0) << path;
    ASSERT_EQ(flock(lock_, LOCK_EX), 0);
  }
  void TearDown() override {
    if (lock_ >= 0) close(lock_);
  }

 private:
  int lock_ = -1;
};

// A launcher that notes each start in "started.txt" with the bytes it holds.
std::string LauncherScript(const std::string& tag) {
  return "#!/bin/sh\necho " + tag + " >> started.txt\n";
}

void WriteProgram(const ScratchFolder& folder, const std::string& name, const std::string& tag) {
  std::string path = folder.Write(name, LauncherScript(tag));
  chmod(path.c_str(), 0755);
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Runs the game program in `folder` with the arguments; its exit status and its error
// output.
struct Outcome {
  int exitCode = -1;
  std::string errors;
};

Outcome RunGame(const ScratchFolder& folder, const std::vector<std::string>& arguments) {
  std::string errors_path = folder.path() + "/errors.txt";
  pid_t child = fork();
  if (child == 0) {
    if (chdir(folder.path().c_str()) != 0) _exit(120);
    FILE* errors = freopen(errors_path.c_str(), "w", stderr);
    (void)errors;
    std::vector<char*> argv;
    std::string program = BX_BRALLOX_PATH;
    argv.push_back(program.data());
    std::vector<std::string> copies = arguments;
    for (std::string& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(121);
  }
  Outcome outcome;
  int status = 0;
  waitpid(child, &status, 0);
  outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  outcome.errors = ReadFile(errors_path);
  return outcome;
}

// The launcher runs on its own; wait (generously) until it has noted its start.
std::string WaitForStarts(const ScratchFolder& folder, size_t lines) {
  std::string text;
  for (int i = 0; i < 2000; ++i) {
    text = ReadFile(folder.path() + "/started.txt");
    if (static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) >= lines) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return text;
}

TEST_F(GameProgram, WithoutTheLaunchersArgumentsItStartsTheLauncherAndEnds) {
  for (std::vector<std::string> arguments : {std::vector<std::string>{}, std::vector<std::string>{"name"}}) {
    ScratchFolder folder;
    WriteProgram(folder, "BXLauncher.exe", "launcher");
    Outcome outcome = RunGame(folder, arguments);
    EXPECT_EQ(outcome.exitCode, 0) << arguments.size();
    EXPECT_EQ(WaitForStarts(folder, 1), "launcher\n") << arguments.size();
  }
}

TEST_F(GameProgram, ADownloadedLauncherReplacesTheOldOneAndTheGameDoesNotRun) {
  struct {
    std::vector<std::string> present;
    std::string started;
    std::vector<std::string> left;
  } cases[] = {
      {{"BXLauncher2.exe"}, "second\n", {}},
      {{"BXLauncher.tmp"}, "tmp\n", {}},
      {{"BXLauncher2.exe", "BXLauncher.tmp"}, "second\n", {"BXLauncher.tmp"}},
  };
  for (const auto& c : cases) {
    ScratchFolder folder;
    WriteProgram(folder, "BXLauncher.exe", "old");
    for (const std::string& name : c.present) WriteProgram(folder, name, name == "BXLauncher2.exe" ? "second" : "tmp");
    Outcome outcome = RunGame(folder, {"name", "key"});
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(WaitForStarts(folder, 1), c.started);
    EXPECT_FALSE(fs::exists(folder.path() + "/BXLauncher2.exe"));
    EXPECT_EQ(fs::exists(folder.path() + "/BXLauncher.tmp"), !c.left.empty());
  }
}

bool PortInUse(uint16_t port) {
  int probe = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool used = bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0;
  close(probe);
  return used;
}

TEST_F(GameProgram, ALoginServerThatCannotBeReachedEndsTheStartWithTheMessage) {
  if (PortInUse(9001)) GTEST_SKIP() << "something serves the login port on this machine";
  ScratchFolder folder;
  WriteProgram(folder, "BXLauncher.exe", "launcher");
  Outcome outcome = RunGame(folder, {"name", "key"});
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_NE(outcome.errors.find("Failed to connect to server"), std::string::npos) << outcome.errors;
  EXPECT_FALSE(fs::exists(folder.path() + "/started.txt")) << "the launcher is not started again";
}

TEST_F(GameProgram, AnotherRunningCopyIsFoundByNameButNeverItself) {
  ScratchFolder folder;
  std::string copy = folder.path() + "/Brallox.exe";
  fs::copy_file("/bin/sleep", copy);
  chmod(copy.c_str(), 0755);
  pid_t other = fork();
  if (other == 0) {
    execl(copy.c_str(), "Brallox.exe", "60", static_cast<char*>(nullptr));
    _exit(127);
  }
  DWORD found = 0;
  for (int i = 0; i < 2000 && found != static_cast<DWORD>(other); ++i) {
    found = FindOtherGameProcess(GetCurrentProcessId());
    if (found != static_cast<DWORD>(other)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(found, static_cast<DWORD>(other));
  EXPECT_EQ(FindOtherGameProcess(static_cast<DWORD>(other)), 0u) << "a copy never finds itself";

  EXPECT_EQ(EndOtherGameProcess(), 1);
  int status = 0;
  ASSERT_EQ(waitpid(other, &status, 0), other);
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(EndOtherGameProcess(), 0);
}

}  // namespace
