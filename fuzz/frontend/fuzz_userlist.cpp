// The lobby's user list comes from the messenger server: a count and 1,024 bytes of
// names, each a length byte and that many bytes. Any buffer and count give names read
// from inside the buffer only, each a whole string no longer than its length byte
// allows, and never more names than the count.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "frontend/lobbyrules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  int count = 0;
  memcpy(&count, data, sizeof(count));
  // Exactly the buffer's bytes, at most 1,024 of them, so a read past them is caught.
  const size_t bytes = size - 4 < 1024 ? size - 4 : 1024;
  std::vector<char> buffer(data + 4, data + 4 + bytes);
  const std::vector<std::string> names = UserListNames(buffer.data(), buffer.size(), count);
  if (static_cast<int>(names.size()) > (count < 0 ? 0 : count)) abort();
  size_t used = 0;
  for (const std::string& name : names) {
    if (name.size() > 255 || name.find('\0') != std::string::npos) abort();
    used += 1 + name.size();
  }
  if (used > buffer.size()) abort();
  UserListText(count, names);
  return 0;
}
