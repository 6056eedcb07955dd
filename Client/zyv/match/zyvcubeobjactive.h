// The five cube kinds a touch sets off: bomb, scale, shrink, ice and transformation.
// Lit by a touch, a network push, a neighbour's explosion or (bomb) the bomb chain,
// each fires the four-beam explosion with its own beam mode half a second later, then
// returns to its idle look and can be set off again. The beam mode tells the player
// which cube hit it; the server announces the effect itself. These cubes never slide,
// break or leave their cell.
#pragma once

#include "match/cubeidlecycle.h"
#include "match/zyvcubeobj.h"

// What tells the kinds apart.
struct ActiveCubeKind {
  INT idle_state;
  INT texture_count;
  INT beam_mode;
  INT lit_slot;             // -1: the texture stays when lit
  INT lit_on_network_push;  // 0: a network push lights without the lit texture
  INT beam_slot;            // the slot shown when the beam fires, or -1
  INT beam_cycle;           // 1: slots 4 to 7, one step every 0.1 s, while the beam runs
  INT beam_blink;           // 1: slots 2 and 3 alternate every 0.2 s while the beam runs
  INT reset_on_return;      // 1: the idle cycle restarts when the beam has finished
  CubeIdleCycle idle;
};

class zyvCubeObjActive : public zyvCubeObj {
 public:
  explicit zyvCubeObjActive(const ActiveCubeKind& kind);

  // Slot 2: the beam with the kind's mode; no explosion sprite and no spark.
  zyvActor* Create() override;
  int Update(float seconds) override;                                                     // slot 5
  void OnHit(zyvActor* hitter, __KZVECTOR* position, const __KZVECTOR* vector) override;  // slot 6
  // Slot 14: a neighbour's explosion lights it, credited to no player.
  void TakeHit(zyvActor* source) override;
  void LoadTextures(__KZZGA* archive, const char* prefix) override;  // slot 18
  using zyvCubeObj::Push;
  void Push(zyvActor* pusher, const __KZVECTOR& position, const __KZVECTOR& direction) override;  // slot 19
  // Its idle cycle never stops.
  bool IsResting() const override { return false; }
  void ResetToLoaded() override;

  const ActiveCubeKind& Kind() const { return m_Kind; }

  INT m_nCyclePos = 0;
  float m_fBeamTextureTimer = 0.0f;

 protected:
  void MakeEffects() override;
  // The common step of every way the cube is set off.
  void Light(bool show_lit_texture);

 private:
  void StepIdle(float seconds);
  void StepBeamLook(float seconds);
  void FireBeam();
  void ShowSlot(INT slot);

  const ActiveCubeKind& m_Kind;
};

class zyvCubeObjBomb2 : public zyvCubeObjActive {
 public:
  zyvCubeObjBomb2();
  ~zyvCubeObjBomb2() override;
  // Lights the bomb without a touch (the bomb chain).
  void Detonate();

  INT m_nChainIndex = 0;
};

class zyvCubeObjScale : public zyvCubeObjActive {
 public:
  zyvCubeObjScale();
};

class zyvCubeObjShrink : public zyvCubeObjActive {
 public:
  zyvCubeObjShrink();
};

class zyvCubeObjIce : public zyvCubeObjActive {
 public:
  zyvCubeObjIce();
};

class zyvCubeObjTran : public zyvCubeObjActive {
 public:
  zyvCubeObjTran();
};

extern const ActiveCubeKind kBombCubeKind;
extern const ActiveCubeKind kScaleCubeKind;
extern const ActiveCubeKind kShrinkCubeKind;
extern const ActiveCubeKind kIceCubeKind;
extern const ActiveCubeKind kTranCubeKind;
