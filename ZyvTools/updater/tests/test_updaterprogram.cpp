// The updater program as the launcher starts it: it moves the replacements into place
// and starts the launcher again, without ever showing its dialog.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A launcher that writes `version` to "started.txt" when it runs.
void WriteLauncher(const fs::path& path, const std::string& version) {
  std::ofstream(path) << "#!/bin/sh\necho " << version << " > started.part\nmv started.part started.txt\n";
  fs::permissions(path, fs::perms(0755));
}

TEST(UpdaterProgram, MovesTheNewLauncherInPlaceStartsItAndEnds) {
  char pattern[] = "/tmp/bxupdaterprogramXXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  fs::path folder = pattern;
  // The updater is expected beside the test program. The path is absolute, so it still holds after
  // the child has changed its directory.
  fs::path program = fs::read_symlink("/proc/self/exe").parent_path() / "BXupdater.exe";
  ASSERT_TRUE(fs::exists(program));
  WriteLauncher(folder / "BXLauncher.exe", "old");
  WriteLauncher(folder / "BXLauncher.tmp", "new");

  auto start = std::chrono::steady_clock::now();
  pid_t child = fork();
  if (child == 0) {
    // The child leaves by _exit, so it runs none of the test program's exit handlers and flushes
    // none of its copied buffers. The codes 126 and 127 tell a failed chdir from a failed execl in
    // the status check below.
    if (chdir(folder.c_str()) != 0) _exit(126);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // Two waits of 1000 ms make 2 seconds, and the bound of 1.9 leaves some room for timing.
  EXPECT_GE(seconds, 1.9) << "a wait before the move and one before the start";

  // The updater may end before the launcher it started has written its file, hence up to 500 times
  // 10 ms, about 5 seconds, of polling.
  for (int i = 0; i < 500 && !fs::exists(folder / "started.txt"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(Read(folder / "started.txt"), "new\n");
  EXPECT_FALSE(fs::exists(folder / "BXLauncher.tmp"));
  fs::remove_all(folder);
}

}  // namespace
