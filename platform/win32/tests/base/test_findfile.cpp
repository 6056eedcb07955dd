// Folder listing: the patterns the system matches, what an entry reports, and the
// ends of a search, in a fresh folder that is the working folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "scratch_folder.h"

namespace {

// Turns each UTF-16 unit into one to three UTF-8 bytes by itself, so the text given here is
// expected to hold no surrogate pairs. For example 0xD478 takes the last branch and gives
// 0xE0|0xD, 0x80|0x11, 0x80|0x38, which is ED 91 B8.
std::string Utf8(const WCHAR* text) {
  std::string out;
  for (; *text != 0; ++text) {
    char32_t c = *text;
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6)), out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12)), out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Every name a search lists, in order; "error N" when the search does not begin.
std::vector<std::string> ListW(const char16_t* pattern) {
  // The search fills this one structure again for each entry, so a name has to be copied out
  // before the next call.
  WIN32_FIND_DATAW data;
  HANDLE search = FindFirstFileW(pattern, &data);
  if (search == INVALID_HANDLE_VALUE) return {"error " + std::to_string(GetLastError())};
  std::vector<std::string> names;
  // The first entry arrives with FindFirstFileW itself, so it is stored before the next one is
  // asked for; a plain while loop would lose it.
  do names.push_back(Utf8(data.cFileName));
  while (FindNextFileW(search, &data));
  // The loop ends on any failure, and only this code tells the end of the list from a real error.
  // It is read before FindClose, which could set another one.
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
  EXPECT_TRUE(FindClose(search));
  return names;
}

// The test framework builds a new fixture for each test, so files that one test adds or changes
// under Font do not show up in the listings of another.
class FindFileTest : public ::testing::Test {
 protected:
  FindFileTest() {
    // The names differ in case, in length before the dot, and in having no, one or two extensions,
    // so that each pattern below picks out a different group.
    for (const char* name : {"a.ttf", "B.TTF", "ab.ttf", "c.otf", "readme.txt", "noext", "x.ttf.bak"})
      folder_.Write(std::string("Font/") + name, "12345");
    std::filesystem::create_directories(folder_.path() + "/Font/sub");
  }
  // Entered as the working folder, which is what lets the tests use relative patterns such as
  // Font\*.
  ScratchFolder folder_{ScratchFolder::kEnter};
};

TEST_F(FindFileTest, PatternsMatchAsTheSystemMatchesThem) {
  using Names = std::vector<std::string>;
  // The order is part of the expectation, since vectors compare element by element. After "." and
  // ".." the names sort without regard to case: "B.TTF" follows "ab.ttf", whereas plain byte order
  // would put the capital first.
  const Names every = {".", "..", "a.ttf", "ab.ttf", "B.TTF", "c.otf", "noext", "readme.txt", "sub", "x.ttf.bak"};
  // A row whose only name starts with "error" expects the search not to begin; ListW puts the
  // error number into that one string. Error 2 means that the folder exists but nothing in it
  // matches, error 3 that the folder part itself leads nowhere.
  const struct {
    const char16_t* pattern;
    Names names;
  } cases[] = {
      {u".\\Font\\*.ttf", {"a.ttf", "ab.ttf", "B.TTF"}},
      {u"FONT\\*.TtF", {"a.ttf", "ab.ttf", "B.TTF"}},  // folder and pattern ignore case
      {u"Font/*.ttf", {"a.ttf", "ab.ttf", "B.TTF"}},
      {u"Font\\*", every},
      {u"Font\\*.*", every},  // also the names without a '.'
      {u"Font\\?.ttf", {"a.ttf", "B.TTF"}},
      {u"Font\\a?.ttf", {"a.ttf", "ab.ttf"}},  // '?' before '.' may match nothing
      {u"Font\\*.tt?", {"a.ttf", "ab.ttf", "B.TTF"}},
      {u"Font\\*.", {".", "..", "noext", "sub"}},  // the names without an extension
      {u"Font\\*.bak", {"x.ttf.bak"}},
      {u"Font\\x*", {"x.ttf.bak"}},
      {u"Font\\*b*", {"ab.ttf", "B.TTF", "sub", "x.ttf.bak"}},
      {u"Font\\README.TXT", {"readme.txt"}},
      {u"Font\\sub", {"sub"}},
      {u"Font\\*.fon", {"error 2"}},     // ERROR_FILE_NOT_FOUND
      {u"Font\\", {"error 2"}},          // a trailing '\' never matches
      {u"Missing\\*.ttf", {"error 3"}},  // ERROR_PATH_NOT_FOUND
      {u"Font\\a.ttf\\*", {"error 3"}},  // a file is no folder
      {u"", {"error 3"}},
  };
  // The pattern is added to the message because the compared lists alone would not tell which row
  // failed.
  for (const auto& c : cases) EXPECT_EQ(ListW(c.pattern), c.names) << Utf8(c.pattern);
}

TEST_F(FindFileTest, EntriesReportAttributesSizesAndTimes) {
  const std::string big = folder_.path() + "/Font/big.ttf";
  folder_.Write("Font/big.ttf", "");
  // The size needs more than 32 bits, so both halves are exercised: 0x100000005 splits into a high
  // part of 1 and a low part of 5.
  std::filesystem::resize_file(big, 0x100000005ull);  // sparse: 4 GiB + 5 bytes
  // 2000-01-01 00:00:00 UTC.
  const struct timespec when[2] = {{946684800, 0}, {946684800, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, big.c_str(), when, 0), 0);
  // Without any write permission the file has to be listed as read-only further down.
  chmod((folder_.path() + "/Font/c.otf").c_str(), 0444);

  WIN32_FIND_DATAW data;
  HANDLE search = FindFirstFileW(u"Font\\big.ttf", &data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  // The NORMAL attribute stands alone: it is reported when no other attribute applies.
  EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(data.nFileSizeHigh, 1u);
  EXPECT_EQ(data.nFileSizeLow, 5u);
  // 125911584000000000 intervals of 100 ns since 1601.
  EXPECT_EQ(data.ftLastWriteTime.dwHighDateTime, 0x01BF53EBu);
  // 946684800 s since 1970 plus the 11644473600 s between 1601 and 1970, times 10000000, gives
  // 0x01BF53EB256D4000, whose halves are compared here.
  EXPECT_EQ(data.ftLastWriteTime.dwLowDateTime, 0x256D4000u);
  // utimensat sets only the access and modification times, so a file made moments ago can report
  // 2000 as its creation only if that value is taken from one of those.
  EXPECT_EQ(data.ftCreationTime.dwHighDateTime, 0x01BF53EBu);
  // An empty alternate name means that no short 8.3 name is offered.
  EXPECT_EQ(data.cAlternateFileName[0], 0);
  EXPECT_FALSE(FindNextFileW(search, &data));
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
  // Asking again past the end gives the same answer, and the handle stays open until FindClose.
  EXPECT_FALSE(FindNextFileW(search, &data));
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
  EXPECT_TRUE(FindClose(search));

  search = FindFirstFileW(u"Font\\sub", &data);
  EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(data.nFileSizeLow, 0u);
  FindClose(search);
  search = FindFirstFileW(u"Font\\c.otf", &data);
  EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_READONLY);
  FindClose(search);
}

TEST_F(FindFileTest, NarrowFormsUseTheSystemCodePage) {
  folder_.Write("Korean/\xED\x91\xB8\xEB\xA5\xB8.ttf", "x");  // "푸른.ttf" in UTF-8
  WIN32_FIND_DATAW wide;
  HANDLE search = FindFirstFileW(u"Korean\\*.ttf", &wide);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  // The listing has to join the three UTF-8 bytes of each syllable into one UTF-16 unit.
  EXPECT_EQ(std::u16string(wide.cFileName), u"\ud478\ub978.ttf");
  FindClose(search);

  WIN32_FIND_DATAA narrow;
  // The pattern differs from the names on disk in the case of both folder and extension, so the
  // narrow form must ignore case as the wide one does.
  search = FindFirstFileA("korean\\*.TTF", &narrow);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  EXPECT_STREQ(narrow.cFileName, "\xC7\xAA\xB8\xA5.ttf");  // CP949
  EXPECT_EQ(narrow.nFileSizeLow, 1u);
  EXPECT_FALSE(FindNextFileA(search, &narrow));
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
  EXPECT_TRUE(FindClose(search));

  EXPECT_EQ(FindFirstFileA("Korean\\*.otf", &narrow), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

// A file's attributes, size and times by its name are those its listing entry reports,
// whatever the case or the separators of the name.
TEST_F(FindFileTest, AttributesByNameAgreeWithTheListing) {
  const std::string big = folder_.path() + "/Font/big.ttf";
  folder_.Write("Font/big.ttf", "");
  std::filesystem::resize_file(big, 0x100000005ull);
  // The odd nanoseconds make the precision of the reported time visible; whole seconds would hide
  // a conversion that drops the fraction.
  const struct timespec when[2] = {{946684800, 0}, {946684800, 123456789}};
  ASSERT_EQ(utimensat(AT_FDCWD, big.c_str(), when, 0), 0);
  chmod((folder_.path() + "/Font/c.otf").c_str(), 0444);
  folder_.Write("Korean/\xED\x91\xB8\xEB\xA5\xB8.ttf", "x");
  // The first name goes to the lookup, the second finds the entry to compare with. They differ in
  // case, separators or wildcard, so agreement means that both reached the same file.
  const struct {
    const char* name;
    const char* listed;
  } cases[] = {
      {"Font\\big.ttf", "Font\\big.ttf"}, {"Font/big.ttf", "Font\\big.ttf"},
      {"fONT\\BIG.TTF", "Font\\big.ttf"}, {"Font\\c.otf", "Font\\c.otf"},
      {"Font\\sub", "Font\\sub"},         {"korean\\\xC7\xAA\xB8\xA5.TTF", "Korean\\*.ttf"},
  };
  for (const auto& c : cases) {
    WIN32_FIND_DATAA listed;
    HANDLE search = FindFirstFileA(c.listed, &listed);
    ASSERT_NE(search, INVALID_HANDLE_VALUE) << c.listed;
    // The entry has already been copied into `listed`, so the search can end before the
    // comparison, and a failing assertion below leaves no handle open.
    FindClose(search);
    WIN32_FILE_ATTRIBUTE_DATA data;
    ASSERT_TRUE(GetFileAttributesExA(c.name, GetFileExInfoStandard, &data)) << c.name;
    EXPECT_EQ(data.dwFileAttributes, listed.dwFileAttributes) << c.name;
    EXPECT_EQ(data.nFileSizeHigh, listed.nFileSizeHigh) << c.name;
    EXPECT_EQ(data.nFileSizeLow, listed.nFileSizeLow) << c.name;
    EXPECT_EQ(data.ftLastWriteTime.dwLowDateTime, listed.ftLastWriteTime.dwLowDateTime) << c.name;
    EXPECT_EQ(data.ftLastWriteTime.dwHighDateTime, listed.ftLastWriteTime.dwHighDateTime) << c.name;
    EXPECT_EQ(data.ftCreationTime.dwLowDateTime, listed.ftCreationTime.dwLowDateTime) << c.name;
  }
  WIN32_FILE_ATTRIBUTE_DATA data;
  ASSERT_TRUE(GetFileAttributesExA("Font\\big.ttf", GetFileExInfoStandard, &data));
  // Whole seconds are multiples of 10000000 steps, so the remainder is just the fraction:
  // 123456789 ns / 100 = 1234567, cut and not rounded.
  const uint64_t written = (uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32) | data.ftLastWriteTime.dwLowDateTime;
  EXPECT_EQ(written % 10000000u, 1234567u) << "100 ns steps";

  // Only a missing last part counts as a missing file. A missing folder before it, or a file used
  // as a folder, is a path error.
  const struct {
    const char* name;
    DWORD error;
  } failures[] = {
      {"Font\\missing.ttf", ERROR_FILE_NOT_FOUND},
      {"Missing\\a.ttf", ERROR_PATH_NOT_FOUND},
      {"Font\\a.ttf\\b", ERROR_PATH_NOT_FOUND},
  };
  for (const auto& c : failures) {
    EXPECT_FALSE(GetFileAttributesExA(c.name, GetFileExInfoStandard, &data)) << c.name;
    EXPECT_EQ(GetLastError(), c.error) << c.name;
  }
  EXPECT_FALSE(GetFileAttributesExA(nullptr, GetFileExInfoStandard, &data));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(GetFileAttributesExA("Font\\a.ttf", GetFileExMaxInfoLevel, &data));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(FindFile, HandlesThatAreNoSearchAreRefused) {
  WIN32_FIND_DATAW data;
  EXPECT_FALSE(FindClose(INVALID_HANDLE_VALUE));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(FindNextFileW(nullptr, &data));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  // An event is a valid handle of the wrong kind. FindClose must refuse it without releasing it,
  // which is left to CloseHandle below.
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  EXPECT_FALSE(FindClose(event));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  CloseHandle(event);
}

}  // namespace
