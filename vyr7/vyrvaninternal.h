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
// A unit's tracks, zero-filled; false when memory is short.
bool AllocateTracks(__VYRVANUNIT* unit, DWORD track_count);
// A fresh unit's fields after loading: end as loaded, rate, looping.
void ResetUnit(__VYRVANUNIT* unit, bool keep_times);
// Copies the keys into new arrays of the track; false when memory is short.
bool SetTrackKeys(__VYRVANTRACK* track, const void* positions, DWORD position_count, const void* rotations,
                  DWORD rotation_count, const void* scales, DWORD scale_count);
// Reference count 1, unit 0 current, registered unless the flags say otherwise.
void FinishAnimation(__VYRVANANIMATION* animation, void** out);
// Reads an animation file whole and builds it with `create`; the log lines carry `tag`.
int LoadAnimationFile(void** out, __KZZGA* archive, const char* file_name, DWORD load_flags, const char16_t* tag,
                      int (*create)(void**, const void*, DWORD, DWORD));

}  // namespace vyr
