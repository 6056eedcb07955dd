/*
 * Turns a character's move bits, form and other state into motion numbers and sound ids. The bits
 * are 1 forward, 2 back, 4 left, 8 right and 0x40 dash. PcMoveDirection reduces them to one
 * direction, which picks the table row for PcMoveMotion, while the attack motion and the loop
 * sound test the bits themselves. No function keeps state.
 */
#include "match/pcmotions.h"

namespace {

// By direction (forward, left, right, back): plain, forms 1 and 2, disguise, dash, zoom.
struct MoveRow {
  INT plain, form, disguise, dash, zoom;
};
// Indexed by the PcDirection value, so the rows must stay in the enum's order.
const MoveRow kMoveRows[] = {
    {1, 0, 72, 1, 81},   // none (no dash motion: the plain one)
    {2, 1, 73, 77, 82},  // forward
    {3, 2, 74, 78, 83},  // left
    {4, 3, 75, 79, 84},  // right
    {5, 4, 76, 80, 85},  // back
};

// The form-2 diagonal of a direction, or -1.
INT Diagonal(PcDirection direction, INT bits) {
  switch (direction) {
    case PC_DIRECTION_FORWARD:
      return (bits & 8) != 0 ? 8 : (bits & 4) != 0 ? 7 : -1;
    case PC_DIRECTION_LEFT:
      return (bits & 1) != 0 ? 7 : (bits & 2) != 0 ? 9 : -1;
    case PC_DIRECTION_RIGHT:
      return (bits & 1) != 0 ? 8 : (bits & 2) != 0 ? 10 : -1;
    case PC_DIRECTION_BACK:
      return (bits & 8) != 0 ? 10 : (bits & 4) != 0 ? 9 : -1;
    default:
      return -1;
  }
}

// Matches the whole value, so bits with 0x40 set take the default. The bases lie 3 apart, which
// leaves room for the aim's step of one up or down.
INT AttackBase(INT bits) {
  switch (bits) {
    case 1:
    case 5:
    case 9:
      return 13;
    case 2:
    case 6:
    case 10:
      return 22;
    case 4:
      return 16;
    case 8:
      return 19;
    default:
      return 10;
  }
}

bool KnownAvatar(INT avatar) { return avatar >= 0 && avatar < PC_AVATAR_KINDS; }

}  // namespace

PcDirection PcMoveDirection(INT bits) {
  if (bits == 4 || bits == 0x44) return PC_DIRECTION_LEFT;
  if (bits == 8 || bits == 0x48) return PC_DIRECTION_RIGHT;
  if ((bits & 1) != 0) return PC_DIRECTION_FORWARD;
  if ((bits & 2) != 0) return PC_DIRECTION_BACK;
  return PC_DIRECTION_NONE;
}

INT PcMoveMotion(INT bits, INT form, INT disguised, INT zoom) {
  const PcDirection direction = PcMoveDirection(bits);
  const MoveRow& row = kMoveRows[direction];
  const bool transformed = form == 1 || form == 2;
  if (direction == PC_DIRECTION_NONE && transformed) return row.form;
  if (form == 2) {
    const INT diagonal = Diagonal(direction, bits);
    if (diagonal >= 0) return diagonal;
  }
  if (zoom) return row.zoom;
  if (form == 0 && disguised) return row.disguise;
  if (form == 0 && (bits & 0x40) != 0) return row.dash;
  return transformed ? row.form : row.plain;
}

// With bits 1, pitch 0.5 and arm type 3, form 0 gives 13 + 1 + 30 = 44, while form 1 stops at 13 -
// 4 + 1 = 10. Without a form the motions run from 9 to 23, 15 numbers, so the arm offsets of 15,
// 30 and 45 do not overlap.
INT PcAttackMotion(INT bits, INT form, float aim_pitch, INT arm_type, INT extra_shot, INT zoom) {
  INT motion = AttackBase(bits);
  if (form == 1 || form == 2) motion -= 4;
  if (aim_pitch > 0.1f) {
    motion += 1;
  } else if (aim_pitch < -0.2f) {
    motion -= 1;
  }
  if (form != 0 || extra_shot) return motion;
  if (zoom) return PC_MOTION_ZOOM_ATTACK;
  if (arm_type == 3) return motion + 30;
  if (arm_type == 5) return motion + 15;
  if (arm_type == 2 || arm_type == 4) return motion + 45;
  return motion;
}

// Each avatar kind has five ids in a row, four hit voices and then the down voice: kind 2 has 168
// to 171 and 172.
int PcHitVoice(INT avatar, int r) { return KnownAvatar(avatar) ? 158 + 5 * avatar + (r & 3) : -1; }

int PcDownVoice(INT avatar) { return KnownAvatar(avatar) ? 162 + 5 * avatar : -1; }

// The order of the tests decides: bits 0x44 give 252 for a dash to the side, but 236 when grown.
int PcLoopSound(INT bits, INT form, INT grown) {
  const bool side = bits == 4 || bits == 0x44 || bits == 8 || bits == 0x48;
  if (form == 1) return 286;
  if (form == 2) return 288;
  if (grown) return side ? 236 : 235;
  if ((bits & 0x40) != 0) return 252;
  return side ? 60 : 55;
}
