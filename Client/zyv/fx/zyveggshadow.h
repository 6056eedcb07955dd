// What follows a player character over the ground: the blob shadow under it, which
// fades with height and pulses while the character jumps, and the run smoke, a pool of
// ten dust puffs sent behind it alternately left and right. The rocket smoke is an
// emitter of one puff of the punch effect's smoke.
#pragma once

#include <vector>

#include "fx/zyvspritefx.h"

// The blob's alpha at `height` above the ground plane: 255 less 50 a unit, at least 0.
int ShadowAlpha(float height);
// The addend of the blob's size for the animation `motion` the parent plays at
// `height`, `timer` seconds into the pulse: the parent's scale plus this; false when
// the size is left as it is in this frame.
bool ShadowSize(int motion, float height, float timer, float* addend);

class zyvEggShadow : public zyvSpriteFx {
 public:
  zyvEggShadow();
  int Update(float seconds) override;  // slot 5
  // Slot 17: the one blob, a thousandth above the ground (both names are ignored).
  void SetFiles(const char* mesh_file, const char* texture_file) override;

  float m_fTimer = 0.0f;
};

#define RUN_SMOKE_PUFFS 10

class RunSmokeFx : public zyvActor {
 public:
  ~RunSmokeFx() override = default;  // owners call Release first

  zyvActor* Create() override;         // slot 2: the ten puffs
  int Release() override;              // slot 3
  int Update(float seconds) override;  // slot 5
  virtual int Render(float seconds);   // slot 17

  void SetCamera(CameraController* camera);
  // Sends the next puff beside the place (p), turned as (r), sized as (s).
  void Spawn(float px, float py, float pz, float rx, float ry, float rz, float sx, float sy, float sz);

  std::vector<AnimatedSprite*> m_vPuffs;
  INT m_bEnabled = 0;
  CameraController* m_pCameraController = nullptr;  // not owned
  float m_fSpawnInterval = 0.0f;
  float m_fTimer = 0.0f;

  // The side of the next puff, shared by every run smoke of the program.
  static INT s_bSideFlag;
};

class RocketSmokeFx : public zyvSpriteFx {
 public:
  RocketSmokeFx();
  // Slot 17: the one puff, from ".\Effects\PunchEffect.zga" (both names are ignored).
  void SetFiles(const char* mesh_file, const char* texture_file) override;
  // Slot 20: restarts the puff there with the emitter's scale.
  AnimatedSprite* Fire(float px, float py, float pz, float rx, float ry, float rz) override;
};
