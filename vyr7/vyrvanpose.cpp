// Poses of the animations' frames, every frame: key interpolation, time stepping and
// the linked frames' local matrices.
#include <cmath>
#include <cstring>

#include "vyrvaninternal.h"

namespace {

// The last key whose time is at most t among keys 1..last, else 0 (key 0's own time is
// not compared).
DWORD KeyBefore(const float* first_time, size_t stride, DWORD last, float t) {
  DWORD h = last;
  while (h > 0 && !(*reinterpret_cast<const float*>(reinterpret_cast<const BYTE*>(first_time) + h * stride) <= t)) --h;
  return h;
}

// The fraction of the way from key h to key h + 1; 0 for keys that share a time (or
// run backwards), which would divide by zero.
float Fraction(float t, float time_h, float time_next) {
  const float span = time_next - time_h;
  return span > 0.0f ? (t - time_h) / span : 0.0f;
}

// Key h's value, or the way from key h to key h + 1 at t.
__attribute__((always_inline)) inline void VectorFrom(const __VYRVANVECTORKEY* keys, DWORD h, DWORD last, float t,
                                                      __KZVECTOR* out) {
  const __VYRVANVECTORKEY& a = keys[h];
  if (h == last) {
    *out = {a.x, a.y, a.z};
    return;
  }
  const __VYRVANVECTORKEY& b = keys[h + 1];
  const float s = Fraction(t, a.time, b.time);
  *out = {a.x + s * (b.x - a.x), a.y + s * (b.y - a.y), a.z + s * (b.z - a.z)};
}

// Spherical interpolation along the shorter arc, not renormalised.
__attribute__((always_inline)) inline void QuaternionFrom(const __VYRVANQUATERNIONKEY* keys, DWORD h, DWORD last,
                                                          float t, float out[4]) {
  const __VYRVANQUATERNIONKEY& a = keys[h];
  if (h == last) {
    out[0] = a.x, out[1] = a.y, out[2] = a.z, out[3] = a.w;
    return;
  }
  const __VYRVANQUATERNIONKEY& b = keys[h + 1];
  const float s = Fraction(t, a.time, b.time);
  float from[4] = {a.x, a.y, a.z, a.w};
  float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  if (d < 0.0f) {
    for (float& c : from) c = -c;
    d = -d;
  }
  float wa = 1.0f - s, wb = s;
  if (!(1.0f - d < 0.05f)) {
    const float angle = std::acos(d);
    const float sine = std::sin(angle);
    wa = std::sin((1.0f - s) * angle) / sine;
    wb = std::sin(s * angle) / sine;
  }
  const float to[4] = {b.x, b.y, b.z, b.w};
  for (int c = 0; c < 4; ++c) out[c] = wa * from[c] + wb * to[c];
}

void VectorAt(const __VYRVANVECTORKEY* keys, DWORD last, float t, __KZVECTOR* out) {
  VectorFrom(keys, KeyBefore(&keys[0].time, sizeof(__VYRVANVECTORKEY), last, t), last, t, out);
}

void QuaternionAt(const __VYRVANQUATERNIONKEY* keys, DWORD last, float t, float out[4]) {
  QuaternionFrom(keys, KeyBefore(&keys[0].time, sizeof(__VYRVANQUATERNIONKEY), last, t), last, t, out);
}

}  // namespace

namespace vyr {

Pose PoseAt(const __VYRVANTRACK* track, const __VYRVMHFRAME* frame, float t) {
  Pose pose;
  // Keys of the three kinds at the same times need one search.
  if (track != nullptr && track->same_times) {
    const DWORD h = KeyBefore(&track->positions[0].time, sizeof(__VYRVANVECTORKEY), track->last_position, t);
    VectorFrom(track->positions, h, track->last_position, t, &pose.position);
    QuaternionFrom(track->rotations, h, track->last_rotation, t, pose.rotation);
    VectorFrom(track->scales, h, track->last_scale, t, &pose.scale);
    return pose;
  }
  if (track != nullptr && track->positions != nullptr) {
    VectorFrom(track->positions,
               KeyBefore(&track->positions[0].time, sizeof(__VYRVANVECTORKEY), track->last_position, t),
               track->last_position, t, &pose.position);
  } else {
    pose.position = frame->rest_position;
  }
  if (track != nullptr && track->rotations != nullptr) {
    QuaternionFrom(track->rotations,
                   KeyBefore(&track->rotations[0].time, sizeof(__VYRVANQUATERNIONKEY), track->last_rotation, t),
                   track->last_rotation, t, pose.rotation);
  } else {
    memcpy(pose.rotation, frame->rest_rotation, sizeof pose.rotation);
  }
  if (track != nullptr && track->scales != nullptr) {
    VectorFrom(track->scales, KeyBefore(&track->scales[0].time, sizeof(__VYRVANVECTORKEY), track->last_scale, t),
               track->last_scale, t, &pose.scale);
  } else {
    pose.scale = frame->rest_scale;
  }
  return pose;
}

}  // namespace vyr

namespace {

// Scale x rotation with the position as translation.
void WriteLocal(const vyr::Pose& pose, __KZMATRIX* m) {
  const float x = pose.rotation[0], y = pose.rotation[1], z = pose.rotation[2], w = pose.rotation[3];
  const float sx = pose.scale.x, sy = pose.scale.y, sz = pose.scale.z;
  m->_11 = sx * (1 - 2 * y * y - 2 * z * z), m->_12 = sx * (2 * x * y + 2 * w * z),
  m->_13 = sx * (2 * x * z - 2 * w * y);
  m->_21 = sy * (2 * x * y - 2 * w * z), m->_22 = sy * (1 - 2 * x * x - 2 * z * z),
  m->_23 = sy * (2 * y * z + 2 * w * x);
  m->_31 = sz * (2 * x * z + 2 * w * y), m->_32 = sz * (2 * y * z - 2 * w * x),
  m->_33 = sz * (1 - 2 * x * x - 2 * y * y);
  m->_14 = m->_24 = m->_34 = 0.0f;
  m->_41 = pose.position.x, m->_42 = pose.position.y, m->_43 = pose.position.z, m->_44 = 1.0f;
}

// Moves the unit's time by `seconds`; true when a unit that does not loop reached its
// end (or its start, backwards). Looping wraps by the unit's length, so the time stays
// within [start, end] after any step.
bool Advance(__VYRVANUNIT* unit, float seconds, bool backwards) {
  const float step = unit->rate * seconds;
  if (!std::isfinite(step)) return false;
  const float length = unit->end - unit->start;
  float t = backwards ? unit->time - step : unit->time + step;
  bool finished = false;
  if (!backwards && t > unit->end) {
    if (unit->loop && length > 0.0f) {
      t = unit->start + std::fmod(t - unit->start, length);
    } else {
      t = unit->end;
      finished = !unit->loop;
    }
  } else if (backwards && t < unit->start) {
    if (unit->loop && length > 0.0f) {
      t = unit->end - std::fmod(unit->start - t, length);
    } else {
      t = unit->start;
      finished = !unit->loop;
    }
  }
  unit->time = t;
  return finished;
}

void ApplyPose(__VYRVANUNIT* unit) {
  for (DWORD k = 0; k < unit->track_count; ++k) {
    const __VYRVANTRACK* track = &unit->tracks[k];
    // Frames lie far apart in the model: ask for the next one's matrix early.
    if (k + 1 < unit->track_count && unit->tracks[k + 1].frame != nullptr)
      __builtin_prefetch(&unit->tracks[k + 1].frame->local, 1);
    if (track->frame != nullptr) WriteLocal(vyr::PoseAt(track, track->frame, unit->time), &track->frame->local);
  }
}

}  // namespace

int VYRVANUpdate(__VYRVANANIMATION* animation, float seconds) {
  if (animation == nullptr || animation->current == nullptr) return 0;
  if (animation->blending) {
    if (Advance(animation->blend, seconds, false)) animation->blending = 0;
    ApplyPose(animation->blend);
    return 1;
  }
  __VYRVANUNIT* unit = animation->current;
  Advance(unit, seconds, unit->reverse != 0);
  ApplyPose(unit);
  return 1;
}

int VYRVANFrameGetLocation(const __VYRVANTRACK* track, float time, __KZVECTOR* out) {
  if (track == nullptr || track->positions == nullptr || out == nullptr) return 0;
  VectorAt(track->positions, track->last_position, time, out);
  return 1;
}

int VYRVANFrameGetRotation(const __VYRVANTRACK* track, float time, float out[4]) {
  if (track == nullptr || track->rotations == nullptr || out == nullptr) return 0;
  QuaternionAt(track->rotations, track->last_rotation, time, out);
  return 1;
}

int VYRVANFrameGetScale(const __VYRVANTRACK* track, float time, __KZVECTOR* out) {
  if (track == nullptr || track->scales == nullptr || out == nullptr) return 0;
  VectorAt(track->scales, track->last_scale, time, out);
  return 1;
}
