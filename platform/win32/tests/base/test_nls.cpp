// Code-page conversions: sizes, short buffers, invalid input and the code pages known.
#include <gtest/gtest.h>

#include <string>

#include <windows.h>

namespace {

TEST(MultiByteToWideChar, CodePagesConvertBothWays) {
  struct Case {
    UINT code_page;
    std::string bytes;
    std::u16string wide;
  };
  // The third row has 4 units, as the emoji is a surrogate pair, and 8 bytes (3 + 1 + 4), so the
  // calls return 5 and 9 with the terminator.
  const Case cases[] = {
      {CP_ACP, "\xB0\xA1\xB3\xAA", u"가나"},
      {949, "\x8C\x63", u"똠"},
      {CP_UTF8, "\xEA\xB0\x80 \xF0\x9F\x98\x80", u"가 \U0001F600"},
      {932, "\x93\xFA\x96\x7B", u"日本"},
      {936, "\xD6\xD0\xCE\xC4", u"中文"},
      {950, "\xA4\xA4\xA4\xE5", u"中文"},
      {1252, "caf\xE9", u"café"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code_page);
    WCHAR wide[16];
    // A source length of -1 means up to and including the terminator, which is therefore converted
    // and counted too.
    int units = MultiByteToWideChar(c.code_page, 0, c.bytes.c_str(), -1, wide, 16);
    EXPECT_EQ(units, static_cast<int>(c.wide.size() + 1));  // the terminator counts
    EXPECT_EQ(std::u16string(wide), c.wide);
    char bytes[16];
    int size = WideCharToMultiByte(c.code_page, 0, c.wide.c_str(), -1, bytes, 16, nullptr, nullptr);
    EXPECT_EQ(size, static_cast<int>(c.bytes.size() + 1));
    EXPECT_EQ(std::string(bytes), c.bytes);
  }
}

TEST(MultiByteToWideChar, SizeQueriesIgnoreTheBuffer) {
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "\xB0\xA1\xB3\xAA", -1, nullptr, 0), 3);
  // An output size of 0 asks for the size even when a buffer is given; the marker shows that
  // nothing was written to it.
  WCHAR untouched = u'X';
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "\xB0\xA1\xB3\xAA", -1, &untouched, 0), 3);
  EXPECT_EQ(untouched, u'X');
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "\xB0\xA1\xB3\xAA", 2, nullptr, 0), 1);  // no terminator counted

  // Two syllables of two bytes each and the terminator make 5.
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"가나", -1, nullptr, 0, nullptr, nullptr), 5);
  char byte = 'X';
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"가나", -1, &byte, 0, nullptr, nullptr), 5);
  EXPECT_EQ(byte, 'X');
}

TEST(MultiByteToWideChar, ShortBuffersFailAfterFillingWhatFits) {
  // The third unit lies beyond the size passed and must keep its marker.
  WCHAR wide[3] = {u'X', u'X', u'X'};
  SetLastError(0);
  // Three characters and a terminator need 4 units. With room for 2 the call returns 0, yet the
  // first two characters are written.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "\xB0\xA1\xB3\xAA\xB4\xD9", -1, wide, 2), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(std::u16string(wide, 2), u"가나");
  EXPECT_EQ(wide[2], u'X');

  char bytes[4] = {'X', 'X', 'X', 'X'};
  SetLastError(0);
  // After the first syllable one byte is left, too little for the second, so only the first two
  // bytes are checked as text.
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"가나", -1, bytes, 3, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(std::string(bytes, 2), "\xB0\xA1");  // never half a character
  EXPECT_EQ(bytes[3], 'X');
}

TEST(MultiByteToWideChar, InvalidInputIsReplacedOrRefused) {
  WCHAR wide[8];
  // 0xFF starts no character in code page 949 and becomes one U+FFFD, giving three units and the
  // terminator.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "a\xFF" "b", -1, wide, 8), 4);
  EXPECT_EQ(std::u16string(wide), u"a\uFFFDb");
  SetLastError(0);
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, "a\xFF" "b", -1, wide, 8), 0);
  EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);

  char bytes[8];
  BOOL used_default = FALSE;
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"a\u0E01b", -1, bytes, 8, "*", &used_default), 4);
  EXPECT_STREQ(bytes, "a*b");
  EXPECT_TRUE(used_default);
  // The flag is still TRUE from the call before, so the check below shows that a clean conversion
  // sets it back. The 3 is two bytes and the terminator.
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"가", -1, bytes, 8, nullptr, &used_default), 3);
  EXPECT_FALSE(used_default);
}

TEST(MultiByteToWideChar, BadArgumentsAreRefused) {
  WCHAR wide[4];
  char bytes[4];
  struct Case {
    UINT code_page;
    const char* source;
    int source_size;
    int out_size;
  };
  // Each row breaks one rule: an unknown code page, no source, a source length of 0, a negative
  // length other than -1, and a negative output size.
  const Case cases[] = {{12345, "a", -1, 4}, {CP_ACP, nullptr, -1, 4}, {CP_ACP, "a", 0, 4}, {CP_ACP, "a", -2, 4},
                        {CP_ACP, "a", -1, -1}};
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(c.code_page, 0, c.source, c.source_size, wide, c.out_size), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
  SetLastError(0);
  EXPECT_EQ(WideCharToMultiByte(12345, 0, u"a", -1, bytes, 4, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // A null buffer is accepted only together with size 0; with a size of 4 it is not taken as a
  // size query.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "a", -1, nullptr, 4), 0);
}

}  // namespace
