// VAX images: the second animation format, read into the same records as VAN.
#include <cstring>
#include <vector>

#include "vyrvaninternal.h"

namespace {

constexpr DWORD kVaxSignature = 0x710916ffu;
constexpr WORD kVaxVersion = 0x110;
constexpr size_t kVaxNameField = 66;
// A unit without tracks takes 64 name bytes, a track count, a start and an end: 64 + 4 + 4 + 4 =
// 76. A track without keys takes 4 + 64 + 4 = 72. As lower bounds, they cap the counts an image
// may claim.
constexpr size_t kVaxUnitSize = 76;
constexpr size_t kVaxTrackSize = 72;
// Time, position, rotation and scale of one key.
constexpr size_t kVaxKeySize = 4 + 12 + 16 + 12;

// A plain name field; at most 63 characters are kept, terminated.
void CopyName(char name[VYR_VAN_NAME_SIZE], const BYTE* field, size_t field_size) {
  size_t length = 0;
  while (length < field_size && length < VYR_VAN_NAME_SIZE - 1 && field[length] != 0) ++length;
  // At most 63 bytes were counted, so the terminator lands at index 63 at the furthest, even for
  // the 66-byte field of the header.
  memcpy(name, field, length);
  name[length] = '\0';
}

// A track record; its keys stay in the data.
struct VaxTrackData {
  DWORD frame_id = 0;
  const BYTE* name = nullptr;
  DWORD count = 0;
  const BYTE* keys = nullptr;  // K times, K positions, K rotations, K scales
};

bool ReadVaxTrack(vyr::ModelReader& reader, VaxTrackData* data) {
  if (!reader.Read(&data->frame_id) || (data->name = reader.Take(64)) == nullptr || !reader.Read(&data->count))
    return false;
  // Dividing what is left keeps the product below from overflowing. With 100 bytes left at 44 per
  // key, a count of 2 passes and 3 is refused.
  if (static_cast<size_t>(data->count) > reader.Left() / kVaxKeySize) return false;
  data->keys = reader.Take(data->count * kVaxKeySize);
  return true;
}

// The VAN key layouts from the VAX arrays, all sharing the K times.
void PlaceVaxTrack(const VaxTrackData& data, __VYRVANTRACK* track, BYTE** keys) {
  track->frame_id = data.frame_id;
  CopyName(track->name, data.name, 64);
  const DWORD count = data.count;
  std::vector<__VYRVANVECTORKEY> position_keys(count), scale_keys(count);
  std::vector<__VYRVANQUATERNIONKEY> rotation_keys(count);
  // The arrays follow one another without gaps. For K = 2 the times start at 0, the positions at
  // 8, the rotations at 32 and the scales at 64, ending at 88 = 2 * 44.
  const BYTE* times = data.keys;
  const BYTE* positions = times + count * 4u;
  const BYTE* rotations = positions + count * 12u;
  const BYTE* scales = rotations + count * 16u;
  for (DWORD k = 0; k < count; ++k) {
    float time;
    // Copied by bytes, since nothing in the image aligns the keys for a float.
    memcpy(&time, times + k * 4, 4);
    position_keys[k].time = rotation_keys[k].time = scale_keys[k].time = time;
    memcpy(&position_keys[k].x, positions + k * 12, 12);
    memcpy(&rotation_keys[k].x, rotations + k * 16, 16);
    memcpy(&scale_keys[k].x, scales + k * 12, 12);
  }
  // The keys are copied into the unit's block, so the vectors may go; `keys` then stands at the
  // next track's room.
  vyr::SetTrackKeys(track, keys, position_keys.data(), count, rotation_keys.data(), count, scale_keys.data(), count);
}

// The tracks are read twice: once to size the unit's block, once to fill it.
bool VYR_vax_ParseUnit(vyr::ModelReader& reader, __VYRVANUNIT* unit) {
  const BYTE* name = reader.Take(64);
  DWORD track_count = 0;
  if (name == nullptr || !reader.Read(&track_count) || !reader.Read(&unit->start) || !reader.Read(&unit->end))
    return false;
  CopyName(unit->name, name, 64);
  if (static_cast<size_t>(track_count) > reader.Left() / kVaxTrackSize) return false;
  // This copy of the reader runs ahead over the tracks, while the original stays at the first one
  // for the filling pass.
  vyr::ModelReader sizing = reader;
  uint64_t key_bytes = 0;
  VaxTrackData data;
  for (DWORD k = 0; k < track_count; ++k) {
    if (!ReadVaxTrack(sizing, &data)) return false;
    key_bytes += vyr::KeyBytes(data.count, data.count, data.count);
  }
  vyr::ResetUnit(unit, true);
  BYTE* keys = nullptr;
  if (!vyr::AllocateTracks(unit, track_count, key_bytes, &keys)) return false;
  for (DWORD k = 0; k < track_count; ++k) {
    // The result needs no test: the sizing pass accepted these same bytes.
    ReadVaxTrack(reader, &data);
    PlaceVaxTrack(data, &unit->tracks[k], &keys);
  }
  return true;
}

// Gives up a creation: frees what was built so far, if anything, and nulls the caller's pointer,
// so a failed call leaves no old value there.
int Failed(void** out, __VYRVANANIMATION* animation) {
  if (animation != nullptr) vyr::DestroyAnimation(animation);
  if (out != nullptr) *out = nullptr;
  return 0;
}

}  // namespace

int VYRCreateVAX(void** out, const void* data, DWORD size, DWORD load_flags) {
  if (out == nullptr || data == nullptr || size == 0) return Failed(out, nullptr);
  vyr::ModelReader reader(data, size);
  const BYTE* magic = reader.Take(4);
  DWORD signature = 0, unit_count = 0;
  WORD version = 0;
  const BYTE* name = nullptr;
  if (magic == nullptr || memcmp(magic, "VMX2", 4) != 0 || !reader.Read(&signature) || signature != kVaxSignature ||
      !reader.Read(&version) || version != kVaxVersion || (name = reader.Take(kVaxNameField)) == nullptr ||
      !reader.Read(&unit_count) || unit_count == 0 || static_cast<size_t>(unit_count) > reader.Left() / kVaxUnitSize)
    return Failed(out, nullptr);
  __VYRVANANIMATION* animation = vyr::AllocateAnimation(unit_count, load_flags);
  if (animation == nullptr) return Failed(out, nullptr);
  CopyName(animation->name, name, kVaxNameField);
  for (DWORD u = 0; u < unit_count; ++u) {
    if (!VYR_vax_ParseUnit(reader, &animation->units[u])) return Failed(out, animation);
    // The index is the unit's place in the file.
    animation->units[u].index = u;
  }
  // Registration waits until every unit is parsed, so the registry never holds a half-built
  // animation.
  vyr::FinishAnimation(animation, out);
  return 1;
}

int VYRLoadVAX(void** out, __KZZGA* archive, const char* file_name, DWORD load_flags) {
  return vyr::LoadAnimationFile(out, archive, file_name, load_flags, u"VAX", &VYRCreateVAX);
}
