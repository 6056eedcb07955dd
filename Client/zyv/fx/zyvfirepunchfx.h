// The burning of a player character: two flickering flames for four seconds and, from
// 3.7 s on, three pulsing smoke puffs, all driven from one clock on kept sprites that
// never run on their own. The owner ends it by clearing the active flag.
#pragma once

#include "fx/zyvspritefx.h"

#define FIRE_FLAME_TIME 4.0f
#define FIRE_SMOKE_START 3.7f
#define FIRE_CHILDREN 5

// The pulse of the flames and the smoke: alpha by index 0 to 9.
extern const int FirePulseAlpha[10];

// One frame of the burning's timeline at `t` seconds: which flame shows (1) or not (0)
// and the pulse indexes of the flames and the smoke. Flames hold (-1) from 4.0 s on.
struct FireFrame {
  int flame1;  // 1 shown, 0 hidden, -1 held as it is
  int flame2;
  int smoke;  // 1 shown, 0 hidden
  int flame1_index;
  int flame2_index;
  int smoke_index;
};
FireFrame FireFrameAt(float t);

class zyvFirePunchFx : public zyvSpriteFx {
 public:
  zyvFirePunchFx();

  int Update(float seconds) override;
  // Makes the two flames and three smoke puffs, stopped.
  void SetFiles(const char* mesh_file, const char* texture_file) override;
  int Render(float seconds) override;
  // Starts the first flame there and the clock; returns null.
  AnimatedSprite* Fire(float px, float py, float pz, float rx, float ry, float rz) override;

  float m_fTimer = 0.0f;

 private:
  void ApplyPulse(const FireFrame& frame);
  void FaceCamera(const Vec3& view);
  void PlaceAroundParent(const Vec3& view, int smoke_index);
};
