// The bases of the match's 3D effects. zyvEffect is an actor with a draw slot;
// zyvMeshEffect shows one mesh for a timed run: ten fade curves, seven scale curves,
// a straight flight tested against the match world, following another actor, and a
// visible switch. Owners re-arm an effect for every run and read m_bFinished.
#pragma once

#include "shell/worldquery.h"
#include "shell/zyvactor.h"

// Fade curves 0 to 9 of stored `alpha` at `elapsed` of `life` seconds (any other mode
// draws 255); the alpha handed to the engine, always within 0 to 255. A life of 0 or
// below counts as the start of the curve, and curves that leave their domain draw 0.
int FadeAlpha(int mode, int alpha, float elapsed, float life);

// The scale animation's curve: minimum, maximum, mode and speed as set, and the
// current scale it moves.
struct ScaleCurve {
  float minimum = 1.0f;
  float maximum = 1.0f;
  int mode = 0;
  float speed = 0.0f;  // flips its sign at each bound in mode 3
  float current = 1.0f;
};
// One frame of `dt` seconds at clock `elapsed`: 0 holds 1.0, 1 grows and 2 shrinks to
// a bound, 3 runs between the bounds, 4 to 6 repeat every 1 / speed seconds (nothing
// changes at a speed of 0 or below), other modes hold the current scale.
void StepScaleCurve(ScaleCurve* curve, float elapsed, float dt);
// The scale a curve starts from when it is set: the maximum for 2 and 5, the minimum
// for 0, 1, 3, 4 and 6, the current scale otherwise.
float ScaleCurveStart(const ScaleCurve& curve);

// The direction code a flight hands the world query: 3 left (-x), 4 right (+x), else 2
// towards -z, 1 towards +z, 0 when it does not move.
INT FlightDirectionCode(const __KZVECTOR& direction);

class zyvEffect : public zyvActor {
 public:
  int IsKindOf(const ClassInfo* target) const override;
  // Slot 17: draws the mesh, advancing its animation first when this frame's update
  // has not.
  virtual int Render(float seconds);
};

#define MESH_EFFECT_TRAIL 5

class zyvMeshEffect : public zyvEffect {
 public:
  int IsKindOf(const ClassInfo* target) const override;
  int Update(float seconds) override;  // slot 5
  int Render(float seconds) override;  // slot 17
  // Slot 18: starts a run at (x, y, z) towards (dx, dy, dz), normalised (a zero
  // direction stays put); a life or range of 0 is unlimited.
  virtual void Launch(float x, float y, float z, float dx, float dy, float dz, float life, float speed,
                      float max_distance);

  void SetAlpha(int reference, int alpha, int fade_mode);
  void SetScaleAnim(float minimum, float maximum, int mode, float speed, float axis_x, float axis_y, float axis_z);
  // The alpha drawn now.
  int CurrentAlpha() const;

  INT m_nAlphaRef = 0;
  DWORD m_nAlpha = 255;
  float m_fLife = 0.0f;
  float m_fElapsed = 0.0f;
  float m_fScaleMax = 1.0f;
  float m_fScaleMin = 1.0f;
  INT m_nFadeMode = 0;
  INT m_nScaleMode = 0;
  float m_fScaleSpeed = 0.0f;
  float m_fScale = 1.0f;
  Vec3 m_vDirection;
  float m_fMaxDistance = 0.0f;
  float m_fTravelled = 0.0f;
  float m_fSpeed = 0.0f;
  zyvActor* m_pFollow = nullptr;   // not owned
  WorldQuery* m_pWorld = nullptr;  // not owned
  Vec3 m_vScaleAxes;               // non-zero: that axis takes the current scale
  Vec3 m_avTrail[MESH_EFFECT_TRAIL];
  INT m_nTrailIndex = 0;
  INT m_bVisible = 1;

 protected:
  void EndRun();
  // Whether the actor stands at `at` turned by `turn` and its node shows it so: placing or
  // turning it there again would change only the node's world matrix, which the mesh's
  // update makes anew.
  bool StandsAt(const __KZVECTOR& at) const;
  bool TurnedTo(const __KZVECTOR& turn) const;

 private:
  void StepScale(float seconds);
  // 1 when the flight met something and the run ended.
  int StepFlight(float seconds);
};

// Lets the model view draw the mesh effects among its models. The game's start-up
// calls it once, and so do tests that draw a model view.
void InstallEffectHooks();
