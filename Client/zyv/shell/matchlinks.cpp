/*
 * Defines the room value hooks, null until set, and the step from a scene object to its player
 * interface.
 */
#include "shell/matchlinks.h"

#include "shell/zyvactor.h"

RoomMemberCountSource g_pfnRoomMemberCount = nullptr;
RoomValueSource g_pfnRoomGameKind = nullptr;
RoomValueSource g_pfnRoomMapIndex = nullptr;
RoomValueSource g_pfnRoomKind = nullptr;

INT CurrentRoomKind() { return g_pfnRoomKind != nullptr ? g_pfnRoomKind() : 1; }

PlayerCharacterLink* AsPlayerCharacter(zyvActor* actor) {
  if (actor == nullptr || !actor->IsKindOf(&classzyvPC)) return nullptr;
  // PlayerCharacterLink is not related to zyvActor, so only a dynamic_cast can cross to it from
  // the actor pointer.
  return dynamic_cast<PlayerCharacterLink*>(actor);
}
