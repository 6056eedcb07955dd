#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "net/loginserver.h"

namespace {

TEST(LoginServer, TheTestWordAsExactlyTheThirdArgumentSelectsTheTestServer) {
  LoginServerSettings settings = DefaultLoginServerSettings();
  strcpy(settings.address, "10.0.0.1");
  strcpy(settings.testAddress, "10.0.0.2");
  struct Case {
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
  memcpy(settings.testWord, other, sizeof(other));
  EXPECT_EQ(SelectLoginServer(4, argv, settings).port, 8003);
}

}  // namespace
