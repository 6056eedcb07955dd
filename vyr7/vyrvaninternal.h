// What the VAN and VAX loaders and the animation operations share.
#pragma once

#include "vyrvan.h"
#include "vyrvmhinternal.h"

namespace vyr {

// An animation record with `unit_count` empty units and an empty blend unit, the header
// filled; null when memory is short.
__VYRVANANIMATION* AllocateAnimation(DWORD unit_count, DWORD load_flags);
// Frees the keys, tracks, units, the blend unit and the record; it must be out of the
// registry.
void DestroyAnimation(__VYRVANANIMATION* animation);
// The bytes the keys of one track take.
uint64_t KeyBytes(DWORD position_count, DWORD rotation_count, DWORD scale_count);
// A unit's tracks, zero-filled, in one block with room for `key_bytes` of keys behind
// them (so a unit's keys lie together); *keys points at that room. False when memory
// is short or the sizes cannot be held.
bool AllocateTracks(__VYRVANUNIT* unit, DWORD track_count, uint64_t key_bytes, BYTE** keys);
// A fresh unit's fields after loading: end as loaded, rate, looping.
void ResetUnit(__VYRVANUNIT* unit, bool keep_times);
// Copies the keys to *keys (room AllocateTracks made) for the track and moves *keys on.
void SetTrackKeys(__VYRVANTRACK* track, BYTE** keys, const void* positions, DWORD position_count,
                  const void* rotations, DWORD rotation_count, const void* scales, DWORD scale_count);
// Reference count 1, unit 0 current, registered unless the flags say otherwise.
void FinishAnimation(__VYRVANANIMATION* animation, void** out);
// Reads an animation file whole and builds it with `create`; the log lines carry `tag`.
// The keys of bytes `create` read before are not parsed again (vyrvankeys).
int LoadAnimationFile(void** out, __KZZGA* archive, const char* file_name, DWORD load_flags, const char16_t* tag,
                      int (*create)(void**, const void*, DWORD, DWORD));

// ---- poses (vyrvanpose) ----
// A frame's position, rotation and scale.
struct Pose {
  __KZVECTOR position;
  float rotation[4];
  __KZVECTOR scale;
};
// The track's pose at t; kinds without keys (or no track) take the frame's rest values.
Pose PoseAt(const __VYRVANTRACK* track, const __VYRVMHFRAME* frame, float t);

// ---- keys shared by the animations of one file (vyrvankeys) ----
// Whether the animation reads kept keys.
bool HasKeptKeys(const __VYRVANANIMATION* animation);
// Gives the fresh clone's units (allocated, empty) `source`'s kept keys, each unit reset;
// false when memory is short.
bool ShareKeysOf(__VYRVANANIMATION* clone, const __VYRVANANIMATION* source);
// The animation, being destroyed, no longer reads its keys; the last user frees them.
void ReleaseKeptKeys(const __VYRVANANIMATION* animation);

}  // namespace vyr
