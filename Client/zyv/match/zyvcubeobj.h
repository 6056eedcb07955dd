// One cube of the arena: a 2-unit block standing in one cell and layer of the cube
// field. A plain cube cracks when it is hit (states 1 to 3), breaks and explodes after
// its third crack (4 breaking, 5 exploding, 0 gone), slides when a player or a rocket
// arm pushes it, falls when the cube under it goes, and keeps in step with the other
// clients through the cube-impact and cube-position messages. The special kinds derive
// from it and change some of its slots.
#pragma once

#include "avatar/zyvcharacter.h"
#include "match/cubegrid.h"
#include "match/loadedvalues.h"
#include "match/matchlink.h"

class CameraController;
class CubeField;
class CubeSparkFx;
class MatchSender;
class TextureResource;
class WorldQuery;
class zyvCubeExplo;
class zyvCubeExploM;
class EffectMeshStore;

#define CUBE_TEXTURE_SLOTS 10

// Motions of the cube mesh's motion set.
enum CubeMotion : DWORD {
  CUBE_MOTION_IDLE = 0,
  CUBE_MOTION_CRACK = 1,
  CUBE_MOTION_BREAK = 2,
  CUBE_MOTION_BOUNCE_X = 3,
  CUBE_MOTION_BOUNCE_Z = 4,
  CUBE_MOTION_SLIDE = 5,
};

// States of m_nState.
enum CubeState : INT {
  CUBE_GONE = 0,
  CUBE_LEVEL_3 = 3,
  CUBE_BREAKING = 4,
  CUBE_EXPLODING = 5,
  CUBE_PPL = 6,
};

constexpr int kCubeBounceSound = 294;
// The break's scale at `t` seconds: down to 0.3, held, and back up to 1.0.
float CubeBreakScale(float t);
// The break sound of a cube kind.
int CubeBreakSound(INT kind);

// A rocket arm as the cubes see it; the arm implements it beside its actor base.
class CubeRocketArm {
 public:
  // 1 for the arm's basic shot.
  virtual INT IsBasicShot() const = 0;
  // 1 while the arm flies.
  virtual INT IsFlying() const = 0;
  // The player who launched it.
  virtual zyvActor* ArmOwner() const = 0;

 protected:
  ~CubeRocketArm() = default;
};
// The rocket arm behind a scene object, or null.
CubeRocketArm* AsRocketArm(zyvActor* actor);
// Loads the slide spark's mesh from its archive into `actor`.
void LoadCubeSparkMesh(zyvActor* actor);
// The stop tests of a moving cube's walk through the world query: an enlarged character
// stops every cube, a shrunk one only the sliding kinds; anything else is no character.
bool StopsCube(zyvActor* character);
bool StopsSlidingCube(zyvActor* character);

class zyvCubeObj : public zyvDynamicObject, public MatchCube {
 public:
  zyvCubeObj();
  ~zyvCubeObj() override;  // the owner calls Release first

  int IsKindOf(const ClassInfo* target) const override;  // slot 0
  zyvActor* Create() override;                           // slot 2
  int Release() override;                                // slot 3
  int Update(float seconds) override;                    // slot 5
  // Slot 11: the field hears of every move of its cubes.
  void SetPosition(float x, float y, float z) override;
  // Slot 6: a local player or rocket arm touches the cube at `position` moving along
  // `vector`.
  void OnHit(zyvActor* hitter, __KZVECTOR* position, const __KZVECTOR* vector) override;
  // Slot 14: a neighbouring cube exploded.
  virtual void TakeHit(zyvActor* source);
  // Slot 17: the mesh unless the cube is disabled.
  virtual int Render(float seconds);
  // Slot 18: the kind's textures from the open cube archive.
  virtual void LoadTextures(__KZZGA* archive, const char* prefix);
  // Slot 19: a push another client reported (message 8044); one from off the field is
  // dropped.
  virtual void Push(zyvActor* pusher, const __KZVECTOR& position, const __KZVECTOR& direction);
  // Slot 20: a position and state a client reported (message 8045); `own` is 1 for our
  // own report coming back.
  void SetNetPosition(float x, float y, float z, BYTE state, INT own) override;
  // The network's push, with the pushing character as a scene object.
  void Push(MatchCharacter* by, const float hit[3], const float direction[3]) override;

  // Draws the explosion sprite, the beam (with the pending break sound) and the spark.
  void RenderEffects(float seconds);
  CubeCell CellOf(const __KZVECTOR& position) const;
  Vec3 CellCentre(UINT layer, INT cell) const;
  Vec3 CellCentre() const { return CellCentre(m_nLayer, m_nCell); }
  // Loose cubes fall; making one loose loosens the whole stack on it.
  void SetLoose(INT loose);
  void SnapToCell();
  void SetCameraController(CameraController* camera);
  // Texture slot `slot` on the mesh; an empty slot keeps the texture shown.
  void ShowTexture(int slot);
  // The place, turn, size, state and texture the cube has now are the ones
  // ResetToLoaded goes back to; the field keeps them once the cube is spawned.
  void KeepLoaded();
  // Back to what KeepLoaded kept: in its cell at rest, whole, with no push, fall, report,
  // credit or effect under way, the idle motion playing; the field steps it again.
  virtual void ResetToLoaded();

  INT NetKey() const { return m_nValue0; }
  INT NetId() const { return m_nValue1; }
  bool IsDisabled() const { return m_bDisabled != 0; }
  bool IsMoving() const { return m_vVelocity.x != 0.0f || m_vVelocity.y != 0.0f || m_vVelocity.z != 0.0f; }
  bool IsAtRest() const { return !IsMoving() && !m_bLoose; }
  // The credited player when it is the local one.
  bool CreditedToLocalPlayer() const;
  // Where the cube's messages go: its container's sender, null without one.
  MatchSender* Sender() const;
  // Whether the cube's next frame would change nothing: it neither moves nor falls,
  // waits, plays a motion, pulses, breaks or shows an effect, and no report waits.
  // The field skips such a cube until something wakes it.
  virtual bool IsResting() const;

  // What every frame of a resting cube reads, side by side.
  WorldQuery* m_pWorld = nullptr;  // not owned
  zyvCubeExplo* m_pExplosion = nullptr;
  CubeSparkFx* m_pSpark = nullptr;
  zyvCubeExploM* m_pBeam = nullptr;
  Vec3 m_vVelocity;
  float m_fWaitTime = 0.0f;
  INT m_bDisabled = 0;                 // broken: skipped by the field's updates, drawing and collisions
  DWORD m_nMotion = CUBE_MOTION_IDLE;  // the motion last selected
  INT m_bLoose = 0;
  INT m_bPending = 0;
  INT m_nState = 1;
  INT m_nGridW = kCubeGridSize;
  INT m_nGridD = kCubeGridSize;
  // 1 once a frame found the explosion, the beam and the spark idle with the cube at
  // rest: the frames after skip them until the cube starts one again.
  INT m_bEffectsIdle = 0;
  // The cell the cube stands in; changed only through SetCell, which keeps the field's
  // index of cells in step.
  UINT m_nLayer = 0;
  INT m_nCell = -1;
  // The last point PlaceInCell found the cell of, with the grid and the cell it gave: a
  // resting cube is moved to where it is every frame, and its cell stays the same.
  INT m_bCellPointKnown = 0;
  Vec3 m_vCellPoint;
  INT m_nCellPointW = 0;
  INT m_nCellPointD = 0;
  CubeCell m_CellPointCell{0, -1};

  INT m_nKind = 0;
  INT m_bBreakSound = 0;
  float m_fMoveRange = 0.0f;
  float m_fMaxTravel = 4.0f;
  INT m_bPushed = 0;
  Vec3 m_vTarget;
  TextureResource* m_pTextures[CUBE_TEXTURE_SLOTS] = {};
  CameraController* m_pCameraController = nullptr;  // not owned
  float m_fFallTime = 0.0f;
  float m_fFallSpeed = 0.0f;
  float m_fBlinkTimer = 0.0f;
  INT m_nBlinkIndex = 0;
  DWORD m_nCellInfo = 0;
  INT m_nKindFlag = 1;
  float m_fBreakTime = 0.0f;
  // m_pOwner (the actor's) is the player credited with the last push or break.
  Vec3 m_vPulseSpeed{0.5f, 0.5f, 0.5f};
  float m_fPulseTime = 0.0f;
  Vec3 m_vPendingPos;
  INT m_nPendingState = 0;
  Vec3 m_vPushLock;
  UINT m_nPrevLayer = 0;
  INT m_nPrevCell = -1;           // none recorded yet
  CubeField* m_pField = nullptr;  // the container; not owned
  INT m_nFieldSlot = -1;          // the place in the container's list
  // The spark mesh the container loaded once: Create clones it (sharing its buffers and
  // textures) instead of reading the spark's archive again. Not owned.
  __VYRVMHMODEL* m_pSparkSource = nullptr;
  // The explosion and beam meshes the container loads once for every cube to clone;
  // without it each cube reads their archives. Not owned.
  EffectMeshStore* m_pExploMeshes = nullptr;

 protected:
  // What the kinds change in the frame's steps.
  virtual float SlideSpeed() const { return 25.0f; }
  // 1 when a slide past a player of normal size counts toward the travel, and a
  // resized player of either kind stops it.
  virtual bool SlideCountsThroughPlayers() const { return false; }
  // 1 when every change of cell records the previous one.
  virtual bool RecordsEveryMove() const { return false; }
  virtual bool AcceptsReportedState(INT state) const;
  virtual void ApplyPendingReport();
  // A slide or fall ended on a support this frame.
  virtual void OnSettled(const __KZVECTOR& n);
  // The look of the frame after the move: the level-3 pulse and the break.
  virtual void StepLook(float seconds, const __KZVECTOR& n);

  // How a probe met the world.
  enum class Contact { kNone, kSmallPlayer, kGrownPlayer, kCube, kOther };
  Contact Classify(zyvActor* hit, bool stop_on_any_resize) const;
  // A touch's first probe met `hit`: the slide starts (a player of normal size is hit
  // on the way), an obstacle bounces the cube back, or a resized player stops it (the
  // caller stops the cube).
  enum class TouchResult { kSlides, kBounced, kStopped };
  TouchResult TouchObstacle(zyvActor* hit, __KZVECTOR* probe, bool stop_on_any_resize);
  // `shrunk_stops`: a shrunk character stops this cube as an enlarged one does.
  zyvActor* CollideFromCube(__KZVECTOR* point, float size, bool shrunk_stops);
  // The cube standing on this one, or null.
  zyvCubeObj* CubeAbove() const;
  void LoosenCubeAbove();
  // A local touch's push axis: the dominant axis from the hit point (moved back along
  // the direction) to the cube; a tie goes to z.
  Vec3 PushAxis(const __KZVECTOR& hit_point, const __KZVECTOR& direction) const;
  // The credit of a touch: a rocket arm's owner or the touching player; null for
  // anything else (the credit stays).
  static zyvActor* CreditOf(zyvActor* hitter);
  // The pusher of a network push (a rocket arm stands for its owner), or null when
  // the push is to be ignored.
  zyvActor* NetPusher(zyvActor* pusher) const;
  // A network push's direction as a grid axis, and the probe ahead of the reported
  // position (pulled back half a step when it lands two or more cells away).
  static Vec3 NetAxis(const __KZVECTOR& direction);
  Vec3 NetProbe(const __KZVECTOR& position) const;
  // A reported position off the field names no cell: the report is dropped, whatever its
  // message.
  static bool OnTheField(const __KZVECTOR& at);
  void SetAnimation(DWORD motion, int reset, int loop, int restart);
  bool MotionEnded() const;
  void StartSpark();
  void HideSpark();
  // The spark's mesh as a clone of m_pSparkSource; false when there is none to clone.
  bool CloneSparkMesh();
  // The cube starts its explosion, beam or spark: the frames step them again.
  void WakeEffects() {
    m_bEffectsIdle = 0;
    m_bEffectsStarted = 1;
  }
  // The effect objects of the kind, made by Create and made again by a reset after an
  // effect ran.
  virtual void MakeEffects();
  // Something outside the cube's own frame changed it: the field steps it again.
  void Wake();
  // The mesh plays a motion: blending into one, looping one, or inside a motion's range.
  bool MotionPlaying() const;
  void PlaySound(int id);
  // Stores the cell the cube stands in and tells the field when it changed.
  void SetCell(UINT layer, INT cell);
  // Moves the cube and its stored cell; with `record_previous` a change of cell keeps
  // the old one.
  void PlaceInCell(const __KZVECTOR& point, bool record_previous);
  // CellOf(point), found again only when the point or the grid changed since the last move.
  CubeCell CellOfMoveTarget(const __KZVECTOR& point);
  // 1 when the cube stands at `point`, the point PlaceInCell last found the cell of on this
  // grid, and is still in that cell: moving it there again would change nothing.
  bool StandsInItsCell(const __KZVECTOR& point) const;
  void SendImpact(const __KZVECTOR& at);
  void SendPosition(const __KZVECTOR& at);
  // Resting at `point` is settled: on the floor layer or on a cube.
  bool SettledAt(const __KZVECTOR& point) const;
  // A slide's end at `n`: true when settled, else the cube comes loose.
  bool EndSlide(const __KZVECTOR& n);
  // The bounce motion's end and the touch's wait; true while the cube is held.
  bool StepBounce();
  // One frame of sliding and falling; `settled` when the cube came to rest on a support.
  void StepMovement(float seconds, Vec3* n, bool* settled);
  // One frame of falling; true when the cube landed.
  bool StepFall(float seconds, __KZVECTOR* n);
  void StepSpark(float seconds);
  void Crack();
  void StartBreaking(bool with_motion);
  void ShowLevelTexture();

 private:
  bool StepSlide(float seconds, __KZVECTOR* n);
  void StepPulse(float seconds);
  void StepBreak(float seconds, const __KZVECTOR& n);
  void Explode(const __KZVECTOR& n);
  void StepEffects(float seconds);
  bool EffectsIdle() const;
  void DeleteEffects();
  void DropEffectObjects();
  void* ShownTexture() const;

  // The members KeepLoaded keeps.
  static const LoadedMembers<zyvCubeObj>& LoadedMembersOfCube();

  // What KeepLoaded kept.
  LoadedValues<zyvCubeObj> m_Loaded;
  void* m_pLoadedTexture = nullptr;
  // An effect started since the cube was made or reset: a reset makes them anew.
  INT m_bEffectsStarted = 0;
};
