// The messenger shows names and notes from fixed-width fields a server fills: any bytes
// (no terminator, a double-byte character cut at the end, line breaks) give a text of at
// most the field's bytes that ends on a whole character, and no read past the field.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "frontend/messengertext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the width; the field is exactly that wide, so a read past it
  // is caught.
  const size_t width = data[0] % 160;
  if (size - 1 < width) return 0;
  std::vector<char> field(data + 1, data + 1 + width);
  const std::string bytes = BoundedBytes(field.data(), width);
  if (bytes.size() > width) abort();
  for (size_t i = 0; i < bytes.size(); ++i) {
    const unsigned char byte = static_cast<unsigned char>(bytes[i]);
    if (byte == 0) abort();
    if (byte >= 0x81 && byte != 0xFF && ++i >= bytes.size()) abort();  // a lead byte without its second
  }
  NameText(field.data(), width);
  return 0;
}
