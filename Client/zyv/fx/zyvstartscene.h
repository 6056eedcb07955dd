// The start of a match: a UFO shows up high above the arena's centre, swings down to
// hover over the character, spins there while a flickering laser below it shrinks away
// (zyvStartScene); and the burst picture the character keeps for the start
// (zyvStartEffect).
#pragma once

#include "fx/zyvspritefx.h"

// The point the UFO comes from.
constexpr float kStartSceneCentreHeight = 31.0f;
// The UFO's offset from its hover point `clock` seconds into its approach: half way
// from the centre at 0 s, swinging `sideways` and back, at the hover point at 1.5 s.
Vec3 UfoApproachOffset(float clock, const Vec3& to_centre, const Vec3& sideways);
// The laser's height scale: 1 until 4 s, shrinking to 0 over the fifth second, then 0.
float LaserHeightScale(float clock);

#define START_SCENE_RUNNING 0
#define START_SCENE_UFO 1
#define START_SCENE_LASER 2

class zyvStartScene : public zyvActor {
 public:
  ~zyvStartScene() override;  // owners call Release first

  zyvActor* Create() override;         // slot 2
  int Release() override;              // slot 3
  int Update(float seconds) override;  // slot 5
  virtual int Render(float seconds);   // slot 17

  // Kind 1 starts the UFO at (x, *, z), kind 2 the laser; the rotation is not used.
  void Start(float x, float y, float z, float rx, float ry, float rz, int kind);
  // 0 the running field, 1 the UFO's visible switch, 2 the laser's.
  int GetState(int kind) const;
  // 0 both parts (and the running field), 1 the UFO, 2 the laser.
  void SetVisible(int kind, int visible);
  void SetFollow(zyvActor* target);

  zyvMeshEffect* m_pUfo = nullptr;
  zyvMeshEffect* m_pLaser = nullptr;
  INT m_bRunning = 0;
  INT m_bBlink = 0;
  Vec3 m_vToCentre;
  Vec3 m_vSideways;
  Vec3 m_vHover;
  float m_fClock = 0.0f;

 private:
  void DeleteParts();
};

class zyvStartEffect : public zyvSpriteFx {
 public:
  zyvStartEffect();
  // Slot 17: the one burst sprite, running (both names are ignored).
  void SetFiles(const char* mesh_file, const char* texture_file) override;
  // Slot 18: the running children; finished once the first child is.
  int Render(float seconds) override;
};
