// Feeds arbitrary bytes as a picture file to the texture creation on a real device, the
// way the game makes its textures: through the kept pictures the textures of the same
// bytes share. The same bytes made twice answer alike, the second from the first's kept
// picture, with the same size and format; writing one of the two leaves the other's
// texels as they were; and the same bytes under a colour key are a picture of their own.
// Run it under a display (xvfb-run).
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz_device.h"
#include "long_inputs.h"
#include "vyr.h"

namespace {

constexpr D3DCOLOR kNoKey = 0;
constexpr D3DCOLOR kMagentaKey = 0xFFFF00FFu;

void* Create(const uint8_t* data, size_t size, D3DCOLOR key) {
  void* texture = nullptr;
  if (VYRCreateTexture(&texture, data, static_cast<DWORD>(size), key, "fuzz")) return texture;
  if (texture != nullptr) abort();
  return nullptr;
}

bool Alike(void* a, void* b) {
  return VYRTextureGetWidth(a) == VYRTextureGetWidth(b) && VYRTextureGetHeight(a) == VYRTextureGetHeight(b) &&
         VYRTextureGetColorFormat(a) == VYRTextureGetColorFormat(b);
}

// The first texel's bytes of the top level (4 at most); false when it cannot be locked.
bool FirstTexel(void* texture, uint32_t* texel) {
  DWORD pitch = 0;
  const void* bits = VYRTextureLock(texture, 0, &pitch);
  if (bits == nullptr) return false;
  *texel = 0;
  memcpy(texel, bits, pitch < sizeof *texel ? pitch : sizeof *texel);
  VYRTextureUnlock(texture, 0);
  return true;
}

// Writes `written`'s first texel; `other`, made of the same picture, keeps its own.
void WriteOne(void* written, void* other) {
  uint32_t before = 0;
  if (!FirstTexel(other, &before)) return;
  DWORD pitch = 0;
  void* bits = VYRTextureLock(written, 0, &pitch);
  if (bits == nullptr) return;
  const uint32_t flipped = ~before;
  memcpy(bits, &flipped, pitch < sizeof flipped ? pitch : sizeof flipped);
  VYRTextureUnlock(written, 0);
  uint32_t after = 0;
  if (!FirstTexel(other, &after) || after != before) abort();
}

}  // namespace

// Four times the largest picture of the seeds (gradient.dds, 24,128 bytes).
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  UseLongInputs(argc, argv, size_t{96 << 10});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!FuzzDevice() || size == 0 || size > (4u << 20)) return 0;
  void* first = Create(data, size, kNoKey);
  void* again = Create(data, size, kNoKey);
  if ((first == nullptr) != (again == nullptr)) abort();
  if (first != nullptr) {
    if (!Alike(first, again)) abort();
    WriteOne(again, first);
  }
  void* keyed = Create(data, size, kMagentaKey);
  if ((first == nullptr) != (keyed == nullptr)) abort();
  for (void* texture : {first, again, keyed})
    if (texture != nullptr) VYRCloseTexture(texture);
  return 0;
}
