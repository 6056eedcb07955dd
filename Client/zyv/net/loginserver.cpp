#include "net/loginserver.h"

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

}  // namespace

LoginServerSettings DefaultLoginServerSettings() {
  LoginServerSettings settings;
  memset(&settings, 0, sizeof(settings));
  strcpy(settings.address, "127.0.0.1");
  settings.port = 9001;
  strcpy(settings.testAddress, "127.0.0.1");
  settings.testPort = 8003;
  const WCHAR word[] = u"zalpemo3";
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
