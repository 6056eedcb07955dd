// Conversions between the system code page (CP949) and wide text, and between UTF-16
// and the named character sets: round trips, cut buffers, invalid input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kz.h"

namespace {

// "가나다한글" and DDOM, which only CP949 (not EUC-KR) has.
const char kKoreanCp949[] = "\xB0\xA1\xB3\xAA\xB4\xD9\xC7\xD1\xB1\xDB\x8C\x63";
const std::u16string kKoreanWide = u"가나다한글똠";

TEST(CodePage, SystemCodePageRoundTrip) {
  struct Case {
    std::string ansi;
    std::u16string wide;
  };
  const Case cases[] = {
      {kKoreanCp949, kKoreanWide},
      {"plain ASCII 123", u"plain ASCII 123"},
      {"\xC7\xD1 a \xB1\xDB", u"한 a 글"},
      {"", u""},
  };
  for (const Case& c : cases) {
    WCHAR wide[64];
    EXPECT_EQ(KZGetUnicodeString(c.ansi.c_str(), wide, 64), wide);
    EXPECT_EQ(std::u16string(wide), c.wide);
    char ansi[64];
    EXPECT_EQ(KZGetASCString(c.wide.c_str(), ansi, 64), ansi);
    EXPECT_EQ(std::string(ansi), c.ansi);
  }
}

TEST(CodePage, CutBuffersKeepWholeCharactersAndStayTerminated) {
  // Each Hangul syllable takes 2 bytes; the buffers are exactly `length` long.
  struct NarrowCase {
    DWORD length;
    std::string expected;
  };
  const NarrowCase narrow_cases[] = {
      {1, ""}, {2, ""}, {3, "\xB0\xA1"}, {4, "\xB0\xA1"}, {5, "\xB0\xA1\xB3\xAA"}, {7, "\xB0\xA1\xB3\xAA\xB4\xD9"}};
  for (const NarrowCase& c : narrow_cases) {
    SCOPED_TRACE(c.length);
    std::vector<char> out(c.length, 'X');
    KZGetASCString(u"가나다", out.data(), c.length);
    EXPECT_EQ(std::string(out.data()), c.expected);
  }
  struct WideCase {
    DWORD length;
    std::u16string expected;
  };
  const WideCase wide_cases[] = {{1, u""}, {2, u"가"}, {3, u"가나"}, {4, u"가나다"}};
  for (const WideCase& c : wide_cases) {
    SCOPED_TRACE(c.length);
    std::vector<WCHAR> out(c.length, u'X');
    KZGetUnicodeString("\xB0\xA1\xB3\xAA\xB4\xD9", out.data(), c.length);
    EXPECT_EQ(std::u16string(out.data()), c.expected);
  }
}

TEST(CodePage, InvalidInputKeepsWhatConverts) {
  WCHAR wide[16];
  // An invalid lead byte between two syllables stands as one replacement character.
  KZGetUnicodeString("\xB0\xA1\xFF\xB3\xAA", wide, 16);
  EXPECT_EQ(std::u16string(wide), u"가\uFFFD나");
  // A lead byte without its trail byte at the end.
  KZGetUnicodeString("\xB0\xA1\xB3", wide, 16);
  EXPECT_EQ(std::u16string(wide).substr(0, 1), u"가");

  char ansi[16];
  // A character CP949 lacks (Thai KO KAI), and a lone surrogate, become '?'.
  KZGetASCString(u"a\u0E01b\xD800" u"c", ansi, 16);
  EXPECT_STREQ(ansi, "a?b?c");
}

TEST(CodePage, NullTextAndEmptyBuffers) {
  WCHAR wide[4] = u"xyz";
  EXPECT_EQ(KZGetUnicodeString(nullptr, wide, 4), wide);
  EXPECT_EQ(wide[0], 0);
  wide[0] = u'x';
  EXPECT_EQ(KZGetUnicodeString("a", wide, 0), wide);
  EXPECT_EQ(wide[0], u'x');
  char ansi[4] = "xyz";
  EXPECT_EQ(KZGetASCString(nullptr, ansi, 4), ansi);
  EXPECT_EQ(ansi[0], '\0');
  EXPECT_EQ(KZGetUnicodeString("a", nullptr, 4), nullptr);
  EXPECT_EQ(KZGetASCString(u"a", nullptr, 4), nullptr);
}

struct IconvCase {
  KZICONVCODE code;
  std::string bytes;
  std::u16string wide;
};

const IconvCase kIconvCases[] = {
    {KZICONV_UTF8, "\xEA\xB0\x80\xEB\x82\x98 \xF0\x9F\x98\x80", u"가나 \U0001F600"},
    {KZICONV_UTF16LE, std::string("\x00\xAC\x41\x00", 4), u"가A"},
    {KZICONV_ASCII, "abc 123", u"abc 123"},
    {KZICONV_EUCKR, "\xB0\xA1\xB3\xAA\xF1\xE9\xD9\xFE", u"가나中文"},
    {KZICONV_CP949, kKoreanCp949, kKoreanWide},
    {KZICONV_EUCJP, "\xC6\xFC\xCB\xDC\xB8\xEC", u"日本語"},
    {KZICONV_SHIFTJIS, "\x93\xFA\x96\x7B\x8C\xEA\x83\x5C", u"日本語ソ"},
    {KZICONV_CP932, "\x93\xFA\x96\x7B\x8C\xEA", u"日本語"},
    {KZICONV_EUCCN, "\xD6\xD0\xCE\xC4", u"中文"},
    {KZICONV_EUCTW, "\xC4\xE3\xC5\xC6", u"中文"},
    {KZICONV_BIG5, "\xA4\xA4\xA4\xE5", u"中文"},
    {KZICONV_CP950, "\xA4\xA4\xA4\xE5", u"中文"},
};

TEST(Iconv, EveryCharacterSetRoundTrips) {
  for (const IconvCase& c : kIconvCases) {
    SCOPED_TRACE(c.code);
    WCHAR wide[32];
    ASSERT_EQ(KZIconvGetUnicode(c.bytes.data(), static_cast<DWORD>(c.bytes.size()), wide, 31, c.code), wide);
    EXPECT_EQ(std::u16string(wide), c.wide);
    char bytes[64];
    ASSERT_EQ(KZIconvGetASC(c.wide.data(), static_cast<DWORD>(c.wide.size()), bytes, 63, c.code), bytes);
    EXPECT_EQ(std::string(bytes, c.bytes.size() + 1), c.bytes + '\0');
  }
}

TEST(Iconv, TheTerminatorGoesBehindTheCapacity) {
  // capacity + 1 units: the last one receives the terminator, nothing beyond is touched.
  std::vector<WCHAR> wide(4, u'X');
  wide.push_back(u'S');
  KZIconvGetUnicode("\xB0\xA1\xB3\xAA\xB4\xD9\xC7\xD1", 8, wide.data(), 3, KZICONV_CP949);
  EXPECT_EQ(std::u16string(wide.data()), u"가나다");
  EXPECT_EQ(wide[4], u'S');

  std::vector<char> bytes(4, 'X');
  bytes.push_back('S');
  KZIconvGetASC(u"가나다", 3, bytes.data(), 3, KZICONV_CP949);
  EXPECT_STREQ(bytes.data(), "\xB0\xA1");  // the second syllable does not fit whole
  EXPECT_EQ(bytes[4], 'S');

  // A surrogate pair needs two units: with room for one, nothing is written.
  WCHAR pair[2] = {u'X', u'X'};
  KZIconvGetUnicode("\xF0\x9F\x98\x80", 4, pair, 1, KZICONV_UTF8);
  EXPECT_EQ(pair[0], 0);
}

TEST(Iconv, ConversionErrorsKeepWhatConverted) {
  struct Case {
    KZICONVCODE code;
    std::string bytes;
    std::u16string expected;
  };
  const Case cases[] = {
      {KZICONV_CP949, "\xB0\xA1\xFF\xB3\xAA", u"가"},      // invalid byte
      {KZICONV_UTF8, "\xEA\xB0\x80\xEB\x82", u"가"},       // cut multibyte sequence
      {KZICONV_ASCII, "ab\xC3\xA9", u"ab"},                // not ASCII
      {KZICONV_EUCKR, "\xB0\xA1\xC7\x41", u"가"},          // CP949-only character
      {KZICONV_SHIFTJIS, "\x93\xFA\x96", u"日"},           // cut double-byte character
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    WCHAR wide[16];
    std::fill(wide, wide + 16, u'X');
    EXPECT_EQ(KZIconvGetUnicode(c.bytes.data(), static_cast<DWORD>(c.bytes.size()), wide, 15, c.code), wide);
    EXPECT_EQ(std::u16string(wide), c.expected);
  }
  char bytes[16];
  EXPECT_EQ(KZIconvGetASC(u"가똠나", 3, bytes, 15, KZICONV_EUCKR), bytes);
  EXPECT_STREQ(bytes, "\xB0\xA1");
  EXPECT_EQ(KZIconvGetASC(u"a\xD800" u"b", 3, bytes, 15, KZICONV_UTF8), bytes);
  EXPECT_STREQ(bytes, "a");
}

TEST(Iconv, NullArgumentsAndUnknownSets) {
  WCHAR wide[4];
  char bytes[4];
  EXPECT_EQ(KZIconvGetUnicode(nullptr, 1, wide, 3, KZICONV_UTF8), nullptr);
  EXPECT_EQ(KZIconvGetUnicode("a", 1, nullptr, 3, KZICONV_UTF8), nullptr);
  EXPECT_EQ(KZIconvGetASC(nullptr, 1, bytes, 3, KZICONV_UTF8), nullptr);
  EXPECT_EQ(KZIconvGetASC(u"a", 1, nullptr, 3, KZICONV_UTF8), nullptr);

  KZErrorSetCode(0);
  EXPECT_EQ(KZIconvGetUnicode("a", 1, wide, 3, static_cast<KZICONVCODE>(12)), nullptr);
  EXPECT_EQ(KZErrorGetCode(), KZ_ERROR_ICONV_OPEN);
  // The largest value the set type can hold (no fixed underlying type: four bits, no sign).
  KZErrorSetCode(0);
  EXPECT_EQ(KZIconvGetASC(u"a", 1, bytes, 3, static_cast<KZICONVCODE>(15)), nullptr);
  EXPECT_EQ(KZErrorGetCode(), KZ_ERROR_ICONV_OPEN);
}

}  // namespace
