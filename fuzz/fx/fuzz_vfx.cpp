// A ".vfx" text comes from the effects archive: outside input. Arbitrary bytes go
// through the reader as Load hands them over (a zero behind the data); no read may
// leave the buffer, every line stays within its size, and every action record is one
// of the known types, the exit last.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fx/zyvstaticspritefx.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1u << 20) return 0;
  std::vector<char> text(size + 1, '\0');
  if (size > 0) memcpy(text.data(), data, size);
  VfxDefinition definition;
  ParseVfx(text.data(), static_cast<DWORD>(size), &definition);
  if (definition.actions.empty() || definition.actions.back().type != VFX_ACTION_EXIT) abort();
  for (const VfxAction& action : definition.actions) {
    if (action.type < VFX_ACTION_EXIT || action.type > VFX_ACTION_MOVE_LEFT_RIGHT) abort();
    if (action.state != VFX_WAITING) abort();
    if (action.type == VFX_ACTION_ALPHA && !(action.value >= 0.0f && action.value <= 255.0f)) abort();
  }
  if (definition.alpha < 0 || definition.alpha > 255) abort();
  if (strlen(definition.mesh_file) >= VFX_LINE_SIZE || strlen(definition.texture_file) >= VFX_LINE_SIZE) abort();
  return 0;
}
