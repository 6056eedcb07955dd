/*
 * Parses "<host>:<port>" settings and picks the endpoint the client logs in to. Both Apply
 * functions split the text with PortAfterColon, test the part before the colon with their own host
 * check and write to the settings only after every check has passed, so a refused text changes
 * nothing. The picture server's settings are held here for the whole process, while the login
 * server's stay with the caller.
 */
#include "net/loginserver.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

bool SameWide(const WCHAR* a, const WCHAR* b) {
  if (a == nullptr || b == nullptr) return false;
  while (*a != 0 && *a == *b) {
    ++a;
    ++b;
  }
  return *a == *b;
}

// Four numbers of 0 to 255 between dots.
bool IsDottedAddress(const char* text, size_t length) {
  // value is -1 while the current part has no digit yet, so an empty part, as in "1..2.3" or after
  // a trailing dot, is refused.
  int parts = 0, value = -1;
  // Takes one step past the last character, so that the end closes the fourth part as a dot closes
  // the others.
  for (size_t i = 0; i <= length; ++i) {
    if (i == length || text[i] == '.') {
      if (value < 0 || ++parts > 4) return false;
      value = -1;
    } else if (text[i] >= '0' && text[i] <= '9') {
      value = (value < 0 ? 0 : value * 10) + (text[i] - '0');
      // Tested at each digit, so a long run of digits cannot overflow value; "256" fails on its
      // third digit.
      if (value > 255) return false;
    } else {
      return false;
    }
  }
  return parts == 4;
}

// Letters, digits, '-' and '.', not empty.
bool IsHostName(const char* text, size_t length) {
  if (length == 0) return false;
  for (size_t i = 0; i < length; ++i) {
    const char c = text[i];
    if (!isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.') return false;
  }
  return true;
}

// The port after the last colon of "<host>:<port>", 1 to 65535; 0 when there is none.
long PortAfterColon(const char* text, const char** colon_out) {
  const char* colon = strrchr(text, ':');
  if (colon == nullptr) return 0;
  char* end = nullptr;
  long port = strtol(colon + 1, &end, 10);
  // Anything after the digits, as in "80x", means no port; the caller's colon is set only on
  // success.
  if (end == colon + 1 || *end != '\0' || port < 1 || port > 65535) return 0;
  *colon_out = colon;
  return port;
}

PictureServerSettings& PictureServer() {
  // Built from the defaults on first use, so a read before any set finds them.
  static PictureServerSettings settings = DefaultPictureServerSettings();
  return settings;
}

}  // namespace

int ApplyLoginServerSetting(const char* text, LoginServerSettings* settings) {
  if (text == nullptr || settings == nullptr) return 0;
  const char* colon = nullptr;
  long port = PortAfterColon(text, &colon);
  if (port == 0) return 0;
  size_t address_length = static_cast<size_t>(colon - text);
  // An address of at most 20 characters passes, leaving room for the terminator.
  if (address_length >= sizeof(settings->address) || !IsDottedAddress(text, address_length)) return 0;
  memcpy(settings->address, text, address_length);
  settings->address[address_length] = '\0';
  settings->port = static_cast<WORD>(port);
  return 1;
}

LoginServerSettings DefaultLoginServerSettings() {
  LoginServerSettings settings;
  memset(&settings, 0, sizeof(settings));
  strcpy(settings.address, "127.0.0.1");
  settings.port = 9001;
  strcpy(settings.testAddress, "127.0.0.1");
  settings.testPort = 8003;
  const WCHAR word[] = u"zalpemo3";
  // The size includes the terminating 0, where SameWide stops.
  memcpy(settings.testWord, word, sizeof(word));
  return settings;
}

ServerEndpoint SelectLoginServer(int argc, const WCHAR* const* argv, const LoginServerSettings& settings) {
  ServerEndpoint endpoint;
  if (argc == 4 && argv != nullptr && SameWide(argv[3], settings.testWord)) {
    endpoint.Set(settings.testAddress, settings.testPort);
  } else {
    endpoint.Set(settings.address, settings.port);
  }
  return endpoint;
}

PictureServerSettings DefaultPictureServerSettings() {
  PictureServerSettings settings;
  memset(&settings, 0, sizeof(settings));
  strcpy(settings.host, "127.0.0.1");
  settings.port = 80;
  return settings;
}

int ApplyPictureServerSetting(const char* text, PictureServerSettings* settings) {
  if (text == nullptr || settings == nullptr) return 0;
  const char* colon = nullptr;
  long port = PortAfterColon(text, &colon);
  if (port == 0) return 0;
  size_t host_length = static_cast<size_t>(colon - text);
  if (host_length >= sizeof(settings->host) || !IsHostName(text, host_length)) return 0;
  memcpy(settings->host, text, host_length);
  settings->host[host_length] = '\0';
  settings->port = static_cast<WORD>(port);
  return 1;
}

const PictureServerSettings& GetPictureServerSettings() { return PictureServer(); }

void SetPictureServerSettings(const PictureServerSettings& settings) { PictureServer() = settings; }
