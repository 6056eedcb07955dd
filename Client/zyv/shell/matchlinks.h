// What the scene bases read of match objects that live above the shell: the match's
// player character and cube field implement these beside their zyvActor base, and the
// protocol client gives the room's member count. Each reader tests for null.
#pragma once

#include "kzdef.h"

class zyvActor;

class PlayerCharacterLink {
 public:
  virtual INT GetPlayerId() const = 0;
  // 1 while the character is enlarged.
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

// The number of member records of the current room; set by the protocol client.
typedef INT (*RoomMemberCountSource)(void);
extern RoomMemberCountSource g_pfnRoomMemberCount;

// The current room's game kind and map number; set by the protocol client.
extern INT (*g_pfnRoomGameKind)(void);
extern INT (*g_pfnRoomMapIndex)(void);
