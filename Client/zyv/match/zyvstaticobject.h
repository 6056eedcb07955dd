// The fixed scenery of a map: platforms, walls and props that characters stand on and
// bump into but that never break. One set per match holds every object as a child
// actor placed on a named frame of the map mesh; the world query asks the set for
// collisions and ray hits.
#pragma once

#include <vector>

#include "shell/zyvactor.h"

class zyvMap;

// Entries a stage script may hand over.
#define STATIC_OBJECT_CAPACITY 100

class zyvStaticObject : public zyvActor {
 public:
  zyvStaticObject() = default;
  ~zyvStaticObject() override;

  int IsKindOf(const ClassInfo* target) const override;
  int Release() override;  // slot 3
  // Slot 8: the nearest object the ray meets, or null.
  zyvActor* RayHit(VYRIPICKRAY* ray, float ox, float oy, float oz, float dx, float dy, float dz, float* nearest,
                   zyvActor* skip, __KZVECTOR* out_normal) override;
  // Slot 9: the set when a probe of the mover (modes 0, 5 and 6 for a player character,
  // its position for anything else) lies in a collision frame of an object.
  zyvActor* AreaTest(zyvActor* mover, INT* out_word, __KZVECTOR* position, __KZVECTOR* out_vector, float size,
                     __KZVECTOR* out_normal, INT mode) override;

  // Loads the objects from one archive and places each on its frame of the map.
  void Load(zyvMap* map);
  // Draws every object, its animation advancing by `seconds`.
  void RenderAll(float seconds);

  INT m_nCount = 0;
  // Texts of the stage script (the level information's record); null when it gave none.
  const char* m_szBaseDir = nullptr;
  float m_fContactTop = 0.0f;                            // top of the frame the last area test hit; 0 after a miss
  const char* m_szMeshZGA[STATIC_OBJECT_CAPACITY] = {};  // only the first is opened
  const char* m_szAnimZGA[STATIC_OBJECT_CAPACITY] = {};
  const char* m_szMeshName[STATIC_OBJECT_CAPACITY] = {};
  const char* m_szAnimName[STATIC_OBJECT_CAPACITY] = {};  // "0": no animation
  const char* m_szPntName[STATIC_OBJECT_CAPACITY] = {};   // "0" or empty: at the origin
  std::vector<zyvActor*> m_Objects;                       // owned, in entry order

 private:
  zyvActor* LoadObject(__KZZGA* archive, zyvMap* map, INT entry);
  void ReleaseObjects();
};
