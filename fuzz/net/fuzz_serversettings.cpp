// The login and picture server settings come from the environment as "<host>:<port>":
// any text either leaves the settings as they were or gives a whole address or host name
// inside its field and a port from 1 to 65535.
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>

#include "net/loginserver.h"

namespace {

void Check(bool holds) {
  if (!holds) __builtin_trap();
}

bool Terminated(const char* field, size_t size) { return memchr(field, '\0', size) != nullptr; }

void CheckLogin(const std::string& text) {
  const LoginServerSettings before = DefaultLoginServerSettings();
  LoginServerSettings settings = before;
  if (ApplyLoginServerSetting(text.c_str(), &settings) == 0) {
    Check(memcmp(&settings, &before, sizeof(settings)) == 0);
    return;
  }
  Check(Terminated(settings.address, sizeof(settings.address)) && settings.port != 0);
  for (const char* c = settings.address; *c != '\0'; ++c) Check(isdigit(static_cast<unsigned char>(*c)) || *c == '.');
}

void CheckPicture(const std::string& text) {
  const PictureServerSettings before = DefaultPictureServerSettings();
  PictureServerSettings settings = before;
  if (ApplyPictureServerSetting(text.c_str(), &settings) == 0) {
    Check(memcmp(&settings, &before, sizeof(settings)) == 0);
    return;
  }
  Check(Terminated(settings.host, sizeof(settings.host)) && settings.host[0] != '\0' && settings.port != 0);
  for (const char* c = settings.host; *c != '\0'; ++c)
    Check(isalnum(static_cast<unsigned char>(*c)) || *c == '-' || *c == '.');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The value as the environment hands it: text up to its first zero byte.
  const std::string text(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
  CheckLogin(text);
  CheckPicture(text);
  return 0;
}
