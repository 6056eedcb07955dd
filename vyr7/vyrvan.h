// Keyframe animations of a model's frames, from VAN or VAX files: units (clips) of
// tracks, each track with position, rotation and scale keys for one frame. An
// animation is linked to a model by frame names or ids, advanced by the elapsed time
// (ticks of 1/4800 second) forwards or backwards, looping or stopping at the end, and
// switched between units with an optional cross-fade through its blend unit.
//
// The game reads and writes some fields of the animation and unit records directly:
// the layouts below are part of the interface.
#pragma once

#include <kzzga.h>

#include "vyrvmh.h"

#define VYR_VAN_NAME_SIZE 64u
#define VYR_VAN_TICKS_PER_SECOND 4800.0f
// Blend lengths up to this many ticks switch units at once.
#define VYR_VAN_SHORTEST_BLEND 48.0f

// Load flags: the low 16 bits are the caller's.
#define VYR_VAN_UNREGISTERED 0x8000u  // kept out of the device's registry
#define VYR_VAN_FROM_FILE 0x10000u

#define VYR_VAN_BLEND_UNIT_INDEX 0xFFFFFFFFu

struct __VYRVANVECTORKEY {
  float time;  // ticks
  float x, y, z;
};
static_assert(sizeof(__VYRVANVECTORKEY) == 16, "VAN position and scale key");

struct __VYRVANQUATERNIONKEY {
  float time;
  float x, y, z, w;
};
static_assert(sizeof(__VYRVANQUATERNIONKEY) == 20, "VAN rotation key");

struct __VYRVANTRACK {
  DWORD frame_id;
  DWORD extra;          // carried with the track, not used
  DWORD last_position;  // key count - 1, or 0 without keys
  DWORD last_rotation;
  DWORD last_scale;
  char name[VYR_VAN_NAME_SIZE];
  __VYRVANVECTORKEY* positions;  // null without keys
  __VYRVANQUATERNIONKEY* rotations;
  __VYRVANVECTORKEY* scales;
  __VYRVMHFRAME* frame;  // bound by linking, or null
  DWORD same_times;      // set by the engine: the three kinds have keys at the same times
};

struct __VYRVANUNIT {
  DWORD track_count;
  float start;  // ticks
  float end;
  char name[VYR_VAN_NAME_SIZE];
  float loaded_end;  // restores the end time
  float rate;        // ticks per second
  float time;        // current time, ticks
  DWORD loop;        // 1 after loading
  DWORD reverse;     // 1 plays backwards
  __VYRVANTRACK* tracks;
  DWORD index;  // VYR_VAN_BLEND_UNIT_INDEX for the blend unit
};

// An animation, description "VYRIVAN".
struct __VYRVANANIMATION {
  KZINTERFACE header;
  char name[VYR_VAN_NAME_SIZE];
  DWORD load_flags;
  DWORD unit_count;
  __VYRVANUNIT* units;
  DWORD current_index;
  __VYRVANUNIT* current;
  DWORD blending;  // 1 while the blend unit plays
  __VYRVANUNIT* blend;
  __VYRVMHMODEL* model;  // bound by linking
};

typedef int (*VYRVANFINDPREDICATE)(__VYRVANUNIT* unit, const void* key);

// From a VAN image. Every count and length is checked against the data; 0 (and out
// null) for a broken image. Registered unless VYR_VAN_UNREGISTERED is set.
VYRAPI int VYRCreateVAN(void** out, const void* data, DWORD size, DWORD load_flags);
// Reads the file (null archive: disk) and creates it with the flags' low 16 bits and
// VYR_VAN_FROM_FILE. The keys of the same file bytes are parsed once and read by every
// animation loaded from them and by their clones (the log adds "Add reference" to "File
// loaded" then); each keeps its own units' times and bound frames, and the last one
// closed frees them.
VYRAPI int VYRLoadVAN(void** out, __KZZGA* archive, const char* file_name, DWORD load_flags);
// The same for VAX images: each track's keys share one list of times.
VYRAPI int VYRCreateVAX(void** out, const void* data, DWORD size, DWORD load_flags);
VYRAPI int VYRLoadVAX(void** out, __KZZGA* archive, const char* file_name, DWORD load_flags);
VYRAPI int VYRCloseVAN(void* animation);
// VYROBJEVENT_CLOSE closes it; 1 for every code, 0 for null.
VYRAPI int VYREventVAN(void* animation, DWORD code, KZITEM parameter);
// A copy with every unit reset, unbound, and a fresh blend unit; link it before use. A
// clone of a loaded animation reads its keys, which nobody writes.
VYRAPI int VYRCloneVAN(void** out, __VYRVANANIMATION* source);
// Binds every track to the model's first frame of its name (by_name) or id, and
// builds the blend unit with one track per model frame.
VYRAPI int VYRVANLinkVMH(__VYRVANANIMATION* animation, __VYRVMHMODEL* model, int by_name);
// Advances the blend while one plays, otherwise the current unit, by `seconds`, and
// writes the pose into the bound frames' local matrices.
VYRAPI int VYRVANUpdate(__VYRVANANIMATION* animation, float seconds);
// Makes unit `index` current from `start` ticks; a blend longer than
// VYR_VAN_SHORTEST_BLEND cross-fades from the pose now shown over `length` ticks. An
// index past the units does nothing.
VYRAPI int VYRVANSetBlendUnit(__VYRVANANIMATION* animation, DWORD reserved, DWORD index, float start, float length);
VYRAPI __VYRVANUNIT* VYR_van_FindUnit(__VYRVANUNIT* units, DWORD count, const void* key, VYRVANFINDPREDICATE predicate);
// Key: a name, compared exactly.
VYRAPI int VYR_van_cbx_FindName(__VYRVANUNIT* unit, const void* key);
// The track's interpolated value at `time` ticks; 0 (out untouched) without keys of
// that kind or without out.
VYRAPI int VYRVANFrameGetLocation(const __VYRVANTRACK* track, float time, __KZVECTOR* out);
VYRAPI int VYRVANFrameGetRotation(const __VYRVANTRACK* track, float time, float out[4]);
VYRAPI int VYRVANFrameGetScale(const __VYRVANTRACK* track, float time, __KZVECTOR* out);
