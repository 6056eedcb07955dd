// Builds a map from the input's frames (static object points, cube spawn frames, other
// points and names, with any parents and positions) and a stage script, then the static
// objects and the cube field from it: whatever frames a map holds, no read or write
// leaves the receivers, the counts stay within what they hold, and a cube stands only
// where the map put a spawn frame.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "generated_map.h"
#include "kzoutput.h"

namespace {

constexpr size_t kFrameBytes = 16;
constexpr size_t kMostFrames = 96;

float Float(const uint8_t* at) {
  float value;
  memcpy(&value, at, sizeof(value));
  return value;
}

// One frame of 16 bytes: a name kind and two numbers, a parent (0: the root, else an
// earlier frame), then the position.
modelwriter::Frame ReadFrame(const uint8_t* at, uint32_t id) {
  char name[32];
  switch (at[0] % 4) {
    case 0:
      snprintf(name, sizeof name, "SOpt%02d", at[1] % 40);
      break;
    case 1:
      snprintf(name, sizeof name, "Cube_%02d%03d", at[1] % 16, at[2]);
      break;
    case 2:
      snprintf(name, sizeof name, "p%d", at[1] % 8);
      break;
    default:
      snprintf(name, sizeof name, "%c%c", at[1] | 1, at[2] | 1);
      break;
  }
  const uint32_t parent = at[3] == 0 ? 1 : 1 + at[3] % id;
  return modelwriter::PointFrame(name, id, parent, Float(at + 4), Float(at + 8), Float(at + 12));
}

__VYRVMHMODEL* ReadMap(const uint8_t* data, size_t count) {
  std::vector<modelwriter::Frame> frames;
  for (size_t i = 0; i < count; ++i) frames.push_back(ReadFrame(data + i * kFrameBytes, static_cast<uint32_t>(i + 2)));
  return LoadGeneratedMap(frames);
}

void Check(bool holds) {
  if (!holds) abort();
}

}  // namespace

// The input: a frame count byte, that many frames, then the stage script's text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (KZOutputSetLevel(0), true);
  (void)quiet;
  if (size == 0) return 0;
  size_t count = data[0] % (kMostFrames + 1);
  if (1 + count * kFrameBytes > size) count = (size - 1) / kFrameBytes;
  __VYRVMHMODEL* model = ReadMap(data + 1, count);
  if (model == nullptr) return 0;
  const size_t script = 1 + count * kFrameBytes;
  auto* map = new zyvMap();
  map->m_pMesh->m_pModel = model;
  {
    GeneratedWorld world(map, reinterpret_cast<const char*>(data + script), static_cast<int>(size - script));
    const zyvStaticObject* objects = world.objects;
    const CubeField* cubes = world.cubes;
    Check(objects->m_nCount >= 0 && objects->m_nCount <= STATIC_OBJECT_CAPACITY);
    Check(objects->m_Objects.size() == static_cast<size_t>(objects->m_nCount));
    Check(cubes->m_nKindCount >= 0 && cubes->m_nKindCount <= CUBE_KIND_COUNT);
    Check(cubes->m_Cubes.size() <= count);
    for (const zyvCubeObj* cube : cubes->m_Cubes) Check(cube->m_nKind >= 0 && cube->m_nKind < cubes->m_nKindCount);
  }
  map->m_pMesh->m_pModel = nullptr;
  VYRCloseVMH(model);
  delete map;
  return 0;
}
