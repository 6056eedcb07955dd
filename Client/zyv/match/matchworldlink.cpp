#include "match/matchworldlink.h"

#include "match/eventgroup.h"
#include "match/itemmanager.h"
#include "match/itemslotbar.h"
#include "match/matchworld.h"
#include "match/specialattack.h"
#include "match/zyvcube.h"
#include "match/zyvpc.h"

// The characters, the items, the item bar, the event objects and the special attacks join
// the world with the match objects that implement their interfaces.
MatchCharacter* MatchWorldLink::LocalCharacter() { return g_pLocalPlayer; }

// The list is copied because a character's link interface does not sit at the start of
// the character; empty entries stay null.
MatchCharacter* const* MatchWorldLink::RemoteCharacters(INT* count) {
  m_vRemotes.assign(g_vRemotePlayers.begin(), g_vRemotePlayers.end());
  *count = static_cast<INT>(m_vRemotes.size());
  return m_vRemotes.empty() ? nullptr : m_vRemotes.data();
}

MatchCubeField* MatchWorldLink::CubeField() { return g_pCubeField != nullptr ? g_pCubeField->NetLink() : nullptr; }
MatchItems* MatchWorldLink::Items() { return g_pItemManager; }
MatchItemBar* MatchWorldLink::ItemBar() { return g_pItemSlotBar; }
MatchEventGroup* MatchWorldLink::EventGroup() { return g_pEventGroup; }
MatchSpecialAttacks* MatchWorldLink::SpecialAttacks() { return g_pSpecialAttack; }
