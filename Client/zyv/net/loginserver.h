// Where the game finds the login server. The login server's and the test server's
// addresses, their ports and the test word are settings, with the defaults below; the
// application may replace them before start-up. A program started with exactly three
// arguments whose third is the test word uses the test server.
#pragma once

#include <windows.h>

#include "net/serverendpoint.h"

struct LoginServerSettings {
  char address[21];
  WORD port;
  char testAddress[21];
  WORD testPort;
  WCHAR testWord[32];
};

// 127.0.0.1 port 9001, the test server 127.0.0.1 port 8003, the test word "zalpemo3".
LoginServerSettings DefaultLoginServerSettings();

// The environment setting that points a local run at a login server of its own
// ("<address>:<port>", scripts/run.sh sets it when the default port is taken).
constexpr const char* kLoginServerSetting = "BX_LOGIN_SERVER";

// Replaces the login server's address and port by `text`, "<dotted IPv4 address>:<port>"
// (port 1 to 65535); 1 when it did, 0 (settings unchanged) when `text` is not such a
// value.
int ApplyLoginServerSetting(const char* text, LoginServerSettings* settings);

// The login endpoint for the program's arguments; `argc` counts the program itself, as
// the C runtime does.
ServerEndpoint SelectLoginServer(int argc, const WCHAR* const* argv, const LoginServerSettings& settings);
