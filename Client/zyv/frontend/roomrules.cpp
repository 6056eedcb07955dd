/*
 * Answers the room's questions from arguments and constant tables alone, keeping nothing between
 * calls. Seating works on a table of user ids where 0 means empty, together with the closed flags
 * of the six placed slots. For maps, the game kind picks a category table, and a category and
 * picture number lead to a code in it. The way back, from a map index to its picture, uses
 * separate rows, so a new map needs an entry in both.
 */
#include "frontend/roomrules.h"

namespace {

const __KZRECT kNone = {0, 0, 0, 0};

// Picture cells of the normal kind lie in rows of 160 texels from y 0, columns from x 430.
__KZRECT MapPicture(int column, int row) {
  // Column 2, row 4 gives left 690 and top 640, hence the cell {690, 640, 816, 797}.
  const LONG left = 430 + 130 * column, top = 160 * row;
  return __KZRECT{left, top, left + 126, top + 157};
}
__KZRECT Banner(int row) { return __KZRECT{0, 80 * row, 420, 80 * row + 80}; }

// Unused places hold an empty cell and code 0, which the panel takes as no map. Codes and pictures
// must stay in the same order, and pictureCount must match them.
const MapCategory kNormalCategories[] = {
    {u" Random", Banner(0), 1, {MapPicture(0, 0), kNone, kNone}, {1, 0, 0}},
    {u" Bean Planet", Banner(1), 2, {MapPicture(0, 1), MapPicture(1, 1), kNone}, {2, 4, 0}},
    {u" Ice Planet", Banner(2), 3, {MapPicture(0, 2), MapPicture(1, 2), MapPicture(2, 2)}, {11, 12, 13}},
    {u" Treasure", Banner(3), 2, {MapPicture(0, 3), MapPicture(1, 3), kNone}, {5, 6, 0}},
    {u" Ghost Planet", Banner(4), 3, {MapPicture(0, 4), MapPicture(1, 4), MapPicture(2, 4)}, {8, 9, 10}},
    {u" Toy World", Banner(5), 2, {MapPicture(0, 5), MapPicture(1, 5), kNone}, {14, 15, 0}},
};

const MapCategory kPushCategories[] = {
    {u" Random", Banner(0), 1, {MapPicture(0, 0), kNone, kNone}, {1, 0, 0}},
    {u"Bean Planet", Banner(1), 1, {{0, 800, 126, 957}, kNone, kNone}, {2, 0, 0}},
    {u"Treasure", Banner(3), 1, {{130, 800, 256, 957}, kNone, kNone}, {3, 0, 0}},
    {u"Ghost Planet", Banner(4), 1, {{260, 800, 386, 957}, kNone, kNone}, {4, 0, 0}},
};

// N comes from the array's type, so the count follows when an entry is added.
template <size_t N>
int CountOf(const MapCategory (&)[N]) {
  return static_cast<int>(N);
}

}  // namespace

void ClosedSlotMarkers(int maxPlayers, bool closed[kPlacedSlots]) {
  for (int slot = 0; slot < kPlacedSlots; ++slot) closed[slot] = false;
  switch (maxPlayers) {
    // Slots 0 and 3 stay open, one in each half; no case closes either of them.
    case 2:
      closed[1] = closed[2] = closed[4] = closed[5] = true;
      break;
    case 3:
      closed[2] = closed[4] = true;
      break;
    case 4:
      closed[2] = closed[5] = true;
      break;
    case 5:
      closed[5] = true;
      break;
    default:
      break;
  }
}

int FreeSlotFor(const INT slots[kRoomSlots], const bool closed[kPlacedSlots], int mode, int team) {
  int first = 0, last = kPlacedSlots - 1;
  if (mode == kRoomTeams) {
    // Any team but 1 is seated on the left. With slot 3 taken and 5 closed, team 1 gets slot 4.
    first = team == 1 ? kSlotsPerHalf : 0;
    last = first + kSlotsPerHalf - 1;
  }
  for (int slot = first; slot <= last; ++slot)
    if (slots[slot] == 0 && !closed[slot]) return slot;
  return -1;
}

bool StartAllowed(int mode, int playerCount, int ownTeam, const std::vector<MemberState>& members) {
  // Starts at 1 for the master, who must therefore not be in `members`. With a player count of 4,
  // three ready members are needed.
  int ready = 1;
  int sizes[2] = {0, 0};
  sizes[ownTeam == 1 ? 1 : 0] = 1;
  for (const MemberState& member : members) {
    if (member.ready == 1) ++ready;
    ++sizes[member.team == 1 ? 1 : 0];
  }
  if (ready != playerCount) return false;
  return mode != kRoomTeams || sizes[0] == sizes[1];
}

int TeamForMove(int mode, int ownTeam, int slot) {
  if (mode != kRoomTeams) return -1;
  // Own team 1 and slot 2 ask for team 0; own team 1 and slot 5 ask for nothing.
  if (ownTeam == 1 && slot < kSlotsPerHalf) return 0;
  if (ownTeam == 0 && slot >= kSlotsPerHalf) return 1;
  return -1;
}

const MapCategory* MapCategories(int kind, int* count) {
  if (kind == kPushKind) {
    *count = CountOf(kPushCategories);
    return kPushCategories;
  }
  *count = CountOf(kNormalCategories);
  return kNormalCategories;
}

int MapCodeOf(int kind, int category, int picture) {
  int count = 0;
  const MapCategory* categories = MapCategories(kind, &count);
  if (category < 0 || category >= count) return 0;
  // A push category has a single map, so the picture number is ignored.
  if (kind == kPushKind) return categories[category].codes[0];
  if (picture < 1 || picture > 3) return 0;
  return categories[category].codes[picture - 1];
}

bool RoomMapRect(int kind, int mapIndex, __KZRECT* out) {
  *out = kNone;
  if (kind == kPushKind) {
    if (mapIndex == 1) *out = __KZRECT{0, 0, 183, 58};
    if (mapIndex >= 2 && mapIndex <= 4) *out = __KZRECT{244, 58 * (mapIndex - 1), 427, 58 * mapIndex};
  } else {
    // Rows of 58 texels by map index; 3 and 7 have none.
    static const int kRows[16] = {-1, 0, 1, -1, 2, 6, 7, -1, 8, 9, 10, 3, 4, 5, 11, 12};
    // Index 5 lies in row 6, so its cell runs from y 348 to 406.
    if (mapIndex >= 1 && mapIndex <= 15 && kRows[mapIndex] >= 0)
      *out = __KZRECT{0, 58 * kRows[mapIndex], 183, 58 * kRows[mapIndex] + 58};
  }
  // Each real cell has a right edge above 0, so 0 can only be the empty rectangle set at the
  // start.
  return out->right != 0;
}
