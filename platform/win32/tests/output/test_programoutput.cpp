// The program's output as it leaves the process: code page text arrives as UTF-8, also
// when a character is cut between two writes, and a line left open is ended when the
// program starts another one that shares its output and when it ends. Each case runs in
// a child process whose output the test reads.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "child_process.h"
#include "scratch_folder.h"

namespace {

struct Write {
  FILE* (*stream)();
  const char* bytes;
};
FILE* Out() { return stdout; }
FILE* Err() { return stderr; }

// Writes `writes` in order, each one flushed on its own, and ends the process as a
// program does.
std::string OutputOf(const std::vector<Write>& writes) {
  fflush(nullptr);  // nothing of this process's own is left for the child to write
  ChildOutcome outcome = RunInChild(
      [&] {
        for (const Write& write : writes) {
          fputs(write.bytes, write.stream());
          fflush(write.stream());
        }
        exit(0);
      },
      true);
  EXPECT_TRUE(WIFEXITED(outcome.status) && WEXITSTATUS(outcome.status) == 0);
  return outcome.output;
}

TEST(ProgramOutput, CodePageTextLeavesAsUtf8WithEveryLineEnded) {
  struct Case {
    const char* name;
    std::vector<Write> writes;
    std::string expected;
  };
  const Case cases[] = {
      {"plain text stays", {{Out, "[+FRAMEWORK] Create.\n"}}, "[+FRAMEWORK] Create.\n"},
      {"Korean text", {{Out, "font \xC7\xD1\xB1\xDB registered\n"}}, "font \xED\x95\x9C\xEA\xB8\x80 registered\n"},
      {"a character cut between writes",
       {{Out, "a\xC7"},
        {Out,
         "\xD1"
         "b\n"}},
       "a\xED\x95\x9C"
       "b\n"},
      {"standard error too", {{Err, "\xB1\xDB\n"}}, "\xEA\xB8\x80\n"},
      {"an open line is ended at the end",
       {{Out, "RequestCallback[15] "}, {Out, "RequestCallback[15] "}},
       "RequestCallback[15] RequestCallback[15] \n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(OutputOf(c.writes), c.expected);
  }
}

TEST(ProgramOutput, AnOpenLineIsEndedBeforeAStartedProgramWrites) {
  ScratchFolder folder;
  std::string program = folder.Write("Tool.exe", "#!/bin/sh\necho started\n");
  chmod(program.c_str(), 0755);
  fflush(nullptr);
  ChildOutcome outcome = RunInChild(
      [&] {
        fputs("RequestCallback[15] ", stdout);
        HINSTANCE started = ShellExecuteA(nullptr, "open", program.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
        exit(reinterpret_cast<uintptr_t>(started) > 32 ? 0 : 1);
      },
      true);
  EXPECT_TRUE(WIFEXITED(outcome.status) && WEXITSTATUS(outcome.status) == 0);
  // The started program's line comes after the ended one, whenever it runs.
  EXPECT_EQ(outcome.output, "RequestCallback[15] \nstarted\n");
}

}  // namespace
