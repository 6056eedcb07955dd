// The player character's choices that are pure arithmetic on its state: the move and
// attack motions, its voices and its loop sounds. Kept apart so they can be checked as
// tables.
#pragma once

#include "kzdef.h"

#define PC_AVATAR_KINDS 15
#define PC_MOTION_ZOOM_ATTACK 86

enum PcDirection : INT {
  PC_DIRECTION_NONE = 0,
  PC_DIRECTION_FORWARD = 1,
  PC_DIRECTION_LEFT = 2,
  PC_DIRECTION_RIGHT = 3,
  PC_DIRECTION_BACK = 4,
};

// Exactly 4 or 0x44 is left, exactly 8 or 0x48 right; otherwise bit 1 forward, else bit 2
// back, else none.
PcDirection PcMoveDirection(INT bits);
// The motion of states 0 and 1. The columns by precedence, highest first: the form-2
// diagonals, zoom, the cube disguise, dashing, forms 1 and 2, plain; without a direction
// the transformation bodies always take 0. Disguise and dashing count in form 0 only.
INT PcMoveMotion(INT bits, INT form, INT disguised, INT zoom);
// The attack motion: the base by the move bits, 4 lower in forms 1 and 2, one up or down
// by the aim pitch, then in form 0 without a basic shot the arm type's offset, or 86 with
// zoom.
INT PcAttackMotion(INT bits, INT form, float aim_pitch, INT arm_type, INT extra_shot, INT zoom);
// The hit voice of an avatar kind with the draw r (0 to 3), the down voice; -1 for a kind
// outside 0 to 14, which has no voices.
int PcHitVoice(INT avatar, int r);
int PcDownVoice(INT avatar);
// The loop sound of a step with `bits`: the transformation bodies', the grown one's, the
// dash's, then the side step's or the walk's.
int PcLoopSound(INT bits, INT form, INT grown);
