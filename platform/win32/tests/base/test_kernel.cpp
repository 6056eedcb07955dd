/*
 * Checks the kernel-style calls of the Win32 layer against the Linux system beneath it: threads,
 * events, critical sections, clocks, files, module paths, environment variables and message boxes.
 * Threads pass results back through their start argument, an exit code or static variables, and
 * the main thread reads them after waiting on the thread's handle or an event. Where the host
 * offers its own view, as with process ids, /proc/self/exe or an ordinary file stream, the result
 * is compared with that. Settings changed through a test hook are put back before the test ends,
 * since the tests share one process.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <string>

#include <mmsystem.h>
#include <windows.h>

namespace {

TEST(LastError, IsKeptPerThread) {
  // The value is set before the thread starts and read after it has ended, so the final check also
  // requires the successful calls in between to leave the last error alone.
  SetLastError(123);
  DWORD other = 0;
  HANDLE thread = CreateThread(
      nullptr, 0,
      [](LPVOID result) -> DWORD {
        SetLastError(7);
        *static_cast<DWORD*>(result) = GetLastError();
        return 0;
      },
      &other, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  CloseHandle(thread);
  EXPECT_EQ(other, 7u);
  EXPECT_EQ(GetLastError(), 123u);
}

// The thread reports through events; the only fixed wait gives a thread whose
// suspension failed the chance to show it, and cannot fail a working one.
TEST(Threads, ExitCodeSuspensionAndTimedWaits) {
  // Both events are manual-reset and start unset, so a signal stays visible however late the other
  // side looks. The flags are atomic because the two threads access them without a lock.
  struct Shared {
    HANDLE started = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<bool> resumed{false};
    std::atomic<bool> ran_before_resume{false};
  } shared;
  DWORD thread_id = 0;
  HANDLE thread = CreateThread(
      nullptr, 0,
      [](LPVOID context) -> DWORD {
        auto* shared = static_cast<Shared*>(context);
        // Stays false only if the thread first ran after `resumed` was set.
        shared->ran_before_resume = !shared->resumed;
        SetEvent(shared->started);
        WaitForSingleObject(shared->release, INFINITE);
        return 42;
      },
      &shared, CREATE_SUSPENDED, &thread_id);
  ASSERT_NE(thread, nullptr);
  EXPECT_NE(thread_id, 0u);
  EXPECT_NE(thread_id, GetCurrentThreadId());
  EXPECT_EQ(WaitForSingleObject(shared.started, 100), WAIT_TIMEOUT) << "a suspended thread does not run";
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  // Has to be set before ResumeThread; otherwise a correctly resumed thread could still read false
  // and be reported as having run too early.
  shared.resumed = true;
  // The result is the suspend count before the call: 1 from CREATE_SUSPENDED, now down to 0.
  EXPECT_EQ(ResumeThread(thread), 1u);
  // The long limit only keeps a broken build from hanging; a working thread signals far sooner.
  ASSERT_EQ(WaitForSingleObject(shared.started, 20000), WAIT_OBJECT_0) << "a resumed thread runs";
  EXPECT_FALSE(shared.ran_before_resume);
  // A thread's handle becomes signalled when the thread ends, so a timeout here shows that it is
  // still running.
  EXPECT_EQ(WaitForSingleObject(thread, 30), WAIT_TIMEOUT) << "the thread waits for its release";
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  SetEvent(shared.release);
  EXPECT_EQ(WaitForSingleObject(thread, 20000), WAIT_OBJECT_0);
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, 42u);
  for (HANDLE handle : {thread, shared.started, shared.release}) EXPECT_TRUE(CloseHandle(handle));
}

// Each thread has its own id, the kernel's; a forked child's only thread is a new one
// (its id is the child's process id), even after the parent's thread asked for its own.
TEST(Threads, IdsAreTheKernelsEvenInAForkedChild) {
  // Asked for before the fork on purpose: an id remembered for this thread would be copied into
  // the child and show up there as the wrong one.
  const DWORD own = GetCurrentThreadId();
  DWORD other = 0;
  HANDLE thread = CreateThread(
      nullptr, 0,
      [](LPVOID id) -> DWORD {
        *static_cast<DWORD*>(id) = GetCurrentThreadId();
        return 0;
      },
      &other, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  CloseHandle(thread);
  EXPECT_NE(other, own);
  EXPECT_NE(other, 0u);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child reports through its exit status, and _exit keeps it from running the exit handlers
  // and flushing the buffers it copied from the test program.
  if (child == 0) _exit(GetCurrentThreadId() == static_cast<DWORD>(getpid()) ? 0 : 1);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child saw its parent's thread id";
  EXPECT_EQ(GetCurrentThreadId(), own);
}

TEST(Threads, InvalidHandlesFail) {
  EXPECT_EQ(WaitForSingleObject(nullptr, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(CloseHandle(nullptr));
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // ResumeThread returns a count, so failure is the largest DWORD, 0xFFFFFFFF, and not 0.
  EXPECT_EQ(ResumeThread(event), static_cast<DWORD>(-1)) << "an event is not a thread";
  CloseHandle(event);
}

TEST(Events, ManualAndAutomaticReset) {
  // The second argument selects manual reset and the third the initial state: `manual` starts
  // unset, `automatic` starts set and resets itself when a wait succeeds.
  HANDLE manual = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE automatic = CreateEventA(nullptr, FALSE, TRUE, nullptr);
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);
  SetEvent(manual);
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0) << "stays set";
  ResetEvent(manual);
  EXPECT_EQ(WaitForSingleObject(manual, 10), WAIT_TIMEOUT);

  EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_TIMEOUT) << "one waiter releases it";

  // The pause makes it likely that the main thread is already waiting when the event is set. The
  // other order passes too, since the event stays set until a wait takes it.
  HANDLE setter = CreateThread(
      nullptr, 0,
      [](LPVOID event) -> DWORD {
        Sleep(10);
        SetEvent(event);
        return 0;
      },
      automatic, 0, nullptr);
  EXPECT_EQ(WaitForSingleObject(automatic, 20000), WAIT_OBJECT_0);
  WaitForSingleObject(setter, INFINITE);
  for (HANDLE handle : {manual, automatic, setter}) EXPECT_TRUE(CloseHandle(handle));
}

TEST(CriticalSection, IsReentrantAndExcludesOtherThreads) {
  // Static, so that the thread functions, which capture nothing and could not become plain
  // function pointers otherwise, can reach them.
  static CRITICAL_SECTION section;
  static long counter = 0;
  InitializeCriticalSection(&section);
  EnterCriticalSection(&section);
  EnterCriticalSection(&section);  // the owner may enter again
  // The attempt has to come from another thread, because the owner's own attempt would succeed.
  HANDLE contender = CreateThread(
      nullptr, 0, [](LPVOID) -> DWORD { return TryEnterCriticalSection(&section) ? 1 : 0; }, nullptr, 0, nullptr);
  WaitForSingleObject(contender, INFINITE);
  // Starts at the value that means failure, so an exit code that could not be read does not pass
  // for a refused entry.
  DWORD entered = 1;
  GetExitCodeThread(contender, &entered);
  CloseHandle(contender);
  EXPECT_EQ(entered, 0u);
  LeaveCriticalSection(&section);
  // Two entries need two leaves; with one missing, the section would stay owned and both threads
  // below would wait forever.
  LeaveCriticalSection(&section);

  auto add = [](LPVOID) -> DWORD {
    for (int i = 0; i < 100000; ++i) {
      EnterCriticalSection(&section);
      // Reading and writing are separate steps, so without exclusion two threads could read the
      // same value and lose an addition, leaving the total below 200000.
      long value = counter;
      counter = value + 1;
      LeaveCriticalSection(&section);
    }
    return 0;
  };
  HANDLE a = CreateThread(nullptr, 0, add, nullptr, 0, nullptr);
  HANDLE b = CreateThread(nullptr, 0, add, nullptr, 0, nullptr);
  WaitForSingleObject(a, INFINITE);
  WaitForSingleObject(b, INFINITE);
  CloseHandle(a);
  CloseHandle(b);
  EXPECT_EQ(counter, 200000);
  DeleteCriticalSection(&section);
}

// Each clock is read inside the interval of the next, so a busy machine lengthens
// them all alike and only a clock running at the wrong rate breaks the nesting.
TEST(Clocks, AgreeWithEachOther) {
  LARGE_INTEGER frequency, start, end;
  ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
  // The clocks start from the outermost inwards and are read in the opposite order at the end:
  // timeGetTime encloses GetTickCount, which encloses the performance counter.
  DWORD mm_start = timeGetTime();
  DWORD tick_start = GetTickCount();
  QueryPerformanceCounter(&start);
  Sleep(30);
  QueryPerformanceCounter(&end);
  DWORD ticks = GetTickCount() - tick_start;
  DWORD mm = timeGetTime() - mm_start;
  double seconds = static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
  EXPECT_GE(seconds, 0.030);
  // Millisecond clocks may each lose up to a millisecond to rounding at both ends.
  EXPECT_LE(seconds, (ticks + 2) / 1000.0);
  // One less than the 30 ms slept, because a clock of whole milliseconds can lose a fraction
  // between its two readings.
  EXPECT_GE(ticks, 29u);
  EXPECT_LE(ticks, mm + 2);
  EXPECT_GE(mm, 29u);

  // Makes the frequency query fail, as on a machine without such a counter. The setting outlives
  // the call, so it is turned back on for whatever runs later.
  BxTestSetPerformanceCounterAvailable(false);
  EXPECT_FALSE(QueryPerformanceFrequency(&frequency));
  BxTestSetPerformanceCounterAvailable(true);
}

TEST(Files, CreateWriteAndTruncate) {
  char directory[] = "/tmp/win32fileXXXXXX";
  ASSERT_NE(mkdtemp(directory), nullptr);
  std::string path = std::string(directory) + "\\out.dat";  // backslashes are folder separators
  std::string host_path = std::string(directory) + "/out.dat";

  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  EXPECT_TRUE(WriteFile(file, "0123456789", 10, &written, nullptr));
  EXPECT_EQ(written, 10u);
  CloseHandle(file);

  // CREATE_ALWAYS must empty the existing file: without that, the two bytes would leave
  // "ab23456789".
  file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  WriteFile(file, "ab", 2, &written, nullptr);
  CloseHandle(file);
  // Reading through the host's own path shows that the backslash led into the folder and did not
  // become part of the file name.
  std::ifstream in(host_path);
  std::stringstream content;
  content << in.rdbuf();
  EXPECT_EQ(content.str(), "ab");

  // CREATE_NEW refuses a file that is already there, where CREATE_ALWAYS above replaced it.
  EXPECT_EQ(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  EXPECT_EQ(CreateFileA((std::string(directory) + "/missing").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                        nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  unlink(host_path.c_str());
  rmdir(directory);
}

TEST(Modules, ExecutablePathIsCutLikeTheRealCall) {
  char path[MAX_PATH];
  DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  ASSERT_GT(length, 0u);
  EXPECT_EQ(length, strlen(path));
  // readlink adds no terminator, so the array is zeroed and its last byte is kept out of the call.
  char self[MAX_PATH] = {};
  ASSERT_GT(readlink("/proc/self/exe", self, sizeof(self) - 1), 0);
  // Only the file name is searched for, which leaves open how the folder part is written.
  const std::string program = std::string(self).substr(std::string(self).find_last_of('/') + 1);
  EXPECT_NE(std::string(path).find(program), std::string::npos) << path;

  char small[8];
  // A path that does not fit is cut to 7 characters and a terminator, and the result is the buffer
  // size, 8, rather than a length.
  EXPECT_EQ(GetModuleFileNameA(nullptr, small, sizeof(small)), sizeof(small));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(std::string(small), std::string(path).substr(0, 7));
  EXPECT_EQ(GetCurrentProcessId(), static_cast<DWORD>(getpid()));
}

TEST(Environment, VariablesAreReadAsTheRealCallReadsThem) {
  setenv("BX_TEST_SETTING", "127.0.0.1:4000", 1);
  unsetenv("BX_TEST_UNSET");
  // The value has 14 characters, so 15 bytes just hold it with its terminator and 14 are one too
  // few. Success returns the length without the terminator, 14; a short buffer returns the size
  // needed with it, 15.
  char exact[15], small[14];
  EXPECT_EQ(GetEnvironmentVariableA("BX_TEST_SETTING", exact, sizeof(exact)), 14u);
  EXPECT_STREQ(exact, "127.0.0.1:4000");
  EXPECT_EQ(GetEnvironmentVariableA("BX_TEST_SETTING", small, sizeof(small)), 15u) << "the size needed";
  EXPECT_EQ(GetEnvironmentVariableA("BX_TEST_SETTING", nullptr, 0), 15u);
  // Cleared first, because a result of 0 is explained only by the error code, which must then come
  // from this call.
  SetLastError(0);
  EXPECT_EQ(GetEnvironmentVariableA("BX_TEST_UNSET", exact, sizeof(exact)), 0u);
  EXPECT_EQ(GetLastError(), ERROR_ENVVAR_NOT_FOUND);
  // Text beyond ASCII arrives in the system code page.
  setenv("BX_TEST_SETTING", "\xED\x95\x9C", 1);
  // One Hangul syllable takes three bytes in UTF-8 but two in code page 949, so the length counts
  // converted bytes.
  EXPECT_EQ(GetEnvironmentVariableA("BX_TEST_SETTING", exact, sizeof(exact)), 2u);
  EXPECT_STREQ(exact, "\xC7\xD1");
  unsetenv("BX_TEST_SETTING");
}

TEST(MessageBoxes, HeadlessBoxesAnswerAtOnce) {
  setenv("KZ_HEADLESS", "1", 1);
  // Headless boxes write their title and text to stderr, which is captured here to compare both
  // lines; wide text comes out as UTF-8.
  testing::internal::CaptureStderr();
  EXPECT_EQ(MessageBoxA(nullptr, "Failed to connect to server", "ERROR", MB_OK), IDOK);
  EXPECT_EQ(MessageBoxW(nullptr, u"\uD55C", u"t", MB_YESNO), IDYES);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "[MessageBox] ERROR: Failed to connect to server\n[MessageBox] t: \xED\x95\x9C\n");
}

}  // namespace
