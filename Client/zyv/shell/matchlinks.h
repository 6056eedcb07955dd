// What the scene bases read of match objects that live above the shell: the match's
// player character and cube field implement these beside their zyvActor base, and the
// protocol client gives the room's values. Each reader tests for null.
#pragma once

#include "kzdef.h"

class zyvActor;

// A player character's size state.
#define PLAYER_SIZE_NORMAL 0
#define PLAYER_SIZE_ENLARGED 1
#define PLAYER_SIZE_SHRUNK 2

class PlayerCharacterLink {
 public:
  virtual INT GetPlayerId() const = 0;
  // One of the PLAYER_SIZE_ states.
  virtual INT GetSizeState() const = 0;
  // Not (0, 0, 0) while the character moves.
  virtual const __KZVECTOR& GetMovement() const = 0;
  virtual DWORD GetStateFlags() const = 0;

 protected:
  ~PlayerCharacterLink() = default;
};

class CubeFieldLink {
 public:
  // The cube of kind key `kind` (cube kind + 6) with that id, or null.
  virtual zyvActor* FindCube(INT kind, INT id) = 0;

 protected:
  ~CubeFieldLink() = default;
};

// The player character behind a scene object, or null for any other object.
PlayerCharacterLink* AsPlayerCharacter(zyvActor* actor);

// Values of the current room, each set by the protocol client while it exists: the
// number of member records, the game kind (1 normal, 2 push) and the map index.
typedef INT (*RoomMemberCountSource)(void);
typedef INT (*RoomValueSource)(void);
extern RoomMemberCountSource g_pfnRoomMemberCount;
extern RoomValueSource g_pfnRoomGameKind;
extern RoomValueSource g_pfnRoomMapIndex;
// The protocol client's room kind: the game kind of the room last entered (1 normal,
// 2 push). Unlike the game kind it outlives the room, since the lobby picks its first tab
// by it.
extern RoomValueSource g_pfnRoomKind;

// The room kind the stage and the character's rules go by: 1, the client's starting
// value, while no client publishes one.
INT CurrentRoomKind();
