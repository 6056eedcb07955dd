#include "match/pcrocketarmlink.h"

#include "match/matchworld.h"
#include "match/zyvpc.h"
#include "net/matchsender.h"

int PlayerRocketArmLink::IsLocalPlayer(const zyvActor* character) {
  return character != nullptr && character == m_World.m_pLocalPlayer ? 1 : 0;
}

StruckPlayer PlayerRocketArmLink::DescribePlayer(zyvActor* player) {
  StruckPlayer look;
  const zyvPC* pc = dynamic_cast<const zyvPC*>(player);
  if (pc == nullptr) return look;
  look.bShield = pc->m_bShield;
  look.bGrown = pc->m_bGrown;
  look.bShrunk = pc->m_bShrunk;
  return look;
}

void PlayerRocketArmLink::SendHit(INT player_id, INT key, BYTE arm_index, WORD id, const __KZVECTOR& point) {
  if (m_World.m_pSender != nullptr)
    m_World.m_pSender->SendMsg8043(player_id, key, arm_index, id, point.x, point.y, point.z);
}
