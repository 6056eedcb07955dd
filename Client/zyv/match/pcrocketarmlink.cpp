/*
 * Answers a rocket arm's questions from the match world and passes its hits to that world's
 * sender. It keeps only a reference, so the world must outlive it and each call sees the players,
 * cubes and sender of that moment.
 */
#include "match/pcrocketarmlink.h"

#include <algorithm>

#include "match/matchworld.h"
#include "match/zyvcube.h"
#include "match/zyvpc.h"
#include "net/matchsender.h"
#include "net/sessionrecords.h"

int PlayerRocketArmLink::IsLocalPlayer(const zyvActor* character) {
  return character != nullptr && character == m_World.m_pLocalPlayer ? 1 : 0;
}

StruckPlayer PlayerRocketArmLink::DescribePlayer(zyvActor* player) {
  StruckPlayer look;
  const zyvPC* pc = dynamic_cast<const zyvPC*>(player);
  // The cast gives null for a null player as well as for another class, and the look's defaults
  // are all 0.
  if (pc == nullptr) return look;
  look.bShield = pc->m_bShield;
  look.bGrown = pc->m_bGrown;
  look.bShrunk = pc->m_bShrunk;
  return look;
}

zyvActor* PlayerRocketArmLink::FindTarget(INT key, INT id) {
  if (key == kPlayerNetKey) return FindPlayer(id);
  if (key < kFirstCubeNetKey || key > kLastCubeNetKey || m_World.m_pCubeField == nullptr) return nullptr;
  return m_World.m_pCubeField->FindCubeObj(key, id);
}

zyvActor* PlayerRocketArmLink::FindPlayer(INT id) const {
  zyvPC* local = m_World.m_pLocalPlayer;
  if (local != nullptr && local->GetPlayerId() == id) return local;
  // Never past the room's members, whatever the list of characters holds.
  size_t slots = std::min(m_World.m_vRemotePlayers.size(), SessionRecords::kMaxMembers);
  // With five members, slots past the fifth are not searched even if the list is longer.
  if (m_World.m_pSession != nullptr) slots = std::min(slots, m_World.m_pSession->members.size());
  for (size_t i = 0; i < slots; ++i) {
    zyvPC* remote = m_World.m_vRemotePlayers[i];
    // An empty slot is passed over and does not end the search.
    if (remote != nullptr && remote->GetPlayerId() == id) return remote;
  }
  return nullptr;
}

void PlayerRocketArmLink::SendHit(INT player_id, INT key, BYTE arm_index, WORD id, const __KZVECTOR& point) {
  // Without a sender the hit is dropped silently.
  if (m_World.m_pSender != nullptr)
    m_World.m_pSender->SendMsg8043(player_id, key, arm_index, id, point.x, point.y, point.z);
}
