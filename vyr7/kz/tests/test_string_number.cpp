// Number parsing: blanks, sign, wrap-around, Unicode digits, hexadecimal, decimals
// independent of the process's locale.
#include <gtest/gtest.h>

#include <locale.h>
#include <stdlib.h>

#include <climits>
#include <cstdio>
#include <string>

#include "kz.h"

namespace {

std::u16string NumberWide(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

TEST(StringNumber, DecimalIntegersOfBothWidths) {
  struct Case {
    const char* text;
    INT int32;
    LONGLONG int64;
  };
  const Case cases[] = {
      {"  -12ab", -12, -12},
      {"+7", 7, 7},
      {"no digits", 0, 0},
      {"", 0, 0},
      {"\t\r\n 42", 42, 42},
      {"\v42", 0, 0},  // only tab, line feed, carriage return and space are blanks
      {"- 5", 0, 0},   // no blank after the sign
      {"--5", 0, 0},
      {"12 34", 12, 12},
      {"2147483647", INT_MAX, 2147483647LL},
      {"2147483648", INT_MIN, 2147483648LL},  // wraps in 32 bits
      {"4294967297", 1, 4294967297LL},
      {"-2147483648", INT_MIN, -2147483648LL},
      {"9223372036854775807", -1, LLONG_MAX},
      {"9223372036854775808", 0, LLONG_MIN},  // wraps in 64 bits
      {"-1", -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(KZStringToInt32ASC(c.text), c.int32);
    EXPECT_EQ(KZStringToInt64ASC(c.text), c.int64);
    EXPECT_EQ(KZStringToInt32(NumberWide(c.text).c_str()), c.int32);
    EXPECT_EQ(KZStringToInt64(NumberWide(c.text).c_str()), c.int64);
  }
}

TEST(StringNumber, WideDigitsOfEveryScriptBlock) {
  const WCHAR zeros[] = {0x0660, 0x06F0, 0x0966, 0x09E6, 0x0A66, 0x0AE6, 0x0B66, 0x0C66, 0x0CE6,
                         0x0D66, 0x0E50, 0x0ED0, 0x0F20, 0x1040, 0x17E0, 0x1810, 0xFF10};
  for (WCHAR zero : zeros) {
    SCOPED_TRACE(zero);
    // "-", nine, zero, five of the block
    const WCHAR text[] = {u'-', static_cast<WCHAR>(zero + 9), zero, static_cast<WCHAR>(zero + 5), 0};
    EXPECT_EQ(KZStringToInt32(text), -905);
    EXPECT_EQ(KZStringToInt64(text), -905);
    // The unit after the block's nine is not a digit.
    const WCHAR past[] = {u'7', static_cast<WCHAR>(zero + 10), u'1', 0};
    EXPECT_EQ(KZStringToInt32(past), 7);
  }
  EXPECT_EQ(KZStringToInt32(u"1\uFF12\u0663"), 123);  // scripts may mix
  EXPECT_EQ(KZStringToInt32(u"\u3000 5"), 0);           // the ideographic space is no blank
  // The 8-bit routines know 0-9 only: full-width one in CP949 is A3 B1.
  EXPECT_EQ(KZStringToInt32ASC("\xA3\xB1"), 0);
}

TEST(StringNumber, Hexadecimal) {
  struct Case {
    const char* text;
    DWORD value;
  };
  const Case cases[] = {
      {"1F", 31},  {"0x1F", 0},          {" \tff", 255},          {"FFFFFFFF", 0xFFFFFFFFu},
      {"aB9", 0xAB9}, {"123456789", 0x23456789u}, {"1g", 1}, {"-1", 0}, {"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(KZStringHexToInt32ASC(c.text), c.value);
    EXPECT_EQ(KZStringHexToInt32(NumberWide(c.text).c_str()), c.value);
  }
  EXPECT_EQ(KZStringHexToInt32(u"\uFF11"), 0u);  // full-width digits are not hexadecimal
}

TEST(StringNumber, Decimals) {
  struct Case {
    const char* text;
    double value;
  };
  const Case cases[] = {{"1.5", 1.5}, {" -2.5e3x", -2500.0}, {"abc", 0.0}, {"60", 60.0}, {".25", 0.25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_DOUBLE_EQ(KZStringToDoubleASC(c.text), c.value);
    EXPECT_DOUBLE_EQ(KZStringToFloatASC(c.text), c.value);
    EXPECT_DOUBLE_EQ(KZStringToDouble(NumberWide(c.text).c_str()), c.value);
    EXPECT_DOUBLE_EQ(KZStringToFloat(NumberWide(c.text).c_str()), c.value);
  }
  EXPECT_DOUBLE_EQ(KZStringToDouble(u"2.5점"), 2.5);  // a wide text ends its number at non-ASCII
}

// A locale whose decimal point is a comma, compiled into a scratch folder; skipped
// where the machine has no locale sources to compile it from.
class CommaLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    char folder[] = "/tmp/kzlocaleXXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    folder_ = folder;
    std::string command = "localedef -i de_DE -f UTF-8 " + folder_ + "/de_DE.UTF-8 >/dev/null 2>&1";
    if (system(command.c_str()) != 0) GTEST_SKIP() << "no de_DE locale source to compile";
    setenv("LOCPATH", folder_.c_str(), 1);
    if (setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "the compiled locale does not load";
    active_ = true;
  }
  void TearDown() override {
    if (active_) setlocale(LC_NUMERIC, "C");
    unsetenv("LOCPATH");
    std::string command = "rm -rf " + folder_;
    EXPECT_EQ(system(command.c_str()), 0);
  }

  std::string folder_;
  bool active_ = false;
};

TEST_F(CommaLocale, DecimalsIgnoreTheProcessLocale) {
  ASSERT_EQ(strtod("1.5", nullptr), 1.0);  // the C library now reads a comma
  EXPECT_DOUBLE_EQ(KZStringToFloatASC("1.5"), 1.5);
  EXPECT_DOUBLE_EQ(KZStringToDouble(u"59.94"), 59.94);
  EXPECT_DOUBLE_EQ(KZStringToDoubleASC("1,5"), 1.0);
}

}  // namespace
