// Feeds arbitrary stage-script text through the level information onto a generated map
// with point and spawn frames, then builds the static objects and the cube field from
// what it handed over: no read or write outside the record or the receivers, and the
// counts stay within what the receivers hold and the map's frames allow.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "generated_map.h"
#include "kzoutput.h"

namespace {

constexpr int kSpawnKinds = 3;
constexpr int kSpawnsPerKind = 20;

// Points "p1" .. "p4" and the spawn frames "Cube_0K001" .. "Cube_0K020" of kinds 0 to 2.
__VYRVMHMODEL* GeneratedMap() {
  std::vector<modelwriter::Frame> frames;
  uint32_t id = 2;
  for (int p = 1; p <= 4; ++p)
    frames.push_back(modelwriter::PointFrame("p" + std::to_string(p), id++, 1, p * 10.0f, 0, 0));
  char name[32];
  for (int kind = 0; kind < kSpawnKinds; ++kind)
    for (int n = 1; n <= kSpawnsPerKind; ++n) {
      snprintf(name, sizeof name, "Cube_%02d%03d", kind, n);
      frames.push_back(modelwriter::PointFrame(name, id++, 1, -65.0f + 2 * n, 0, -65.0f + 2 * kind));
    }
  __VYRVMHMODEL* map = LoadGeneratedMap(frames);
  if (map == nullptr) abort();
  return map;
}

zyvMap* Map() {
  static zyvMap* map = [] {
    KZOutputSetLevel(0);
    auto* made = new zyvMap();
    made->m_pMesh->m_pModel = GeneratedMap();
    return made;
  }();
  return map;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const GeneratedWorld world(Map(), reinterpret_cast<const char*>(data),
                             static_cast<int>(size < 0x7fffffff ? size : 0x7fffffff));
  const zyvStaticObject* objects = world.objects;
  const CubeField* cubes = world.cubes;
  if (objects->m_nCount < 0 || objects->m_nCount > STATIC_OBJECT_CAPACITY) abort();
  if (objects->m_Objects.size() != static_cast<size_t>(objects->m_nCount)) abort();
  if (cubes->m_nKindCount < 0 || cubes->m_nKindCount > CUBE_KIND_COUNT) abort();
  for (INT count : cubes->m_nMaxNum)
    if (count < 0) abort();
  // Kinds may share spawn frames, but one kind stands at most once on each and spawns no
  // more than the script allowed it.
  int per_kind[CUBE_KIND_COUNT] = {};
  for (const zyvCubeObj* cube : cubes->m_Cubes) {
    if (cube->m_nKind < 0 || cube->m_nKind >= cubes->m_nKindCount) abort();
    ++per_kind[cube->m_nKind];
  }
  for (int kind = 0; kind < CUBE_KIND_COUNT; ++kind)
    if (per_kind[kind] > kSpawnKinds * kSpawnsPerKind || per_kind[kind] > cubes->m_nMaxNum[kind]) abort();
  return 0;
}
