// The data tools as programs: zgapack lists only whole archives and packs folders
// without following links back up the tree; imagegen makes nothing on bad arguments.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "scratch_folder.h"
#include "zgawriter.h"

namespace {

namespace fs = std::filesystem;

// An exit_code of -1 means that the program could not be started or did not exit normally, so it
// matches none of the codes the tests expect.
struct ToolRun {
  int exit_code;
  std::string output;  // standard output and error together
};

// Runs a program of the build folder (the tests' working folder).
ToolRun RunTool(const std::string& command) {
  // The line goes through a shell, which splits it at spaces, so paths in the command must not
  // contain any.
  std::string line = "./" + command + " 2>&1";
  FILE* pipe = popen(line.c_str(), "r");
  ToolRun run{-1, ""};
  if (pipe == nullptr) return run;
  char buffer[256];
  while (fgets(buffer, sizeof(buffer), pipe) != nullptr) run.output += buffer;
  // pclose returns a wait status, not the exit code, which has to be unpacked from it.
  int status = pclose(pipe);
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST(Zgapack, ListsWholeArchivesAndRefusesBrokenOnes) {
  ScratchFolder folder;
  std::string whole = ZgaBuildArchive(
      {ZgaFile("a.txt", "hello"), ZgaDirectory("Sub", {ZgaFile("b.bin", std::string(3000, 'b'))})});
  ToolRun listed = RunTool("zgapack --list " + folder.Write("whole.zga", whole));
  EXPECT_EQ(listed.exit_code, 0) << listed.output;
  // Entries come in byte order of their names, so "Sub" precedes "a.txt" although it was given
  // second, and a folder's contents follow its own line.
  EXPECT_EQ(listed.output, "/Sub/\n/Sub/b.bin\t3000\n/a.txt\t5\n");

  // a.txt sorts last, so its stream ends the archive. The flip leaves every length and link
  // intact, and only inflating the member reveals it.
  std::string flipped = whole;
  flipped[flipped.size() - 2] ^= 0x20;  // inside the last member's checksum
  // The cases lose the last byte of a member, end inside the first entry (bytes 4 to 279), damage
  // a checksum, and lack the magic.
  const std::pair<std::string, std::string> broken[] = {
      {"cut.zga", whole.substr(0, whole.size() - 1)},
      {"cut_entry.zga", whole.substr(0, 200)},
      {"flipped.zga", flipped},
      {"not.zga", "PK\3\4 not an archive"},
  };
  for (const auto& [name, bytes] : broken) {
    SCOPED_TRACE(name);
    ToolRun run = RunTool("zgapack --list " + folder.Write(name, bytes));
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.output.find("zgapack: "), std::string::npos) << run.output;
    // The whole archive is checked before the first line is printed, so even members ahead of the
    // damage must not show up.
    EXPECT_EQ(run.output.find("/a.txt"), std::string::npos) << "nothing is listed: " << run.output;
  }
}

TEST(Zgapack, LinksToFoldersAreLeftOut) {
  ScratchFolder folder;
  folder.Write("in/sub/file.txt", "data");
  // The link leads from in/sub back to in, so following it would descend without end. The link to
  // a file below is harmless and is packed as an ordinary file with the target's 4 bytes.
  fs::create_directory_symlink("..", folder.path() + "/in/sub/up");
  fs::create_symlink("file.txt", folder.path() + "/in/sub/same.txt");
  ToolRun packed = RunTool("zgapack " + folder.path() + "/in " + folder.path() + "/out.zga");
  EXPECT_EQ(packed.exit_code, 0) << packed.output;
  EXPECT_NE(packed.output.find("up is a link to a folder"), std::string::npos) << packed.output;
  ToolRun listed = RunTool("zgapack --list " + folder.path() + "/out.zga");
  EXPECT_EQ(listed.output, "/sub/\n/sub/file.txt\t4\n/sub/same.txt\t4\n");
}

TEST(Imagegen, BadArgumentsCreateNothing) {
  ScratchFolder folder;
  const char* arguments[] = {"artwork {} 3 abc 4", "artwork {} 0 4 4", "artwork {} 2 4 99999999999",
                             "artwork {} 2 4", "fixtures {} extra", "unknown {}"};
  // Takes each command by value, because the placeholder in it is replaced by the target path.
  for (std::string command : arguments) {
    SCOPED_TRACE(command);
    std::string target = folder.path() + "/made";
    command.replace(command.find("{}"), 2, target);
    EXPECT_EQ(RunTool("imagegen " + command).exit_code, 2);
    EXPECT_FALSE(fs::exists(target));
  }
  // A valid call must succeed, which shows that the refusals above come from the arguments and not
  // from a tool that always fails.
  std::string made = folder.path() + "/art";
  EXPECT_EQ(RunTool("imagegen artwork " + made + " 2 8 8").exit_code, 0);
  EXPECT_TRUE(fs::exists(made + "/art001.png"));
}

}  // namespace
