// The stand-in server's script: sections, accounts, refused lines, and the file
// names and query values it turns into list lines and replies.
#include <gtest/gtest.h>

#include "standinscript.h"

namespace {

TEST(StandInScript, DefaultScriptHasNoticeListsAndDemoAccount) {
  StandInScript script;
  std::string error;
  ASSERT_TRUE(ParseStandInScript(DefaultStandInScript(), &script, &error)) << error;
  EXPECT_EQ(script.notice.substr(0, 3), "UP\n");
  EXPECT_EQ(script.core_files, (std::vector<std::string>{"BXLauncher.exe", "BXupdater.exe"}));
  ASSERT_EQ(script.accounts.size(), 1u);
  EXPECT_EQ(script.accounts[0].id, "demo");
  EXPECT_EQ(script.accounts[0].characters, (std::vector<std::string>{"Eggbert", "Robotina"}));
}

TEST(StandInScript, NoticeKeepsItsLinesAndCommentsElsewhereAreSkipped) {
  StandInScript script;
  std::string error;
  ASSERT_TRUE(ParseStandInScript("# head\n[notice]\nNO\n# not a comment here\n\n[data]\n# skipped\nMisc\\a.dat\n",
                                 &script, &error))
      << error;
  EXPECT_EQ(script.notice, "NO\n# not a comment here");
  EXPECT_EQ(script.data_files, (std::vector<std::string>{"Misc\\a.dat"}));
}

TEST(StandInScript, RefusesLinesItCannotServe) {
  const char* scripts[] = {
      "[core]\n../outside.exe\n",
      "[core]\n/etc/passwd\n",
      "[data]\na,b.dat\n",
      "[account]\nid = x\n",                             // no password
      "[account]\nid = x\npassword = y\ncolour = red\n",  // unknown key
      "[account]\nid = x\npassword = y\ncharacters = A,B,C,D,E,F,G,H,I,J,K,L\n",
      "[account]\nid = x\npassword = y\ncharacters = Bad:Name\n",
      "[shop]\n",
      "stray text\n",
  };
  for (const char* text : scripts) {
    SCOPED_TRACE(text);
    StandInScript script;
    std::string error;
    EXPECT_FALSE(ParseStandInScript(text, &script, &error));
    EXPECT_FALSE(error.empty());
  }
}

TEST(StandInScript, ListedNamesUseTheGameFoldersSeparators) {
  ListedName root = SplitListedName("BXLauncher.exe");
  EXPECT_EQ(root.name, "BXLauncher.exe");
  EXPECT_EQ(root.dir, "\\");
  EXPECT_EQ(root.url_path, "BXLauncher.exe");
  ListedName nested = SplitListedName("Meshs/Character\\egg.msh");
  EXPECT_EQ(nested.name, "egg.msh");
  EXPECT_EQ(nested.dir, "\\Meshs\\Character\\");
  EXPECT_EQ(nested.url_path, "Meshs/Character/egg.msh");
}

TEST(StandInScript, QueryValuesAreDecoded) {
  std::string query = "svr=3&id=demo&pwd=a%26b%3Dc+d&char=Egg%20bert";
  EXPECT_EQ(QueryValue(query, "svr"), "3");
  EXPECT_EQ(QueryValue(query, "pwd"), "a&b=c d");
  EXPECT_EQ(QueryValue(query, "char"), "Egg bert");
  EXPECT_EQ(QueryValue(query, "missing"), "");
  EXPECT_EQ(UrlDecode("100%"), "100%");
}

}  // namespace
