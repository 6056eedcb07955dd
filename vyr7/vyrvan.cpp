/*
 * Builds VAN animations from memory, links their tracks to a model's frames and prepares the blend
 * from one unit to the next. Creating and cloning both run AllocateAnimation, fill the units, then
 * call FinishAnimation, which alone registers the object and hands it out; a failure while filling
 * goes through DestroyAnimation. A unit filled here keeps its tracks and their keys in one block,
 * written front to back through a moving key pointer. Linking has to come before blending, since
 * it stores the model and builds the blend unit whose two keys VYRVANSetBlendUnit overwrites.
 */
#include "vyrvan.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "vyrdeviceinternal.h"
#include "vyrvaninternal.h"

namespace {

constexpr DWORD kVanSignature = 0xff710916u;
constexpr WORD kVanVersion = 0x2503;
// The smallest unit and track records: they bound the counts before anything is
// allocated for them.
constexpr size_t kVanUnitSize = 14;
// The frame id and the extra field take 8 bytes, the three key counts 12 and the length of an
// empty name 2. A unit's 14 are its track count, start, end and name length.
constexpr size_t kVanTrackSize = 22;

// Whether all three kinds have keys, as many of each, at the same times.
DWORD SameTimes(const __VYRVANTRACK* track) {
  // A last index of 0 stands for one key or for none, so only the null pointers tell that a kind
  // has no keys.
  if (track->positions == nullptr || track->rotations == nullptr || track->scales == nullptr ||
      track->last_position != track->last_rotation || track->last_position != track->last_scale)
    return 0;
  for (DWORD k = 0; k <= track->last_position; ++k) {
    const float time = track->positions[k].time;
    // Compared exactly: times that differ in the last bit, or a NaN, give 0.
    if (!(track->rotations[k].time == time && track->scales[k].time == time)) return 0;
  }
  return 1;
}

// The keys live in the tracks' block.
void FreeTracks(__VYRVANUNIT* unit) {
  if (unit->tracks != nullptr) KZFree(unit->tracks);
  // Cleared so that a second call finds nothing to free: DestroyAnimation runs this on the blend
  // unit even after VYRVANLinkVMH has already freed it.
  unit->tracks = nullptr;
  unit->track_count = 0;
}

// Copies `count` keys to `at` and moves it past them; null (at unmoved) for none.
template <typename Key>
Key* PlaceKeys(BYTE*& at, const void* keys, DWORD count) {
  if (count == 0) return nullptr;
  // There is no check for room here. The caller must have sized the block with KeyBytes for the
  // same counts, or the copy runs past its end.
  auto* placed = reinterpret_cast<Key*>(at);
  memcpy(placed, keys, static_cast<size_t>(count) * sizeof(Key));
  at += static_cast<size_t>(count) * sizeof(Key);
  return placed;
}

// A name behind its 16-bit length, nibble-swapped; at most 63 characters are kept.
bool ReadVanName(vyr::ModelReader& reader, char name[VYR_VAN_NAME_SIZE]) {
  WORD length = 0;
  if (!reader.Read(&length)) return false;
  const BYTE* bytes = reader.Take(length);
  if (bytes == nullptr) return false;
  // The whole stored length was taken above even if only its start is kept, so the reader stands
  // at the next field. A length of 80 steps over 80 bytes, keeps 63 and puts the terminator at
  // index 63.
  const DWORD kept = length < VYR_VAN_NAME_SIZE ? length : VYR_VAN_NAME_SIZE - 1;
  KZMemoryCopyMask(name, bytes, kept, 0);
  name[kept] = '\0';
  return true;
}

// Reads a track record and steps over its keys; the keys stay in the data.
struct VanTrackData {
  // Only the frame id, the extra field and the name are filled from the data; the key pointers and
  // last indices are set later by SetTrackKeys on the real track.
  __VYRVANTRACK fields{};
  DWORD counts[3] = {};
  const BYTE* keys[3] = {};
};

bool ReadVanTrack(vyr::ModelReader& reader, VanTrackData* data) {
  if (!reader.Read(&data->fields.frame_id) || !reader.Read(&data->fields.extra) ||
      !reader.Read(data->counts, sizeof data->counts) || !ReadVanName(reader, data->fields.name))
    return false;
  // Counts and key arrays follow this order in the data: positions, rotations, scales. The same
  // index is used for both up to the SetTrackKeys call.
  const size_t sizes[3] = {sizeof(__VYRVANVECTORKEY), sizeof(__VYRVANQUATERNIONKEY), sizeof(__VYRVANVECTORKEY)};
  for (int kind = 0; kind < 3; ++kind) {
    // Dividing what is left, rather than multiplying the count, cannot overflow, and it proves
    // that the product on the next line fits.
    if (static_cast<size_t>(data->counts[kind]) > reader.Left() / sizes[kind]) return false;
    data->keys[kind] = reader.Take(static_cast<size_t>(data->counts[kind]) * sizes[kind]);
  }
  return true;
}

// The tracks are read twice: once to size the unit's block, once to fill it.
bool VYR_van_ParseUnit(vyr::ModelReader& reader, __VYRVANUNIT* unit) {
  DWORD track_count = 0;
  if (!reader.Read(&track_count) || !reader.Read(&unit->start) || !reader.Read(&unit->end) ||
      !ReadVanName(reader, unit->name))
    return false;
  // Refuses an impossible count before any loop or allocation: with 100 bytes left, at most 100 /
  // 22 = 4 tracks are believed.
  if (static_cast<size_t>(track_count) > reader.Left() / kVanTrackSize) return false;
  // A copy of the reader runs ahead for the sizing, while `reader` itself stays at the first track
  // for the second pass.
  vyr::ModelReader sizing = reader;
  uint64_t key_bytes = 0;
  VanTrackData data;
  for (DWORD k = 0; k < track_count; ++k) {
    if (!ReadVanTrack(sizing, &data)) return false;
    key_bytes += vyr::KeyBytes(data.counts[0], data.counts[1], data.counts[2]);
  }
  vyr::ResetUnit(unit, true);
  BYTE* keys = nullptr;
  if (!vyr::AllocateTracks(unit, track_count, key_bytes, &keys)) return false;
  for (DWORD k = 0; k < track_count; ++k) {
    // The result can be ignored, because the sizing pass has just read the same bytes
    // successfully.
    ReadVanTrack(reader, &data);
    __VYRVANTRACK& track = unit->tracks[k];
    track = data.fields;
    vyr::SetTrackKeys(&track, &keys, data.keys[0], data.counts[0], data.keys[1], data.counts[1], data.keys[2],
                      data.counts[2]);
  }
  return true;
}

// The blend unit for the model: one track per frame, in frame order, two keys of each
// kind.
bool VYR_van_CreateBlend(__VYRVANUNIT* blend, __VYRVMHMODEL* model) {
  // The model may be linked again, and AllocateTracks overwrites the tracks pointer without
  // freeing the old block.
  FreeTracks(blend);
  BYTE* keys = nullptr;
  // KeyBytes returns 64 bits, so the product does not wrap and AllocateTracks can refuse a size
  // that is too large.
  if (!vyr::AllocateTracks(blend, model->frame_count, model->frame_count * vyr::KeyBytes(2, 2, 2), &keys)) return false;
  for (DWORD f = 0; f < model->frame_count; ++f) {
    __VYRVMHFRAME* frame = &model->frames[f];
    __VYRVANTRACK& track = blend->tracks[f];
    track.frame_id = frame->id;
    memcpy(track.name, frame->name, VYR_VAN_NAME_SIZE);
    track.name[VYR_VAN_NAME_SIZE - 1] = '\0';
    track.frame = frame;
    // Both keys start as the rest pose, at times 0 and 1. PoseBlendKey later replaces the values,
    // and VYRVANSetBlendUnit replaces the second time with the blend's length.
    const __VYRVANVECTORKEY positions[2] = {
        {0, frame->rest_position.x, frame->rest_position.y, frame->rest_position.z},
        {1, frame->rest_position.x, frame->rest_position.y, frame->rest_position.z}};
    const float* r = frame->rest_rotation;
    const __VYRVANQUATERNIONKEY rotations[2] = {{0, r[0], r[1], r[2], r[3]}, {1, r[0], r[1], r[2], r[3]}};
    const __VYRVANVECTORKEY scales[2] = {{0, frame->rest_scale.x, frame->rest_scale.y, frame->rest_scale.z},
                                         {1, frame->rest_scale.x, frame->rest_scale.y, frame->rest_scale.z}};
    vyr::SetTrackKeys(&track, &keys, positions, 2, rotations, 2, scales, 2);
  }
  memcpy(blend->name, "VANBLEND", sizeof "VANBLEND");
  blend->index = VYR_VAN_BLEND_UNIT_INDEX;
  blend->rate = VYR_VAN_TICKS_PER_SECOND;
  blend->loop = 0;
  return true;
}

// Writes the values and leaves the key's time alone. `key` must be 0 or 1, and the track must come
// from VYR_van_CreateBlend, which gives every kind two keys; nothing is checked here.
void StorePose(__VYRVANTRACK* blend_track, DWORD key, const vyr::Pose& pose) {
  __VYRVANVECTORKEY& position = blend_track->positions[key];
  position.x = pose.position.x, position.y = pose.position.y, position.z = pose.position.z;
  __VYRVANQUATERNIONKEY& rotation = blend_track->rotations[key];
  rotation.x = pose.rotation[0], rotation.y = pose.rotation[1], rotation.z = pose.rotation[2];
  rotation.w = pose.rotation[3];
  __VYRVANVECTORKEY& scale = blend_track->scales[key];
  scale.x = pose.scale.x, scale.y = pose.scale.y, scale.z = pose.scale.z;
}

// Each frame's bound track in the unit (by the frame's place in the model), or null.
std::vector<const __VYRVANTRACK*> TracksByFrame(const __VYRVANUNIT* unit, const __VYRVMHMODEL* model) {
  std::vector<const __VYRVANTRACK*> by_frame(model->frame_count, nullptr);
  for (DWORD k = 0; k < unit->track_count; ++k) {
    const __VYRVANTRACK* track = &unit->tracks[k];
    if (track->frame == nullptr) continue;
    // Tracks must be linked to this model for the subtraction to mean a place in its array. A
    // negative difference becomes a huge size_t and fails the bound below.
    const size_t index = static_cast<size_t>(track->frame - model->frames);
    // When two tracks move the same frame, the first one in the unit wins.
    if (index < by_frame.size() && by_frame[index] == nullptr) by_frame[index] = track;
  }
  return by_frame;
}

// Key `key` of every blend track: the unit's pose at `time`, rest values for frames
// the unit does not move.
void PoseBlendKey(__VYRVANANIMATION* animation, const __VYRVANUNIT* unit, float time, DWORD key) {
  __VYRVANUNIT* blend = animation->blend;
  // Blend track f belongs to frame f, so one index serves both lists. `unit` may be the blend
  // itself: each pose is worked out before StorePose overwrites a key of that same track.
  const std::vector<const __VYRVANTRACK*> by_frame = TracksByFrame(unit, animation->model);
  for (DWORD f = 0; f < blend->track_count; ++f)
    StorePose(&blend->tracks[f], key, vyr::PoseAt(by_frame[f], blend->tracks[f].frame, time));
}

bool CopyUnit(__VYRVANUNIT* to, const __VYRVANUNIT* from) {
  *to = *from;
  // The struct assignment brought the source's tracks pointer along; keeping it would make both
  // animations free the same block.
  to->tracks = nullptr;
  to->track_count = 0;
  // The copy starts fresh: it runs from 0 to the end as loaded, with default rate and looping,
  // whatever range or time the source has now.
  vyr::ResetUnit(to, false);
  auto counts = [](const __VYRVANTRACK& track, DWORD kind) -> DWORD {
    const void* keys[3] = {track.positions, track.rotations, track.scales};
    const DWORD lasts[3] = {track.last_position, track.last_rotation, track.last_scale};
    // Turns a last index back into a count: 4 with keys present gives 5, while a null pointer
    // gives 0 although its last index is 0 as well.
    return keys[kind] != nullptr ? lasts[kind] + 1 : 0;
  };
  uint64_t key_bytes = 0;
  for (DWORD k = 0; k < from->track_count; ++k)
    key_bytes += vyr::KeyBytes(counts(from->tracks[k], 0), counts(from->tracks[k], 1), counts(from->tracks[k], 2));
  BYTE* keys = nullptr;
  if (!vyr::AllocateTracks(to, from->track_count, key_bytes, &keys)) return false;
  for (DWORD k = 0; k < from->track_count; ++k) {
    const __VYRVANTRACK& source = from->tracks[k];
    __VYRVANTRACK& track = to->tracks[k];
    track = source;
    // The link is not copied; the clone has to be linked by VYRVANLinkVMH before its tracks move
    // any frame.
    track.frame = nullptr;
    vyr::SetTrackKeys(&track, &keys, source.positions, counts(source, 0), source.rotations, counts(source, 1),
                      source.scales, counts(source, 2));
  }
  return true;
}

// For objects that FinishAnimation has not registered yet, hence DestroyAnimation and not
// VYRCloseVAN. Both pointers may be null.
int CreationFailed(void** out, __VYRVANANIMATION* animation) {
  if (animation != nullptr) vyr::DestroyAnimation(animation);
  if (out != nullptr) *out = nullptr;
  return 0;
}

}  // namespace

namespace vyr {

__VYRVANANIMATION* AllocateAnimation(DWORD unit_count, DWORD load_flags) {
  auto* animation = static_cast<__VYRVANANIMATION*>(KZ_MALLOC(1, sizeof(__VYRVANANIMATION)));
  if (animation == nullptr) return nullptr;
  FillObjectHeader(animation, sizeof(__VYRVANANIMATION), VYRSUBSET_VAN_ANIMATION, "VYRIVAN", &VYRCloseVAN, &VYREventVAN,
                   nullptr);
  animation->load_flags = load_flags;
  // The code counts on KZ_MALLOC giving zeroed memory: when parsing stops halfway,
  // DestroyAnimation also visits the units not yet reached and must find their tracks null.
  animation->units = static_cast<__VYRVANUNIT*>(KZ_MALLOC(unit_count, sizeof(__VYRVANUNIT)));
  animation->blend = static_cast<__VYRVANUNIT*>(KZ_MALLOC(1, sizeof(__VYRVANUNIT)));
  if (animation->units == nullptr || animation->blend == nullptr) {
    DestroyAnimation(animation);
    return nullptr;
  }
  animation->unit_count = unit_count;
  animation->blend->index = VYR_VAN_BLEND_UNIT_INDEX;
  animation->blend->rate = VYR_VAN_TICKS_PER_SECOND;
  return animation;
}

void DestroyAnimation(__VYRVANANIMATION* animation) {
  // Done while the units still exist; after the frees below, the animation's pointers to them
  // would dangle.
  ReleaseKeptKeys(animation);
  if (animation->units != nullptr) {
    for (DWORD u = 0; u < animation->unit_count; ++u) FreeTracks(&animation->units[u]);
    KZFree(animation->units);
  }
  if (animation->blend != nullptr) {
    FreeTracks(animation->blend);
    KZFree(animation->blend);
  }
  KZFree(animation);
}

uint64_t KeyBytes(DWORD position_count, DWORD rotation_count, DWORD scale_count) {
  // Widened before the sum and the products, so large counts from a file do not wrap at 32 bits.
  return (static_cast<uint64_t>(position_count) + scale_count) * sizeof(__VYRVANVECTORKEY) +
         static_cast<uint64_t>(rotation_count) * sizeof(__VYRVANQUATERNIONKEY);
}

// Lays out one block as the track array followed directly by the key bytes, and returns in `keys`
// where the first key goes. Whatever the unit held before is not freed. No tracks is a success
// that leaves both pointers null; a failure leaves the unit empty.
bool AllocateTracks(__VYRVANUNIT* unit, DWORD track_count, uint64_t key_bytes, BYTE** keys) {
  unit->track_count = 0;
  unit->tracks = nullptr;
  *keys = nullptr;
  if (track_count == 0) return true;
  const uint64_t bytes = static_cast<uint64_t>(track_count) * sizeof(__VYRVANTRACK) + key_bytes;
  // KZ_MALLOC is given the size as a DWORD; a larger one would be cut by the cast to a small
  // block, which the keys would then overrun.
  if (bytes > 0xFFFFFFFFu) return false;
  auto* block = static_cast<BYTE*>(KZ_MALLOC(static_cast<DWORD>(bytes), 1));
  if (block == nullptr) return false;
  unit->tracks = reinterpret_cast<__VYRVANTRACK*>(block);
  unit->track_count = track_count;
  *keys = block + static_cast<size_t>(track_count) * sizeof(__VYRVANTRACK);
  return true;
}

// With `keep_times` the current end is remembered as the loaded one; without it that end is
// restored and the start becomes 0. A unit loaded with end 120 and since narrowed to 30..60 goes
// back to 0..120.
void ResetUnit(__VYRVANUNIT* unit, bool keep_times) {
  if (keep_times) {
    unit->loaded_end = unit->end;
  } else {
    unit->end = unit->loaded_end;
    unit->start = 0.0f;
  }
  unit->time = 0.0f;
  unit->rate = VYR_VAN_TICKS_PER_SECOND;
  unit->loop = 1;
  unit->reverse = 0;
}

void SetTrackKeys(__VYRVANTRACK* track, BYTE** keys, const void* positions, DWORD position_count, const void* rotations,
                  DWORD rotation_count, const void* scales, DWORD scale_count) {
  track->last_position = position_count ? position_count - 1 : 0;
  track->last_rotation = rotation_count ? rotation_count - 1 : 0;
  track->last_scale = scale_count ? scale_count - 1 : 0;
  // Each call moves `*keys` past what it placed, so the kinds lie one after another and the next
  // track's keys follow these.
  track->positions = PlaceKeys<__VYRVANVECTORKEY>(*keys, positions, position_count);
  track->rotations = PlaceKeys<__VYRVANQUATERNIONKEY>(*keys, rotations, rotation_count);
  track->scales = PlaceKeys<__VYRVANVECTORKEY>(*keys, scales, scale_count);
  // Has to come last, since SameTimes reads the pointers and last indices set above.
  track->same_times = SameTimes(track);
}

void FinishAnimation(__VYRVANANIMATION* animation, void** out) {
  KZInterfaceSetReference(animation, 1);
  animation->current_index = 0;
  // Needs at least one unit, which is why VYRCreateVAN refuses a count of 0.
  animation->current = &animation->units[0];
  // VYRCloseVAN tests the same flag to decide whether to unregister, so it must not change during
  // the object's life.
  if (!(animation->load_flags & VYR_VAN_UNREGISTERED)) VYRDeviceAddInterface(animation);
  *out = animation;
}

}  // namespace vyr

int VYRCreateVAN(void** out, const void* data, DWORD size, DWORD load_flags) {
  if (out == nullptr || data == nullptr || size == 0) return CreationFailed(out, nullptr);
  vyr::ModelReader reader(data, size);
  const BYTE* magic = reader.Take(4);
  DWORD signature = 0, unit_count = 0;
  WORD version = 0;
  // The order of these tests is the order of the fields: 4 bytes of which the first three are
  // compared, the signature, the version, 2 bytes stepped over, then the unit count.
  if (magic == nullptr || memcmp(magic, "VAN", 3) != 0 || !reader.Read(&signature) || signature != kVanSignature ||
      !reader.Read(&version) || version != kVanVersion || reader.Take(2) == nullptr || !reader.Read(&unit_count) ||
      unit_count == 0)
    return CreationFailed(out, nullptr);
  char name[VYR_VAN_NAME_SIZE];
  if (!ReadVanName(reader, name) || static_cast<size_t>(unit_count) > reader.Left() / kVanUnitSize)
    return CreationFailed(out, nullptr);
  __VYRVANANIMATION* animation = vyr::AllocateAnimation(unit_count, load_flags);
  if (animation == nullptr) return CreationFailed(out, nullptr);
  memcpy(animation->name, name, sizeof name);
  for (DWORD u = 0; u < unit_count; ++u) {
    if (!VYR_van_ParseUnit(reader, &animation->units[u])) return CreationFailed(out, animation);
    animation->units[u].index = u;
  }
  vyr::FinishAnimation(animation, out);
  return 1;
}

int VYRLoadVAN(void** out, __KZZGA* archive, const char* file_name, DWORD load_flags) {
  return vyr::LoadAnimationFile(out, archive, file_name, load_flags, u"VAN", &VYRCreateVAN);
}

int VYRCloseVAN(void* object) {
  auto* animation = static_cast<__VYRVANANIMATION*>(object);
  if (animation == nullptr) return 0;
  // Taken off the device's list before the memory goes, so the list does not keep a pointer to a
  // freed object. The reference count is not consulted.
  if (!(animation->load_flags & VYR_VAN_UNREGISTERED)) VYRDeviceRemoveInterface(animation);
  vyr::DestroyAnimation(animation);
  return 1;
}

int VYREventVAN(void* animation, DWORD code, KZITEM /*parameter*/) {
  if (animation == nullptr) return 0;
  // The object is gone after this, and 1 is returned as for any other code.
  if (code == VYROBJEVENT_CLOSE) VYRCloseVAN(animation);
  return 1;
}

int VYRCloneVAN(void** out, __VYRVANANIMATION* source) {
  if (out == nullptr || source == nullptr) return 0;
  __VYRVANANIMATION* animation = vyr::AllocateAnimation(source->unit_count, source->load_flags);
  if (animation == nullptr) return 0;
  memcpy(animation->name, source->name, sizeof animation->name);
  // Kept keys are taken over through ShareKeysOf; otherwise each unit gets a block of its own, so
  // either animation can be closed without touching the other's keys.
  if (vyr::HasKeptKeys(source)) {
    if (!vyr::ShareKeysOf(animation, source)) return CreationFailed(out, animation);
  } else {
    for (DWORD u = 0; u < source->unit_count; ++u)
      if (!CopyUnit(&animation->units[u], &source->units[u])) return CreationFailed(out, animation);
  }
  vyr::FinishAnimation(animation, out);
  return 1;
}

int VYRVANLinkVMH(__VYRVANANIMATION* animation, __VYRVMHMODEL* model, int by_name) {
  if (animation == nullptr || model == nullptr) return 0;
  for (DWORD u = 0; u < animation->unit_count; ++u) {
    __VYRVANUNIT& unit = animation->units[u];
    DWORD found = 0;
    for (DWORD k = 0; k < unit.track_count; ++k) {
      __VYRVANTRACK& track = unit.tracks[k];
      // No match leaves null, which also undoes an earlier link; TracksByFrame skips such tracks.
      track.frame = by_name
                        ? VYR_vmh_FindFrame(model->frames, model->frame_count, track.name, &VYR_vmh_cbx_FindName)
                        : VYR_vmh_FindFrame(model->frames, model->frame_count, &track.frame_id, &VYR_vmh_cbx_FindID);
      found += track.frame != nullptr;
    }
    KZOutputTraceString(6, u"[+VAN] Unit#%d link found %d/%d\n", u, found, unit.track_count);
  }
  // Any running blend ends here, as its tracks are about to be freed and rebuilt. From now on the
  // animation points into the model's frame array, so the model must outlive the link or be
  // replaced by another one.
  animation->blending = 0;
  animation->model = model;
  if (!VYR_van_CreateBlend(animation->blend, model)) {
    FreeTracks(animation->blend);
    return 0;
  }
  KZOutputTraceString(6, u"[+VAN] Create blend unit (Frames:%d)\n", model->frame_count);
  return 1;
}

int VYRVANSetBlendUnit(__VYRVANANIMATION* animation, DWORD /*reserved*/, DWORD index, float start, float length) {
  if (animation == nullptr || index >= animation->unit_count) return 0;
  __VYRVANUNIT* target = &animation->units[index];
  // A blend that is too short, or an animation without a model, switches to the target at once.
  if (length > VYR_VAN_SHORTEST_BLEND && animation->model != nullptr && animation->current != nullptr) {
    const __VYRVANUNIT* source = animation->blending ? animation->blend : animation->current;
    // Must come before any other change. During a running blend the source is the blend unit
    // itself, and its present pose depends on the second key and its time, both overwritten below.
    PoseBlendKey(animation, source, source->time, 0);
    // Held within the target's range: for a unit of 0..100, a start of 130 poses at 100 and one of
    // -5 at 0.
    const float at = std::fmax(target->start, std::fmin(start, target->end));
    PoseBlendKey(animation, target, at, 1);
    __VYRVANUNIT* blend = animation->blend;
    for (DWORD k = 0; k < blend->track_count; ++k) {
      // All three kinds get the same time, because same_times was worked out when the blend tracks
      // were made and is not refreshed here.
      blend->tracks[k].positions[1].time = blend->tracks[k].rotations[1].time = blend->tracks[k].scales[1].time =
          length;
    }
    blend->start = 0.0f;
    blend->time = 0.0f;
    blend->end = blend->loaded_end = length;
    animation->blending = 1;
  } else {
    animation->blending = 0;
  }
  // The target is already current while the blend plays; the `blending` flag is what tells the
  // next call to start from the blend's pose.
  animation->current = target;
  animation->current_index = index;
  target->time = start;
  return 1;
}

// Returns the first unit the predicate accepts, in array order, or null. Only the predicate knows
// what `key` points to.
__VYRVANUNIT* VYR_van_FindUnit(__VYRVANUNIT* units, DWORD count, const void* key, VYRVANFINDPREDICATE predicate) {
  if (units == nullptr || predicate == nullptr) return nullptr;
  for (DWORD u = 0; u < count; ++u)
    if (predicate(&units[u], key)) return &units[u];
  return nullptr;
}

int VYR_van_cbx_FindName(__VYRVANUNIT* unit, const void* key) {
  // An exact match, case included. ReadVanName cuts names to 63 characters, so a longer key finds
  // no unit loaded from a file.
  return unit != nullptr && key != nullptr && strcmp(unit->name, static_cast<const char*>(key)) == 0;
}
