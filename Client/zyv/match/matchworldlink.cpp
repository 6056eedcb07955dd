#include "match/matchworldlink.h"

#include "match/eventgroup.h"
#include "match/itemmanager.h"
#include "match/itemslotbar.h"
#include "match/matchworld.h"
#include "match/specialattack.h"
#include "match/zyvcube.h"
#include "match/zyvpc.h"

// The characters, the cube field, the items, the item bar, the event objects, the special
// attacks and the HUD board join the world with the objects that implement their
// interfaces.
MatchCharacter* MatchWorldLink::LocalCharacter() { return m_World.m_pLocalPlayer; }

// The list is copied because a character's link interface does not sit at the start of
// the character; empty entries stay null.
MatchCharacter* const* MatchWorldLink::RemoteCharacters(INT* count) {
  m_vRemotes.assign(m_World.m_vRemotePlayers.begin(), m_World.m_vRemotePlayers.end());
  *count = static_cast<INT>(m_vRemotes.size());
  return m_vRemotes.empty() ? nullptr : m_vRemotes.data();
}

MatchCubeField* MatchWorldLink::CubeField() { return m_World.m_pCubeField; }
MatchItems* MatchWorldLink::Items() { return m_World.m_pItemManager; }
MatchItemBar* MatchWorldLink::ItemBar() { return m_World.m_pItemSlotBar; }
MatchEventGroup* MatchWorldLink::EventGroup() { return m_World.m_pEventGroup; }
MatchSpecialAttacks* MatchWorldLink::SpecialAttacks() { return m_World.m_pSpecialAttack; }
MatchHudBoard* MatchWorldLink::Hud() { return m_World.m_pMatchHud; }
