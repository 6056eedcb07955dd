#include "frontend/messengertext.h"

namespace {

// A lead byte of the system code page's double-byte characters.
bool IsLeadByte(unsigned char byte) { return byte >= 0x81 && byte != 0xFF; }

}  // namespace

std::string BoundedBytes(const char* field, size_t width) {
  std::string bytes;
  if (field == nullptr) return bytes;
  for (size_t i = 0; i < width && field[i] != 0; ++i) bytes += field[i];
  // A lead byte whose second byte is missing is half a character.
  size_t whole = 0;
  while (whole < bytes.size()) {
    const size_t step = IsLeadByte(static_cast<unsigned char>(bytes[whole])) ? 2 : 1;
    if (whole + step > bytes.size()) break;
    whole += step;
  }
  bytes.resize(whole);
  return bytes;
}

WideString NameText(const char* field, size_t width) {
  std::string bytes = BoundedBytes(field, width);
  while (!bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r')) bytes.pop_back();
  return WideString(bytes.c_str());
}
