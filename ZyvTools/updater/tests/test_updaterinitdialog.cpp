// The updater's moves and the launcher's restart, in a temporary game folder. Every
// program in it is a small script that notes, when started, which version it is.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "updaterinitdialog.h"

namespace fs = std::filesystem;

namespace {

// Stands in for real sleeping: RecordWait notes the milliseconds and returns at once. It is a
// plain function without an object, so the list is global and has to be cleared for each test and
// each case.
std::vector<DWORD> g_waits;
void RecordWait(DWORD milliseconds) { g_waits.push_back(milliseconds); }

class UpdaterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/updaterXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    previous_ = fs::current_path();
    fs::current_path(folder_);
    g_waits.clear();
  }
  void TearDown() override {
    // Leaves the folder before deleting it; otherwise the process would stand in a directory that
    // no longer exists, and the next SetUp could not read its current path.
    fs::current_path(previous_);
    fs::remove_all(folder_);
  }

  // A program that writes `version` to "started.txt" when it runs.
  static void WriteProgram(const fs::path& path, const std::string& version) {
    // The script writes to started.part and then renames it, so whoever waits for started.txt
    // never sees it half written.
    std::ofstream(path) << "#!/bin/sh\necho " << version << " > started.part\nmv started.part started.txt\n";
    fs::permissions(path, fs::perms(0755));
  }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // The version of the launcher that was started, or "" when none ran.
  static std::string StartedVersion() {
    // The launcher runs on its own after the updater's work, so this polls for up to 1000 times 10
    // ms, about 10 seconds.
    for (int i = 0; i < 1000 && !fs::exists("started.txt"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return fs::exists("started.txt") ? Read("started.txt") : std::string();
  }
  static DWORD TotalWait() { return std::accumulate(g_waits.begin(), g_waits.end(), 0u); }

  fs::path folder_;
  fs::path previous_;
};

TEST_F(UpdaterTest, WithNothingPendingOnlyRestartsTheLauncher) {
  WriteProgram("BXLauncher.exe", "old");
  WriteProgram("Brallox.exe", "game-old");

  EXPECT_TRUE(UpdaterInitDialog(RecordWait));

  EXPECT_EQ(g_waits, std::vector<DWORD>{1000});
  EXPECT_EQ(StartedVersion(), "old\n");
  EXPECT_NE(Read("Brallox.exe").find("game-old"), std::string::npos);
}

TEST_F(UpdaterTest, MovesEveryReplacementAndTheLastLauncherWins) {
  struct Case {
    const char* name;
    std::vector<std::string> pending;
    std::string launcher;  // version started afterwards
    std::string game;      // version of Brallox.exe afterwards
    DWORD total_wait;
  };
  // The expected time is 1000 ms for each pending move plus 1000 before the start: three moves
  // give 3000 + 1000 = 4000. With both launcher replacements present "tmp" is expected, so
  // BXLauncher.tmp has to be moved last.
  const Case cases[] = {
      {"second launcher only", {"BXLauncher2.exe"}, "second", "game-old", 2000},
      {"both launcher replacements", {"BXLauncher2.exe", "BXLauncher.tmp"}, "tmp", "game-old", 3000},
      {"all three", {"BXLauncher2.exe", "BXLauncher.tmp", "Brallox.tmp"}, "tmp", "game-new", 4000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A started.txt left by the case before would satisfy StartedVersion at once with the wrong
    // version.
    for (const auto& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
    g_waits.clear();
    WriteProgram("BXLauncher.exe", "old");
    WriteProgram("Brallox.exe", "game-old");
    for (const std::string& name : c.pending) {
      const char* version = name == "BXLauncher2.exe" ? "second" : name == "BXLauncher.tmp" ? "tmp" : "game-new";
      WriteProgram(name, version);
    }

    EXPECT_TRUE(UpdaterInitDialog(RecordWait));

    EXPECT_EQ(TotalWait(), c.total_wait);
    EXPECT_EQ(StartedVersion(), c.launcher + "\n");
    // The space after the version makes the match cover the whole word in the script's echo line.
    EXPECT_NE(Read("Brallox.exe").find("echo " + c.game + " "), std::string::npos);
    for (const std::string& name : c.pending) EXPECT_FALSE(fs::exists(name)) << name;
  }
}

TEST_F(UpdaterTest, AFailedMoveKeepsBothFilesAndStillRestartsTheLauncher) {
  WriteProgram("BXLauncher.exe", "old");
  WriteProgram("Brallox.tmp", "game-new");
  // A folder where the game should be cannot be replaced by a file.
  fs::create_directories("Brallox.exe/Data");

  EXPECT_TRUE(UpdaterInitDialog(RecordWait));

  // The failed move costs its wait like any other: 1000 for the attempt and 1000 before the start.
  EXPECT_EQ(TotalWait(), 2000u);
  EXPECT_EQ(StartedVersion(), "old\n");
  EXPECT_TRUE(fs::is_directory("Brallox.exe/Data"));
  EXPECT_NE(Read("Brallox.tmp").find("game-new"), std::string::npos);
}

TEST_F(UpdaterTest, ReportsWhenNoLauncherCouldBeStarted) {
  testing::internal::CaptureStderr();
  EXPECT_FALSE(UpdaterInitDialog(RecordWait));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "No BXLauncher.exe to start in the game folder\n");
  // The wait before the start takes place even though there is no launcher to run.
  EXPECT_EQ(g_waits, std::vector<DWORD>{1000});
}

}  // namespace
