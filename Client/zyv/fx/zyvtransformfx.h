// The whirl around a transforming player character: two wind funnels spinning against
// each other and a light column, rising and swelling by the transformation kind, that
// follow the character for one second.
#pragma once

#include "fx/zyvmesheffect.h"

#define TRANSFORM_WHIRL_TIME 1.0f
#define TRANSFORM_SWELL_TIME 0.3f

// The parts of the whirl.
enum TransformPart { TRANSFORM_WIND1, TRANSFORM_WIND2, TRANSFORM_LIGHT, TRANSFORM_PART_COUNT };

// The scales of the three parts for `kind` (1 or 2) at `t` seconds of the swell; 0 for
// other kinds, which do not swell.
int TransformWhirlScales(int kind, float t, Vec3 out[TRANSFORM_PART_COUNT]);
// The rising offsets for `kind` at `t` seconds: for each part 1 when it rises now, with
// its offset. Other kinds do not rise.
struct TransformRise {
  int rises[TRANSFORM_PART_COUNT];
  Vec3 offset[TRANSFORM_PART_COUNT];
};
TransformRise TransformWhirlRise(int kind, float t);

class TransformFx : public zyvActor {
 public:
  ~TransformFx() override;  // owners call Release first

  zyvActor* Create() override;         // slot 2
  int Release() override;              // slot 3
  int Update(float seconds) override;  // slot 5
  virtual int Render(float seconds);   // slot 17

  // The parts stay on `target` (not owned).
  void SetFollow(zyvActor* target);
  // Restarts the whirl at (px, py, pz) for transformation `kind`.
  void Start(float px, float py, float pz, int kind);

  INT m_bActive = 0;
  zyvMeshEffect* m_apParts[TRANSFORM_PART_COUNT] = {};  // owned: wind 1, wind 2, light
  zyvActor* m_pFollow = nullptr;                        // not owned
  float m_fTimer = 0.0f;
  INT m_nKind = 0;

 private:
  void DeleteParts();
};
