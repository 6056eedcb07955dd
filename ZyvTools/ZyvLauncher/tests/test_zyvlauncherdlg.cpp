// The main dialog's road: the notice, the core-file check, the login replies, the
// character choice and the start of the game.
#include <stdlib.h>

#include "launchertest.h"
#include "selectchardlg.h"
#include "zyvlauncherdlg.h"

namespace {

using namespace launchertest;

constexpr COLORREF kFace = RGB(240, 240, 240);

// The helpers are public because ExpectGameStartedWith, a free function, calls them through a
// pointer to the test.
class MainDialogTest : public LauncherTest {
 public:
  // Runs the main dialog with the steps, then ends it with Escape.
  void Run(CZyvLauncherDlg& dialog, std::vector<Step> steps) {
    // The steps are a copy, so Escape is added here without touching the caller's list. It comes
    // last and closes the dialog once the other steps are done.
    steps.push_back(Script::Do([](CDialog* p) { BxTestPressKey(p, VK_ESCAPE); }));
    Script script(steps);
    // IDCANCEL shows that Escape closed the dialog, and Finished() that the script got to its end.
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(script.Finished());
  }

  // The account server's replies to a login and to the profile request.
  void ServeAccount(const std::string& login, const std::string& profile) {
    // The notice starts with the update flag and the list of core files is empty, so the check has
    // nothing to compare and the dialog gets to "Ready to login.".
    files_->SetReply("/Brallox/note1.asp", HttpTestReply::Text("UP\nNews"));
    files_->SetReply("/Brallox/corefiles1.asp", HttpTestReply::Text(""));
    // An empty text sets no reply for its page, which leaves a test free to set one of its own.
    if (!login.empty()) accounts_->SetReply("/wendral1/Login9.aspx", HttpTestReply::Text(login));
    if (!profile.empty()) accounts_->SetReply("/wendral1/Profile9.aspx", HttpTestReply::Text(profile));
  }

  const LauncherSettings& Settings() const { return settings_; }
  const fs::path& Folder() const { return folder_; }

  // Gives the query parts alone, in the order Requests() lists them, so a test can check both how
  // often a page was asked for and with what.
  std::vector<std::string> QueriesOf(const std::string& path) const {
    std::vector<std::string> queries;
    for (const HttpTestRequest& request : accounts_->Requests())
      if (request.path == path) queries.push_back(request.query);
    return queries;
  }
};

bool IsReadOnly(CDialog* pMain, int nID) { return (pMain->GetDlgItem(nID)->GetStyle() & ES_READONLY) != 0; }

TEST_F(MainDialogTest, TheNoticeDecidesWhetherTheFilesAreChecked) {
  struct Case {
    const char* name;
    HttpTestReply reply;
    std::string notice;
    std::string status;
    bool checked;
    std::string reported;  // why the notice could not be read, on standard output
  };
  // The flag counts in either case, but it needs a line break after it: "UP and no notice" starts
  // with the flag and is still refused. Only a notice with the flag leads to the check and unlocks
  // the fields.
  const Case cases[] = {
      {"no update flag", HttpTestReply::Text("NO\nServers are up.\r\nHave fun!"), "Servers are up.\r\nHave fun!",
       "Initializing...", false, ""},
      {"flag in lower case", HttpTestReply::Text("update\nNews"), "News", "Ready to login.", true, ""},
      {"no line break", HttpTestReply::Text("UP and no notice"), "Failed to initialize, please try again later.",
       "Initializing...", false, "the reply has no flag line"},
      {"an error page", HttpTestReply::Text("<h1>The page cannot be found</h1>\n", 404, "Not Found"),
       "Failed to initialize, please try again later.", "Initializing...", false, "the page cannot be found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new server for each case starts with no recorded requests. Its address is new too, so the
    // settings file is written and loaded again before the dialog is made.
    files_ = std::make_unique<HttpTestServer>();
    WriteFile("BXLauncher.ini", "FileServer = " + files_->Url("") + "\n");
    settings_.Load("BXLauncher.ini");
    files_->SetReply("/Brallox/note1.asp", c.reply);
    files_->SetReply("/Brallox/corefiles1.asp", HttpTestReply::Text(""));
    CZyvLauncherDlg dialog(settings_);
    testing::internal::CaptureStdout();
    Run(dialog, {
                    WaitNotice(&dialog, c.notice),
                    WaitStatus(&dialog, c.status),
                    [](CDialog*) { return CHTTPBrowser::GetSingleton()->IsBusy() == 0; },
                    Script::Do([&](CDialog* p) {
                      // Both fields are unlocked by the core-file check, so without it they must
                      // still be read-only.
                      EXPECT_EQ(IsReadOnly(p, IDC_ACCOUNT_ID), !c.checked);
                      EXPECT_EQ(IsReadOnly(p, IDC_PASSWORD), !c.checked);
                      // Typing into a locked field leaves it empty.
                      BxTestClick(p->GetDlgItem(IDC_ACCOUNT_ID));
                      // The text goes in through the dialog and not to a named control, so the
                      // click before it has to choose the field. The next step reads what arrived.
                      BxTestType(p, "typed");
                    }),
                    Script::Do([&](CDialog* p) { EXPECT_EQ(TextOf(p->GetDlgItem(IDC_ACCOUNT_ID)), c.checked ? "typed" : ""); }),
                });
    std::string output = testing::internal::GetCapturedStdout();
    std::string line = "Cannot read the notice from " + files_->Url("/Brallox/note1.asp") + ": " + c.reported + "\n";
    // An empty reason means that no such line may be printed, so the search has to end in npos.
    EXPECT_EQ(output.find("Cannot read"), c.reported.empty() ? std::string::npos : output.find(line)) << output;
    bool asked = false;
    // The list of core files is requested when the notice asks for a check, so this request shows
    // which way the dialog went.
    for (const std::string& path : PathsAsked(*files_)) asked = asked || path == "/Brallox/corefiles1.asp";
    EXPECT_EQ(asked, c.checked);
  }
}

TEST_F(MainDialogTest, ANoticeNobodyAnswersNamesTheAddress) {
  // Declared outside the block so that the address outlives the server it came from.
  std::string url;
  {
    HttpTestServer gone;  // its port is free again once it is gone
    url = gone.Url("");
  }
  WriteFile("BXLauncher.ini", "FileServer = " + url + "\n");
  settings_.Load("BXLauncher.ini");
  CZyvLauncherDlg dialog(settings_);
  testing::internal::CaptureStdout();
  Run(dialog, {WaitNotice(&dialog, "Failed to initialize, please try again later.")});
  std::string output = testing::internal::GetCapturedStdout();
  // A server that can't be reached shows the same notice as an unreadable reply. The printed
  // reason, "no answer", tells the two apart.
  EXPECT_NE(output.find("Cannot read the notice from " + url + "/Brallox/note1.asp: no answer\n"), std::string::npos)
      << output;
}

TEST_F(MainDialogTest, MatchingCoreFilesLeadStraightToTheLogin) {
  WriteFile("Brallox.dat", "game data");
  WriteFile("Maps/stage.zga", "stage");
  // A line of the list holds the file name, its folder and its digest, parted by commas. The
  // folder is counted from the game folder and written with backslashes, so Maps/stage.zga is
  // listed under "\Maps\".
  ServeUpdateCheck(CoreLine("Brallox.dat", "\\", "game data") + CoreLine("stage.zga", "\\Maps\\", "stage") +
                   "missing.zga,\\Maps\\,00000000000000000000000000000000");
  CZyvLauncherDlg dialog(settings_);
  Run(dialog, {
                  WaitStatus(&dialog, "Ready to login."),
                  Script::Do([](CDialog* p) {
                    EXPECT_FALSE(IsReadOnly(p, IDC_ACCOUNT_ID));
                    EXPECT_FALSE(IsReadOnly(p, IDC_PASSWORD));
                    EXPECT_EQ(TextOf(p->GetDlgItem(IDC_NOTICE)), "Welcome to Brallox");
                    // The dialog's picture lies under the notice and the status.
                    EXPECT_NE(BxTestGetPixel(p, 2, 2), kFace);
                    EXPECT_NE(BxTestGetPixel(p->GetDlgItem(IDC_NOTICE), 1, 1), kFace);
                  }),
              });
  // The whole list is compared, so any further request to the file server, such as a download,
  // would fail the test.
  EXPECT_EQ(PathsAsked(*files_), (std::vector<std::string>{"/Brallox/note1.asp", "/Brallox/corefiles1.asp"}));
}

TEST_F(MainDialogTest, LoginRepliesAreShownAndShortIdsSendNothing) {
  struct Case {
    const char* name;
    HttpTestReply reply;
    const char* id;
    std::string status;
    std::string notice;
    // How many logins must reach the server; 0 means that the launcher holds the login back.
    int requests;
  };
  // A 404 puts its message in the notice and empties the status, while other failures change the
  // status and leave the notice alone. The short id is served a good reply, so a login that did
  // get sent would show up in the request count.
  const Case cases[] = {
      {"a wrong password", HttpTestReply::Text("Result=AuthError"), "tester", "Validation error, please try again.",
       "News", 1},
      {"a missing page", HttpTestReply::Text("The page cannot be found", 404, "Not Found"), "tester", "",
       "Failed to connect server, please try again later.", 1},
      {"anything else", HttpTestReply::Text("Service Unavailable", 503, "Busy"), "tester",
       "Network error, please check your network or firewall.", "News", 1},
      {"an id of three characters", HttpTestReply::Text("OK:1:A,"), "abc", "Ready to login.", "News", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Replaced for each case, so the count at the end covers this case alone. The settings must
    // then be written and loaded again for the new address.
    accounts_ = std::make_unique<HttpTestServer>(*certificate_);
    WriteFile("BXLauncher.ini", "FileServer = " + files_->Url("") + "\nAccountServer = " + accounts_->Url("") +
                                    "\nLoginPage = Login9\n");
    settings_.Load("BXLauncher.ini");
    // Sets the notice and the core-file list but no account replies; the login reply of the case
    // follows.
    ServeAccount("", "");
    accounts_->SetReply("/wendral1/Login9.aspx", c.reply);
    CZyvLauncherDlg dialog(settings_);
    Run(dialog, {
                    WaitStatus(&dialog, "Ready to login."),
                    Login(c.id, "secret"),
                    [&](CDialog* p) {
                      // With a login under way, the step waits until "Authenticating..." has gone.
                      // A login that is held back has no reply to wait for.
                      return c.requests == 0 || TextOf(p->GetDlgItem(IDC_STATUS)) != "Authenticating...";
                    },
                    WaitStatus(&dialog, c.status),
                    WaitNotice(&dialog, c.notice),
                });
    EXPECT_EQ(QueriesOf("/wendral1/Login9.aspx").size(), static_cast<size_t>(c.requests));
  }
}

TEST_F(MainDialogTest, AnAccountWithoutCharactersGetsANotice) {
  // The login itself is good, but the count after "OK:" is 0, so there is no character to choose.
  ServeAccount("OK:0:", "");
  CZyvLauncherDlg dialog(settings_);
  // The text of the message box is read from standard error, so the capture has to start before
  // the dialog runs.
  testing::internal::CaptureStderr();
  Run(dialog, {
                  WaitStatus(&dialog, "Ready to login."),
                  Login("tester", "secret"),
                  WaitStatus(&dialog, "Validation confirmed, Please select a character."),
                  [](CDialog*) { return CHTTPBrowser::GetSingleton()->IsBusy() == 0; },
              });
  std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_NE(errors.find("[MessageBox] Notice: You have not yet created a character.\n\nPlease use the Account "
                        "Manager button below to add a character to your account."),
            std::string::npos)
      << errors;
  // The profile request needs a character's name, so none may be sent here.
  EXPECT_TRUE(QueriesOf("/wendral1/Profile9.aspx").empty());
}

TEST_F(MainDialogTest, CharacterButtonsAreLaidOutAndTheChoiceIsAskedFor) {
  // The profile is refused on purpose: a good one would start the game and end the test's own
  // process.
  ServeAccount("OK:2:Alpha,Beta,", "Denied");
  CZyvLauncherDlg dialog(settings_);
  HttpTestReply slow = HttpTestReply::Text("OK:2:Alpha,Beta,");
  // The pause keeps the login open for 600 ms, so the second Enter falls within the wait. This
  // reply takes the place of the quick one set by ServeAccount.
  slow.pause = std::chrono::milliseconds(600);
  accounts_->SetReply("/wendral1/Login9.aspx", slow);
  Run(dialog, {
                  WaitStatus(&dialog, "Ready to login."),
                  Login("tester", "p@ss word"),
                  // A second Enter while the reply is awaited sends nothing.
                  Script::Do([](CDialog* p) { BxTestPressKey(p, VK_RETURN); }),
                  [](CDialog* pActive) { return dynamic_cast<CSelectCharDlg*>(pActive) != nullptr; },
                  Script::Do([](CDialog* pChoice) {
                    struct Button {
                      int id;
                      const char* name;
                      int top;
                    };
                    // The ids count up from 100 in the order of the reply. Each button is 24 high
                    // and the next starts 46 lower, at 122 and then 168, which leaves a gap of 22.
                    for (const Button& button : {Button{100, "Alpha", 122}, Button{101, "Beta", 168}}) {
                      CWnd* pButton = pChoice->GetDlgItem(button.id);
                      ASSERT_NE(pButton, nullptr);
                      EXPECT_EQ(TextOf(pButton), button.name);
                      CRect rect;
                      pButton->GetWindowRect(&rect);
                      // GetWindowRect gives screen coordinates; the expected places are counted
                      // from the dialog's client area.
                      pChoice->ScreenToClient(&rect);
                      EXPECT_EQ(rect, CRect(45, button.top, 210, button.top + 24));
                    }
                    // The reply ends with a comma after "Beta". The empty rest must not become a
                    // third button.
                    EXPECT_EQ(pChoice->GetDlgItem(102), nullptr);
                    BxTestClick(pChoice->GetDlgItem(101));
                  }),
                  WaitStatus(&dialog, "Validation error, please try again."),
              });
  // A single entry, although Enter was pressed again during the wait. In the query '@' becomes %40
  // and the blank %20, not '+'.
  EXPECT_EQ(QueriesOf("/wendral1/Login9.aspx"), std::vector<std::string>{"svr=2&id=tester&pwd=p%40ss%20word"});
  // The profile request repeats the id and password and adds the name on the clicked button, 101.
  // Its svr value is 3, where the login sends 2.
  EXPECT_EQ(QueriesOf("/wendral1/Profile9.aspx"),
            std::vector<std::string>{"svr=3&id=tester&pwd=p%40ss%20word&char=Beta"});
}

TEST_F(MainDialogTest, CancellingTheChoiceKeepsThePreviousOne) {
  ServeAccount("OK:2:Alpha,Beta,", "Denied");
  CZyvLauncherDlg dialog(settings_);
  // Makes a step that returns false until the choice dialog is the active one, so the script tries
  // it again. A negative id presses Escape instead of a button.
  auto choose = [](int id) {
    // The id is captured by value because the step runs long after this call has returned.
    return [id](CDialog* pActive) {
      if (dynamic_cast<CSelectCharDlg*>(pActive) == nullptr) return false;
      if (id < 0)
        BxTestPressKey(pActive, VK_ESCAPE);
      else
        BxTestClick(pActive->GetDlgItem(id));
      return true;
    };
  };
  // The first round chooses Alpha and is refused, which leaves the main dialog open. Enter then
  // logs in again, and the second choice is cancelled.
  Run(dialog, {
                  WaitStatus(&dialog, "Ready to login."),
                  Login("tester", "secret"),
                  choose(100),
                  WaitStatus(&dialog, "Validation error, please try again."),
                  Script::Do([](CDialog* p) { BxTestPressKey(p, VK_RETURN); }),
                  choose(-1),
                  [this](CDialog*) { return QueriesOf("/wendral1/Profile9.aspx").size() == 2; },
              });
  std::vector<std::string> profiles = QueriesOf("/wendral1/Profile9.aspx");
  ASSERT_EQ(profiles.size(), 2u);
  // Cancelling neither stops the login nor clears the name: the second request goes out with Alpha
  // from the first round.
  EXPECT_EQ(profiles[1], "svr=3&id=tester&pwd=secret&char=Alpha");
}

TEST_F(MainDialogTest, TheAccountPagesOpenInTheWebBrowser) {
  // The desktop's web opener is a script that notes the address it was given.
  WriteFile("xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + (folder_ / "opened.part").string() + "'\nmv '" +
                            (folder_ / "opened.part").string() + "' '" + (folder_ / "xdg-open.args").string() + "'\n");
  // The search through PATH needs a file that may be executed.
  fs::permissions("xdg-open", fs::perms(0755));
  std::string path = getenv("PATH") != nullptr ? getenv("PATH") : "";
  // The test folder comes first, so its script is found before an installed xdg-open. The old path
  // stays behind it because the script itself needs mv.
  setenv("PATH", (folder_.string() + ":" + path).c_str(), 1);
  ServeAccount("", "");
  CZyvLauncherDlg dialog(settings_);
  Run(dialog, {Script::Do([](CDialog* p) { BxTestClick(p->GetDlgItem(IDC_CREATE_ACCOUNT)); })});
  // The script writes to opened.part and then renames it, so xdg-open.args appears with its whole
  // content and can't be read half written.
  EXPECT_EQ(StartedWith(folder_, "xdg-open"), std::vector<std::string>{accounts_->Url("/wendral1/Create1.aspx")});
  // Without this the next check could read the address left by the first button.
  fs::remove(folder_ / "xdg-open.args");
  Run(dialog, {Script::Do([](CDialog* p) { BxTestClick(p->GetDlgItem(IDC_ACCOUNT_MANAGER)); })});
  EXPECT_EQ(StartedWith(folder_, "xdg-open"), std::vector<std::string>{accounts_->Url("/wendral1/Login1.aspx")});
  // The environment belongs to the whole test process, so later tests would otherwise search this
  // folder as well.
  setenv("PATH", path.c_str(), 1);
}

// ---- the ends of the road: the process ends ----

// Logs in, chooses the first character and checks the game's arguments.
void ExpectGameStartedWith(MainDialogTest* test, const std::string& name) {
  // A successful login ends the process, so the dialog runs in a child process. Nothing it changes
  // in memory comes back; the game's arguments are checked through the test folder afterwards.
  EXPECT_EXIT(
      {
        test->ServeAccount("OK:2:" + name + ",Beta,", "OK:t0k3n,level 3,more");
        CZyvLauncherDlg dialog(test->Settings());
        Script script({
            WaitStatus(&dialog, "Ready to login."),
            Login("tester", "secret"),
            [](CDialog* pActive) {
              if (dynamic_cast<CSelectCharDlg*>(pActive) == nullptr) return false;
              // Button 100 is the first name of the reply, the one given to this function.
              BxTestClick(pActive->GetDlgItem(100));
              return true;
            },
        });
        dialog.DoModal();
      },
      testing::ExitedWithCode(0), "");
  // The digest of "t0k3n" is 15cc41c9fa82806a0b7ef2ada7c86574.
  EXPECT_EQ(StartedWith(test->Folder(), "Brallox.exe"), (std::vector<std::string>{name, "fa82806a0b7ef2ad"}));
}

// The key is 16 digits from the middle of the digest: after the first 8, "15cc41c9", come
// "fa82806a0b7ef2ad", and the last 8 are left out. The digest covers the text between "OK:" and
// the first comma.
TEST_F(MainDialogTest, TheProfileStartsTheGameWithTheNameAndTheKey) { ExpectGameStartedWith(this, "Alpha"); }

// The expected list has two entries. A command line split at the blank would give three.
TEST_F(MainDialogTest, ANameWithABlankStaysOneArgument) { ExpectGameStartedWith(this, "Al pha"); }

TEST_F(MainDialogTest, AFolderThatCannotBeWrittenHandsOverToTheUpdater) {
  // "Misc" is a file, so nothing can be made in it.
  fs::remove_all("Misc");
  // A plain file in the folder's place also stops a run as root, which permission bits would not.
  WriteFile("Misc", "in the way");
  // Handing over ends the process, so this too needs a child. The last argument is a pattern
  // matched against standard error, hence the escaped brackets.
  EXPECT_EXIT(
      {
        ServeUpdateCheck(CoreLine("stage.zga", "\\Maps\\", "new stage"));
        CZyvLauncherDlg dialog(settings_);
        dialog.DoModal();
      },
      testing::ExitedWithCode(0),
      "\\[MessageBox\\] Need permission to update: The launcher needs permission to update to client");
  EXPECT_EQ(StartedWith(folder_, "BXupdater.exe"), std::vector<std::string>{}) << "started without arguments";
}

}  // namespace
