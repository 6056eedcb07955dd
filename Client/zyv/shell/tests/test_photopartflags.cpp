// The avatar picture's part values: each getter reads the value Set took in its place.
#include <gtest/gtest.h>

#include "shell/photopartflags.h"

namespace {

TEST(PhotoPartFlags, SetFillsEachPartInOrderAndClearEmptiesThem) {
  PhotoPartFlags parts;
  EXPECT_EQ(parts.GetMechro() | parts.GetBag() | parts.GetAvatar() | parts.GetGoggle() | parts.GetHelmet(), 0);
  parts.Set(3, 5, 7, 11, 13);
  EXPECT_EQ(parts.GetMechro(), 3);
  EXPECT_EQ(parts.GetBag(), 5);
  EXPECT_EQ(parts.GetAvatar(), 7);
  EXPECT_EQ(parts.GetGoggle(), 11);
  EXPECT_EQ(parts.GetHelmet(), 13);
  parts.Clear();
  for (INT value : parts.flags) EXPECT_EQ(value, 0);
}

}  // namespace
