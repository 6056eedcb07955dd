#include "match/matchlink.h"

#include "shell/zyvactor.h"

MatchCharacter* AsMatchCharacter(zyvActor* actor) {
  // The class test turns every other scene object away before the cross-cast.
  if (actor == nullptr || !actor->IsKindOf(&classzyvPC)) return nullptr;
  return dynamic_cast<MatchCharacter*>(actor);
}
