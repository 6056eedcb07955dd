/*
 * Defines the room hooks, null at start, and the room kind's fallback.
 */
#include "shell/roomvalues.h"

RoomValueSource g_pfnRoomGameKind = nullptr;
RoomValueSource g_pfnRoomMapIndex = nullptr;
RoomValueSource g_pfnRoomKind = nullptr;

INT CurrentRoomKind() { return g_pfnRoomKind != nullptr ? g_pfnRoomKind() : 1; }
