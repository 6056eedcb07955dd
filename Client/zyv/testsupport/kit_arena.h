// A data kit arena in the match world, loaded as a match loads it (the stage script of
// the room kind the room-kind source gives and `index`, the map, the static objects, the
// cube field on the map's spawn frames) and closed in the game screen's order, the script
// last. Needs the kit's game folder as the working folder and, for the meshes, a device.
#pragma once

#include "match/matchworld.h"
#include "match/zyvcube.h"
#include "match/zyvlevelinfo.h"
#include "match/zyvmap.h"
#include "match/zyvstaticobject.h"

inline void LoadKitArena(INT index) {
  g_pMap = new zyvMap();
  g_pStaticObjects = new zyvStaticObject();
  g_pCubeField = new CubeField();
  g_pLevelInfo = new LevelInfo();
  g_pLevelInfo->Load(index);
  g_pMap->Load(0);
  g_pStaticObjects->Load(g_pMap);
  g_pCubeField->Load(g_pMap->Model(), g_pMap->m_fHalfX, g_pMap->m_fHalfZ);
}

inline void CloseKitArena() {
  g_pCubeField->Release();
  delete g_pCubeField;
  g_pStaticObjects->Release();
  delete g_pStaticObjects;
  g_pMap->Release();
  delete g_pMap;
  delete g_pLevelInfo;
  g_pCubeField = nullptr;
  g_pStaticObjects = nullptr;
  g_pMap = nullptr;
  g_pLevelInfo = nullptr;
}
