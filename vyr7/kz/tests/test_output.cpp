/*
 * Checks which messages reach the log, in what encoding and where they go. Plain output depends on
 * the debug switch, levelled output on the level setting, and trace output on both. Most tests
 * open a LogCapture, write, and compare the collected text. The level and the switch outlast a
 * test, so the fixture puts them back.
 */
#include <gtest/gtest.h>

#include <string>

#include "kz.h"
#include "log_capture.h"

namespace {

class Output : public ::testing::Test {
 protected:
  void TearDown() override {
    // The highest unsigned value, so the level setting holds no message back.
    KZOutputSetLevel(0xFFFFFFFFu);
    KZOutputSetDebug(1);
  }
};

TEST_F(Output, LevelFiltersByUnsignedComparison) {
  struct Case {
    DWORD level;
    DWORD message_level;
    bool written;
  } cases[] = {{0, 0, true},
               {0, 4, false},
               {6, 6, true},
               {6, 8, false},
               {0xFFFFFFFFu, 0xFFFFFFFEu, true},
               {0x7FFFFFFFu, 0x80000000u, false}};
  // A message is written when its level is not above the setting. In the last case 0x80000000
  // would be negative in a signed comparison and so pass below 0x7FFFFFFF.
  for (const Case& c : cases) {
    LogCapture output;
    EXPECT_EQ(KZOutputSetLevel(c.level), c.level);
    EXPECT_EQ(KZOutputGetLevel(), c.level);
    KZOutputLevelString(c.message_level, u"w%d", 1);
    KZOutputLevelStringASC(c.message_level, "a%d", 2);
    EXPECT_EQ(output.Text(), c.written ? "w1a2" : "") << c.level << " vs " << c.message_level;
  }
}

// The debug output is off for a player's log while every message with a level, the
// warnings and errors among them, is still written at any level setting; the trace
// lines go with the debug output.
TEST_F(Output, DebugOutputOffKeepsTheLevelledMessages) {
  struct Case {
    int debug;
    DWORD level;
    const char* written;
  } cases[] = {
      {1, 0xFFFFFFFFu, "d1d2w0w4t6"}, {0, 0xFFFFFFFFu, "w0w4"}, {0, 0, "w0"}, {1, 0, "d1d2w0"}, {1, 5, "d1d2w0w4"}};
  // With the debug output on and level 5, w4 passes but t6 does not, as 6 is above 5.
  for (const Case& c : cases) {
    LogCapture output;
    EXPECT_EQ(KZOutputSetDebug(c.debug), c.debug);
    KZOutputSetLevel(c.level);
    KZOutputString(u"d%d", 1);
    KZOutputStringASC("d%d", 2);
    KZOutputLevelString(0, u"w%d", 0);
    KZOutputLevelStringASC(4, "w%d", 4);
    // A trace line needs both: the debug output on and its level passing.
    KZOutputTraceString(6, u"t%d", 6);
    EXPECT_EQ(output.Text(), c.written) << "debug " << c.debug << ", level " << c.level;
  }
}

TEST_F(Output, NothingIsAddedAndLongMessagesAreCut) {
  LogCapture output;
  std::u16string long_wide(300, u'w');
  std::string long_ansi(300, 'a');
  KZOutputString(u"%s", long_wide.c_str());
  KZOutputStringASC("%s", long_ansi.c_str());
  // The second text follows the first directly, so a line end or prefix added by the output would
  // fail the comparison.
  EXPECT_EQ(output.Text(), std::string(259, 'w') + std::string(259, 'a'));
}

TEST_F(Output, WideMessagesAreWrittenInTheSystemCodePage) {
  LogCapture output;
  KZOutputString(u"[%s]", u"\uD55C\uAE00");
  EXPECT_EQ(output.Text(), "[\xC7\xD1\xB1\xDB]");
}

TEST_F(Output, FailedLogFileFallsBackToStandardOutput) {
  KZErrorSetCode(0);
  EXPECT_EQ(KZCreateOutput("/nonexistent-dir/log.txt", 0), 0);
  EXPECT_EQ(KZErrorGetCode(), KZ_ERROR_OUTPUT_OPEN);

  testing::internal::CaptureStdout();
  KZOutputStringASC("to stdout");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "to stdout");
}

TEST_F(Output, OpeningAnotherLogFileClosesTheFirst) {
  LogCapture first;
  KZOutputStringASC("one");
  {
    // Moves the output to this capture; the first one keeps what it has and must not gain "two".
    LogCapture second;
    KZOutputStringASC("two");
    EXPECT_EQ(second.Text(), "two");
  }
  EXPECT_EQ(first.Text(), "one");
}

}  // namespace
