/*
 * Checks a UTF-16 string class that keeps its text in one buffer and a CP949 copy in another,
 * along with a few free copy and length functions. The tests cover null against empty text,
 * cutting, joining, conversion both ways, formatting, and assignment from the object's own
 * buffers. The CP949 copy follows the text only when UpdateAnsi or Format refreshes it. Each test
 * builds its own objects, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "shell/widestring.h"

namespace {

// Building a std::u16string from a null pointer is undefined, so null reads as empty here. Tests
// that care about the difference look at text itself.
std::u16string StringText(const WideString& s) { return s.text == nullptr ? std::u16string() : std::u16string(s.text); }

TEST(WideString, EmptyForms) {
  WideString none;
  WideString blank(u"");
  EXPECT_EQ(none.text, nullptr);
  EXPECT_EQ(none.GetLength(), 0u);
  EXPECT_TRUE(none.IsEmpty());
  ASSERT_NE(blank.text, nullptr);
  EXPECT_EQ(blank.GetLength(), 0u);
  EXPECT_TRUE(blank.IsEmpty());
  // A null text never equals anything, not even another null one.
  EXPECT_FALSE(none.Equals(none));
  EXPECT_FALSE(none.Equals(blank));
  EXPECT_FALSE(blank.Equals(none));
  EXPECT_FALSE(WideString(u"a").Equals(none));
  EXPECT_TRUE(blank.Equals(WideString(u"")));
}

// Counts beyond the length give the whole text, and 0 gives an empty but allocated one. A null
// source stays null through Left(3), while Right(0) turns it into an empty text.
TEST(WideString, LeftAndRight) {
  struct Case {
    const char16_t* source;
    bool left;
    DWORD count;
    const char16_t* expected;  // null: a null text
  };
  const Case cases[] = {
      {u"abc", true, 5, u"abc"}, {u"abc", true, 3, u"abc"}, {u"abc", true, 0, u""},
      {u"abc", true, 2, u"ab"},  {u"abcd", false, 2, u"cd"}, {u"abcd", false, 4, u"abcd"},
      {u"abcd", false, 9, u"abcd"}, {u"abcd", false, 0, u""}, {nullptr, true, 3, nullptr},
      {nullptr, false, 0, u""},
  };
  for (const Case& c : cases) {
    WideString source(c.source);
    WideString result = c.left ? source.Left(c.count) : source.Right(c.count);
    SCOPED_TRACE(std::string(c.left ? "Left " : "Right ") + std::to_string(c.count));
    if (c.expected == nullptr) {
      EXPECT_EQ(result.text, nullptr);
    } else {
      ASSERT_NE(result.text, nullptr);
      EXPECT_EQ(StringText(result), c.expected);
    }
  }
}

TEST(WideString, Append) {
  WideString ab(u"ab");
  const WCHAR* before = ab.text;
  ab.Append(WideString());
  ab.Append(WideString(u""));
  ab.AppendWide(nullptr);
  ab.AppendAnsi("");
  EXPECT_EQ(ab.text, before) << "appending nothing keeps the buffer";
  EXPECT_EQ(StringText(ab), u"ab");

  WideString empty;
  empty.Append(WideString(u"cd"));
  EXPECT_TRUE(empty.Equals(WideString(u"cd")));

  ab.Append(WideString(u"cd")).AppendWide(u"ef").AppendAnsi("gh");
  EXPECT_EQ(StringText(ab), u"abcdefgh");

  WideString twice(u"xy");
  // The source is the very buffer being extended, so its characters and length must be taken
  // before that buffer is replaced.
  twice.Append(twice);
  EXPECT_EQ(StringText(twice), u"xyxy");

  EXPECT_EQ(StringText(WideString(u"left ") + WideString(u"right")), u"left right");
  EXPECT_EQ(StringText(Concat(WideString(), WideString(u"z"))), u"z");
}

TEST(WideString, Cp949RoundTrip) {
  // "한글" in CP949, then a character only CP949 (not EUC-KR) has.
  const char korean[] = "\xC7\xD1\xB1\xDB\x8C\x63";
  WideString s("A");
  s.AppendAnsi(korean);
  EXPECT_EQ(StringText(s), u"A한글\uB620");
  EXPECT_EQ(std::string(s.UpdateAnsi(s.text)), std::string("A") + korean);

  WideString direct(korean);
  EXPECT_EQ(StringText(direct), u"한글\uB620");
}

// Assigning new text leaves the old CP949 copy in place, so code that reads ansi has to call
// UpdateAnsi first. Passing null drops the copy.
TEST(WideString, AnsiIsACacheUntilUpdated) {
  WideString s(u"old");
  s.UpdateAnsi(s.text);
  s.Assign(u"new");
  EXPECT_STREQ(s.ansi, "old");
  EXPECT_STREQ(s.UpdateAnsi(s.text), "new");
  EXPECT_EQ(s.UpdateAnsi(nullptr), nullptr);
  EXPECT_EQ(s.ansi, nullptr);
}

TEST(WideString, AnsiCopyIsSizedFromTheConverter) {
  // Characters CP949 lacks become one '?' each; text it has takes two bytes each. Either
  // way the copy holds the whole text.
  std::u16string wide(300, u'한');
  wide += u"\u0E01end";
  WideString s(wide.c_str());
  const char* ansi = s.UpdateAnsi(s.text);
  // 300 Hangul characters take 600 bytes, then "?" and "end" add 4. A buffer of one byte for each
  // of the 304 units would be too small.
  ASSERT_EQ(strlen(ansi), 300u * 2 + 4);
  EXPECT_STREQ(ansi + 600, "?end");
}

TEST(WideString, Format) {
  WideString s(u"previous");
  EXPECT_EQ(s.Format("%d/%d", 3, 10), 4);
  EXPECT_EQ(StringText(s), u"3/10");
  EXPECT_STREQ(s.ansi, "3/10");

  // The result counts UTF-16 units and not CP949 bytes: the Korean character is one unit but two
  // bytes, giving 7 instead of 8.
  EXPECT_EQ(s.Format("%s-%05.1f", "\xC7\xD1", 2.25), 7);
  EXPECT_EQ(StringText(s), u"한-002.2");  // 2.25 rounds to even

  std::string longer(5000, 'x');
  EXPECT_EQ(s.Format("%s!", longer.c_str()), 5001);
}

// The prefix is tried in both orders because a comparison limited to one side's length would
// accept one of them.
TEST(WideString, EqualsIsExact) {
  EXPECT_TRUE(WideString(u"Room").Equals(WideString(u"Room")));
  EXPECT_FALSE(WideString(u"Room").Equals(WideString(u"room")));
  EXPECT_FALSE(WideString(u"Room").Equals(WideString(u"Room2")));
  EXPECT_FALSE(WideString(u"Room2").Equals(WideString(u"Room")));
}

TEST(WideString, AssigningFromItselfKeepsTheText) {
  WideString s(u"hello world");
  WideString& alias = s;
  s = alias;
  EXPECT_EQ(StringText(s), u"hello world");

  // The new text has to be copied before the old buffer is freed, or the source would be gone. The
  // same holds for AssignAnsi(s.ansi) below.
  s.Assign(s.text + 6);  // a pointer into its own buffer
  EXPECT_EQ(StringText(s), u"world");

  s.Assign(s.text);
  EXPECT_EQ(StringText(s), u"world");

  s.Format("%s", "fmt");
  s.AssignAnsi(s.ansi);
  EXPECT_EQ(StringText(s), u"fmt");

  s.Assign(nullptr);
  EXPECT_EQ(s.text, nullptr);
  s.AssignAnsi("x");
  s.AssignAnsi(nullptr);
  EXPECT_EQ(s.text, nullptr);
}

TEST(WideString, CopiesAreIndependent) {
  WideString a(u"one");
  WideString b(a);
  WideString c;
  c = a;
  a.Assign(u"two");
  EXPECT_EQ(StringText(b), u"one");
  EXPECT_EQ(StringText(c), u"one");
  // Separate buffers matter for lifetime too: each object frees its own text.
  EXPECT_NE(b.text, c.text);

  WideString table[3];
  table[1].Assign(u"mid");
  EXPECT_TRUE(table[0].IsEmpty());
  EXPECT_EQ(StringText(table[1]), u"mid");
}

TEST(WideString, CopyFunctions) {
  WCHAR buffer[8];
  for (WCHAR& unit : buffer) unit = u'#';
  EXPECT_EQ(WideStringCopy(buffer, u"abc"), buffer);
  EXPECT_EQ(std::u16string(buffer), u"abc");
  EXPECT_EQ(buffer[4], u'#');

  for (WCHAR& unit : buffer) unit = u'#';
  // The count is always filled: two characters, then zeros in units 2 to 4, with unit 5 untouched.
  WideStringCopyN(buffer, u"ab", 5);
  EXPECT_EQ(std::u16string(buffer, 6), std::u16string(u"ab\0\0\0#", 6));

  for (WCHAR& unit : buffer) unit = u'#';
  WideStringCopyN(buffer, u"abcdef", 3);
  EXPECT_EQ(std::u16string(buffer, 4), u"abc#") << "no terminator when the source is longer";

  EXPECT_EQ(StringLength(""), 0u);
  // Length is in bytes, so one two-byte Korean character and "z" make 3.
  EXPECT_EQ(StringLength("\xC7\xD1z"), 3u);
}

}  // namespace
