/*
 * Crashes child processes on purpose and checks three results: the signal that ended the child,
 * the message on its standard error and the dump file next to the test program. RunCrashingChild
 * does the crashing and returns the first two; the parent then reads the file at DumpPath. That
 * one path is shared, so a check has to clear or overwrite the old dump before its child runs and
 * remove the new one afterwards. The last test stays in this process and looks only at how the
 * exception filter is registered.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "child_process.h"
#include "kz.h"

namespace {

// A file that can't be opened gives an empty string, so a missing dump shows up as failed content
// checks.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string DumpPath() {
  char path[MAX_PATH];
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  return std::string(path) + ".dmp";  // the test program's name has no extension
}

struct ChildResult {
  // 0 when the child ended without a signal, which matches none of the signals expected here.
  int signal_number;
  std::string error_output;
};

// Runs `crash` in a child process with the crash handler installed and the headless
// switch on; returns how the child ended and what it wrote to standard error.
template <typename Crash>
ChildResult RunCrashingChild(Crash crash) {
  ChildOutcome outcome = RunInChild(
      [&crash] {
        // Done inside the child, so neither the switch nor the handler reaches the test process.
        setenv("KZ_HEADLESS", "1", 1);
        KZErrorDumpHandler();
        crash();
      },
      false);
  // WTERMSIG has a meaning only when WIFSIGNALED holds, hence the test before it.
  return {WIFSIGNALED(outcome.status) ? WTERMSIG(outcome.status) : 0, outcome.output};
}

// The code is passed as eight hex digits without the 0x, which the text supplies.
std::string ExpectedBoxLine(const char* code) {
  return std::string("[MessageBox] Brallox error handler: Program error occurred.\n\nCode: 0x") + code +
         "\n\nIf the error occurred in the initialization,\nmake sure you have a video card that support DirectX "
         "3D.\n";
}

// Every crash of this program dumps to the same file, so the checks run one after another.
void CheckSignalsBecomeExceptionCodes() {
  struct Case {
    int signal_number;
    const char* code;
  } cases[] = {{SIGSEGV, "C0000005"}, {SIGBUS, "C0000006"}, {SIGILL, "C000001D"}, {SIGFPE, "C0000090"},
               {SIGABRT, "40000015"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // Without this, a dump left by the previous signal could pass for the one this child should
    // write.
    unlink(DumpPath().c_str());
    ChildResult result = RunCrashingChild([&c] { raise(c.signal_number); });
    EXPECT_EQ(result.signal_number, c.signal_number) << "the process still ends by its signal";
    EXPECT_NE(result.error_output.find(ExpectedBoxLine(c.code)), std::string::npos) << result.error_output;
    std::string dump = ReadFile(DumpPath());
    // rfind with position 0 can match only at the start, so this tests the first line of the dump.
    EXPECT_EQ(dump.rfind("BRALLOX-DUMP 1\n", 0), 0u);
    EXPECT_NE(dump.find(std::string("Exception code: 0x") + c.code), std::string::npos);
    EXPECT_NE(dump.find("Signal: " + std::to_string(c.signal_number)), std::string::npos);
  }
  unlink(DumpPath().c_str());
}

void CheckRealFaultIsDumpedWhole() {
  // An older, longer dump must not leave its tail behind.
  {
    // The inner block closes the stream, so the 2 MiB are on disk before the child starts.
    std::ofstream old(DumpPath(), std::ios::binary);
    old << std::string(2 * 1024 * 1024, 'x');
  }
  // A store to address 16, which no normal process has mapped; volatile keeps the compiler from
  // dropping it. The dump must show the same address as 0x10.
  ChildResult result = RunCrashingChild([] { *reinterpret_cast<volatile int*>(16) = 1; });
  EXPECT_EQ(result.signal_number, SIGSEGV);
  std::string dump = ReadFile(DumpPath());
  EXPECT_NE(dump.find("Exception code: 0xC0000005"), std::string::npos);
  EXPECT_NE(dump.find("Fault address: 0x0000000000000010"), std::string::npos);
  EXPECT_NE(dump.find("RIP=0x"), std::string::npos);
  EXPECT_NE(dump.find("Backtrace:\n"), std::string::npos);
  EXPECT_NE(dump.find("libkz.so"), std::string::npos) << "the module map lists the loaded libraries";
  // The end mark in last place and no run of x together show that the old file was cut, not just
  // overwritten from the start.
  EXPECT_EQ(dump.substr(dump.size() - 4), "END\n");
  EXPECT_EQ(dump.find("xxxx"), std::string::npos);
  unlink(DumpPath().c_str());
}

TEST(CrashHandler, ReportsInTheBoxAndDumpsBesideTheProgram) {
  {
    // The trace ends with this block, so a failure in the second check is labelled only as the
    // real fault.
    SCOPED_TRACE("raised signals");
    CheckSignalsBecomeExceptionCodes();
  }
  SCOPED_TRACE("a real fault");
  CheckRealFaultIsDumpedWhole();
}

TEST(CrashHandler, ReturnsThePreviousFilter) {
  auto first = [](EXCEPTION_POINTERS*) -> LONG { return EXCEPTION_CONTINUE_SEARCH; };
  LPTOP_LEVEL_EXCEPTION_FILTER original = SetUnhandledExceptionFilter(first);
  LPTOP_LEVEL_EXCEPTION_FILTER replaced = KZErrorDumpHandler();
  EXPECT_EQ(replaced, static_cast<LPTOP_LEVEL_EXCEPTION_FILTER>(first));
  // The filter is process-wide, so the one found at the start is put back.
  SetUnhandledExceptionFilter(original);
}

}  // namespace
