/*
 * Checks which server the client logs in to, and how an "address:port" text replaces the default
 * login or picture server. The first two tests feed argument lists to the selection. The last two
 * apply texts to freshly made defaults, so no case sees what an earlier one wrote. A refused text
 * returns 0 and leaves both address and port as they were.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "net/loginserver.h"

namespace {

TEST(LoginServer, TheTestWordAsExactlyTheThirdArgumentSelectsTheTestServer) {
  LoginServerSettings settings = DefaultLoginServerSettings();
  strcpy(settings.address, "10.0.0.1");
  strcpy(settings.testAddress, "10.0.0.2");
  struct Case {
    // The vector has no closing null pointer as the argv of main has, so the count passed along is
    // the only end of the list.
    std::vector<const WCHAR*> argv;
    const char* address;
    WORD port;
  };
  const Case cases[] = {
      {{u"Brallox", u"Hero", u"key", u"zalpemo3"}, "10.0.0.2", 8003},
      {{u"Brallox", u"Hero", u"key"}, "10.0.0.1", 9001},
      {{u"Brallox", u"Hero", u"key", u"zalpemo"}, "10.0.0.1", 9001},
      {{u"Brallox", u"Hero", u"key", u"zalpemo3x"}, "10.0.0.1", 9001},
      {{u"Brallox", u"Hero", u"key", u"ZALPEMO3"}, "10.0.0.1", 9001},
      {{u"Brallox", u"Hero", u"key", u"zalpemo3", u"more"}, "10.0.0.1", 9001},
  };
  for (const Case& c : cases) {
    ServerEndpoint endpoint = SelectLoginServer(static_cast<int>(c.argv.size()), c.argv.data(), settings);
    EXPECT_STREQ(endpoint.ip, c.address) << c.argv.size();
    EXPECT_EQ(endpoint.port, c.port) << c.argv.size();
  }
}

TEST(LoginServer, TheTestWordIsASetting) {
  LoginServerSettings settings = DefaultLoginServerSettings();
  const WCHAR* argv[] = {u"Brallox", u"Hero", u"key", u"other"};
  EXPECT_EQ(SelectLoginServer(4, argv, settings).port, 9001);
  const WCHAR other[] = u"other";
  // The size includes the closing zero. Without it the letters left from the longer default word
  // would remain after "other" and the match would fail.
  memcpy(settings.testWord, other, sizeof(other));
  EXPECT_EQ(SelectLoginServer(4, argv, settings).port, 8003);
}

TEST(LoginServer, ALocalRunNamesItsOwnLoginServer) {
  struct Case {
    const char* text;
    int applied;
    const char* address;
    WORD port;
  };
  // Ports run from 1 to 65535, and an address needs exactly four numbers up to 255. Names such as
  // localhost are refused here.
  const Case cases[] = {
      {"127.0.0.1:40123", 1, "127.0.0.1", 40123},
      {"10.20.30.40:1", 1, "10.20.30.40", 1},
      {"127.0.0.1:0", 0, "127.0.0.1", 9001},
      {"127.0.0.1:65536", 0, "127.0.0.1", 9001},
      {"127.0.0.1:", 0, "127.0.0.1", 9001},
      {"127.0.0.1:12x", 0, "127.0.0.1", 9001},
      {"127.0.0.1", 0, "127.0.0.1", 9001},
      {"localhost:4000", 0, "127.0.0.1", 9001},
      {"127.0.0.256:4000", 0, "127.0.0.1", 9001},
      {"127.0.0:4000", 0, "127.0.0.1", 9001},
      {"1.2.3.4.5:4000", 0, "127.0.0.1", 9001},
      {"127..0.1:4000", 0, "127.0.0.1", 9001},
      {"", 0, "127.0.0.1", 9001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    LoginServerSettings settings = DefaultLoginServerSettings();
    EXPECT_EQ(ApplyLoginServerSetting(c.text, &settings), c.applied);
    EXPECT_STREQ(settings.address, c.address);
    EXPECT_EQ(settings.port, c.port);
    EXPECT_EQ(settings.testPort, 8003) << "the test server stays";
  }
}

TEST(PictureServer, AHostNameAndPortSettingReplacesTheDefaults) {
  struct Case {
    const char* text;
    int applied;
    const char* host;
    WORD port;
  };
  // Unlike the login server, this setting takes names with letters, dots and hyphens. An empty
  // host, a slash, a space or an @ refuses the whole text.
  const Case cases[] = {
      {"pictures.example.com:8080", 1, "pictures.example.com", 8080},
      {"127.0.0.1:40123", 1, "127.0.0.1", 40123},
      {"web-2:1", 1, "web-2", 1},
      {"pictures:0", 0, "127.0.0.1", 80},
      {"pictures:65536", 0, "127.0.0.1", 80},
      {"pictures", 0, "127.0.0.1", 80},
      {":8080", 0, "127.0.0.1", 80},
      {"a/b:8080", 0, "127.0.0.1", 80},
      {"a b:8080", 0, "127.0.0.1", 80},
      {"user@host:8080", 0, "127.0.0.1", 80},
      {"", 0, "127.0.0.1", 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    PictureServerSettings settings = DefaultPictureServerSettings();
    EXPECT_EQ(ApplyPictureServerSetting(c.text, &settings), c.applied);
    EXPECT_STREQ(settings.host, c.host);
    EXPECT_EQ(settings.port, c.port);
  }
  // A host of 64 characters is refused as a whole, not cut to fit, so the default host stays.
  const std::string too_long = std::string(64, 'a') + ":80";
  PictureServerSettings settings = DefaultPictureServerSettings();
  EXPECT_EQ(ApplyPictureServerSetting(too_long.c_str(), &settings), 0);
  EXPECT_STREQ(settings.host, "127.0.0.1");
}

}  // namespace
