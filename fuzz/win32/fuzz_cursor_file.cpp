// Decodes arbitrary bytes as an icon or cursor file, at the sizes the game asks for.
#include <cstdint>

#include "icon_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (int wanted : {16, 32, 48}) {
    bxuser::CursorImage image;
    if (bxuser::ParseCursorFile(data, size, wanted, &image) &&
        image.argb.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height))
      __builtin_trap();  // a decoded image always holds width x height pixels
  }
  return 0;
}
