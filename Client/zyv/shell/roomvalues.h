// The current room's values, a service of the protocol client that the parts below it
// read (the stage, the sky, the snow, the character's rules): each hook is set by the
// client while it exists and null otherwise, and each reader tests for null. They are
// the client's values, not the match's: the match's world is reached through its own
// interfaces (match/matchlink.h).
#pragma once

#include "kzdef.h"

// The game kind (1 normal, 2 push) and the map index of the current room.
typedef INT (*RoomValueSource)(void);
extern RoomValueSource g_pfnRoomGameKind;
extern RoomValueSource g_pfnRoomMapIndex;
// The protocol client's room kind: the game kind of the room last entered (1 normal,
// 2 push). Unlike the game kind it outlives the room, since the lobby picks its first tab
// by it.
extern RoomValueSource g_pfnRoomKind;

// The room kind the stage and the character's rules go by: 1, the client's starting
// value, while no client publishes one.
INT CurrentRoomKind();
