// Where the game finds the login server and the picture web server. The login server's
// and the test server's addresses, their ports and the test word are settings, with the
// defaults below; the application may replace them before start-up. A program started
// with exactly three arguments whose third is the test word uses the test server. The
// picture server (the avatar picture upload) is a host name and a port.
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

struct PictureServerSettings {
  char host[64];
  WORD port;
};

// 127.0.0.1 port 80.
PictureServerSettings DefaultPictureServerSettings();

// The environment setting that points the avatar picture upload at another server
// ("<host name>:<port>").
constexpr const char* kPictureServerSetting = "BX_PICTURE_SERVER";

// Replaces the picture server's host and port by `text`, "<host>:<port>" (a host name of
// letters, digits, '-' and '.', port 1 to 65535); 1 when it did, 0 (settings unchanged)
// otherwise.
int ApplyPictureServerSetting(const char* text, PictureServerSettings* settings);

// The process's picture server, the defaults until the application sets it at start.
const PictureServerSettings& GetPictureServerSettings();
void SetPictureServerSettings(const PictureServerSettings& settings);
