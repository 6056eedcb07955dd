// The collision and picking hub of a match scene: every question about what a moving
// thing hits, what lies under a point or what a ray touches goes to the scene's
// providers (map, static objects, cube field, players, items, event objects and an
// optional extra one) in a fixed order. The hub owns only its pick ray.
#pragma once

#include "shell/zyvactor.h"

#define WORLD_QUERY_MAX_PLAYERS 7

// Whether a character a moving cube met stops the cube; the match, which knows its
// characters' sizes and its cubes' kinds, gives the test with each walk.
typedef bool (*CubeStopTest)(zyvActor* character);

class WorldQuery {
 public:
  WorldQuery() = default;
  WorldQuery(const WorldQuery&) = delete;
  WorldQuery& operator=(const WorldQuery&) = delete;
  virtual ~WorldQuery() { Close(); }

  // Stores the providers (a null extra provider or event group keeps the one set) and
  // places the pick ray at the centre of the client area.
  void Init(zyvActor* map, zyvActor* static_objects, zyvActor* cube_field, zyvActor* extra_provider,
            zyvActor* local_player, zyvActor* item_manager, zyvActor* event_group);
  // Index 0 to 6; other indices are ignored.
  void SetPlayer(INT index, zyvActor* player);
  void Close();

  float GetGroundHeight(float x, float z);
  zyvActor* ExplosionTest(zyvActor* mover, INT* out_word, __KZVECTOR* position, __KZVECTOR* out_vector, float size,
                          __KZVECTOR* out_normal);
  zyvActor* CubeCollision(zyvActor* mover, __KZVECTOR* position, float size, __KZVECTOR* out_normal, void* extra);
  zyvActor* LocalPlayerCollision(zyvActor* mover, __KZVECTOR* position, float size, __KZVECTOR* out_normal);
  zyvActor* ItemCollision(zyvActor* mover, __KZVECTOR* position, float size, __KZVECTOR* out_normal);
  zyvActor* EventObjectCollision(zyvActor* mover, __KZVECTOR* position, float size, __KZVECTOR* out_normal);
  zyvActor* ExtraCollision(zyvActor* mover, __KZVECTOR* position, float size, __KZVECTOR* out_normal);
  void NotifyCubeNeighbours(zyvActor* actor, INT word);
  int GetCubeCellInfo(zyvActor* actor, void* info);

  // The first remote player that reports a hit.
  zyvActor* PlayerCollision(zyvActor* mover, __KZVECTOR* position, float size, __KZVECTOR* out_normal, void* extra);
  // Players, local player, cube field, static objects, map: the first hit wins.
  zyvActor* CollideAll(zyvActor* mover, __KZVECTOR* position, float size, __KZVECTOR* out_normal, void* extra);
  // A moving cube stops at the characters `stops` accepts; the local player, when passed
  // over, is told it was hit.
  zyvActor* CollideFromCube(zyvActor* mover, __KZVECTOR* position, float size, __KZVECTOR* out_normal, void* extra,
                            CubeStopTest stops);
  zyvActor* CollideCubeFieldFirst(zyvActor* mover, __KZVECTOR* position, float size, __KZVECTOR* out_normal,
                                  void* extra);
  zyvActor* LocalPlayerProximity(zyvActor* mover, const __KZVECTOR* point, float radius, __KZVECTOR* value);

  // The nearest object along the ray (the last provider reporting a hit).
  zyvActor* PickAt(float ox, float oy, float oz, float dx, float dy, float dz, float* nearest, zyvActor* skip,
                   int with_local_player);
  zyvActor* PickCubesAndPlayers(float ox, float oy, float oz, float dx, float dy, float dz, float* nearest);
  // The map's hit before the static objects' before the cube field's.
  zyvActor* RayTestScene(float ox, float oy, float oz, float dx, float dy, float dz, float* nearest);
  // The normal of the nearest of the cube field's, map's and static objects' hits.
  __KZVECTOR* RayHitNormal(__KZVECTOR* out_normal, float ox, float oy, float oz, float dx, float dy, float dz,
                           float* nearest, zyvActor* skip);
  // How many player slots a walk may visit: the player count, at most 7.
  INT PlayerSlots() const;

  INT m_nPlayerCount = 0;
  zyvActor* m_pMap = nullptr;
  zyvActor* m_pStaticObjects = nullptr;
  zyvActor* m_pCubeField = nullptr;
  zyvActor* m_apPlayers[WORLD_QUERY_MAX_PLAYERS] = {};
  zyvActor* m_pExtraProvider = nullptr;
  zyvActor* m_pLocalPlayer = nullptr;
  zyvActor* m_pItemManager = nullptr;
  zyvActor* m_pEventGroup = nullptr;
  VYRIPICKRAY* m_pPickRay = nullptr;
  INT m_bStaticAreaTest = 1;

 private:
  zyvActor* StaticAreaTest(zyvActor* mover, __KZVECTOR* position, float size, __KZVECTOR* out_normal);
  zyvActor* AskRay(zyvActor* provider, float ox, float oy, float oz, float dx, float dy, float dz, float* nearest,
                   zyvActor* skip, __KZVECTOR* out_normal);
};

// The scene's hub, set by the match and tutorial screens; null otherwise.
extern WorldQuery* g_pWorldQuery;

// 1 with the first non-bone frame of `model` whose box holds `point` (its centre within
// its half-diagonal plus `radius`); the frame and its index go to the outs, which are
// cleared when there is none.
int MeshFrameCollision(__VYRVMHMODEL* model, const __KZVECTOR* point, float radius, __VYRVMHFRAME** out_frame,
                       DWORD* out_index);
