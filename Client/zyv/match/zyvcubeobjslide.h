// The two cube kinds that never crack: the ppl cube the players push around the arena,
// and the push cube, the scoring piece of the push game, which counts for the team
// whose half of the field it rests in. Both only slide when hit and stop where they
// end up.
#pragma once

#include "match/cubeidlecycle.h"
#include "match/zyvcubeobj.h"

class zyvCubeObjSliding : public zyvCubeObj {
 public:
  void OnHit(zyvActor* hitter, __KZVECTOR* position, const __KZVECTOR* vector) override;  // slot 6
  // Slot 14: a neighbour's explosion only makes it wobble.
  void TakeHit(zyvActor* source) override;
  using zyvCubeObj::Push;
  void Push(zyvActor* pusher, const __KZVECTOR& position, const __KZVECTOR& direction) override;  // slot 19
  // Also waits for its motion to end: the look then starts the idle motion again.
  bool IsResting() const override;

 protected:
  // The length of a slide.
  virtual float Travel() const = 0;
  bool SlideCountsThroughPlayers() const override { return true; }
  bool RecordsEveryMove() const override { return true; }
  bool AcceptsReportedState(INT) const override { return true; }
  // The report's position, not its state.
  void ApplyPendingReport() override;
  void OnSettled(const __KZVECTOR& n) override;
  void StepLook(float seconds, const __KZVECTOR& n) override;
  // What a kind adds when it settled with the local player's credit.
  virtual void OnLocalSettled(const __KZVECTOR&) {}
  // What a kind's look does each frame besides the idle motion.
  virtual void StepKindLook(float, const __KZVECTOR&) {}
};

class zyvCubeObjPpl : public zyvCubeObjSliding {
 public:
  int Update(float seconds) override;  // slot 5
  // Slot 18: five textures, none shown until the texture cycle starts.
  void LoadTextures(__KZZGA* archive, const char* prefix) override;
  // Its texture cycle never stops.
  bool IsResting() const override { return false; }
  void ResetToLoaded() override;

  INT m_nCyclePos = 0;

 protected:
  float Travel() const override { return 20.0f; }
  void StepKindLook(float seconds, const __KZVECTOR& n) override;
};

class zyvCubeObjPush : public zyvCubeObjSliding {
 public:
  // Slot 18: "CUBE_K01.jpg" whatever the prefix.
  void LoadTextures(__KZZGA* archive, const char* prefix) override;
  // Also counts for the team of the cell it rests in.
  bool IsResting() const override;
  void ResetToLoaded() override;

  INT m_nTeam = 0;

 protected:
  float Travel() const override { return 14.0f; }
  float SlideSpeed() const override { return 20.0f; }
  void OnLocalSettled(const __KZVECTOR& n) override;
  void StepKindLook(float seconds, const __KZVECTOR& n) override;
};

// The ppl cube's texture cycle: 0 to 4 and back, pausing 2 s at each end.
extern const CubeIdleCycle kPplTextureCycle;
