/*
 * Checks that SystemParametersInfoW keeps the settings written to it and refuses bad pointers,
 * sizes and actions. The settings outlive a single call and are shared by the whole process, so a
 * test that changes one puts it back before it ends.
 */
#include <gtest/gtest.h>

#include <windows.h>

namespace {

TEST(SystemParametersInfo, BeepSwitch) {
  BOOL beep = FALSE;
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETBEEP, 0, &beep, 0));
  EXPECT_TRUE(beep) << "on at start";
  // The new value travels in the second parameter; the pointer is not used for setting.
  ASSERT_TRUE(SystemParametersInfoW(SPI_SETBEEP, FALSE, nullptr, SPIF_UPDATEINIFILE | SPIF_SENDCHANGE));
  SystemParametersInfoW(SPI_GETBEEP, 0, &beep, 0);
  EXPECT_FALSE(beep);
  SystemParametersInfoW(SPI_SETBEEP, TRUE, nullptr, 0);
  SystemParametersInfoW(SPI_GETBEEP, 0, &beep, 0);
  EXPECT_TRUE(beep);

  SetLastError(0);
  EXPECT_FALSE(SystemParametersInfoW(SPI_GETBEEP, 0, nullptr, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(SystemParametersInfoW(0x9999, 0, &beep, 0));
}

}  // namespace

TEST(SystemParameters, AccessibilityRecordsRoundTripAndCheckTheirSizes) {
  STICKYKEYS sticky{sizeof(STICKYKEYS), 0};
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETSTICKYKEYS, sizeof(sticky), &sticky, 0));
  EXPECT_EQ(sticky.dwFlags & SKF_STICKYKEYSON, 0u) << "a fresh profile has the feature off";
  EXPECT_NE(sticky.dwFlags & SKF_HOTKEYACTIVE, 0u) << "and its shortcut active";

  FILTERKEYS filter{sizeof(FILTERKEYS), 0, 0, 0, 0, 0};
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETFILTERKEYS, sizeof(filter), &filter, 0));
  // Kept so that the last call of this block can restore the record.
  FILTERKEYS saved = filter;
  filter.dwFlags = FKF_FILTERKEYSON;
  filter.iBounceMSec = 250;
  ASSERT_TRUE(SystemParametersInfoW(SPI_SETFILTERKEYS, sizeof(filter), &filter, 0));
  FILTERKEYS read{sizeof(FILTERKEYS), 0, 0, 0, 0, 0};
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETFILTERKEYS, sizeof(read), &read, 0));
  EXPECT_EQ(read.dwFlags, FKF_FILTERKEYSON);
  EXPECT_EQ(read.iBounceMSec, 250u);
  ASSERT_TRUE(SystemParametersInfoW(SPI_SETFILTERKEYS, sizeof(saved), &saved, 0));

  // The size is given twice, as a parameter and in the record's first member, and both must be
  // right. The rows break the parameter, the member, and again the member with zero, the last one
  // while setting.
  struct {
    UINT action;
    UINT size;
    UINT cb;
  } wrong[] = {{SPI_GETTOGGLEKEYS, 24, 8}, {SPI_GETTOGGLEKEYS, 8, 24}, {SPI_SETSTICKYKEYS, 8, 0}};
  for (const auto& c : wrong) {
    // FILTERKEYS serves for the other records too: it also begins with its size, and its 24 bytes
    // cover the largest size claimed.
    FILTERKEYS buffer{c.cb, 0, 0, 0, 0, 0};
    SetLastError(0);
    EXPECT_FALSE(SystemParametersInfoW(c.action, c.size, &buffer, 0)) << c.action;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
  EXPECT_FALSE(SystemParametersInfoW(SPI_GETSTICKYKEYS, sizeof(STICKYKEYS), nullptr, 0));
}
