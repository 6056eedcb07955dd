// The room's rules that need no screen: where a player sits, which slots are closed,
// when the master may start, whether a move changes teams, and the map codes and
// pictures of the map panel.
#pragma once

#include <windows.h>

#include <vector>

#include "vyr.h"

constexpr int kRoomSlots = 8;    // the slot table; slots 6 and 7 have no place
constexpr int kPlacedSlots = 6;  // three on the left (team 0), three on the right (team 1)
constexpr int kSlotsPerHalf = 3;
constexpr int kRoomIndividual = 1;
constexpr int kRoomTeams = 2;
constexpr int kNormalKind = 1;
constexpr int kPushKind = 2;

// The half of a slot: 0 for slots 0 to 2, 1 for slots 3 to 5.
inline int SlotHalf(int slot) { return slot / kSlotsPerHalf; }

// The closed-slot markers shown for a room of `maxPlayers`, by slot 0 to 5.
void ClosedSlotMarkers(int maxPlayers, bool closed[kPlacedSlots]);

// The slot a newly seated player takes: in team mode the lowest empty and open slot of
// the team's half, otherwise the lowest empty and open slot of all six; -1 when there
// is none. A closed slot is never given.
int FreeSlotFor(const INT slots[kRoomSlots], const bool closed[kPlacedSlots], int mode, int team);

// What decides the start button: one member's ready flag and team.
struct MemberState {
  int ready;
  int team;
};
// The master may start when every other member is ready (1 + the ready members equals
// the room's player count) and, in team mode, both teams count the same players.
bool StartAllowed(int mode, int playerCount, int ownTeam, const std::vector<MemberState>& members);

// The team a move of the local player to `slot` asks for in team mode (-1: none, the
// slot lies in its own half or the room plays each for himself).
int TeamForMove(int mode, int ownTeam, int slot);

// The map panel's categories of a game kind: combo text, banner and up to three
// pictures in "P_Mapimage.png", and their map codes.
struct MapCategory {
  const WCHAR* text;
  __KZRECT banner;
  int pictureCount;
  __KZRECT pictures[3];
  int codes[3];
};
// The categories of game kind `kind` (push or normal); `count` receives their number.
const MapCategory* MapCategories(int kind, int* count);
// The map code of picture 1 to 3 of a category; 0 when the combination is no entry.
int MapCodeOf(int kind, int category, int picture);
// The map picture's cell in "Room_map.png" for the room's map index; false (and an
// empty rectangle) for an index without a picture.
bool RoomMapRect(int kind, int mapIndex, __KZRECT* out);
