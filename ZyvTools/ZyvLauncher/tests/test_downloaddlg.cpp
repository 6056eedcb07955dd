// The patch dialog: the data-file list, the analysis, downloads from two mirrors,
// files that are only put in place once their digest matches, and the ends of a patch.
#include <afxcmn.h>

#include "downloaddlg.h"
#include "launchertest.h"
#include "zyvlauncherdlg.h"

namespace {

using namespace launchertest;

// The dialogs run modally, so a test cannot act between their steps. It hands over a list of steps
// beforehand, which a Script works through while DoModal is running.
class PatchTest : public LauncherTest {
 protected:
  // A core-file list that always differs, so that the patch dialog runs, and a
  // data-file list of `lines`.
  void ServePatch(const std::string& data_list) {
    // No test here creates never.zga, and a missing file counts as a difference in the core-file
    // check.
    ServeUpdateCheck(CoreLine("never.zga", "\\Maps\\", "never there"));
    files_->SetReply("/Brallox/datafiles1.asp", HttpTestReply::Text(data_list));
  }

  std::string DataLine(const std::string& name, const std::string& dir, const std::string& content,
                       const std::string& mirror1, const std::string& mirror2) const {
    // The digest is taken from the content the file should end up with, not from what a mirror
    // serves. A test makes a broken download simply by giving the mirror another text.
    return name + "," + dir + "," + Md5OfString(content.c_str()) + "," + files_->Url(mirror1) + "," +
           files_->Url(mirror2) + "\n";
  }

  // The active window may still be the main dialog when a step is tried. The cast then gives null
  // and the step reports false, so it is not yet done. Both lambdas hold copies, because the step
  // is used after this function has returned.
  static Step InPatch(std::function<bool(CDownloadDlg*)> test) {
    return [test](CDialog* pActive) {
      auto* pPatch = dynamic_cast<CDownloadDlg*>(pActive);
      return pPatch != nullptr && test(pPatch);
    };
  }
  static Step PatchStatus(const std::string& status) {
    return InPatch([status](CDownloadDlg* p) { return TextOf(p->GetDlgItem(IDC_DOWNLOAD_STATUS)) == status; });
  }

  // Runs the main dialog through the steps, then ends it with Escape.
  void Run(std::vector<Step> steps) {
    // The dialog has to exist before the closing steps are added, since the wait for its status
    // keeps its address.
    CZyvLauncherDlg dialog(settings_);
    steps.push_back(WaitStatus(&dialog, "Ready to login."));
    // These closing steps apply to every test that uses Run: however the patch dialog ended, the
    // downloader must be idle again and the account field must accept input.
    steps.push_back(Script::Do([](CDialog* p) {
      EXPECT_EQ(CHTTPBrowser::GetSingleton()->IsBusy(), 0);
      EXPECT_EQ(p->GetDlgItem(IDC_ACCOUNT_ID)->GetStyle() & ES_READONLY, 0u) << "the login is open";
      BxTestPressKey(p, VK_ESCAPE);
    }));
    // The script is set up before DoModal, which does not return until the dialog closes. Finished
    // then tells a complete run from a dialog that closed with steps still waiting.
    Script script(steps);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(script.Finished());
  }
};

TEST_F(PatchTest, FilesThatDifferAreDownloadedAndThePatchEndsWithDone) {
  WriteFile("Maps/old.zga", "old content");
  WriteFile("Maps/same.zga", "same");
  // "brand " is 6 of the 9 announced bytes, so for about 150 ms the file's bar stands partway and
  // can be seen by a poll.
  HttpTestReply chunked;
  chunked.parts = {"brand ", "new"};
  chunked.pause = std::chrono::milliseconds(150);
  files_->SetReply("/m1/old.zga", HttpTestReply::Text("new content"));
  files_->SetReply("/m1/new.zga", chunked);
  // Only old.zga and new.zga need fetching. same.zga already has the listed digest, the next two
  // lines name folders outside the game's, and the last has too few fields; none of these may stop
  // the patch or cause a request.
  ServePatch(DataLine("old.zga", "\\Maps\\", "new content", "/m1/old.zga", "/m2/old.zga") +
             DataLine("same.zga", "\\Maps\\", "same", "/m1/same.zga", "/m2/same.zga") +
             DataLine("new.zga", "\\Textures\\", "brand new", "/m1/new.zga", "/m2/new.zga") +
             DataLine("evil.exe", "\\..\\", "x", "/m1/evil", "/m2/evil") +
             DataLine("drive.dll", "C:\\Windows\\", "x", "/m1/drive", "/m2/drive") + "bad,line\n");
  // Counts the polls that saw the bar moving. The step refers to this local variable, which works
  // because Run returns only after the dialogs have closed.
  int nFileBarShown = 0;
  Run({
      InPatch([&](CDownloadDlg* p) {
        // The bar is looked at on every poll, before the status is compared, so this step both
        // watches the transfers and waits for their end.
        if (p->GetDlgItem(IDC_FILE_PROGRESS)->IsWindowVisible() &&
            static_cast<CProgressCtrl*>(p->GetDlgItem(IDC_FILE_PROGRESS))->GetPos() > 0)
          ++nFileBarShown;
        return TextOf(p->GetDlgItem(IDC_DOWNLOAD_STATUS)) == "Update complete";
      }),
      InPatch([](CDownloadDlg* p) {
        EXPECT_EQ(TextOf(p->GetDlgItem(IDOK)), "Done");
        EXPECT_EQ(static_cast<CProgressCtrl*>(p->GetDlgItem(IDC_OVERALL_PROGRESS))->GetPos(), 1000);
        BxTestClick(p->GetDlgItem(IDOK));
        return true;
      }),
  });
  EXPECT_EQ(ReadFile("Maps/old.zga"), "new content");
  EXPECT_EQ(ReadFile("Textures/new.zga"), "brand new");
  EXPECT_EQ(ReadFile("Maps/same.zga"), "same");
  EXPECT_GT(nFileBarShown, 0) << "the current transfer's bar moves while a file comes in parts";
  // No file with the .part ending may remain beside the finished one.
  EXPECT_FALSE(fs::exists("Maps/old.zga.part"));
  // The exact list shows three things: files are fetched one after another in list order, the
  // second mirror is not asked when the first one's file is right, and the passed-over lines cause
  // no request.
  EXPECT_EQ(PathsAsked(*files_), (std::vector<std::string>{"/Brallox/note1.asp", "/Brallox/corefiles1.asp",
                                                            "/Brallox/datafiles1.asp", "/m1/old.zga",
                                                            "/m1/new.zga"}));
}

TEST_F(PatchTest, AnEmptyListCompletesAtOnce) {
  ServePatch("");
  Run({
      PatchStatus("Update complete"),
      InPatch([](CDownloadDlg* p) {
        EXPECT_EQ(TextOf(p->GetDlgItem(IDOK)), "Done");
        // With no files there is no share of work to compute, yet the bar must stand at its end,
        // just as after a real download.
        EXPECT_EQ(static_cast<CProgressCtrl*>(p->GetDlgItem(IDC_OVERALL_PROGRESS))->GetPos(), 1000);
        BxTestClick(p->GetDlgItem(IDOK));
        return true;
      }),
  });
  EXPECT_EQ(PathsAsked(*files_), (std::vector<std::string>{"/Brallox/note1.asp", "/Brallox/corefiles1.asp",
                                                            "/Brallox/datafiles1.asp"}))
      << "no file is fetched";
}

// Escape gives up the patch but not the launcher. The steps added by Run still expect the main
// dialog to become ready, with the stalled transfer stopped and the downloader free.
TEST_F(PatchTest, EscapeDuringATransferStopsItAndLeavesTheFile) {
  WriteFile("Maps/old.zga", "old content");
  HttpTestReply stalled;
  stalled.behaviour = HttpTestReply::Behaviour::kStall;
  files_->SetReply("/m1/old.zga", stalled);
  ServePatch(DataLine("old.zga", "\\Maps\\", "new content", "/m1/old.zga", "/m2/old.zga"));
  Run({
      PatchStatus("Downloading (1/1)"),
      InPatch([](CDownloadDlg* p) {
        EXPECT_EQ(CHTTPBrowser::GetSingleton()->IsBusy(), 1);
        BxTestPressKey(p, VK_ESCAPE);
        return true;
      }),
  });
  EXPECT_EQ(ReadFile("Maps/old.zga"), "old content");
}

// ---- patches that end the launcher ----

TEST_F(PatchTest, AFailedAttemptAndANewProgramFinishThroughTheUpdater) {
  WriteFile("Misc/verrs.dat", "version");
  WriteFile("Maps/old.zga", "old content");
  WriteFile("Maps/kept.zga", "kept old");
  // The launcher exits from inside DoModal, so this runs in a child process. What it changes in
  // memory is lost with it; the checks afterwards therefore read the files in folder_. No script
  // is needed, as the patch reaches its end without a click, and the notice is matched against the
  // child's error output.
  EXPECT_EXIT(
      {
        // The first mirror sends a broken file, the second the right one; both mirrors
        // of kept.zga send broken ones.
        files_->SetReply("/m1/old.zga", HttpTestReply::Text("corrupted!"));
        files_->SetReply("/m2/old.zga", HttpTestReply::Text("new content"));
        files_->SetReply("/m1/game", HttpTestReply::Text("game v2"));
        files_->SetReply("/m1/kept.zga", HttpTestReply::Text("broken 1"));
        files_->SetReply("/m2/kept.zga", HttpTestReply::Text("broken 2"));
        ServePatch(DataLine("old.zga", "\\Maps\\", "new content", "/m1/old.zga", "/m2/old.zga") +
                   DataLine("kept.zga", "\\Maps\\", "kept new", "/m1/kept.zga", "/m2/kept.zga") +
                   DataLine("Brallox.exe", "\\", "game v2", "/m1/game", "/m2/game"));
        CZyvLauncherDlg dialog(settings_);
        dialog.DoModal();
      },
      testing::ExitedWithCode(0),
      "\\[MessageBox\\] Notice: Launcher will restart itself to update files. If your system asks for permission "
      "to update, please click to allow.");
  EXPECT_EQ(StartedWith(folder_, "BXupdater.exe"), std::vector<std::string>{});
  EXPECT_EQ(ReadFile(folder_ / "Maps/old.zga"), "new content");
  EXPECT_EQ(ReadFile(folder_ / "Maps/kept.zga"), "kept old") << "four broken downloads leave the old file";
  EXPECT_EQ(ReadFile(folder_ / "Brallox.tmp"), "game v2") << "the game in use is replaced by the updater";
  // The program's own file must stay as it was: the new version waits under the .tmp name until
  // the launcher has ended.
  EXPECT_NE(ReadFile(folder_ / "Brallox.exe"), "game v2");
  // Both tests that end the launcher look for this file to be gone, whether the patch ran to its
  // end or was cancelled.
  EXPECT_FALSE(fs::exists(folder_ / "Misc/verrs.dat"));
}

TEST_F(PatchTest, CancelAndExitEndsTheLauncherWithoutWriting) {
  WriteFile("Misc/verrs.dat", "version");
  WriteFile("Maps/old.zga", "old content");
  // The IDOK button that reads "Done" after a patch ends the whole process while a transfer is
  // running, whereas Escape leads back to the main dialog. The stalled reply holds the dialog in
  // that state until the click.
  EXPECT_EXIT(
      {
        HttpTestReply stalled;
        stalled.behaviour = HttpTestReply::Behaviour::kStall;
        files_->SetReply("/m1/old.zga", stalled);
        ServePatch(DataLine("old.zga", "\\Maps\\", "new content", "/m1/old.zga", "/m2/old.zga"));
        CZyvLauncherDlg dialog(settings_);
        Script script({PatchStatus("Downloading (1/1)"), InPatch([](CDownloadDlg* p) {
                         BxTestClick(p->GetDlgItem(IDOK));
                         return true;
                       })});
        dialog.DoModal();
      },
      testing::ExitedWithCode(0), "");
  EXPECT_FALSE(fs::exists(folder_ / "Misc/verrs.dat"));
  EXPECT_EQ(ReadFile(folder_ / "Maps/old.zga"), "old content");
  // Nothing was downloaded completely, so there is no new program for the updater to put in place,
  // and it must not be started.
  EXPECT_FALSE(ProgramRan(folder_, "BXupdater.exe", 500));
}

}  // namespace
