// The stand-in server's script: sections, accounts, refused lines, and the file
// names and query values it turns into list lines and replies.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "standinreplies.h"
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
  // The default script puts ", " between the names, so this also shows that they are trimmed.
  EXPECT_EQ(script.accounts[0].characters, (std::vector<std::string>{"Eggbert", "Robotina"}));
}

TEST(StandInScript, NoticeKeepsItsLinesAndCommentsElsewhereAreSkipped) {
  StandInScript script;
  std::string error;
  // The blank line before [data] belongs to the notice and is dropped as a trailing one, while the
  // '#' line inside the notice stays.
  ASSERT_TRUE(ParseStandInScript("# head\n[notice]\nNO\n# not a comment here\n\n[data]\n# skipped\nMisc\\a.dat\n",
                                 &script, &error))
      << error;
  EXPECT_EQ(script.notice, "NO\n# not a comment here");
  EXPECT_EQ(script.data_files, (std::vector<std::string>{"Misc\\a.dat"}));
}

TEST(StandInScript, RefusesLinesItCannotServe) {
  // Each script holds a single mistake, so a parse that succeeds points at one missing check. The
  // long character list has twelve names, one more than the limit of eleven.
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
    // The caller prints this text, so a refusal without a message would count as a failure too.
    EXPECT_FALSE(error.empty());
  }
}

TEST(StandInScript, ListedNamesUseTheGameFoldersSeparators) {
  ListedName root = SplitListedName("BXLauncher.exe");
  EXPECT_EQ(root.name, "BXLauncher.exe");
  EXPECT_EQ(root.dir, "\\");
  EXPECT_EQ(root.url_path, "BXLauncher.exe");
  // Both separators are mixed in one path on purpose: dir must come out with '\' alone and
  // url_path with '/' alone.
  ListedName nested = SplitListedName("Meshs/Character\\egg.msh");
  EXPECT_EQ(nested.name, "egg.msh");
  EXPECT_EQ(nested.dir, "\\Meshs\\Character\\");
  EXPECT_EQ(nested.url_path, "Meshs/Character/egg.msh");
}

TEST(StandInScript, QueryValuesAreDecoded) {
  // The password holds an encoded '&' and '='. Decoding before splitting would cut it down to "a".
  std::string query = "svr=3&id=demo&pwd=a%26b%3Dc+d&char=Egg%20bert";
  EXPECT_EQ(QueryValue(query, "svr"), "3");
  EXPECT_EQ(QueryValue(query, "pwd"), "a&b=c d");
  EXPECT_EQ(QueryValue(query, "char"), "Egg bert");
  EXPECT_EQ(QueryValue(query, "missing"), "");
  // A '%' without two hex digits after it stays as it is.
  EXPECT_EQ(UrlDecode("100%"), "100%");
}

// Uses EXPECT_TRUE because the ASSERT macros return without a value and so do not compile in a
// function that returns something.
StandInScript DemoScript() {
  StandInScript script;
  std::string error;
  EXPECT_TRUE(ParseStandInScript(DefaultStandInScript(), &script, &error)) << error;
  return script;
}

TEST(StandInReplies, LoginAndProfileAnswerOnlyTheAccountOnItsServer) {
  const StandInScript script = DemoScript();
  struct Case {
    const char* query;
    const char* login;
    const char* profile;
  };
  // Every query goes to both pages, so each row also shows that the page for the other server
  // refuses it. In the second row "de%6Do" decodes to "demo" and the values come in another order.
  const Case cases[] = {
      {"id=demo&pwd=brallox&svr=2", "OK:2:Eggbert,Robotina,", "AuthError"},
      {"svr=3&id=de%6Do&pwd=brallox&char=Robotina", "AuthError", "OK:t0k,Robotina"},
      {"id=demo&pwd=brallox&svr=3&char=Eggbert", "AuthError", "OK:t0k,Eggbert"},
      {"id=demo&pwd=wrong&svr=2", "AuthError", "AuthError"},
      {"id=demo&pwd=brallox&svr=3&char=Stranger", "AuthError", "AuthError"},
      {"pwd=brallox&svr=2", "AuthError", "AuthError"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    EXPECT_EQ(LoginReply(script, c.query), c.login);
    EXPECT_EQ(ProfileReply(script, c.query, "t0k"), c.profile);
  }
}

TEST(StandInReplies, FileListsCarryDigestsAndMirrorsOfTheFilesThere) {
  char pattern[] = "/tmp/bxstandinXXXXXX";
  // mkdtemp writes the final name over the X characters, so the pattern must be a writable array.
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::filesystem::path folder = pattern;
  std::filesystem::create_directories(folder / "Misc");
  // The unnamed stream closes at the end of its statement, so the bytes are in the file before a
  // list is made. The next line creates an empty file just by opening it.
  std::ofstream(folder / "Misc" / "a.dat", std::ios::binary) << "abc";
  std::ofstream(folder / "empty.txt", std::ios::binary);

  // The file "gone.exe" is never created; it must drop out without disturbing the order of the
  // others.
  const std::vector<std::string> files = {"Misc\\a.dat", "gone.exe", "empty.txt"};
  // An empty mirror server leaves three fields on a line. The digests are those of "abc" and of no
  // bytes at all.
  EXPECT_EQ(FileListReply(files, folder.string(), ""),
            "a.dat,\\Misc\\,900150983cd24fb0d6963f7d28e17f72\n"
            "empty.txt,\\,d41d8cd98f00b204e9800998ecf8427e\n");
  EXPECT_EQ(FileListReply({"Misc/a.dat"}, folder.string(), "http://127.0.0.1:81"),
            "a.dat,\\Misc\\,900150983cd24fb0d6963f7d28e17f72,http://127.0.0.1:81/mirror1/Misc/a.dat,"
            "http://127.0.0.1:81/mirror2/Misc/a.dat\n");
  // A failed EXPECT_EQ does not end the test, so the folder is removed in that case as well.
  std::filesystem::remove_all(folder);
}

}  // namespace
