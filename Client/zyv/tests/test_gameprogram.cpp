// The built game program in a folder of its own: the launcher hand-over cases, the
// failed login start, the whole start up to the first change of screen, and finding and
// ending only its player's other copy from the same folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "gameprocess.h"
#include "scratch_folder.h"
#include "standinservers.h"

namespace fs = std::filesystem;

namespace {

// These tests run copies of the game on the fixed login ports, and the game ends its
// player's other copy from the same folder: each holds a lock that every run of them
// shares, so no two of them, from this run or another one on the machine, have copies
// running at once.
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
std::string LauncherScript(const std::string& tag) { return "#!/bin/sh\necho " + tag + " >> started.txt\n"; }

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

// The exit status of a run and its error output.
struct Outcome {
  int exitCode = -1;
  std::string errors;
};

std::string CopyProgram(const ScratchFolder& folder, const std::string& source, const std::string& name);

// Starts `program` in `folder` with `arguments`; its log and its error output go, in
// the order written, into `output_path`. `environment` holds settings of its own.
pid_t StartGame(const std::string& program, const std::string& folder, const std::vector<std::string>& arguments,
                const std::string& output_path,
                const std::vector<std::pair<std::string, std::string>>& environment = {}) {
  pid_t child = fork();
  if (child == 0) {
    if (chdir(folder.c_str()) != 0) _exit(120);
    if (freopen(output_path.c_str(), "w", stderr) == nullptr || dup2(STDERR_FILENO, STDOUT_FILENO) < 0) _exit(122);
    for (const auto& setting : environment) setenv(setting.first.c_str(), setting.second.c_str(), 1);
    std::vector<std::string> copies = arguments;
    std::string path = program;
    std::vector<char*> argv{path.data()};
    for (std::string& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    execv(path.c_str(), argv.data());
    _exit(121);
  }
  return child;
}

// Polls `done` until it holds or about `bound_ms` milliseconds of polling have passed
// (generous bounds: the pauses only stretch under load); whether it held.
template <typename Condition>
bool PollUntil(Condition done, int bound_ms) {
  for (int waited = 0; waited < bound_ms; waited += 10) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return done();
}

// The debug output is on wherever a test reads the log for the leak report.
const std::vector<std::pair<std::string, std::string>> kDebugOutput = {{"BX_DEBUG_OUTPUT", "1"}};

// Runs the game program in `folder` (a copy under a name of this test's own unless
// `program` is given, so that no other run's "another copy" can be this one).
Outcome RunGame(const ScratchFolder& folder, const std::vector<std::string>& arguments, std::string program = "",
                std::vector<std::pair<std::string, std::string>> environment = {}) {
  if (program.empty())
    program = CopyProgram(folder, BX_BRALLOX_PATH, "Brallox-handover-" + std::to_string(getpid()) + ".exe");
  std::string errors_path = folder.path() + "/errors.txt";
  environment.insert(environment.end(), kDebugOutput.begin(), kDebugOutput.end());
  pid_t child = StartGame(program, folder.path(), arguments, errors_path, environment);
  Outcome outcome;
  int status = 0;
  waitpid(child, &status, 0);
  outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  outcome.errors = ReadFile(errors_path);
  return outcome;
}

// A name of the game program no other test and no other run uses, so that ending
// "another running copy" never reaches a program it does not own.
std::string UniqueProgramName(const char* role) {
  return std::string("Brallox-") + role + "-" + std::to_string(getpid()) + ".exe";
}

// Copies `source` into `folder` under `name`, runnable; returns its path.
std::string CopyProgram(const ScratchFolder& folder, const std::string& source, const std::string& name) {
  std::string path = folder.path() + "/" + name;
  fs::copy_file(source, path);
  chmod(path.c_str(), 0755);
  return path;
}

// Starts `program` (its own name as argument 0) with one argument.
pid_t StartProgram(const std::string& program, const char* argument) {
  pid_t child = fork();
  if (child == 0) {
    std::string name = fs::path(program).filename().string();
    execl(program.c_str(), name.c_str(), argument, static_cast<char*>(nullptr));
    _exit(127);
  }
  return child;
}

std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// Waits (generously) until the walk finds `id` as this player's copy of `path`.
bool WaitUntilListed(const std::string& path, DWORD id) {
  return PollUntil([&] { return FindOtherGameProcess(Wide(path).c_str(), 0, &RunsInThisSession) == id; }, 10000);
}

// The launcher runs on its own; wait (generously) until it has noted its start.
std::string WaitForStarts(const ScratchFolder& folder, size_t lines) {
  std::string text;
  PollUntil(
      [&] {
        text = ReadFile(folder.path() + "/started.txt");
        return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) >= lines;
      },
      20000);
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

// A login server's setting the game cannot use is refused, named, rather than quietly
// replaced by the default server; a usable one is the address tried.
TEST_F(GameProgram, TheLoginServersSettingIsTakenOrRefusedByName) {
  struct Case {
    const char* setting;
    const char* logged;
  } cases[] = {
      {"localhost:9001", "[Game] BX_LOGIN_SERVER=localhost:9001 is not a login server the game takes"},
      {"127.0.0.1:0", "[Game] BX_LOGIN_SERVER=127.0.0.1:0 is not a login server the game takes"},
      {"127.0.0.1:1", "[Game] Failed to connect to the login server at 127.0.0.1:1.\n"},
  };
  for (const Case& c : cases) {
    ScratchFolder folder;
    WriteProgram(folder, "BXLauncher.exe", "launcher");
    const std::string game = CopyProgram(folder, BX_BRALLOX_PATH, UniqueProgramName("setting"));
    Outcome outcome = RunGame(folder, {"name", "key"}, game, {{"BX_LOGIN_SERVER", c.setting}});
    EXPECT_EQ(outcome.exitCode, 0) << c.setting;
    EXPECT_NE(outcome.errors.find(c.logged), std::string::npos) << c.setting << "\n" << outcome.errors;
    EXPECT_EQ(outcome.errors.find("[*MEM unref"), std::string::npos) << c.setting << "\n" << outcome.errors;
  }
}

TEST_F(GameProgram, ALoginServerThatCannotBeReachedEndsTheStartWithTheMessage) {
  if (PortInUse(9001)) GTEST_SKIP() << "something serves the login port on this machine";
  ScratchFolder folder, other_folder;
  WriteProgram(folder, "BXLauncher.exe", "launcher");
  const std::string name = UniqueProgramName("login");
  // A copy of this folder's program runs, its file since replaced by the game (as an
  // update does): the start asks it to close before the window exists. A copy from
  // another folder is another game and keeps running.
  const std::string game = CopyProgram(folder, "/bin/sleep", name);
  pid_t same = StartProgram(game, "60");
  ASSERT_TRUE(WaitUntilListed(game, static_cast<DWORD>(same)));
  fs::rename(CopyProgram(folder, BX_BRALLOX_PATH, "update.tmp"), game);
  const std::string other_game = CopyProgram(other_folder, "/bin/sleep", name);
  pid_t other = StartProgram(other_game, "60");
  ASSERT_TRUE(WaitUntilListed(other_game, static_cast<DWORD>(other)));

  Outcome outcome = RunGame(folder, {"name", "key"}, game);
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_NE(outcome.errors.find("Failed to connect to server"), std::string::npos) << outcome.errors;
  // The log names the address tried and why the game ends.
  EXPECT_NE(outcome.errors.find("[Game] Failed to connect to the login server at 127.0.0.1:9001.\n"), std::string::npos)
      << outcome.errors;
  EXPECT_NE(outcome.errors.find("[Game] The game ends: no connection to the login server.\n"), std::string::npos)
      << outcome.errors;
  EXPECT_EQ(outcome.errors.find("[*MEM unref"), std::string::npos) << "the start leaves nothing behind\n"
                                                                   << outcome.errors;
  EXPECT_FALSE(fs::exists(folder.path() + "/started.txt")) << "the launcher is not started again";
  int status = 0;
  EXPECT_EQ(waitpid(same, &status, WNOHANG), same) << "this folder's other copy was ended";
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "asked to close, not killed";
  EXPECT_NE(outcome.errors.find("[Start] Ended process " + std::to_string(same) + ":"), std::string::npos)
      << outcome.errors;
  EXPECT_EQ(waitpid(other, &status, WNOHANG), 0) << "another folder's copy keeps running";
  for (pid_t child : {same, other}) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
  }
}

// The program started as the launcher starts it with the test word: it reaches the
// stand-in game server through the login server and keeps running there.
TEST_F(GameProgram, TheWholeStartReachesTheGameServer) {
  if (PortInUse(8003)) GTEST_SKIP() << "something serves the test login port on this machine";
  StandInServers servers;
  ASSERT_TRUE(servers.Load(BX_STANDIN_SCRIPTS)) << servers.Error();
  ASSERT_TRUE(servers.Start(8003)) << servers.Error();

  ScratchFolder program_folder;
  const std::string program = CopyProgram(program_folder, BX_BRALLOX_PATH, UniqueProgramName("start"));
  std::string errors_path = program_folder.path() + "/errors.txt";
  pid_t game = StartGame(program, BX_GAME_FOLDER, {"Hero", "key", "zalpemo3"}, errors_path);
  const int kGameLogin = 8000;
  bool reached = servers.WaitForMessage(StandInServers::kGame, kGameLogin, 60000);
  int status = 0;
  EXPECT_EQ(waitpid(game, &status, WNOHANG), 0) << "the game still runs once it is on the game server";
  kill(game, SIGKILL);
  waitpid(game, &status, 0);
  std::string errors = ReadFile(errors_path);
  EXPECT_TRUE(reached) << errors;
  EXPECT_EQ(errors.find("Failed to connect"), std::string::npos) << errors;
  EXPECT_EQ(errors.find("ERROR: AddressSanitizer"), std::string::npos) << errors;
}

// A working folder that sees the game folder's data through links; what the program
// writes there (options, screenshots) stays in the scratch folder.
void LinkGameFolder(const ScratchFolder& folder) {
  for (const auto& entry : fs::directory_iterator(BX_GAME_FOLDER)) {
    const std::string name = entry.path().filename().string();
    if (name == "Brallox.opt" || name == "ScreenShot") continue;
    fs::create_symlink(entry.path(), folder.path() + "/" + name);
  }
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// Waits (generously) for the child to end; its exit code, or -1 when it had to be ended.
int WaitForExit(pid_t child, int seconds) {
  int status = 0;
  if (PollUntil([&] { return waitpid(child, &status, WNOHANG) == child; }, seconds * 1000))
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  kill(child, SIGKILL);
  waitpid(child, &status, 0);
  return -1;
}

// The stand-in servers on the test login port and a run folder that sees the game
// folder's data: a program copied under a name of its own runs there as the launcher
// starts it, its log and error output going to `errors_path`.
struct StandInRun {
  StandInRun() : errors_path(run_folder.path() + "/errors.txt") { LinkGameFolder(run_folder); }
  // Loads the scripts and starts the servers; false when that fails (see servers.Error()).
  bool Serve() { return servers.Load(BX_STANDIN_SCRIPTS) && servers.Start(8003); }
  pid_t Start(const std::string& source, const char* role,
              const std::vector<std::pair<std::string, std::string>>& environment = {}) {
    const std::string program = CopyProgram(program_folder, source, UniqueProgramName(role));
    return StartGame(program, run_folder.path(), {"Hero", "key", "zalpemo3"}, errors_path, environment);
  }

  StandInServers servers;
  ScratchFolder program_folder, run_folder;
  const std::string errors_path;
};

// The program with recording screens, started as the launcher starts it: its first
// screen asks for the next once the game server's heartbeat comes, the next screen takes
// over at the following frame, and its quit ends the program cleanly.
TEST_F(GameProgram, TheFirstScreenHandsOverAtTheNextFrameOnceTheGameServerIsReached) {
  if (PortInUse(8003)) GTEST_SKIP() << "something serves the test login port on this machine";
  StandInRun run;
  ASSERT_TRUE(run.Serve()) << run.servers.Error();
  StandInServers& servers = run.servers;
  const std::string log_path = run.run_folder.path() + "/screens.log";
  pid_t game = run.Start(BX_START_SCREENS_PATH, "screens", {{"BX_START_SCREENS_LOG", log_path}, kDebugOutput.front()});
  const int exit_code = WaitForExit(game, 240);
  const std::string log = ReadFile(log_path);
  const std::string errors = ReadFile(run.errors_path);
  EXPECT_EQ(exit_code, 0) << log << errors;
  EXPECT_EQ(errors.find("Failed to connect"), std::string::npos) << errors;
  EXPECT_EQ(errors.find("ERROR: AddressSanitizer"), std::string::npos) << errors;
  EXPECT_EQ(errors.find("[*MEM unref"), std::string::npos) << "the program leaves nothing behind\n" << errors;
  EXPECT_TRUE(servers.WaitForMessage(StandInServers::kGame, 8000, 0)) << "the game server had the login";

  std::vector<std::string> lines = Lines(log);
  ASSERT_FALSE(lines.empty()) << errors;
  EXPECT_EQ(lines.front(), "create 1");
  auto heartbeat = std::find(lines.begin(), lines.end(), "net 8058");
  ASSERT_NE(heartbeat, lines.end()) << log;
  ASSERT_GE(lines.end() - heartbeat, 8) << log;
  int frame = 0, made = 0;
  ASSERT_EQ(sscanf(heartbeat[2].c_str(), "switch asked frame %d made %d", &frame, &made), 2) << log;
  EXPECT_EQ(made, 1);
  // The new screen is made at once, the old one finishes its frame, and at the next
  // frame the old one is closed (twice, harmlessly) and deleted before the new one runs.
  std::vector<std::string> expected = {
      "net 8058", "create 2", heartbeat[2], "update 1 frame " + std::to_string(frame),
      "close 1",  "close 1",  "delete 1",   "update 2 frame " + std::to_string(frame + 1)};
  EXPECT_EQ(std::vector<std::string>(heartbeat, heartbeat + 8), expected) << log;
  // The quit countdown closes the engine; the close releases the screen.
  std::vector<std::string> ending(lines.end() - 3, lines.end());
  EXPECT_EQ(ending, (std::vector<std::string>{"quit asked", "close 2", "delete 2"})) << log;
  for (const std::string& line : lines) EXPECT_NE(line.rfind("message", 0), 0u) << "no failure shown: " << line;
}

// The whole road as the launcher starts the game: the login, the splash's logo, and the
// returning player's way on to the intro, which starts with the messenger login (the
// splash sends it in the frame that asks for the intro); the intro then runs with its
// messenger and its music.
TEST_F(GameProgram, TheStartGoesFromTheSplashToTheIntro) {
  if (PortInUse(8003)) GTEST_SKIP() << "something serves the test login port on this machine";
  StandInRun run;
  ASSERT_TRUE(run.Serve()) << run.servers.Error();
  StandInServers& servers = run.servers;
  const std::string& errors_path = run.errors_path;
  pid_t game = run.Start(BX_BRALLOX_PATH, "road");
  const bool logged_in = servers.WaitForMessage(StandInServers::kGame, 8000, 60000);
  const bool messenger_login = logged_in && servers.WaitForMessage(StandInServers::kMessenger, 9001, 60000);
  // The log's line for the intro, once it is the current screen.
  const std::string kIntroEntered = "[Game] Screen entered: Intro.";
  std::string errors;
  const bool intro = messenger_login && PollUntil(
                                            [&] {
                                              errors = ReadFile(errors_path);
                                              return errors.find(kIntroEntered) != std::string::npos;
                                            },
                                            60000);
  int status = 0;
  EXPECT_EQ(waitpid(game, &status, WNOHANG), 0) << "the game still runs on the intro";
  kill(game, SIGKILL);
  waitpid(game, &status, 0);
  errors = ReadFile(errors_path);
  EXPECT_TRUE(logged_in) << errors;
  EXPECT_TRUE(messenger_login) << errors;
  EXPECT_TRUE(intro) << errors;
  EXPECT_EQ(errors.find("loading fail"), std::string::npos) << "every picture the screens ask for is in the kit";
  EXPECT_EQ(errors.find("ERROR: AddressSanitizer"), std::string::npos) << errors;
}

// The process another user runs, as the same-player check of these tests sees it.
pid_t g_OtherUsersProcess = 0;
int SameUserUnlessMarked(DWORD id) { return static_cast<pid_t>(id) != g_OtherUsersProcess ? 1 : 0; }

// Starts `program` with one argument, deaf to the close request.
pid_t StartDeafProgram(const std::string& program, const char* argument) {
  pid_t child = fork();
  if (child == 0) {
    signal(SIGTERM, SIG_IGN);
    execl(program.c_str(), fs::path(program).filename().c_str(), argument, static_cast<char*>(nullptr));
    _exit(127);
  }
  return child;
}

// Copies of one program name in two folders, one of them another user's: only this
// player's copy from the same folder is found and ended, never the caller itself; a
// copy deaf to the close request is ended once the grace has passed.
TEST(StartSteps, OnlyThisPlayersCopyFromTheSameFolderIsEnded) {
  ScratchFolder folder, other_folder, third_folder;
  const std::string name = UniqueProgramName("copies");
  const std::string path = CopyProgram(folder, "/bin/sleep", name);
  const std::string other_path = CopyProgram(other_folder, "/bin/sleep", name);
  const std::string third_path = CopyProgram(third_folder, "/bin/sleep", name);
  pid_t elsewhere = StartProgram(other_path, "60");
  pid_t other_user = StartProgram(path, "60");
  g_OtherUsersProcess = other_user;
  ASSERT_TRUE(WaitUntilListed(other_path, static_cast<DWORD>(elsewhere)));
  ASSERT_TRUE(WaitUntilListed(path, static_cast<DWORD>(other_user)));
  EXPECT_EQ(FindOtherGameProcess(Wide(path).c_str(), 0, &SameUserUnlessMarked), 0u) << "another user's game";
  EXPECT_EQ(FindOtherGameProcess(Wide(path).c_str(), static_cast<DWORD>(other_user), &RunsInThisSession), 0u)
      << "a copy never finds itself";
  EXPECT_EQ(EndOtherGameProcess(Wide(path).c_str(), 0, &SameUserUnlessMarked, 10000), 0);

  pid_t mine = StartProgram(path, "60");
  pid_t deaf = StartDeafProgram(third_path, "60");
  ASSERT_TRUE(WaitUntilListed(third_path, static_cast<DWORD>(deaf)));
  ASSERT_TRUE(PollUntil(
      [&] { return FindOtherGameProcess(Wide(path).c_str(), 0, &SameUserUnlessMarked) == static_cast<DWORD>(mine); },
      10000));
  struct Case {
    const std::string& program;
    pid_t ended;
    DWORD grace_ms;
    int signal;
  } cases[] = {{path, mine, 10000, SIGTERM}, {third_path, deaf, 0, SIGKILL}};
  for (const Case& c : cases) {
    EXPECT_EQ(EndOtherGameProcess(Wide(c.program).c_str(), 0, &SameUserUnlessMarked, c.grace_ms), 1);
    int status = 0;
    ASSERT_EQ(waitpid(c.ended, &status, 0), c.ended);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << c.program;
  }
  for (pid_t left : {elsewhere, other_user}) {
    int status = 0;
    EXPECT_EQ(waitpid(left, &status, WNOHANG), 0) << "process " << left << " keeps running";
    kill(left, SIGKILL);
    waitpid(left, nullptr, 0);
  }
  g_OtherUsersProcess = 0;
}

TEST(StartSteps, TheDebugOutputIsOnlyWhereAsked) {
  struct Case {
    const char* value;
    int asked;
  } cases[] = {{nullptr, 0}, {"", 0}, {"0", 0}, {"1", 1}, {"yes", 1}, {"a-long-setting-value", 1}};
  for (const Case& c : cases) {
    if (c.value != nullptr)
      setenv(kDebugOutputSetting, c.value, 1);
    else
      unsetenv(kDebugOutputSetting);
    EXPECT_EQ(DebugOutputAsked(), c.asked) << (c.value != nullptr ? c.value : "(not set)");
  }
  unsetenv(kDebugOutputSetting);
}

}  // namespace
