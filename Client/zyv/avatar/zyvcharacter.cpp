/*
 * Hands creation, release and drawing from the character through the moving object down to
 * zyvActor, while each class answers IsKindOf from its own class record. The character clears its
 * motion state before the base Create runs, and it ends the chain at Update, which never reaches
 * the actor.
 */
#include "avatar/zyvcharacter.h"

int zyvDynamicObject::IsKindOf(const ClassInfo* target) const { return classzyvDynamicObject.IsA(target); }

zyvActor* zyvDynamicObject::Create() { return zyvActor::Create(); }

int zyvDynamicObject::Release() { return zyvActor::Release(); }

int zyvDynamicObject::Draw(float seconds, VYRVMHDRAWCALLBACK callback) { return zyvActor::Draw(seconds, callback); }

int zyvDynamicObject::Update(float seconds) { return zyvActor::Update(seconds); }

zyvActor* zyvDynamicObject::CollisionTest(zyvActor*, __KZVECTOR*, float, __KZVECTOR*, void*) { return nullptr; }

int zyvCharacter::IsKindOf(const ClassInfo* target) const { return classzyvCharacter.IsA(target); }

zyvActor* zyvCharacter::Create() {
  m_nActionLock = 0;
  m_fJumpTime = 0.0f;
  m_fJumpHeight = 0.0f;
  m_vMove = Vec3();
  m_fTurn = 0.0f;
  m_nMoveFlags = 0;
  return zyvDynamicObject::Create();
}

int zyvCharacter::Release() { return zyvDynamicObject::Release(); }

int zyvCharacter::Draw(float seconds, VYRVMHDRAWCALLBACK callback) { return zyvDynamicObject::Draw(seconds, callback); }

int zyvCharacter::Update(float) { return 0; }

void zyvCharacter::SelectMoveAnimation() {
  if (m_vMove.x < 0.0f)
    SetAnimation(MOTION_WALK_LEFT, 0, 1, 1);
  else if (m_vMove.x > 0.0f)
    SetAnimation(MOTION_WALK_RIGHT, 0, 1, 1);
  // A second if, not an else: on a diagonal this later call replaces the sideways motion.
  if (m_vMove.z > 0.0f)
    SetAnimation(MOTION_WALK_FORWARD, 0, 1, 1);
  else if (m_vMove.z < 0.0f)
    SetAnimation(MOTION_WALK_BACK, 0, 1, 1);
}
