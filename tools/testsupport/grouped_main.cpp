// The main of the test programs whose cases run many to a process (scripts/grouped_tests.py).
// When BX_TEST_EVENTS names an open file descriptor, each case's start and end are
// written to it as they happen ("start <case>", then "passed", "failed" or "skipped"
// and the case), so the driver knows which case a crash ended. Under LeakSanitizer
// each case ends with a leak check: a case that leaked is written as "leaked" and ends
// the process, so its leak is charged to it alone and the next cases start afresh.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
#define BX_CHECK_LEAKS_PER_CASE 1
#endif
#endif

namespace {

class CaseEvents : public ::testing::EmptyTestEventListener {
 public:
  explicit CaseEvents(int fd) : fd_(fd) {}

  void OnTestStart(const ::testing::TestInfo& info) override { Write("start", info); }
  void OnTestEnd(const ::testing::TestInfo& info) override {
#ifdef BX_CHECK_LEAKS_PER_CASE
    if (__lsan_do_recoverable_leak_check()) {
      Write("leaked", info);
      _exit(1);
    }
#endif
    const ::testing::TestResult& result = *info.result();
    Write(result.Skipped() ? "skipped" : result.Passed() ? "passed" : "failed", info);
  }

 private:
  void Write(const char* event, const ::testing::TestInfo& info) {
    std::string line = std::string(event) + " " + info.test_suite_name() + "." + info.name() + "\n";
    // Everything the program printed so far goes out before the driver hears of it.
    fflush(stdout);
    for (size_t done = 0; done < line.size();) {
      ssize_t wrote = write(fd_, line.data() + done, line.size() - done);
      if (wrote <= 0) _exit(3);
      done += static_cast<size_t>(wrote);
    }
  }

  int fd_;
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (const char* events = std::getenv("BX_TEST_EVENTS")) {
    const int fd = std::atoi(events);
    // Programs the cases start must not hold the driver's pipe open after this one ends.
    fcntl(fd, F_SETFD, FD_CLOEXEC);
    ::testing::UnitTest::GetInstance()->listeners().Append(new CaseEvents(fd));
  }
  return RUN_ALL_TESTS();
}
