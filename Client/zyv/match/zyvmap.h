// The arena's terrain: the map mesh with its collision frames and the named frames
// other objects stand on, a separate ground mesh for picking and the ground height, the
// sky layers and the map's music with its last-minute cues. One per match ("Terrain"),
// filled by the level information and drawn first in every frame.
#pragma once

#include "shell/zyvactor.h"

class SkyLayers;

// Sound ids of the last minute.
#define MAP_SOUND_JINGLE 51
#define MAP_SOUND_COUNTDOWN 52
// The hurry-up music of a map is its music id plus this.
#define MAP_HURRY_UP_OFFSET 14
// Seconds from the jingle to the hurry-up music.
#define MAP_HURRY_UP_DELAY 1.7f
// Half extents of every arena.
#define MAP_HALF_EXTENT 66.0f
// The ground mesh's member in the map archive.
#define MAP_GROUND_MESH ".\\Maps\\MAP1_ground.vmh"

// The height value a frame carries (the first of the three floats the file keeps after
// the sphere centre): the ground's height on the ground model's first frame, the top of
// a static object's collision frame above its position.
inline float FrameHeightValue(const __VYRVMHFRAME* frame) { return frame->unused_floats[0]; }

class zyvMap : public zyvActor {
 public:
  zyvMap();
  ~zyvMap() override;

  int IsKindOf(const ClassInfo* target) const override;
  int Release() override;              // slot 3
  int Update(float seconds) override;  // slot 5
  // Slot 7: for a player character the point is lowered by `size` (its height) first.
  zyvActor* CollisionTest(zyvActor* mover, __KZVECTOR* position, float size, __KZVECTOR* out_normal,
                          void* extra) override;
  // Slot 8: the ground mesh's frame boxes.
  zyvActor* RayHit(VYRIPICKRAY* ray, float ox, float oy, float oz, float dx, float dy, float dz, float* nearest,
                   zyvActor* skip, __KZVECTOR* out_normal) override;
  // Slot 10: one height for the whole map; 0 without a ground model.
  float GetGroundHeight(float x, float z) override;
  // Slot 17: the sky, then the map and the ground with alpha-tested blending.
  virtual void Render(float seconds);

  // Loads the map from the fields the level information set; the argument is not used.
  void Load(int unused);
  // 60 s before the end: the jingle now, the hurry-up music 1.7 s later.
  void StartMusic();
  // 3 s before the end: the countdown, unless it still plays.
  void StartAmbientSound();

  zyvActor* m_pGround = nullptr;  // owned
  // Texts of the stage script (the level information's record); null when it gave none.
  const char* m_szBaseDir = nullptr;
  const char* m_szMeshZGA = nullptr;
  const char* m_szAnimZGA = nullptr;
  const char* m_szMeshName = nullptr;
  const char* m_szAnimName = nullptr;  // "0": no animation
  SkyLayers* m_pSky = nullptr;         // owned
  INT m_nMusicCue = 0;                 // 0 not run, 1 jingle played, 2 hurry-up music started
  float m_fMusicCueTime = 0.0f;
  INT m_bCountdownPlayed = 0;
  INT m_nMapIndex = 0;  // script index: selects music and sky
  float m_fHalfX = MAP_HALF_EXTENT;
  float m_fHalfZ = MAP_HALF_EXTENT;

 private:
  void LoadMeshes();
  void LoadMotion();
  void LoadSounds();
};

// 1 when `name` names something: not null, not empty and not "0".
int StageTextGiven(const char* name);
