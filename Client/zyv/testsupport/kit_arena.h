// A data kit arena in a match world, loaded as a match loads it (the stage script of
// the room kind the room-kind source gives and `index`, the map, the static objects, the
// cube field on the map's spawn frames) and closed in the game screen's order, the script
// last. Needs the kit's game folder as the working folder and, for the meshes, a device.
#pragma once

#include "match/matchworld.h"
#include "match/zyvcube.h"
#include "match/zyvlevelinfo.h"
#include "match/zyvmap.h"
#include "match/zyvstaticobject.h"

inline void LoadKitArena(MatchWorld& world, INT index) {
  world.m_pMap = new zyvMap();
  world.m_pStaticObjects = new zyvStaticObject();
  world.m_pCubeField = new CubeField();
  world.m_pLevelInfo = new LevelInfo(world);
  world.m_pLevelInfo->Load(index);
  world.m_pMap->Load(0);
  world.m_pStaticObjects->Load(world.m_pMap);
  world.m_pCubeField->Load(world.m_pMap->Model(), world.m_pMap->m_fHalfX, world.m_pMap->m_fHalfZ);
}

inline void CloseKitArena(MatchWorld& world) {
  world.m_pCubeField->Release();
  delete world.m_pCubeField;
  world.m_pStaticObjects->Release();
  delete world.m_pStaticObjects;
  world.m_pMap->Release();
  delete world.m_pMap;
  delete world.m_pLevelInfo;
  world.m_pCubeField = nullptr;
  world.m_pStaticObjects = nullptr;
  world.m_pMap = nullptr;
  world.m_pLevelInfo = nullptr;
}
