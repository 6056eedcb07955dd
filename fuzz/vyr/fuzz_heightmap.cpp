// Loads arbitrary bytes as a VHT height map through a real device; what loads is
// asked for heights over and around it, culled from two cameras, drawn, and its
// objects toggled by name.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz_device.h"
#include "vyrheightmap.h"

namespace {

__KZMATRIX Camera(float x, float y, float z, bool down) {
  __KZMATRIX m{};
  m._11 = 1, m._44 = 1;
  if (down) {
    m._23 = 1, m._32 = -1;
  } else {
    m._22 = 1, m._33 = 1;
  }
  m._41 = x, m._42 = y, m._43 = z;
  return m;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!FuzzDevice()) abort();
  void* out = nullptr;
  if (!VYRLoadHM(&out, nullptr, FuzzFile(".vht", data, size).c_str())) {
    if (out != nullptr) abort();
    return 0;
  }
  auto* map = static_cast<VYRIHM*>(out);
  const VYRHMVERTEX& first = map->tiles[0].vertices[0];
  const VYRHMVERTEX& last = map->tiles[map->info.tile_count - 1].vertices[map->info.vertices_per_tile - 1];
  for (float fx : {-0.1f, 0.0f, 0.37f, 0.5f, 1.0f, 1.1f}) {
    for (float fz : {-0.1f, 0.0f, 0.61f, 1.0f, 1.1f}) {
      LONG tile = 0;
      __KZVECTOR normal;
      VYRHMGetHeight(map, first.x + fx * (last.x - first.x), first.z + fz * (last.z - first.z), &tile, &normal);
      if (tile < -1 || tile >= static_cast<LONG>(map->info.tile_count)) abort();
    }
  }
  __KZMATRIX projection{};
  projection._11 = projection._22 = 1.5f;
  for (bool down : {false, true}) {
    const __KZMATRIX camera = Camera(0, down ? 50.0f : 1.0f, down ? 0.0f : first.z + 1.0f, down);
    VYRHMUpdate(map, &projection, &camera);
    VYRBeginScene();
    VYRHMRender(map);
    VYREndScene();
  }
  VYRHMTurnObjVisible(map, "", 0);
  VYRCloseHM(map);
  return 0;
}
