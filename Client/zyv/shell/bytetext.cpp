#include "shell/bytetext.h"

namespace {

// A lead byte of the system code page's double-byte characters.
bool IsLeadByte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 0x81 && byte != 0xFF;
}

}  // namespace

size_t WholeCharacterBytes(const char* text, size_t limit) {
  size_t whole = 0;
  if (text == nullptr) return whole;
  while (whole < limit && text[whole] != 0) {
    if (!IsLeadByte(text[whole])) {
      ++whole;
      continue;
    }
    // A lead byte without its second byte inside the bound is half a character.
    if (whole + 2 > limit || text[whole + 1] == 0) break;
    whole += 2;
  }
  return whole;
}

std::string BoundedBytes(const char* text, size_t limit) {
  return std::string(text != nullptr ? text : "", WholeCharacterBytes(text, limit));
}
