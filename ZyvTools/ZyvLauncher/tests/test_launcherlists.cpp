// The launcher's readers of the file lists and of the account server's replies, and
// what it makes of them: local paths, queries, the login key and the game's arguments.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <windows.h>

#include "accountpages.h"
#include "characterlist.h"
#include "downloadlist.h"
#include "md5.h"
#include "scratch_folder.h"
#include "selectchardlg.h"
#include "zyvlauncherdlg.h"

namespace {

namespace fs = std::filesystem;

// Gathers what ForEachListLine passes on. The function given to it returns true each time, so the
// walk covers the whole list.
std::vector<std::string> LinesOf(const char* list) {
  std::vector<std::string> lines;
  ForEachListLine(list, [&lines](const std::string& line) {
    lines.push_back(line);
    return true;
  });
  return lines;
}

TEST(FileLists, LinesKeepPrintableBytesAndEndAtNewLines) {
  // One byte over the limit: a line of 2048 bytes is dropped whole and not cut short, and the walk
  // goes on with the next line. A line of 2047 is still taken.
  const std::string too_long(2048, 'x');
  struct Case {
    std::string list;
    std::vector<std::string> lines;
  };
  // Carriage returns, tabs, DEL and bytes above 0x7F vanish without a replacement, so "d\te,f"
  // becomes "de,f". An empty line is still passed on, but text after the last new line is not,
  // which keeps a list that was cut off in transfer from yielding half an entry.
  const Case cases[] = {
      {"a,b,c\r\nd\te,f\n", {"a,b,c", "de,f"}},
      {"one\ntwo without end", {"one"}},
      {"\xC7\xD1name\x7F\n\n", {"name", ""}},
      {too_long + "\nshort\n", {"short"}},
      {std::string(2047, 'y') + "\n", {std::string(2047, 'y')}},
  };
  for (const Case& c : cases) EXPECT_EQ(LinesOf(c.list.c_str()), c.lines) << c.list.substr(0, 40);

  int seen = 0;
  // The second call raises seen to 2, and 2 < 2 is false, so the third line is not visited.
  ForEachListLine("1\n2\n3\n", [&seen](const std::string&) { return ++seen < 2; });
  EXPECT_EQ(seen, 2) << "the walk stops when told";
}

TEST(FileLists, LocalPathsStayInTheGameFolder) {
  struct Case {
    const char* dir;
    const char* name;
    const char* path;  // null: refused
  };
  // Either kind of slash is accepted and turned into a forward one under "./". A dot or dot-dot
  // component, a drive letter, an empty name and a name ending in a slash are refused outright;
  // the path is not tidied up, even where it might still lead into the folder.
  const Case cases[] = {
      {"\\Maps\\", "stage1.zga", "./Maps/stage1.zga"},
      {"\\", "Brallox.tmp", "./Brallox.tmp"},
      {"/Meshs/Sky/", "sky.zga", "./Meshs/Sky/sky.zga"},
      {"\\Maps\\..\\..\\", "x", nullptr},
      {"\\..\\", "evil.exe", nullptr},
      {".\\", "x", nullptr},
      {"\\Maps\\", "..", nullptr},
      {"C:\\Windows\\", "x.dll", nullptr},
      {"\\", "", nullptr},
      {"\\Maps\\", "sub\\", nullptr},
  };
  for (const Case& c : cases) {
    // The marker text shows that a refused path leaves the caller's string untouched, so callers
    // have to go by the return value.
    std::string path = "unchanged";
    EXPECT_EQ(MakeLocalPath(c.dir, c.name, &path), c.path != nullptr) << c.dir << c.name;
    EXPECT_EQ(path, c.path != nullptr ? c.path : "unchanged") << c.dir << c.name;
  }
}

TEST(FileLists, LinesWithTheWrongFieldsAreRefused) {
  // The list of limits also fixes the number of fields: three limits accept exactly three. An
  // empty field is kept as such, while a refused line gives an empty vector, so the two cannot be
  // confused.
  EXPECT_EQ(SplitListLine("a,b,c", {9, 9, 9}), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(SplitListLine("a,,c", {9, 9, 9}), (std::vector<std::string>{"a", "", "c"}));
  EXPECT_TRUE(SplitListLine("a,b", {9, 9, 9}).empty());
  EXPECT_TRUE(SplitListLine("a,b,c,d", {9, 9, 9}).empty());
  EXPECT_TRUE(SplitListLine("a,bbbb,c", {9, 3, 9}).empty()) << "a field over its limit";
}

class GameFolder : public ::testing::Test {
 protected:
  // The temporary stream is destroyed at the end of the statement, which closes the file, so its
  // content is written out before a check reads it.
  static void Write(const fs::path& path, const std::string& content) { std::ofstream(path) << content; }
  static std::string Md5(const std::string& content) { return Md5OfString(content.c_str()); }

  // Entering the scratch folder matters because the code under test uses paths relative to the
  // current folder, such as "./Maps/a.zga". It is declared before folder_, which is initialised
  // from it.
  ScratchFolder scratch_{ScratchFolder::kEnter};
  fs::path folder_ = scratch_.path();
};

TEST_F(GameFolder, CoreFileCheckStopsAtTheFirstDifference) {
  fs::create_directory("Maps");
  Write("Maps/a.zga", "alpha");
  Write("Brallox.exe", "game");
  // Both files match, so a case built by adding a line to this list is decided by that line alone.
  std::string good = "a.zga,\\Maps\\," + Md5("alpha") + "\n" + "Brallox.exe,\\," + Md5("game") + "\n";
  struct Case {
    const char* name;
    std::string list;
    bool up_to_date;
  };
  // Lines that cannot be used, through their form or their folder, are passed over and do not
  // count as differences. The missing file is listed with the digest of empty content, so a file
  // that cannot be read must not be taken for an empty one. Digests are compared with regard to
  // case, so an upper-case one counts as different.
  const Case cases[] = {
      {"all match", good, true},
      {"carriage returns are dropped", "a.zga,\\Maps\\," + Md5("alpha") + "\r\n", true},
      {"a file that differs", good + "a.zga,\\Maps\\," + Md5("other") + "\n", false},
      {"a missing file", good + "gone.zga,\\Maps\\," + Md5("") + "\n", false},
      {"an upper-case digest", "a.zga,\\Maps\\," + [&] {
         std::string upper = Md5("alpha");
         for (char& c : upper) c = static_cast<char>(toupper(c));
         return upper;
       }() + "\n", false},
      {"the last line without an end is not checked", good + "gone.zga,\\Maps\\,0", true},
      {"lines that are no core-file lines", "\nnot a line\n" + good, true},
      {"a path out of the folder is passed over", "passwd,\\..\\..\\etc\\," + Md5("x") + "\n", true},
  };
  for (const Case& c : cases) EXPECT_EQ(CZyvLauncherDlg::CheckCoreFiles(c.list.c_str()), c.up_to_date) << c.name;
}

TEST_F(GameFolder, DataFileListEntriesAndRunningPrograms) {
  Write("BXLauncher.exe", "launcher v1");
  Write("Brallox.exe", "game v1");
  // Eight lines, of which four are kept. Dropped are the line with two fields, the path out of the
  // folder, the name of 64 characters and the address of 7 + 121 = 128.
  std::string list = "BXLauncher.exe,\\," + Md5("launcher v1") + ",http://a/l,http://b/l\n" +
                     "Brallox.exe,\\," + Md5("game v2") + ",http://a/g,http://b/g\n" +
                     "x.zga,\\Maps\\," + Md5("x") + ",http://a/x,http://b/x\n" +
                     "short,line\n" + "evil,\\..\\," + Md5("e") + ",http://a/e,http://b/e\n" +
                     std::string(64, 'n') + ",\\," + Md5("n") + ",http://a/n,http://b/n\n" +
                     "deep," + std::string(60, 'd') + "\\," + Md5("d") + "," + std::string(70, 'u') + ",u\n" +
                     "long,\\," + Md5("l") + ",http://" + std::string(121, 'h') + ",u\n";
  CDownloadList downloads;
  downloads.ParseFileList(list.c_str());
  ASSERT_EQ(downloads.GetCount(), 4);
  EXPECT_EQ(downloads.GetEntry(0).strName, "BXLauncher.exe") << "a current program keeps its name";
  // The digest of "game v2" differs from that of the file on disk, so the entry is renamed.
  // BXLauncher.exe matches its digest and keeps its name, which means the files must be written
  // before the list is parsed.
  EXPECT_EQ(downloads.GetEntry(1).strName, "Brallox.tmp") << "a program in use is downloaded beside it";
  // The local path is built from the changed name, so the download cannot overwrite the running
  // program.
  EXPECT_EQ(downloads.GetEntry(1).strLocalPath, "./Brallox.tmp");
  const DownloadEntry& data = downloads.GetEntry(2);
  EXPECT_EQ(data.strLocalPath, "./Maps/x.zga");
  EXPECT_EQ(data.strUrl1, "http://a/x");
  EXPECT_EQ(data.strUrl2, "http://b/x");
  EXPECT_EQ(data.nRetries, 0);
  EXPECT_EQ(data.nDone, 0);
  EXPECT_EQ(downloads.GetEntry(3).strName, "deep") << "fields at their limits are taken";
}

// Looking at the last entry as well as the count shows that the entries survive the growth of the
// list in their order.
TEST_F(GameFolder, DataFileListsGrowPastAnyFixedSize) {
  std::string list;
  for (int i = 0; i < 1000; ++i) list += "f" + std::to_string(i) + ",\\Maps\\," + Md5("") + ",http://a,http://b\n";
  CDownloadList downloads;
  downloads.ParseFileList(list.c_str());
  ASSERT_EQ(downloads.GetCount(), 1000);
  EXPECT_EQ(downloads.GetEntry(999).strName, "f999");
}

TEST(AccountReplies, CharactersAreReadWithinTheDialogsLimits) {
  // Announces and lists 15 names, more than the dialog has room for; only the first 11, C0 to C10,
  // are taken.
  std::string many = "OK:15:";
  for (int i = 0; i < 15; ++i) many += "C" + std::to_string(i) + ",";
  struct Case {
    std::string reply;
    std::vector<std::string> names;
  };
  // The announced number is only an upper bound: "OK:5:A,B" gives the two names present, a
  // negative number gives none, and one too large for an integer still gives the name that is
  // there. A name of 100 characters is cut to 63, not dropped. Percent signs are kept as plain
  // text.
  const Case cases[] = {
      {"OK:2:Alpha,Beta,", {"Alpha", "Beta"}},
      {"OK:0:", {}},
      {many, {"C0", "C1", "C2", "C3", "C4", "C5", "C6", "C7", "C8", "C9", "C10"}},
      {"OK:1:" + std::string(100, 'n') + ",", {std::string(63, 'n')}},
      {"OK:5:A,B", {"A", "B"}},
      {"OK:2:%s%n,b c,", {"%s%n", "b c"}},
      {"OK:-3:A,", {}},
      {"OK:99999999999999999999:A,", {"A"}},
      {"OK", {}},
      {"OK:2", {}},
  };
  // One list serves all the cases, so a short reply after a long one also shows that the new names
  // replace the old.
  CCharacterList list;
  for (const Case& c : cases) {
    int count = ParseCharacterReply(c.reply.c_str(), &list, CSelectCharDlg::kMaxCharacters);
    ASSERT_EQ(count, static_cast<int>(c.names.size())) << c.reply;
    for (int i = 0; i < count; ++i) EXPECT_EQ(list.GetName(i), c.names[static_cast<size_t>(i)]) << c.reply;
  }
  EXPECT_EQ(list.GetSelected(), -1) << "reading a reply chooses nothing";
}

TEST(AccountReplies, ProfileTokensAndTheLoginKey) {
  std::string token;
  // The token runs from behind "OK:" to the first comma, or to the end when there is none. Without
  // the colon the function returns false.
  EXPECT_TRUE(ExtractProfileToken("OK:abc123,level,7", &token));
  EXPECT_EQ(token, "abc123");
  EXPECT_TRUE(ExtractProfileToken("OK:last", &token));
  EXPECT_EQ(token, "last");
  EXPECT_FALSE(ExtractProfileToken("OK", &token));
  // d41d8cd98f00b204e9800998ecf8427e is the digest of nothing,
  // 900150983cd24fb0d6963f7d28e17f72 that of "abc": the key is the middle 16 digits.
  EXPECT_EQ(MakeLoginKey(""), "8f00b204e9800998");
  // Of the 32 digits the first 8 and the last 8 are dropped: 90015098 and 28e17f72 go, and what
  // stands between them is the key.
  EXPECT_EQ(MakeLoginKey("abc"), "3cd24fb0d6963f7d");
}

TEST(AccountReplies, QueriesEncodeEveryValue) {
  EXPECT_EQ(UrlEncode("Az09-_.~"), "Az09-_.~");
  // Each byte outside the letters, digits and -_.~ becomes a percent sign and two upper-case hex
  // digits. A space is %20 and not a plus sign, and 0xC7 is encoded as the single byte it is.
  EXPECT_EQ(UrlEncode("p@ss word&x=1/\xC7"), "p%40ss%20word%26x%3D1%2F%C7");
  // Only the values are encoded. The ? and & inside the password become %3F and %26, so they
  // cannot start or split a parameter.
  EXPECT_EQ(BuildQueryUrl("https://h/wendral1/L.aspx", {{"svr", "2"}, {"id", "a b"}, {"pwd", "?&"}}),
            "https://h/wendral1/L.aspx?svr=2&id=a%20b&pwd=%3F%26");
}

// Checks the quoting by a round trip: the command line is split again with the system's own rules,
// and the pieces must equal what went in.
TEST(AccountReplies, TheGameGetsTheNameAndTheKeyAsTwoArguments) {
  // A backslash matters only before a quote. In the name that ends in one, it would turn the
  // closing quote into a literal character unless it were doubled, and the key would then run into
  // the name.
  const char* names[] = {"Alpha", "Al pha", "say \"hi\"", "back\\slash\\", "x\\\"y", "3rd arg"};
  for (const char* name : names) {
    std::string command = "Brallox.exe " + BuildGameParameters(name, "0123456789abcdef");
    int count = 0;
    // The first call only measures. The length of -1 makes the count include the terminating NUL,
    // which CommandLineToArgvW needs.
    int wide_size = MultiByteToWideChar(CP_UTF8, 0, command.c_str(), -1, nullptr, 0);
    std::u16string wide(static_cast<size_t>(wide_size), u'\0');
    MultiByteToWideChar(CP_UTF8, 0, command.c_str(), -1, wide.data(), wide_size);
    LPWSTR* arguments = CommandLineToArgvW(wide.c_str(), &count);
    ASSERT_NE(arguments, nullptr);
    // Three arguments are the program, the name and the key; a name that came apart at its space
    // would give four.
    ASSERT_EQ(count, 3) << name;
    // Widening character by character is enough, since the names are plain ASCII.
    std::u16string expected_name(name, name + strlen(name));
    EXPECT_TRUE(std::u16string(arguments[1]) == expected_name) << name;
    EXPECT_TRUE(std::u16string(arguments[2]) == u"0123456789abcdef") << name;
    // The pointers and the strings lie in one block, so a single LocalFree releases them all.
    LocalFree(arguments);
  }
}

}  // namespace
