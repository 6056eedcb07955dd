#include "match/matchworldlink.h"

#include "match/matchworld.h"
#include "match/specialattack.h"
#include "match/zyvcube.h"

// The characters, the items, the item bar, the event objects and the special attacks
// join the world with the match objects that implement their interfaces.
MatchCharacter* MatchWorldLink::LocalCharacter() { return nullptr; }

MatchCharacter* const* MatchWorldLink::RemoteCharacters(INT* count) {
  *count = 0;
  return nullptr;
}

MatchCubeField* MatchWorldLink::CubeField() { return g_pCubeField != nullptr ? g_pCubeField->NetLink() : nullptr; }
MatchItems* MatchWorldLink::Items() { return nullptr; }
MatchItemBar* MatchWorldLink::ItemBar() { return nullptr; }
MatchEventGroup* MatchWorldLink::EventGroup() { return nullptr; }
MatchSpecialAttacks* MatchWorldLink::SpecialAttacks() { return g_pSpecialAttack; }
