// Path splitting and separator conversion of both widths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kz.h"

namespace {

// Widens unit by unit, which is right for ASCII text, the kind the table holds.
std::u16string Wide(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

enum Op { kFileName, kDirName, kToWin32, kFromWin32, kExchange };

struct Case {
  Op op;
  const char* path;
  const char* expected;
};

// Both kinds of slash separate, and the last one decides: the file name is what follows it, the
// directory name what comes before, with the separator kept. A tab, return or line feed ends the
// path first, so "a/b\r\nc/d" is read as "a/b" and its directory is "a/". kExchange turns each
// separator into the other kind.
const Case kCases[] = {
    {kFileName, "a\\b\\c.txt", "c.txt"},
    {kFileName, "a/b/c.txt", "c.txt"},
    {kFileName, "a\\b/c.txt", "c.txt"},
    {kFileName, "c.txt", "c.txt"},
    {kFileName, "dir/", ""},
    {kFileName, "", ""},
    {kFileName, "a/b.txt\r\n", "b.txt"},  // a line end ends the path
    {kFileName, "a\tb/c", "a"},
    {kFileName, "x/y\nz/w", "y"},
    {kDirName, "a/b/c.txt", "a/b/"},
    {kDirName, "c.txt", ""},
    {kDirName, ".\\UI\\common.zga", ".\\UI\\"},
    {kDirName, "a\\b/c", "a\\b/"},
    {kDirName, "/", "/"},
    {kDirName, "a/b\r\nc/d", "a/"},
    {kToWin32, "a/b\\c/", "a\\b\\c\\"},
    {kToWin32, "a/b\r\n", "a\\b"},
    {kFromWin32, "a/b\\c\\", "a/b/c/"},
    {kExchange, "a/b\\c", "a\\b/c"},
    {kExchange, "plain", "plain"},
};

// The buffer type picks this overload or the narrow one below, so one table drives both families
// of functions.
WCHAR* ApplyOp(Op op, WCHAR* destination, const WCHAR* path) {
  switch (op) {
    case kFileName:
      return KZFileStringGetFileName(destination, path);
    case kDirName:
      return KZFileStringGetDirName(destination, path);
    case kToWin32:
      return KZFileStringGetWin32Path(destination, path);
    case kFromWin32:
      return KZFileStringGetPathFromWin32(destination, path);
    case kExchange:
      return KZFileStringConvertPath(destination, path);
  }
  // Reached just for a value outside the enum.
  return nullptr;
}

char* ApplyOp(Op op, char* destination, const char* path) {
  switch (op) {
    case kFileName:
      return KZFileStringGetFileNameASC(destination, path);
    case kDirName:
      return KZFileStringGetDirNameASC(destination, path);
    case kToWin32:
      return KZFileStringGetWin32PathASC(destination, path);
    case kFromWin32:
      return KZFileStringGetPathFromWin32ASC(destination, path);
    case kExchange:
      return KZFileStringConvertPathASC(destination, path);
  }
  return nullptr;
}

TEST(Path, SplitsAndConvertsBothWidths) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.path) + " op " + std::to_string(c.op));
    char narrow[64];
    // The functions return their destination, so a call can stand inside an expression.
    EXPECT_EQ(ApplyOp(c.op, narrow, c.path), narrow);
    EXPECT_STREQ(narrow, c.expected);
    WCHAR wide[64];
    // The temporary wide path lives until the call has returned.
    EXPECT_EQ(ApplyOp(c.op, wide, Wide(c.path).c_str()), wide);
    EXPECT_EQ(std::u16string(wide), Wide(c.expected));
  }
}

TEST(Path, WorksInPlace) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.path) + " op " + std::to_string(c.op));
    char text[64];
    strcpy(text, c.path);
    // Source and destination are the same buffer, so a file name has to move down over the text it
    // is read from, as "c.txt" does to the front of "a/b/c.txt".
    ApplyOp(c.op, text, text);
    EXPECT_STREQ(text, c.expected);
  }
}

TEST(Path, KoreanNames) {
  WCHAR wide[32];
  EXPECT_EQ(std::u16string(KZFileStringGetFileName(wide, u"데이터\\그림.png")), u"그림.png");
  EXPECT_EQ(std::u16string(KZFileStringGetDirName(wide, u"데이터\\그림.png")), u"데이터\\");
  // CP949 "데이터/그림": no trail byte is ever a separator.
  const char* korean = "\xB5\xA5\xC0\xCC\xC5\xCD/\xB1\xD7\xB8\xB2";
  char narrow[32];
  EXPECT_STREQ(KZFileStringGetFileNameASC(narrow, korean), "\xB1\xD7\xB8\xB2");
  EXPECT_STREQ(KZFileStringGetWin32PathASC(narrow, korean), "\xB5\xA5\xC0\xCC\xC5\xCD\\\xB1\xD7\xB8\xB2");
}

TEST(Path, FileAndDirectoryNamesStayWithinAPathBuffer) {
  // Heap buffers of MAX_PATH units: a result longer than 259 units would be caught.
  std::string long_name(300, 'n');
  std::vector<char> narrow(MAX_PATH);
  KZFileStringGetFileNameASC(narrow.data(), long_name.c_str());
  // MAX_PATH - 1 is 259, which leaves the last unit for the terminator.
  EXPECT_EQ(std::string(narrow.data()), long_name.substr(0, MAX_PATH - 1));
  std::string long_dir = long_name + "/x";
  KZFileStringGetDirNameASC(narrow.data(), long_dir.c_str());
  // The directory part is 301 characters with its separator; the cut to 259 drops the separator
  // too.
  EXPECT_EQ(std::string(narrow.data()), long_dir.substr(0, MAX_PATH - 1));

  std::vector<WCHAR> wide(MAX_PATH);
  // The cut applies to the name, not to the whole path: cutting the path first would lose two
  // units to "d/" and leave 257 letters.
  KZFileStringGetFileName(wide.data(), Wide("d/" + long_name).c_str());
  EXPECT_EQ(std::u16string(wide.data()), Wide(long_name.substr(0, MAX_PATH - 1)));
}

}  // namespace
