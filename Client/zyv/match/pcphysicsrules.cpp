/*
 * Works out a character's scale, speed, jump height, squash and hit responses, and a cube blast's
 * reach, from plain values. Growing and shrinking read a table of linear pieces until the way
 * back, where the body form decides. These functions keep no state; the squash alone advances step
 * by step, so its caller must feed each returned height into the next call.
 */
#include "match/pcphysicsrules.h"

#include <cmath>
#include <iterator>

namespace {

// One piece of a time line: from `from` seconds on, `base` + `slope` x (t - from).
struct ScaleRow {
  float from;
  float base;
  float slope;
};

// Each step ramps 0.5 up in 0.2 s and holds for 0.1 s.
const ScaleRow kGrowRows[] = {
    {0.0f, 1.0f, 2.5f}, {0.2f, 1.3f, 0.0f}, {0.3f, 1.3f, 2.5f}, {0.5f, 1.6f, 0.0f},
    {0.6f, 1.6f, 2.5f}, {0.8f, 1.9f, 0.0f}, {0.9f, 1.9f, 2.5f}, {1.1f, 2.2f, 0.0f},
    {1.2f, 2.2f, 2.5f}, {1.4f, 2.5f, 0.0f}, {1.5f, 2.5f, 2.5f}, {1.7f, 3.0f, 0.0f},
};

// Seven ramps of -0.1 over 0.2 s, each held for 0.1 s, then the small size.
const ScaleRow kShrinkRows[] = {
    {0.0f, 1.0f, -0.5f}, {0.2f, 0.9f, 0.0f},  {0.3f, 0.9f, -0.5f}, {0.5f, 0.8f, 0.0f},  {0.6f, 0.8f, -0.5f},
    {0.8f, 0.7f, 0.0f},  {0.9f, 0.7f, -0.5f}, {1.1f, 0.6f, 0.0f},  {1.2f, 0.6f, -0.5f}, {1.4f, 0.5f, 0.0f},
    {1.5f, 0.5f, -0.5f}, {1.7f, 0.4f, 0.0f},  {1.8f, 0.4f, -0.5f}, {2.0f, 0.33f, 0.0f},
};

template <size_t N>
float RiseOrFall(const ScaleRow (&rows)[N], float t) {
  const ScaleRow* row = &rows[0];
  for (const ScaleRow& candidate : rows) {
    // The last row already begun wins, so the rows must stay sorted by `from`; a negative time
    // uses the first.
    if (t >= candidate.from) row = &candidate;
  }
  // At 0.1 s of growing this gives 1.0 + 2.5 x 0.1 = 1.25; at 0.25 s the second row gives a flat
  // 1.3.
  return row->base + row->slope * (t - row->from);
}

// Changes per second of the squashed height, each until its clock.
struct SquashRow {
  float until;
  float rate;
};
// From the floor of 0.1 the height swings to about 1.6, 0.8, 1.25, 0.88, 1.18 and 0.98 before it
// is set to 1.
const SquashRow kSquashRows[] = {
    {0.7f, -0.9f / 0.17f},  {0.85f, 1.5f / 0.15f}, {0.97f, -0.8f / 0.12f}, {1.07f, 0.45f / 0.1f},
    {1.17f, -0.37f / 0.1f}, {1.25f, 0.3f / 0.08f}, {1.3f, -0.2f / 0.05f},
};

const float kPi = 3.14159265358979f;

}  // namespace

float PcGrowScale(float t, INT form) {
  const float held = form == 1 ? 3.0f : 1.0f;
  if (t >= PC_SCALE_END) return held;
  // The normal body at 115.5 s is at 2.5 and reaches 1 at 116 s.
  if (t >= PC_SCALE_WAY_BACK) return form == 1 ? 3.0f : 1.0f + 3.0f * (PC_SCALE_END - t);
  return RiseOrFall(kGrowRows, t);
}

float PcShrinkScale(float t, INT form) {
  const float held = form == 1 ? 0.33f : 1.0f;
  if (t >= PC_SCALE_END) return held;
  if (t >= PC_SCALE_WAY_BACK) return form == 1 ? 0.33f : 1.0f - 0.7f * (PC_SCALE_END - t);
  return RiseOrFall(kShrinkRows, t);
}

// Swings from about 4 pi through 0 at u = 0.5 to about -4 pi; in radians both ends are two full
// turns.
float PcSpinYawOffset(float u) { return 12.56f * std::cos(3.14f * u); }

float PcSpinScale(INT form, float u) { return form == 1 ? 1.0f + u : 1.0f - 0.5f * u; }

float PcMoveSpeed(float factor, INT grown, INT shrunk, INT zoom, INT form, INT dash) {
  // The factors multiply, so a grown character that dashes moves at 1.5 x 2 = 3 times the base.
  float speed = factor;
  if (grown) speed *= 1.5f;
  if (shrunk) speed *= 0.5f;
  if (zoom) speed *= 0.3f;
  if (form == 1) speed *= 1.3f;
  if (form == 2) speed *= 0.7f;
  if (dash) speed *= 2.0f;
  return speed;
}

float PcJumpHeight(float t) {
  // Ends the curve at the sine's peak of 7; a larger t would bring the height down again.
  if (t > 3.0f) t = 3.0f;
  return 7.0f * std::sin((t / 3.0f) * (kPi / 2.0f));
}

bool PcFallGuardAllows(INT state, INT pending) {
  switch (state) {
    case 2:
    case 4:
    case 5:
    case 8:
    case 15:
      return false;
  }
  return !(pending == 15 || pending == 8 || pending == 12 || pending == 6);
}

float PcSquashScale(float y, float t, float dt) {
  // Must come before the row search: the last row ends at this same time, so the search cannot run
  // past the table.
  if (t > PC_SQUASH_END) return 1.0f;
  size_t row = 0;
  while (t > kSquashRows[row].until) ++row;
  y += kSquashRows[row].rate * dt;
  // The first press stops at a tenth of the height.
  if (row == 0 && y < 0.1f) y = 0.1f;
  return y;
}

PcFlattenCase PcFlattenBetween(INT walker_grown, INT walker_shrunk, INT victim_grown, INT victim_shrunk) {
  // Tested first, so a grown walker on a shrunk victim counts as flattening by scale.
  if (walker_grown && !victim_grown) return PC_FLATTEN_BY_SCALE;
  if (victim_shrunk && !walker_shrunk) return PC_FLATTEN_BY_NORMAL;
  return PC_FLATTEN_NONE;
}

PcHitResult PcBeamResult(INT kind, INT grown, INT shrunk, INT form, INT disabled, INT state) {
  switch (kind) {
    case PC_BEAM_GROW:
      return grown || form == 1 ? PC_HIT_NONE : PC_HIT_SCALE;
    case PC_BEAM_SHRINK:
      return shrunk || form == 1 ? PC_HIT_NONE : PC_HIT_SCALE;
    case PC_BEAM_ICE:
      return form == 1 ? PC_HIT_NONE : PC_HIT_ICE;
    case PC_BEAM_TRANSFORM:
      // The disabled bit blocks the transformation only together with a changed size; any body
      // form blocks it alone.
      return form != 0 || (disabled && (grown || shrunk)) ? PC_HIT_NONE : PC_HIT_TRANSFORM;
    default:
      // Both bombs land here, as does a kind outside the enum.
      return state == 8 || state == 15 || form == 1 ? PC_HIT_NONE : PC_HIT_BLAST;
  }
}

bool PcInBlast(INT c, INT d, DWORD word, INT row_length) {
  // Negative cells are refused because division rounds towards zero and would put cell -1 in row
  // 0.
  if (c == d || row_length <= 0 || c < 0 || d < 0) return false;
  const INT rows_up = static_cast<INT>(word & 0xFFu);
  const INT rows_down = static_cast<INT>(word >> 8 & 0xFFu);
  const INT cells_up = static_cast<INT>(word >> 16 & 0xFFu);
  const INT cells_down = static_cast<INT>(word >> 24 & 0xFFu);
  const INT row_c = c / row_length, row_d = d / row_length;
  // With rows of 10, c = 23, 2 cells down and 1 up, this covers 21, 22 and 24. From c = 29, cell
  // 30 is in another row and fails the column test below.
  if (row_c == row_d) return (c - cells_down <= d && d < c) || (c < d && d <= c + cells_up);
  if (c % row_length != d % row_length) return false;
  return (row_c - rows_down <= row_d && row_d < row_c) || (row_c < row_d && row_d <= row_c + rows_up);
}
