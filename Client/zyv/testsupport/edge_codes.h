// Item codes as a hostile server sends them, and the equipment block that carries the
// codes a player wears (MSG_MY_EQUIPMENT, and the equipment part of MSG_ROOM_MEMBER).
#pragma once

#include <climits>
#include <vector>

#include "net/lobbywire.h"
#include "testsupport/client_test_support.h"

// Both ends of the 32-bit range, the codes whose distance from a range's first code
// overflows (mechro number INT_MIN, goggles number INT_MIN), and the edges of the ranges
// the screens index by.
inline std::vector<INT> EdgeItemCodes() {
  return {INT_MIN, INT_MIN + 1, INT_MIN + 12000, INT_MIN + 13000, INT_MIN + 15000, -1,    0,     1,     2,
          11001,   11015,       11016,           12000,           12001,           12049, 12050, 13000, 13001,
          13040,   14000,       14001,           15000,           15001,           15005, 15006, 16001, 17001,
          19001,   20000,       INT_MAX - 12000, INT_MAX - 1,     INT_MAX};
}

// A code's place in the range of `count` codes from `first`, worked out apart from the
// game's conversion; -1 outside.
inline int PlaceInRange(INT code, long long first, long long count) {
  const long long place = static_cast<long long>(code) - first;
  return place >= 0 && place < count ? static_cast<int>(place) : -1;
}

// The head of an equipment block of `player` wearing the given codes (avatar 1, one
// item-bar slot), with its equipment flag set, as `size` bytes.
inline Bytes WornEquipment(INT player, INT mechro, INT helmet, INT goggles, size_t size = sizeof(EquipmentHead)) {
  return At(size, {{ZYV_AT(EquipmentHead, playerId), Le(player, 4)},
                   {ZYV_AT(EquipmentHead, avatarValue), {1}},
                   {ZYV_AT(EquipmentHead, mechroCode), Le(mechro, 4)},
                   {ZYV_AT(EquipmentHead, equipmentFlag), {1}},
                   {ZYV_AT(EquipmentHead, slotCount), {1}},
                   {ZYV_AT(EquipmentHead, helmetCode), Le(helmet, 4)},
                   {ZYV_AT(EquipmentHead, gogglesCode), Le(goggles, 4)}});
}

// Edge codes of the worn robot and goggles in pairs, one dressing each, for the screens
// that dress a figure only as they open: the ends of the 32-bit range, the codes whose
// number overflows and both edges of each table.
struct WornCodes {
  INT mechro;
  INT goggles;
};
inline std::vector<WornCodes> EdgeWornCodes() {
  return {{INT_MIN, INT_MIN},
          {INT_MIN + 12000, INT_MIN + 15000},
          {0, 0},
          {12000, 15000},
          {12001, 15001},
          {12049, 15005},
          {12050, 15006},
          {INT_MAX, INT_MAX}};
}
