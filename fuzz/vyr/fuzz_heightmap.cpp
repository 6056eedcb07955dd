// Loads arbitrary bytes as a VHT height map through a real device; what loads is
// asked for heights over and around it, culled from two cameras, drawn, and its
// objects toggled by name. Its objects then find their models in a shed loaded from a
// script ("m.vmh" beside it), are drawn both ways and tested for collisions at their
// places; a script that fails to load follows, and the same is asked again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>

#include "fuzz_device.h"
#include "modelwriter.h"
#include "vyrheightmap.h"
#include "vyrwriters.h"

namespace {

// The shed script with a model and a picture beside it; the script's path.
const std::string& ShedScript() {
  static const std::string path = [] {
    const std::string folder = FuzzFolder() + "/";
    const std::string model = modelwriter::WriteVmh(modelwriter::SampleModel(6, 32, false, 1));
    std::ofstream(folder + "m.vmh", std::ios::binary).write(model.data(), static_cast<std::streamsize>(model.size()));
    std::ofstream(folder + "shed.txt") << vyrwriters::WriteShedScript({{"VMH", {{"DESC", "m.vmh"}}}});
    return folder + "shed.txt";
  }();
  return path;
}

// Draws the objects both ways and tests a point at each of the first objects.
void AskObjects(VYRIHM* map) {
  VYRBeginScene();
  VYRHMRenderObj(map, nullptr);
  VYRHMRenderUpObj(map, nullptr);
  VYREndScene();
  for (DWORD i = 0; i < KZArrayGetSize(map->objects) && i < 4; ++i) {
    const auto* object = reinterpret_cast<const __VYRHMOBJECT*>(KZArrayAt(map->objects, i));
    const __KZVECTOR at{object->world._41, object->world._42, object->world._43};
    __VYRVMHFRAME* frame = nullptr;
    float distance = 0;
    if (VYRHMObjCollision(map, &at, 1.0f, &frame, &distance) == nullptr && frame != nullptr) abort();
  }
}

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
  if (VYRHMLoadResource(map, nullptr, ShedScript().c_str())) AskObjects(map);
  if (VYRHMLoadResource(map, nullptr, (FuzzFolder() + "/none.txt").c_str())) abort();
  AskObjects(map);
  VYRCloseHM(map);
  return 0;
}
