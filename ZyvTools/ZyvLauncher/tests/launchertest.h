// The launcher's dialogs against loopback file and account servers, in a game folder
// of their own, driven from the message loop's idle hook. Programs the launcher starts
// (the game, the updater, the web opener) are small scripts that note their arguments.
//
// Paths that end the process run as death tests in a child that runs the test again
// from the start; the game folder's name comes from the parent's process id, so the
// parent finds in it what the child and the programs it started left there.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <afxwin.h>
#include <bxmfctest.h>

#include "chttpbrowser.h"
#include "dialog_script.h"
#include "httptestserver.h"
#include "inet/bxinet.h"
#include "launchersettings.h"
#include "md5.h"
#include "resource.h"
#include "testcertificate.h"

namespace launchertest {

namespace fs = std::filesystem;

using Script = DialogScript;
using Step = DialogScript::Step;
using ::TextOf;

inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void WriteFile(const fs::path& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

// Whether a program of the game folder ran, waiting up to `wait_ms` for it.
inline bool ProgramRan(const fs::path& folder, const std::string& program, int wait_ms = 10000) {
  fs::path args = folder / (program + ".args");
  for (int i = 0; i < wait_ms / 10 && !fs::exists(args); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return fs::exists(args);
}

// The arguments a program of the game folder ran with, one a line.
inline std::vector<std::string> StartedWith(const fs::path& folder, const std::string& program) {
  std::vector<std::string> lines;
  if (!ProgramRan(folder, program)) return {"<not started>"};
  std::istringstream text(ReadFile(folder / (program + ".args")));
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  return lines;
}

class LauncherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    pid_t owner = testing::internal::InDeathTestChild() ? getppid() : getpid();
    folder_ = fs::path("/tmp") /
              ("bxlauncher-" + std::to_string(owner) + "-" +
               testing::UnitTest::GetInstance()->current_test_info()->name());
    if (!testing::internal::InDeathTestChild()) fs::remove_all(folder_);
    fs::create_directories(folder_);
    previous_ = fs::current_path();
    fs::current_path(folder_);
    std::error_code ignored;  // a death test's child finds the folders its parent left
    for (const char* sub : {"Maps", "Misc", "Textures"}) fs::create_directories(sub, ignored);
    for (const char* program : {"Brallox.exe", "BXupdater.exe"}) WriteProgram(program);

    files_ = std::make_unique<HttpTestServer>();
    certificate_ = std::make_unique<TestCertificate>();
    accounts_ = std::make_unique<HttpTestServer>(*certificate_);
    WriteFile("BXLauncher.ini", "FileServer = " + files_->Url("") + "\nAccountServer = " + accounts_->Url("") +
                                    "\nLoginPage = Login9\nProfilePage = Profile9\n");
    EXPECT_TRUE(settings_.Load("BXLauncher.ini"));
    BxInetOptions options;
    // Stalled transfers in these tests are ended by the user's keys; time-outs long
    // enough that a busy machine never trips them keep the dialogs where the steps expect.
    options.nConnectTimeoutMs = 60000;
    options.nStallTimeoutSeconds = 60;
    options.strCaFile = certificate_->CertificateFile();
    BxInetSetOptions(options);
  }

  void TearDown() override {
    BxTestSetIdleHook(nullptr);
    // A dialog that ended while its request ran leaves the next test a free downloader.
    CHTTPBrowser::GetSingleton()->Abort();
    fs::current_path(previous_);
    accounts_.reset();
    files_.reset();
    if (!HasFailure()) fs::remove_all(folder_);
  }

  // A program of the game folder that notes its arguments, one a line, in <name>.args.
  static void WriteProgram(const std::string& name) {
    WriteFile(name, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + name + ".part'\nmv '" + name +
                        ".part' '" + name + ".args'\n");
    fs::permissions(name, fs::perms(0755));
  }

  // A notice that asks for the core-file check, and a core-file list of `lines`.
  void ServeUpdateCheck(const std::string& core_list) {
    files_->SetReply("/Brallox/note1.asp", HttpTestReply::Text("UP\nWelcome to Brallox"));
    files_->SetReply("/Brallox/corefiles1.asp", HttpTestReply::Text(core_list));
  }

  // A core-file list line for a local file with the content it should have.
  static std::string CoreLine(const std::string& name, const std::string& dir, const std::string& content) {
    return name + "," + dir + "," + Md5OfString(content.c_str()) + "\n";
  }

  std::vector<std::string> PathsAsked(const HttpTestServer& server) const {
    std::vector<std::string> paths;
    for (const HttpTestRequest& request : server.Requests()) paths.push_back(request.path);
    return paths;
  }

  fs::path folder_;
  fs::path previous_;
  std::unique_ptr<HttpTestServer> files_;
  std::unique_ptr<TestCertificate> certificate_;
  std::unique_ptr<HttpTestServer> accounts_;
  LauncherSettings settings_;
};

// Steps that look at the main dialog (and wait while another one runs).
inline Step WaitStatus(CDialog* pMain, const std::string& status) {
  return [pMain, status](CDialog* pActive) {
    return pActive == pMain && TextOf(pMain->GetDlgItem(IDC_STATUS)) == status;
  };
}

inline Step WaitNotice(CDialog* pMain, const std::string& notice) {
  return [pMain, notice](CDialog* pActive) {
    return pActive == pMain && TextOf(pMain->GetDlgItem(IDC_NOTICE)) == notice;
  };
}

// Types the account id and the password and presses Enter.
inline Step Login(const std::string& id, const std::string& password) {
  return Script::Do([id, password](CDialog* pMain) {
    BxTestClick(pMain->GetDlgItem(IDC_ACCOUNT_ID));
    BxTestType(pMain, id.c_str());
    BxTestClick(pMain->GetDlgItem(IDC_PASSWORD));
    BxTestType(pMain, password.c_str());
    BxTestPressKey(pMain, VK_RETURN);
  });
}

}  // namespace launchertest
