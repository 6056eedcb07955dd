// The match's frame times reach the log once a minute of frames, as their median and
// 99th percentile, at the level the game normally logs at.
#include <gtest/gtest.h>

#include <string>

#include "gamescreen/frametimelog.h"
#include "kzoutput.h"
#include "log_capture.h"

namespace {

constexpr const char* kSummary = "[MATCH] Frame time over the last minute";

class FrameTimeLogTest : public ::testing::Test {
 protected:
  void SetUp() override { previous_level_ = KZOutputSetLevel(4); }
  void TearDown() override { KZOutputSetLevel(previous_level_); }
  void Add(int frames, float seconds) {
    for (int i = 0; i < frames; ++i) log_.AddFrame(seconds);
  }
  LogCapture capture_;
  FrameTimeLog log_;
  DWORD previous_level_ = 0;
};

TEST_F(FrameTimeLogTest, EachMinuteOfFramesLogsItsMedianAnd99thPercentileOnce) {
  // 100 frames that make a minute only with the last: the slow one first, so its place
  // in the order of arrival does not decide its rank.
  Add(1, 9.0f);
  Add(96, 0.5f);
  Add(2, 1.0f);
  EXPECT_EQ(capture_.Count(kSummary), 0u) << "59 seconds";
  Add(1, 1.0f);
  EXPECT_EQ(capture_.Count(kSummary), 1u);
  EXPECT_EQ(capture_.Count("median 500.0 ms, 99th percentile 1000.0 ms (100 frames)"), 1u) << capture_.Text();

  // The next minute is counted from nothing.
  Add(59, 1.0f);
  EXPECT_EQ(capture_.Count(kSummary), 1u);
  Add(1, 1.0f);
  EXPECT_EQ(capture_.Count("median 1000.0 ms, 99th percentile 1000.0 ms (60 frames)"), 1u) << capture_.Text();
}

TEST_F(FrameTimeLogTest, ANewMatchForgetsTheMinuteBegunAndBackwardClocksCountNothing) {
  Add(59, 1.0f);
  log_.Reset();
  Add(1, 1.0f);
  Add(1, -30.0f);
  EXPECT_EQ(capture_.Count(kSummary), 0u);
  Add(58, 1.0f);
  EXPECT_EQ(capture_.Count(kSummary), 0u);
  Add(1, 1.0f);
  EXPECT_EQ(capture_.Count("(60 frames)"), 1u) << capture_.Text();
}

}  // namespace
