// What the game screen's loader reads out of the room's records: where each room slot
// starts, the arm slots and abilities of a profile, and the look of its character.
#pragma once

#include <vector>

#include "kzdef.h"
#include "match/zyvpc.h"
#include "net/playerrecords.h"

// Start points 0 to 15 name the map's frames "ch01" to "ch16".
#define GAME_START_POINTS 16
#define GAME_ROOM_SLOTS 8

// A player of the room as the start points see it: its room slot (1 to 8) and team.
struct RoomSeat {
  INT nSlot;
  INT nTeam;
};

// Fills `points` (entry s - 1 for room slot s): in team rooms (team mode 2) the slots
// of team 0 take 0, 2, 4, 6 and those of team 1 take 1, 3, 5, 7, in slot order; in
// other rooms slot s takes s + 7. Every other entry is -1.
void AssignStartPoints(INT team_mode, const std::vector<RoomSeat>& seats, INT points[GAME_ROOM_SLOTS]);

// The start point of room slot `slot`. A slot without one (a team's fifth player, a team
// other than 0 and 1) gets the first index no slot holds and keeps it; a slot outside 1
// to 8 gets that index without keeping it.
INT StartPointOf(INT points[GAME_ROOM_SLOTS], INT slot);

// The arm entries a profile holds: one per item-bar slot, at most five.
int ArmEntryCount(const UserProfile& profile);

// The ability record of a profile: HP, speed and booster, and the arms it holds.
AbilityRecord AbilitiesOf(const UserProfile& profile);

// The arm slot of one arm entry, of arm class `arm_class`.
ArmSlot ArmSlotOf(const ArmInfo& entry, INT arm_class);

// The six appearance values of the character of `profile`, in the order the character
// keeps them.
void LooksOf(const UserProfile& profile, INT looks[PC_LOOK_COUNT - 1]);

// The profile's value that keeps the special attack from making its hammer template.
INT TemplateSkipOf(const UserProfile& profile);
