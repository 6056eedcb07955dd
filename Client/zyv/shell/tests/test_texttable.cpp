#include <gtest/gtest.h>

#include <string>

#include "scratch_folder.h"
#include "shell/texttable.h"
#include "zgawriter.h"

namespace {

std::u16string TableText(const WideString& s) { return s.text == nullptr ? std::u16string() : std::u16string(s.text); }

int Load(TextTable& table, const std::string& file, const char* section) {
  return table.LoadSectionFrom(file.data(), static_cast<DWORD>(file.size()), section);
}

// Writes ".\Misc\vst.zga" holding ".\Misc\zyvtext.dat" into the working folder; the
// member's name walks "." first, so the archive carries dot entries.
void WriteArchive(const ScratchFolder& folder, const std::string& text) {
  ZgaWriteOptions options;
  options.dot_entries = true;
  std::string archive = ZgaBuildArchive({ZgaDirectory("Misc", {ZgaFile("zyvtext.dat", text)})}, options);
  folder.Write("Misc/vst.zga", archive);
}

const char kFile[] =
    "[Commons]\r\n"
    "OK=Confirm\r\n"
    "\r\n"
    "[Lobby]\n"
    "Title=Room|List\n"
    "Formula=a=b|=c\n"
    "Title=second value is ignored\n"
    "no equals sign here\n"
    "Tab\t=x\x80\xC7y\n"
    "=empty key\n"
    "\n"
    "[Lobby]\n"
    "Title=the second section is never read\n"
    "Other=only in the second section\n"
    "\n"
    "[Empty]\n"
    "\n"
    "Late=after the blank line\n"
    "[Lobby\n"
    "Cut=bracket missing\n"
    "\r\n"
    "[Tail]\n"
    "Last=no line feed at the end";

TEST(TextTable, LookupsBySectionAndKey) {
  TextTable table;
  ASSERT_EQ(Load(table, kFile, "Lobby"), 1);
  struct Case {
    const char* section;
    const char* key;
    const char16_t* expected;
  };
  const Case cases[] = {
      {"Lobby", "Title", u"Room\nList\n"},
      {"Lobby", "Formula", u"a=b\n=c\n"},
      {"Lobby", "Tab", u"xy\n"},  // control bytes and bytes from 128 up are dropped
      {"Lobby", "", u"empty key\n"},
      {"Lobby", "Other", u""},     // only the first section of a name is read
      {"Lobby", "title", u""},     // keys are case-sensitive
      {"Lobby", "no equals sign here", u""},
      {"Commons", "OK", u""},  // never loaded into this table
      {"Lobb", "Cut", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    EXPECT_EQ(TableText(table.GetText(c.section, c.key)), c.expected);
  }
  EXPECT_TRUE(table.GetText(nullptr, "Title").IsEmpty());
}

TEST(TextTable, SectionRules) {
  TextTable table;
  EXPECT_EQ(Load(table, kFile, "Commons"), 1);
  EXPECT_EQ(TableText(table.GetText("Commons", "OK")), u"Confirm\n") << "carriage returns never reach the texts";
  EXPECT_EQ(Load(table, kFile, "Empty"), 0) << "a section whose first line is empty";
  EXPECT_TRUE(table.GetText("Empty", "Late").IsEmpty());
  EXPECT_EQ(Load(table, kFile, "Lobb"), 1) << "the last character of a section line is cut, whatever it is";
  EXPECT_EQ(TableText(table.GetText("Lobb", "Cut")), u"bracket missing\n");
  EXPECT_EQ(Load(table, kFile, "Tail"), 1);
  EXPECT_EQ(TableText(table.GetText("Tail", "Last")), u"no line feed at the end\n");
  EXPECT_EQ(Load(table, kFile, "Missing"), 1);
  EXPECT_EQ(Load(table, "", "Lobby"), 1);
  EXPECT_EQ(Load(table, "[", ""), 0);
}

TEST(TextTable, FirstLoadWins) {
  TextTable table;
  Load(table, "[Lobby]\nTitle=first\n", "Lobby");
  Load(table, "[Lobby]\nTitle=second\nMore=x\n", "Lobby");
  EXPECT_EQ(TableText(table.GetText("Lobby", "Title")), u"first\n");
  EXPECT_TRUE(table.GetText("Lobby", "More").IsEmpty());
  table.Clear();
  EXPECT_TRUE(table.GetText("Lobby", "Title").IsEmpty());
  Load(table, "[Lobby]\nTitle=second\n", "Lobby");
  EXPECT_EQ(TableText(table.GetText("Lobby", "Title")), u"second\n");
}

TEST(TextTable, OverLongLinesAreCut) {
  std::string long_key(300, 'k');
  std::string long_value(2000, 'v');
  std::string long_name(400, 'n');
  std::string file = "[" + long_name + "]\n" + long_key + "=" + "x\n" + "Value=" + long_value + "\n\n" +
                     "[Lines]\nA=" + std::string(1500, 'a') + "|b\nB=next\n";
  TextTable table;
  // The section line is cut to 1023 characters, its name to 255.
  EXPECT_EQ(Load(table, file, long_name.substr(0, 255).c_str()), 1);
  std::string name = long_name.substr(0, 255);
  EXPECT_EQ(TableText(table.GetText(name.c_str(), long_key.substr(0, 255).c_str())), u"x\n");
  // The line holds "Value=" and 1017 characters; the text's line feed is cut at 1023.
  EXPECT_EQ(table.GetText(name.c_str(), "Value").GetLength(), 1018u);

  EXPECT_EQ(Load(table, file, "Lines"), 1);
  WideString a = table.GetText("Lines", "A");
  EXPECT_EQ(a.GetLength(), 1022u) << "the rest of an over-long line is skipped, its '|' included";
  EXPECT_EQ(TableText(table.GetText("Lines", "B")), u"next\n");
}

TEST(TextTable, ReadsTheArchiveOnEveryLoad) {
  ScratchFolder folder(ScratchFolder::kEnter);
  TextTable table;
  EXPECT_EQ(table.LoadCommons(), 1) << "no archive: nothing loaded, still 1";
  EXPECT_TRUE(table.GetText("Commons", "OK").IsEmpty());

  WriteArchive(folder, "[Commons]\nOK=Confirm\n\n[ToolTip]\nHelp=Press|F1\n");
  EXPECT_EQ(table.LoadCommons(), 1);
  EXPECT_EQ(TableText(table.GetText("Commons", "OK")), u"Confirm\n");
  WriteArchive(folder, "[ToolTip]\nHelp=changed\n");
  EXPECT_EQ(table.LoadSection("ToolTip"), 1);
  EXPECT_EQ(TableText(table.GetText("ToolTip", "Help")), u"changed\n");
}

}  // namespace
