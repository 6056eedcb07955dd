// The chicken status of a player character: a puff of smoke (three clouds facing the
// camera, started one after the other) and, 0.6 s later, the chicken mesh in the
// character's place, playing its appearing motion once and then its idle loop.
#pragma once

#include "fx/zyvmesheffect.h"
#include "fx/zyvspritefx.h"

#define CHICKEN_SOUND_PUFF 295
#define CHICKEN_SOUND_REACTION 296
#define CHICKEN_SHOW_DELAY 0.6f
#define EXPLO_CLOUDS 3

// The puff's camera-relative offsets for the camera's view angles (pitch, yaw, roll):
// O1 slightly up and towards the camera, O2 to the side.
Vec3 PuffOffsetUp(const Vec3& view);
Vec3 PuffOffsetSide(const Vec3& view);

class zyvExploFx : public zyvSpriteFx {
 public:
  zyvExploFx();

  int Update(float seconds) override;  // slot 5
  // Slot 17: the three clouds (both names are ignored).
  void SetFiles(const char* mesh_file, const char* texture_file) override;
  int Render(float seconds) override;  // slot 18
  // Slot 20: restarts cloud 0 by p, turned by r; always null.
  AnimatedSprite* Fire(float px, float py, float pz, float rx, float ry, float rz) override;

  float m_fTimer = 0.0f;  // seconds since the last Fire

 private:
  // The camera's view angles; zero without a camera.
  Vec3 ViewAngles() const;
  // Starts cloud `index` at the emitter's position plus `offset` unless it still runs.
  void StartCloud(size_t index, const Vec3& offset);
};

class zyvChickenFx : public zyvActor {
 public:
  ~zyvChickenFx() override;  // owners call Release first

  int IsKindOf(const ClassInfo* target) const override;
  zyvActor* Create() override;                           // slot 2
  int Release() override;                                // slot 3
  int Update(float seconds) override;                    // slot 5
  void SetPosition(float x, float y, float z) override;  // slot 11
  virtual int Render(float seconds);                     // slot 17

  // Puffs at p turned by r and shows the chicken 0.6 s later; the chicken already
  // shown is hidden at once.
  void Start(float px, float py, float pz, float rx, float ry, float rz);
  // The owner's scale, handed on to the puff and the chicken.
  void SetBaseScale(float x, float y, float z);
  void SetCamera(CameraController* camera);
  // Plays the chicken's reaction (motion 2, sound 296 at p) unless it is appearing or
  // already reacting.
  void React(float px, float py, float pz);

  zyvMeshEffect* m_pChicken = nullptr;  // owned
  zyvExploFx* m_pPuff = nullptr;        // owned
  INT m_bActive = 0;
  float m_fTimer = 0.0f;  // seconds since Start, until the chicken shows

 private:
  void DeleteParts();
  int CurrentMotion() const;
};
