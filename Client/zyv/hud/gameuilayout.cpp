/*
 * Turns slot, weapon, level, frame and row numbers into widget places and picture cells, from
 * constant tables or by grid arithmetic. It keeps no changing state, so calls may come in any
 * order. Lookups with an out parameter return 0 for a number without a cell and leave the output
 * untouched; those that return a rectangle or layout check nothing, so the caller must pass an
 * index in range.
 */
#include "hud/gameuilayout.h"

namespace {

const HudArmSlotLayout kArmSlots[HUD_ARM_SLOTS] = {
    {{920, 673, 100, 92}, {680, 0, 780, 92}, {920, 673, 80, 80}, {990, 736, 20, 22}, {790, 0, 810, 22}},
    {{850, 692, 82, 72}, {600, 0, 682, 72}, {860, 700, 47, 47}, {899, 736, 20, 22}, {811, 0, 831, 22}},
    {{782, 692, 82, 72}, {600, 0, 682, 72}, {792, 700, 47, 47}, {830, 736, 20, 22}, {832, 0, 852, 22}},
    {{714, 692, 82, 72}, {600, 0, 682, 72}, {724, 700, 47, 47}, {761, 736, 20, 22}, {853, 0, 873, 22}},
};

// The left and top of each weapon's 80 by 80 cell, by weapon number - 1.
const LONG kWeaponCorners[HUD_WEAPON_CELLS][2] = {
    {0, 0},   {88, 80}, {88, 160}, {0, 240},  {88, 320}, {0, 400},  {88, 480},  {88, 560},  {88, 640}, {0, 720},
    {0, 800}, {0, 880}, {176, 80}, {264, 80}, {0, 80},   {352, 80}, {176, 160}, {264, 160}, {0, 160},  {352, 160},
};
const LONG kWeaponSide = 80;

const __KZRECT kKillIcons[HUD_KILL_ICONS] = {
    {50, 0, 100, 50}, {0, 0, 50, 50}, {0, 50, 50, 100}, {50, 50, 100, 100}, {100, 0, 150, 50}};

const LONG kTipWidth = 512, kTipHeight = 120, kTipsPerColumn = 8;

}  // namespace

const HudArmSlotLayout& HudArmSlot(int slot) { return kArmSlots[slot]; }

int HudWeaponCell(int weapon, __KZRECT* out) {
  if (weapon < 1 || weapon > HUD_WEAPON_CELLS) return 0;
  const LONG* corner = kWeaponCorners[weapon - 1];
  *out = {corner[0], corner[1], corner[0] + kWeaponSide, corner[1] + kWeaponSide};
  return 1;
}

int HudSpecialCell(int level, __KZRECT* out) {
  if (level < 1 || level > HUD_SPECIAL_LEVELS) return 0;
  const LONG width = 147;
  // Five cells to a row: level 7 is column 1 of the second row, {147, 419, 294, 559}.
  const LONG column = (level - 1) % 5;
  const LONG top = level <= 5 ? 279 : 419;
  *out = {width * column, top, width * (column + 1), top + 140};
  return 1;
}

__KZRECT HudFullSignCell(int frame) { return {100 * frame, 570, 100 * (frame + 1), 670}; }

int HudKillIconCell(int icon, __KZRECT* out) {
  if (icon < 0 || icon >= HUD_KILL_ICONS) return 0;
  *out = kKillIcons[icon];
  return 1;
}

__KZRECT HudIceCell(int frame) { return {0, 128 * frame, 256, 128 * (frame + 1)}; }

__KZRECT HudDashCell(int frame) { return {256 * frame, 0, 256 * (frame + 1), 256}; }

__KZRECT HudTipCell(int tip) {
  // Tips run down a column first: tip 10 is column 1, row 2, {512, 240, 1024, 360}.
  const LONG left = kTipWidth * (tip / kTipsPerColumn);
  const LONG top = kTipHeight * (tip % kTipsPerColumn);
  return {left, top, left + kTipWidth, top + kTipHeight};
}

int HudTipCount(int room_kind) {
  if (room_kind == 0 || room_kind == 1) return HUD_NORMAL_TIPS;
  if (room_kind == 2) return HUD_PUSH_TIPS;
  return 0;
}

HudRankRowLayout HudRankRow(int row) {
  if (row == 0) return {{12, 185, 38, 43}, {380, 136, 418, 179}, {62, 185, 120, 43}};
  // Row 3 gives y = 230 + 66 = 296 and an icon cell starting at 418 + 56 = 474.
  const float y = 230.0f + 33.0f * static_cast<float>(row - 1);
  const LONG left = 418 + 28 * (row - 1);
  return {{14, y, 28, 31}, {left, 136, left + 28, 167}, {64, y, 120, 31}};
}
