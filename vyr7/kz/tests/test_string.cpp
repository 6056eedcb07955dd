// Text routines of both widths: copying, appending, comparing, cutting, reversing,
// searching, removing, formatting and string resources.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kz.h"

namespace {

// ASCII text as wide text, so one table serves both widths.
std::u16string StringWide(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// A marker set before a call; finding it afterwards shows that the call left the error code alone.
constexpr KZERRORCODE kStringUntouched = 0x7777u;

TEST(StringCopy, CopyLengthPadsWithZerosAndAddsNoTerminatorWhenFull) {
  struct Case {
    const char* source;
    DWORD n;
    std::string expected;  // the 8 buffer bytes, 'X' where nothing was written
  };
  // Copying ends after n units. "ab" with 5 gives two letters and three zeros, while "abc" with 3
  // fills the range and gets no terminator; 0 writes nothing.
  const Case cases[] = {
      {"ab", 5, std::string("ab\0\0\0XXX", 8)},
      {"abc", 2, "abXXXXXX"},
      {"abc", 3, "abcXXXXX"},
      {"abc", 0, "XXXXXXXX"},
      {"", 2, std::string("\0\0XXXXXX", 8)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    char narrow[8];
    memset(narrow, 'X', sizeof(narrow));
    EXPECT_EQ(KZStringCopyLengthASC(narrow, c.source, c.n), narrow);
    // Takes eight bytes by count, since the buffer can lack a terminator and may hold zeros
    // inside.
    EXPECT_EQ(std::string(narrow, 8), c.expected);

    WCHAR wide[8];
    std::fill(wide, wide + 8, u'X');
    EXPECT_EQ(KZStringCopyLength(wide, StringWide(c.source).c_str(), c.n), wide);
    EXPECT_EQ(std::u16string(wide, 8), StringWide(c.expected));
  }
}

TEST(StringCopy, CopyAppendAndLength) {
  // Filled to the end, so a missing terminator would leave z's in the result.
  char narrow[16] = "zzzzzzzzzzzzzzz";
  EXPECT_EQ(KZStringCopyASC(narrow, "ab"), narrow);
  EXPECT_STREQ(narrow, "ab");
  EXPECT_EQ(KZStringAppendASC(narrow, "cd"), narrow);
  // Adds two of the four letters and a terminator. The later call with 5 adds one letter, because
  // its source ends first.
  EXPECT_EQ(KZStringAppendLengthASC(narrow, "efgh", 2), narrow);
  EXPECT_STREQ(narrow, "abcdef");
  KZStringAppendLengthASC(narrow, "g", 5);
  EXPECT_STREQ(narrow, "abcdefg");
  EXPECT_EQ(KZStringGetLengthASC(narrow), 7u);
  EXPECT_EQ(KZStringGetLengthASC(""), 0u);

  WCHAR wide[16];
  KZStringCopy(wide, u"가나");
  KZStringAppend(wide, u"다");
  KZStringAppendLength(wide, u"라마바", 1);
  EXPECT_EQ(std::u16string(wide), u"가나다라");
  // Lengths count units, and each of these syllables is one unit.
  EXPECT_EQ(KZStringGetLength(wide), 4u);
}

TEST(StringCompare, WholeAndLengthLimited) {
  struct Case {
    const char* a;
    const char* b;
    DWORD n;
    int whole;
    int limited;
  };
  // Equal is 1 and different 0, unlike strcmp. A limit of 0 compares nothing and counts as equal.
  // With 5, "ab" and "abc" differ where the first one ends; with 2 the difference lies beyond the
  // limit.
  const Case cases[] = {
      {"abc", "abc", 3, 1, 1}, {"abc", "abd", 2, 0, 1}, {"abc", "abd", 3, 0, 0}, {"abc", "abd", 0, 0, 1},
      {"ab", "ab", 5, 1, 1},   {"ab", "abc", 5, 0, 0},  {"ab", "abc", 2, 0, 1},  {"abc", "ABC", 3, 0, 0},
      {"", "", 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b + " n=" + std::to_string(c.n));
    EXPECT_EQ(KZStringCompareASC(c.a, c.b), c.whole);
    EXPECT_EQ(KZStringCompareLengthASC(c.a, c.b, c.n), c.limited);
    EXPECT_EQ(KZStringCompare(StringWide(c.a).c_str(), StringWide(c.b).c_str()), c.whole);
    EXPECT_EQ(KZStringCompareLength(StringWide(c.a).c_str(), StringWide(c.b).c_str(), c.n), c.limited);
  }
}

TEST(StringCut, LeftRightAndMid) {
  enum Op { kLeft, kRight, kMid };
  struct Case {
    Op op;
    const char* source;
    DWORD start;
    DWORD n;
    const char* expected;
  };
  // Asking for more than there is gives what there is: the right 5 of "ab" is "ab", and 9 from
  // position 4 of "abcdef" is "ef". A start at or past the end, 3 or 7 in "abc", gives an empty
  // text.
  const Case cases[] = {
      {kLeft, "abcdef", 0, 2, "ab"},  {kLeft, "ab", 0, 5, "ab"},     {kLeft, "abc", 0, 0, ""},
      {kRight, "abcdef", 0, 2, "ef"}, {kRight, "ab", 0, 5, "ab"},    {kRight, "abc", 0, 0, ""},
      {kMid, "abcdef", 1, 3, "bcd"},  {kMid, "abcdef", 4, 9, "ef"},  {kMid, "abc", 3, 2, ""},
      {kMid, "abc", 7, 2, ""},        {kMid, "abcdef", 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.source) + " op " + std::to_string(c.op));
    // Heap buffers of the exact source size, so a read past the terminator is caught.
    std::vector<char> source(c.source, c.source + strlen(c.source) + 1);
    std::u16string wide_text = StringWide(c.source);
    std::vector<WCHAR> wide_source(wide_text.c_str(), wide_text.c_str() + wide_text.size() + 1);
    char narrow[16];
    WCHAR wide[16];
    switch (c.op) {
      case kLeft:
        KZStringGetLeftASC(narrow, source.data(), c.n);
        KZStringGetLeft(wide, wide_source.data(), c.n);
        break;
      case kRight:
        KZStringGetRightASC(narrow, source.data(), c.n);
        KZStringGetRight(wide, wide_source.data(), c.n);
        break;
      case kMid:
        KZStringGetMidASC(narrow, source.data(), c.start, c.n);
        KZStringGetMid(wide, wide_source.data(), c.start, c.n);
        break;
    }
    EXPECT_STREQ(narrow, c.expected);
    EXPECT_EQ(std::u16string(wide), StringWide(c.expected));
  }
}

TEST(StringReverse, KeepsTwoUnitCharactersWhole) {
  struct NarrowCase {
    std::string text;
    std::string expected;
  };
  // Swapping plain bytes would turn B0 A1 into A1 B0, a different code. Pairs keep their inner
  // order while their places change.
  const NarrowCase narrow_cases[] = {
      {"abc", "cba"},
      {"", ""},
      {"a", "a"},
      {"a\xB0\xA1" "b", "b\xB0\xA1" "a"},                   // a, Hangul GA (CP949), b
      {"\x8C\x63\xB0\xA1", "\xB0\xA1\x8C\x63"},             // trail byte 'c' stays behind its lead
  };
  for (const NarrowCase& c : narrow_cases) {
    // A copy, as the routine reverses the buffer it is given.
    std::string text = c.text;
    EXPECT_EQ(KZStringReverseASC(text.data()), text.data());
    EXPECT_EQ(text, c.expected);
  }
  struct WideCase {
    std::u16string text;
    std::u16string expected;
  };
  // The emoji is a surrogate pair, two units that have to stay in order; the syllables are one
  // unit each.
  const WideCase wide_cases[] = {
      {u"abc", u"cba"},
      {u"", u""},
      {u"a\U0001F600b", u"b\U0001F600a"},
      {u"가나다", u"다나가"},
  };
  for (const WideCase& c : wide_cases) {
    std::u16string text = c.text;
    EXPECT_EQ(KZStringReverse(text.data()), text.data());
    EXPECT_EQ(text, c.expected);
  }
}

TEST(StringUpper, TurnsSingleByteLettersAndKeepsDoubleByteCharacters) {
  // "a", DDOM (8C 63: its trail byte is 'c'), "z", GAG (81 42), "!"
  std::string text = "a\x8C\x63z\x81\x42!";
  EXPECT_EQ(KZStringUpperASC(text.data()), text.data());
  // Raising byte by byte would turn 8C 63 into 8C 43, a different code, so trail bytes have to be
  // stepped over.
  EXPECT_EQ(text, "A\x8C\x63Z\x81\x42!");
}

TEST(StringRemove, RemovesEveryCharacterOfTheSet) {
  std::string narrow = "a-b_c--d";
  // The second text is a set of characters, not a word: dashes and the underscore go wherever they
  // stand.
  EXPECT_EQ(KZStringRemoveChrASC(narrow.data(), "-_"), narrow.data());
  // Reads up to the new terminator, because the string object still has its old size of 8.
  EXPECT_STREQ(narrow.c_str(), "abcd");

  // The trail byte 0x63 of DDOM is not the letter c.
  std::string korean = "c\x8C\x63" "c";
  // Takes out both single letters and leaves the pair between them whole.
  KZStringRemoveChrASC(korean.data(), "c");
  EXPECT_STREQ(korean.c_str(), "\x8C\x63");

  std::u16string wide = u"가-나 다-";
  KZStringRemoveChr(wide.data(), u"- ");
  EXPECT_EQ(std::u16string(wide.c_str()), u"가나다");

  std::string untouched = "abc";
  KZStringRemoveChrASC(untouched.data(), "");
  EXPECT_STREQ(untouched.c_str(), "abc");
}

struct FindCase {
  const char* text;
  const char* pattern;
  int start;
  // 0 for a match at `start`, otherwise minus the distance to the match, or -1 when there is none.
  int result;
  KZERRORCODE error;  // kStringUntouched when the call must leave the error code alone
};

// Results shared by both widths (all ASCII, exact case).
const FindCase kCommonFindCases[] = {
    {"abc", "b", 1, 0, kStringUntouched},
    {"abc", "b", 0, -1, kStringUntouched},  // the match one position on also gives -1
    {"abcabc", "c", 0, -2, kStringUntouched},
    {"abcabc", "abc", 1, -2, kStringUntouched},
    {"abc", "abc", 0, 0, kStringUntouched},
    {"abc", "x", 0, -1, KZ_ERROR_NOT_FOUND},
    {"ab", "abc", 0, -1, KZ_ERROR_NOT_FOUND},  // the pattern runs past the text's end
    {"abc", "", 0, 0, kStringUntouched},
    {"abc", "", 2, 0, kStringUntouched},
    {"abc", "", 3, -1, KZ_ERROR_NOT_FOUND},  // no character at the start index
    {"abc", "c", 3, -1, KZ_ERROR_NOT_FOUND},
    {"abc", "c", 4, -1, KZ_ERROR_NOT_FOUND},  // beyond the end: nothing is read there
    {"abc", "c", 1000, -1, KZ_ERROR_NOT_FOUND},
    {"abc", "a", -1, -1, KZ_ERROR_NOT_FOUND},
    {"", "a", 0, -1, KZ_ERROR_NOT_FOUND},
};

TEST(StringFind, SharedResultsOfBothWidths) {
  // A result of -1 has two meanings, so the error code is checked each time: a match one position
  // on leaves the marker, while no match sets KZ_ERROR_NOT_FOUND. From 1 in "abcabc", "abc" is
  // found at 3, which gives 1 - 3 = -2.
  for (const FindCase& c : kCommonFindCases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.pattern + " from " + std::to_string(c.start));
    // Holds exactly the text and its terminator, so a memory checker can catch a read at a start
    // beyond the end.
    std::vector<char> text(c.text, c.text + strlen(c.text) + 1);
    KZErrorSetCode(kStringUntouched);
    EXPECT_EQ(KZStringFindASC(text.data(), c.pattern, c.start), c.result);
    EXPECT_EQ(KZErrorGetCode(), c.error);

    std::u16string wide = StringWide(c.text);
    std::vector<WCHAR> wide_text(wide.c_str(), wide.c_str() + wide.size() + 1);
    KZErrorSetCode(kStringUntouched);
    EXPECT_EQ(KZStringFind(wide_text.data(), StringWide(c.pattern).c_str(), c.start), c.result);
    EXPECT_EQ(KZErrorGetCode(), c.error);
  }
}

TEST(StringFind, WideIgnoresCaseAndNarrowDoesNot) {
  struct WideCase {
    std::u16string text;
    std::u16string pattern;
    int start;
    int result;
  };
  // The results are again start minus place: "hello" stands at 2 in "xxHELLO", which gives -2.
  const WideCase wide_cases[] = {
      {u"abc", u"B", 0, -1},  // found at 1: one position on
      {u"abc", u"B", 1, 0},
      {u"HeLLo", u"hello", 0, 0},
      {u"xxHELLO", u"hello", 0, -2},
      {u"안녕하세요", u"하세", 0, -2},
      {u"Ä", u"ä", 0, -1},  // the C locale lowers A-Z only
  };
  for (const WideCase& c : wide_cases) EXPECT_EQ(KZStringFind(c.text.c_str(), c.pattern.c_str(), c.start), c.result);

  // The narrow search gives -1 from both starts, and the error code shows that this means no
  // match, not the match at distance 1 that the wide search reports for the same letters.
  KZErrorSetCode(kStringUntouched);
  EXPECT_EQ(KZStringFindASC("abc", "B", 0), -1);
  EXPECT_EQ(KZErrorGetCode(), KZ_ERROR_NOT_FOUND);
  KZErrorSetCode(kStringUntouched);
  EXPECT_EQ(KZStringFindASC("abc", "B", 1), -1);
  EXPECT_EQ(KZErrorGetCode(), KZ_ERROR_NOT_FOUND);
}

// The word filter's use: try every start and take 0 as "the word begins here".
TEST(StringFind, EveryStartFindsEachOccurrence) {
  const std::u16string text = u"Bad words, BAD!";
  std::vector<int> starts;
  // Just 0 counts as a hit. From 10 the call gives -1 for the match at 11, the same value as for
  // no match.
  for (int start = 0; start < static_cast<int>(text.size()); ++start)
    if (KZStringFind(text.c_str(), u"bad", start) == 0) starts.push_back(start);
  EXPECT_EQ(starts, (std::vector<int>{0, 11}));
}

TEST(StringFormat, UsesTheLibraryFormatterAndCutsToTheLength) {
  WCHAR wide[32];
  // %s takes text of the function's own width; %hs brings narrow text into a wide format and %ls
  // wide text into a narrow one. The result counts units without the terminator: 1 + 1 + 2 + 1 + 2
  // = 7.
  EXPECT_EQ(KZStringFormat(wide, u"%s=%d %hs", u"가", 42, "ok"), 7);
  EXPECT_EQ(std::u16string(wide), u"가=42 ok");
  char narrow[32];
  EXPECT_EQ(KZStringFormatASC(narrow, "%s-%04X-%ls", "id", 0xBEEFu, u"w"), 9);
  EXPECT_STREQ(narrow, "id-BEEF-w");

  struct Case {
    DWORD length;
    int result;
    const char* expected;
  };
  // The length includes the terminator: 7 holds all six characters, 6 holds five. The result is
  // the number written, 5, where the standard snprintf would give the 6 it needed.
  const Case cases[] = {{32, 6, "abc456"}, {7, 6, "abc456"}, {6, 5, "abc45"}, {1, 0, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    // Buffers of exactly `length` units, so a write past them is caught.
    std::vector<char> out(c.length);
    EXPECT_EQ(KZStringFormatLengthASC(out.data(), c.length, "%s%d", "abc", 456), c.result);
    EXPECT_STREQ(out.data(), c.expected);
    std::vector<WCHAR> wide_out(c.length);
    EXPECT_EQ(KZStringFormatLength(wide_out.data(), c.length, u"%s%d", u"abc", 456), c.result);
    EXPECT_EQ(std::u16string(wide_out.data()), StringWide(c.expected));
  }
  char untouched = 'X';
  // With no room at all, not even a terminator may be written.
  EXPECT_EQ(KZStringFormatLengthASC(&untouched, 0, "abc"), 0);
  EXPECT_EQ(untouched, 'X');
}

TEST(StringResource, ThereAreNoStringResources) {
  WCHAR wide[8] = u"junk";
  // Loading gives 0 and empties the buffer, so a caller that ignores the result finds no leftover
  // text.
  EXPECT_EQ(KZStringLoadResource(nullptr, 101, wide, 8), 0);
  EXPECT_EQ(wide[0], 0);
  char narrow[8] = "junk";
  EXPECT_EQ(KZStringLoadResourceASC(nullptr, 101, narrow, 8), 0);
  EXPECT_EQ(narrow[0], '\0');
}

}  // namespace
