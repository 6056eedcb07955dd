#include "match/matchworldlink.h"

#include "match/eventgroup.h"
#include "match/itemmanager.h"
#include "match/itemslotbar.h"
#include "match/matchworld.h"
#include "match/specialattack.h"
#include "match/zyvcube.h"

// The characters and the special attacks join the world with the match objects that
// implement their interfaces.
MatchCharacter* MatchWorldLink::LocalCharacter() { return nullptr; }

MatchCharacter* const* MatchWorldLink::RemoteCharacters(INT* count) {
  *count = 0;
  return nullptr;
}

MatchCubeField* MatchWorldLink::CubeField() { return g_pCubeField != nullptr ? g_pCubeField->NetLink() : nullptr; }
MatchItems* MatchWorldLink::Items() { return g_pItemManager; }
MatchItemBar* MatchWorldLink::ItemBar() { return g_pItemSlotBar; }
MatchEventGroup* MatchWorldLink::EventGroup() { return g_pEventGroup; }
MatchSpecialAttacks* MatchWorldLink::SpecialAttacks() { return g_pSpecialAttack; }
