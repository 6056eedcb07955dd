#include <gtest/gtest.h>

#include <windows.h>

namespace {

TEST(SystemParametersInfo, BeepSwitch) {
  BOOL beep = FALSE;
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETBEEP, 0, &beep, 0));
  EXPECT_TRUE(beep) << "on at start";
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
