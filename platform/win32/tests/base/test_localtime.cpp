/*
 * Compares GetLocalTime with the C library's local time field by field, then checks that a fixed
 * time can be put in its place and taken away again.
 */
#include <gtest/gtest.h>
#include <time.h>

#include <windows.h>

#include "win32/bxplatform.h"

namespace {

TEST(LocalTime, AgreesWithTheSystemsLocalTime) {
  // Read again when a second boundary falls between the two readings.
  SYSTEMTIME now;
  // Different at the start so that the loop runs at least once.
  time_t before = 0;
  time_t after = 1;
  while (before != after) {
    before = time(nullptr);
    GetLocalTime(&now);
    after = time(nullptr);
  }
  struct tm expected;
  localtime_r(&before, &expected);
  EXPECT_EQ(now.wYear, expected.tm_year + 1900);
  EXPECT_EQ(now.wMonth, expected.tm_mon + 1);
  EXPECT_EQ(now.wDay, expected.tm_mday);
  EXPECT_EQ(now.wDayOfWeek, expected.tm_wday);
  EXPECT_EQ(now.wHour, expected.tm_hour);
  EXPECT_EQ(now.wMinute, expected.tm_min);
  EXPECT_EQ(now.wSecond, expected.tm_sec);
  EXPECT_LT(now.wMilliseconds, 1000);
}

TEST(LocalTime, TestsCanFixIt) {
  // The day of the week, 5, stands between month and day, so 31 is the day.
  const SYSTEMTIME fixed = {9999, 12, 5, 31, 23, 59, 58, 999};
  BxTestSetLocalTime(&fixed);
  SYSTEMTIME now;
  GetLocalTime(&now);
  // Null brings the real clock back, also for later tests.
  BxTestSetLocalTime(nullptr);
  EXPECT_EQ(now.wYear, 9999);
  EXPECT_EQ(now.wDay, 31);
  EXPECT_EQ(now.wMilliseconds, 999);
  GetLocalTime(&now);
  EXPECT_LT(now.wYear, 9999);
}

}  // namespace
