// The launcher's web settings: defaults, the file beside the launcher, and values
// that are refused, above all an account server that is not https://.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "launchersettings.h"

namespace fs = std::filesystem;

namespace {

// Each test gets a new folder under /tmp. path_ names a file that doesn't exist until
// WriteSettings makes it, so a test that skips WriteSettings runs without a settings file.
class LauncherSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X's in place, so this has to be a writable array and not a pointer
    // to a literal.
    char pattern[] = "/tmp/settingsXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    path_ = (folder_ / "BXLauncher.ini").string();
  }
  void TearDown() override { fs::remove_all(folder_); }

  // The temporary stream closes at the end of the statement, so the text is on disk before Load()
  // reads it. A second call replaces the earlier content.
  void WriteSettings(const std::string& text) { std::ofstream(path_) << text; }

  fs::path folder_;
  std::string path_;
};

TEST_F(LauncherSettingsTest, DefaultsHoldWithoutAFile) {
  LauncherSettings settings;
  EXPECT_FALSE(settings.Load(path_.c_str()));
  EXPECT_EQ(settings.GetFileServer(), "http://localhost:8080");
  EXPECT_EQ(settings.GetAccountServer(), "https://localhost:8443");
  EXPECT_EQ(settings.GetFileUrl("/Brallox/note1.asp"), "http://localhost:8080/Brallox/note1.asp");
  EXPECT_EQ(settings.GetLoginPageUrl(), "https://localhost:8443/wendral1/LauncherLogin.aspx");
  EXPECT_EQ(settings.GetProfilePageUrl(), "https://localhost:8443/wendral1/LauncherProfile.aspx");
  EXPECT_EQ(settings.GetAccountUrl("/wendral1/Create1.aspx"), "https://localhost:8443/wendral1/Create1.aspx");
}

TEST_F(LauncherSettingsTest, ReadsEverySettingFromTheFile) {
  // The text mixes both comment signs, both line endings, an empty line, a key in lower case and
  // blanks around key and value. The slash that ends the FileServer value must not be doubled when
  // a path follows.
  WriteSettings(
      "# Brallox launcher\r\n"
      "; servers\n"
      "FileServer = https://files.example.net:8081/\n"
      "  accountserver=https://account.example.net  \n"
      "\n"
      "LoginPage = Login_2\n"
      "ProfilePage=Char-Profile.v2\n"
      "TrustedCertificates = /srv/brallox/ca.pem\n");
  LauncherSettings settings;
  ASSERT_TRUE(settings.Load(path_.c_str()));
  EXPECT_EQ(settings.GetFileUrl("/Brallox/corefiles1.asp"), "https://files.example.net:8081/Brallox/corefiles1.asp");
  // A page setting is a bare name: "Login_2" gets the folder in front and ".aspx" behind.
  EXPECT_EQ(settings.GetLoginPageUrl(), "https://account.example.net/wendral1/Login_2.aspx");
  EXPECT_EQ(settings.GetProfilePageUrl(), "https://account.example.net/wendral1/Char-Profile.v2.aspx");
  EXPECT_EQ(settings.GetTrustedCertificates(), "/srv/brallox/ca.pem");
}

TEST_F(LauncherSettingsTest, RefusedValuesKeepTheValueBefore) {
  const char* lines[] = {
      // Passwords never travel in the clear.
      "AccountServer = http://account.example.net",
      "AccountServer = account.example.net",
      "AccountServer = https://",
      "AccountServer = https://evil.example?x=",
      "FileServer = ftp://files.example.net",
      "FileServer = http://files example",
      "LoginPage = ../admin",
      "ProfilePage =",
      "TrustedCertificates = ca.pem",
      "Colour = blue",
      "no equals sign",
  };
  const LauncherSettings defaults;
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    WriteSettings(std::string(line) + "\n");
    // A new object for each line, so a value wrongly taken from one line can't show up in the
    // next.
    LauncherSettings settings;
    // Load() tells whether the file was read, not whether its lines were accepted.
    EXPECT_TRUE(settings.Load(path_.c_str()));
    EXPECT_EQ(settings.GetFileServer(), defaults.GetFileServer());
    EXPECT_EQ(settings.GetAccountServer(), defaults.GetAccountServer());
    EXPECT_EQ(settings.GetLoginPage(), defaults.GetLoginPage());
    EXPECT_EQ(settings.GetProfilePage(), defaults.GetProfilePage());
    EXPECT_EQ(settings.GetTrustedCertificates(), "");
  }
}

TEST_F(LauncherSettingsTest, TheFileLiesBesideTheProgram) {
  std::string program = fs::read_symlink("/proc/self/exe").string();
  // The + 1 keeps the slash: "/a/b/test" becomes "/a/b/" before the file name is added.
  std::string expected = program.substr(0, program.find_last_of('/') + 1) + "BXLauncher.ini";
  EXPECT_EQ(LauncherSettings::GetDefaultPath(), expected);
}

}  // namespace
