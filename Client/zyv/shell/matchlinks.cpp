#include "shell/matchlinks.h"

#include "shell/zyvactor.h"

RoomMemberCountSource g_pfnRoomMemberCount = nullptr;
INT (*g_pfnRoomGameKind)(void) = nullptr;
INT (*g_pfnRoomMapIndex)(void) = nullptr;

PlayerCharacterLink* AsPlayerCharacter(zyvActor* actor) {
  if (actor == nullptr || !actor->IsKindOf(&classzyvPC)) return nullptr;
  return dynamic_cast<PlayerCharacterLink*>(actor);
}
