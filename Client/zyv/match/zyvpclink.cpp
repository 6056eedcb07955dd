// The character as the protocol client's match handlers drive it: each operation of the
// net link is the character's own operation or field under the link's name.
#include "match/zyvpc.h"
#include "shell/uicomponent.h"

void zyvPC::GetPose(PoseRecord* pose) const {
  pose->flags = static_cast<BYTE>(m_nMoveFlags);
  pose->state = static_cast<BYTE>(m_nState);
  pose->x = m_vPosition.x;
  pose->y = m_vPosition.y;
  pose->z = m_vPosition.z;
  // Where it faces, its half turn in it: the receiver's own offset turns it again, and the
  // message adds one more, so the peer's robot shows the sender's way.
  const Vec3 facing = Facing();
  pose->heading = facing.y;
  pose->rotationX = facing.x;
  pose->rotationZ = facing.z;
}

void zyvPC::ApplyRemoteMove(BYTE previous_state, BYTE state, BYTE move_bits, BYTE flags, float x, float y, float z) {
  ApplyRemoteMove(static_cast<INT>(previous_state), static_cast<INT>(state), static_cast<INT>(move_bits),
                  static_cast<INT>(flags), x, y, z);
}

void zyvPC::SetPosition(float x, float y, float z) { zyvActor::SetPosition(x, y, z); }

void zyvPC::SetRotation(float x, float heading, float z) {
  zyvActor::SetRotation(x, heading, z);
  TurnParts();
}

void zyvPC::Fire(float x, float y, float z) {
  Vec3 aim(x, y, z);
  Fire(&aim);
}

// A peer's rocket arm: it starts where the sender's did, turned as the sender's was; its
// hits are decided by the sender, so the ray only points ahead.
void zyvPC::FireRocketArm(const float values[6], INT basic) {
  const __KZVECTOR position{values[0], values[1], values[2]};
  const __KZVECTOR rotation{values[3], values[4], values[5]};
  const __KZVECTOR origin{0.0f, 0.0f, 0.0f};
  const __KZVECTOR ahead{0.0f, 0.0f, 1.0f};
  FireRocketArm(position, rotation, origin, ahead, basic);
}

void zyvPC::ApplyRocketArmHit(INT key, BYTE arm_number, WORD id, float x, float y, float z) {
  ApplyRocketArmHit(static_cast<int>(arm_number), key, static_cast<INT>(id), x, y, z);
}

void zyvPC::SetHp(INT hit_points) { SetHp(static_cast<float>(hit_points)); }

// A larger character pushed this one: the push is a hit by that character.
void zyvPC::Contact(MatchCharacter* other, const float vector[3]) {
  __KZVECTOR point{vector[0], vector[1], vector[2]};
  const __KZVECTOR push = point;
  OnHit(dynamic_cast<zyvPC*>(other), &point, &push);
}

void zyvPC::Flatten() {
  m_bFlattened = 1;
  m_fStateTime = 0.0f;
}

void zyvPC::ClearAttachedFlag() {
  if (m_pNameTag != nullptr) m_pNameTag->m_bVisible = 0;
}
