/*
 * Checks the library's own printf-style formatter, narrow and wide, against the rules of the
 * Windows runtime where these differ from the platform's. Ansi and Wide turn their variable
 * arguments into a va_list and return the text, while AnsiInto keeps the caller's buffer and
 * returns the length, so cut results can be examined.
 */
#include <gtest/gtest.h>

#include <cstdarg>
#include <string>

#include "kzformat.h"

namespace {

std::string Ansi(const char* format, ...) {
  char out[256];
  va_list args;
  va_start(args, format);
  kz::FormatAnsi(out, sizeof(out), format, args);
  va_end(args);
  return out;
}

std::u16string Wide(const WCHAR* format, ...) {
  WCHAR out[256];
  va_list args;
  va_start(args, format);
  // The capacity counts WCHAR units; sizeof(out) would give bytes, twice as many.
  kz::FormatWide(out, 256, format, args);
  va_end(args);
  return out;
}

size_t AnsiInto(char* out, size_t capacity, const char* format, ...) {
  va_list args;
  va_start(args, format);
  size_t length = kz::FormatAnsi(out, capacity, format, args);
  va_end(args);
  return length;
}

TEST(Format, NumbersFollowTheWindowsRuntime) {
  EXPECT_EQ(Ansi("%d|%i|%u", -5, 7, 4000000000u), "-5|7|4000000000");
  EXPECT_EQ(Ansi("%08X|%x|%#x|%o", 0xBEEFu, 255u, 16u, 8u), "0000BEEF|ff|0x10|10");
  EXPECT_EQ(Ansi("%5d|%-5d|%05d|%+d", 42, 42, 42, 42), "   42|42   |00042|+42");
  // A star takes the width or precision from the arguments, ahead of the value: 4 then 1, 3 then
  // 2, 2 then 3.14159.
  EXPECT_EQ(Ansi("%*d|%-*d|%.*f", 4, 1, 3, 2, 2, 3.14159), "   1|2  |3.14");
  // "long" is 32 bits; 64-bit values need %I64 or %ll.
  EXPECT_EQ(Ansi("%ld|%lu", -1, 0xFFFFFFFFu), "-1|4294967295");
  EXPECT_EQ(Ansi("%I64d|%lld|%I64X", -9000000000LL, 9000000000LL, 0x123456789ABULL),
            "-9000000000|9000000000|123456789AB");
  // Only the low bits count: 70000 - 65536 = 4464 for 16 bits, and 300 - 256 = 44 for 8.
  EXPECT_EQ(Ansi("%hd|%hhu", 70000, 300), "4464|44");
  // %Lf reads a plain double, since long double is no wider in the Windows runtime. 1.005 is
  // stored slightly below its decimal value and so rounds to 1.00.
  EXPECT_EQ(Ansi("%.2f|%e|%g|%Lf", 1.005, 1500.0, 0.0001, 2.5), "1.00|1.500000e+03|0.0001|2.500000");
  EXPECT_EQ(Ansi("%p", reinterpret_cast<void*>(0xABCDEF)), "0000000000ABCDEF");
  EXPECT_EQ(Ansi("100%% %c", 'x'), "100% x");
}

TEST(Format, StringWidthsFollowTheFormatWidth) {
  // %s takes the format's own width and %S the other one, so their meaning swaps between the two
  // calls. %hs stays narrow, and %ls and %ws stay wide, in both.
  EXPECT_EQ(Ansi("[%s|%hs|%ls|%S|%ws]", "a", "b", u"c", u"d", u"e"), "[a|b|c|d|e]");
  EXPECT_EQ(Wide(u"[%s|%ls|%hs|%S|%ws]", u"a", u"b", "c", "d", u"e"), u"[a|b|c|d|e]");
  EXPECT_EQ(Ansi("[%c|%lc|%C]", 'a', u'b', u'c'), "[a|b|c]");
  EXPECT_EQ(Wide(u"[%c|%hc|%C]", u'a', 'b', 'c'), u"[a|b|c]");
  EXPECT_EQ(Ansi("[%5s|%-5s|%.2s]", "ab", "ab", "abcdef"), "[   ab|ab   |ab]");
  EXPECT_EQ(Ansi("%s %ls", static_cast<char*>(nullptr), static_cast<WCHAR*>(nullptr)), "(null) (null)");
}

TEST(Format, EightBitTextIsTheKoreanCodePage) {
  // "한글" in CP949 and in UTF-16.
  const char cp949[] = "\xC7\xD1\xB1\xDB";
  EXPECT_EQ(Wide(u"<%hs>", cp949), u"<\uD55C\uAE00>");
  EXPECT_EQ(Ansi("<%ls>", u"\uD55C\uAE00"), std::string("<") + cp949 + ">");
}

TEST(Format, CutResultsStayTerminatedAndReportTheFullLength) {
  char out[8];
  // The full text "abcdef-12345" has 12 characters; 8 bytes hold 7 of them and the terminator.
  EXPECT_EQ(AnsiInto(out, sizeof(out), "%s-%d", "abcdef", 12345), 12u);
  EXPECT_STREQ(out, "abcdef-");
  EXPECT_EQ(AnsiInto(out, 1, "xyz"), 3u);
  EXPECT_STREQ(out, "");
  // A null buffer with capacity 0 only measures.
  EXPECT_EQ(AnsiInto(nullptr, 0, "%d", 1234), 4u);
}

TEST(Format, WritingThroughPercentNIsRefused) {
  int target = 77;
  // %n prints nothing and stores nothing, and the text after it still appears.
  EXPECT_EQ(Ansi("ab%ncd", &target), "abcd");
  EXPECT_EQ(target, 77);
}

}  // namespace
