// The match world the match fuzz targets build on a generated map: the map model (a root
// frame, id 1, and the frames given), loaded as the game loads a map's model, and over it
// the level information from a stage script, the static objects and the cube field, each
// in its match global while it lives.
#pragma once

#include <string>
#include <vector>

#include "match/matchworld.h"
#include "match/zyvcube.h"
#include "match/zyvlevelinfo.h"
#include "match/zyvmap.h"
#include "match/zyvstaticobject.h"
#include "modelwriter.h"
#include "testsupport/map_model.h"
#include "vyr.h"

// Null when the engine refuses the model.
inline __VYRVMHMODEL* LoadGeneratedMap(const std::vector<modelwriter::Frame>& frames) {
  modelwriter::Model model = MapWithRootOnly();
  model.frames.insert(model.frames.end(), frames.begin(), frames.end());
  const std::string bytes = modelwriter::WriteVmh(model);
  void* loaded = nullptr;
  if (!VYRCreateVMH(&loaded, bytes.data(), static_cast<DWORD>(bytes.size()), 0)) return nullptr;
  return static_cast<__VYRVMHMODEL*>(loaded);
}

// The level information, static objects and cube field built from `script` on `map`, as
// a match builds them; the map stays its owner's.
struct GeneratedWorld {
  GeneratedWorld(zyvMap* map, const char* script, int length) {
    world.m_pMap = map;
    world.m_pStaticObjects = objects;
    world.m_pCubeField = cubes;
    info->LoadScript(script, length);
    objects->Load(map);
    cubes->Load(map->Model(), map->m_fHalfX, map->m_fHalfZ);
  }
  ~GeneratedWorld() {
    cubes->Release();
    objects->Release();
    delete cubes;
    delete objects;
    delete info;
  }
  GeneratedWorld(const GeneratedWorld&) = delete;
  GeneratedWorld& operator=(const GeneratedWorld&) = delete;

  MatchWorld world;
  LevelInfo* info = new LevelInfo(world);
  zyvStaticObject* objects = new zyvStaticObject();
  CubeField* cubes = new CubeField();
};
