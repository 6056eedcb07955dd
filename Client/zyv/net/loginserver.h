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

// The login endpoint for the program's arguments; `argc` counts the program itself, as
// the C runtime does.
ServerEndpoint SelectLoginServer(int argc, const WCHAR* const* argv, const LoginServerSettings& settings);
