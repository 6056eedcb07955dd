// The registered bases of the scene objects that move: zyvDynamicObject for everything
// that moves by itself (cubes and characters), zyvCharacter for every egg-robot figure
// (the player character, the avatar part models, the transformation bodies), which
// adds the motion state the movement code shares and the walking-motion choice.
#pragma once

#include "shell/zyvactor.h"

class zyvDynamicObject : public zyvActor {
 public:
  zyvDynamicObject() = default;
  ~zyvDynamicObject() override = default;

  int IsKindOf(const ClassInfo* target) const override;
  zyvActor* Create() override;
  int Release() override;
  int Draw(float seconds, VYRVMHDRAWCALLBACK callback) override;
  int Update(float seconds) override;
  // Moving objects answer no collision of their own.
  zyvActor* CollisionTest(zyvActor* mover, __KZVECTOR* position, float size, __KZVECTOR* out_normal,
                          void* extra) override;
};

// Motions of a figure's motion set that the walking choice selects.
enum CharacterMotion : DWORD {
  MOTION_WALK_FORWARD = 2,
  MOTION_WALK_LEFT = 3,
  MOTION_WALK_RIGHT = 4,
  MOTION_WALK_BACK = 5,
};

class zyvCharacter : public zyvDynamicObject {
 public:
  zyvCharacter() = default;
  ~zyvCharacter() override = default;

  int IsKindOf(const ClassInfo* target) const override;
  // Slot 2: clears the motion state, then the base step.
  zyvActor* Create() override;
  // Slot 3 (Reset): the base step; the motion state stays.
  int Release() override;
  int Draw(float seconds, VYRVMHDRAWCALLBACK callback) override;
  // Slot 5 does nothing: a figure that wants its mesh advanced each frame calls
  // zyvActor::Update from its own slot 5.
  int Update(float seconds) override;
  // Slot 17: the walking motion from the signs of m_vMove, sideways first, then
  // forwards or backwards (which wins on a diagonal); a zero vector keeps the motion.
  virtual void SelectMoveAnimation();

  INT m_nActionLock = 0;  // 0 = free; the player character refuses some actions otherwise
  float m_fJumpTime = 0.0f;
  float m_fJumpHeight = 0.0f;
  Vec3 m_vMove;  // in the figure's own frame: x sideways (negative left), z forwards
  float m_fTurn = 0.0f;
  INT m_nMoveFlags = 0;  // 1 forward, 2 back, 4 left, 8 right, 0x10 boost jump, 0x20 disabled, 0x40 dash
};
