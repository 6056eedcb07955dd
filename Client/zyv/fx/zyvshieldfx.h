// Two effects a player character keeps for itself: the spinning shield dome with its
// two looks (shield and anti-shield) and the short squash-and-stretch pop at its feet.
#pragma once

#include "fx/zyvmesheffect.h"

class MeshResource;

class ShieldFx : public zyvMeshEffect {
 public:
  ~ShieldFx() override;

  int IsKindOf(const ClassInfo* target) const override;
  int Release() override;
  int Update(float seconds) override;
  int Render(float seconds) override;

  // Keeps the mesh loaded now as the shield and loads the anti-shield beside it.
  int Load(__KZZGA* archive);
  // Shows the anti-shield for kind 1 and the shield for any other kind, on the follow
  // target at (ox, oy, oz) from it.
  void ShowKind(float ox, float oy, float oz, int kind);

  MeshResource* m_pShieldMesh = nullptr;      // the actor's own holder
  MeshResource* m_pAntiShieldMesh = nullptr;  // owned

 private:
  // The actor holds its shield mesh again, so it releases exactly that one.
  void RestoreShieldMesh();
};

// The pop's shape at `t` seconds of its run, as factors of the owner's scale and the
// alpha drawn; 0 once it is over (alpha 0).
struct PopShape {
  float sx, sy, sz;
  int alpha;
};
int PopShapeAt(float t, PopShape* shape);

#define POP_TIME 0.33f

class PopFx : public zyvMeshEffect {
 public:
  int IsKindOf(const ClassInfo* target) const override;
  int Update(float seconds) override;
  int Render(float seconds) override;

  // Shows the pop at the owner actor's place and scale and starts its clock.
  void Start();

  float m_fClock = 0.0f;
};
