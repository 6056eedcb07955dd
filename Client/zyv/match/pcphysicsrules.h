// The player character's physics and status rules that are pure arithmetic: the grow
// and shrink time lines, the transformation spin, the move speed, the jump curve, the
// squash curve, who flattens whom, the beam responses and the cube blast's reach. Kept
// apart from the character so they can be checked as tables.
#pragma once

#include "kzdef.h"

// The grow and shrink clocks: the way back starts at 115 s and the status ends at 116 s.
#define PC_SCALE_WAY_BACK 115.0f
#define PC_SCALE_END 116.0f
// Nothing is stood on at this height or above.
#define PC_LANDABLE_HEIGHT 7.0f

// The character's scale `t` seconds into growing; body form 1 holds 3.0 where the
// normal body goes back.
float PcGrowScale(float t, INT form);
// The same for shrinking; body form 1 holds 0.33.
float PcShrinkScale(float t, INT form);

// The transformation spin `u` seconds in (0 to 1): the yaw offset of the character and
// its bodies, and the scale of form 1 (growing) or form 2 (shrinking).
float PcSpinYawOffset(float u);
float PcSpinScale(INT form, float u);

// The step's move speed: the base factor by the statuses that apply, doubled by a dash.
float PcMoveSpeed(float factor, INT grown, INT shrunk, INT zoom, INT form, INT dash);

// The height of the boost jump `t` seconds in; it stops rising after 3 s.
float PcJumpHeight(float t);

// The fall guard: a contact may request a state unless the current state is 2, 4, 5, 8 or
// 15 or a blocking request (15, 8, 12, 6) is pending.
bool PcFallGuardAllows(INT state, INT pending);

// The vertical scale `y` of a squashed character after a step of `dt` seconds that
// brought its clock to `t`; past 1.3 s the squash is over and the scale is 1.
float PcSquashScale(float y, float t, float dt);
#define PC_SQUASH_END 1.3f

// Who flattens whom when one character walks into another.
enum PcFlattenCase : INT {
  PC_FLATTEN_NONE = 0,
  PC_FLATTEN_BY_SCALE = 1,   // a grown walker and a victim that is not grown
  PC_FLATTEN_BY_NORMAL = 2,  // a walker that is not shrunk and a shrunk victim
};
PcFlattenCase PcFlattenBetween(INT walker_grown, INT walker_shrunk, INT victim_grown, INT victim_shrunk);

// A special cube's beam kinds and the result kinds a hit reports to the server.
enum PcBeamKind : INT {
  PC_BEAM_BOMB1 = 1,
  PC_BEAM_BOMB2 = 2,
  PC_BEAM_GROW = 3,
  PC_BEAM_SHRINK = 4,
  PC_BEAM_ICE = 5,
  PC_BEAM_TRANSFORM = 6,
};
enum PcHitResult : INT {
  PC_HIT_NONE = 0,
  PC_HIT_ROCKET_ARM = 1,
  PC_HIT_BLAST = 2,
  PC_HIT_CUBE = 3,
  PC_HIT_CHARACTER = 4,
  PC_HIT_ICE = 5,
  PC_HIT_TRANSFORM = 8,
  PC_HIT_EVENT_OBJECT = 11,
  PC_HIT_SCALE = 14,
  PC_HIT_HAMMER_1 = 17,
  PC_HIT_HAMMER_2 = 18,
  PC_HIT_HAMMER_3 = 19,
};
// The result kind of a beam of `kind` on a character, PC_HIT_NONE when it ignores it.
// `disabled` is move bit 0x20; `state` the current state (the blast spares 8 and 15).
PcHitResult PcBeamResult(INT kind, INT grown, INT shrunk, INT form, INT disabled, INT state);

// Whether cell `d` lies in the blast of the cube in cell `c` with the blast word `word`
// (byte 0 rows up, 1 rows down, 2 cells up, 3 cells down), on a grid whose rows are
// `row_length` cells long. The cube's own cell never does, and the reach along a row
// stops at the row's ends.
bool PcInBlast(INT c, INT d, DWORD word, INT row_length);
