#include "vyrwriters.h"

namespace vyrwriters {
namespace {

// A name behind its 16-bit length, each byte's two halves exchanged.
void PutSwappedName(Bytes& out, const std::string& name) {
  PutU16(out, static_cast<uint16_t>(name.size()));
  for (char c : name) {
    const auto byte = static_cast<uint8_t>(c);
    out.push_back(static_cast<uint8_t>((byte << 4) | (byte >> 4)));
  }
}

void PutVectorKeys(Bytes& out, const std::vector<VectorKey>& keys) {
  for (const VectorKey& key : keys)
    for (float value : {key.time, key.x, key.y, key.z}) PutFloat(out, value);
}

}  // namespace

Bytes WriteVan(const Animation& animation) {
  Bytes out = {'V', 'A', 'N', 0};
  PutU32(out, 0xff710916u);
  PutU16(out, 0x2503);
  PutU16(out, 0);
  PutU32(out, static_cast<uint32_t>(animation.units.size()));
  PutSwappedName(out, animation.name);
  for (const AnimUnit& unit : animation.units) {
    PutU32(out, static_cast<uint32_t>(unit.tracks.size()));
    PutFloat(out, unit.start);
    PutFloat(out, unit.end);
    PutSwappedName(out, unit.name);
    for (const AnimTrack& track : unit.tracks) {
      PutU32(out, track.frame_id);
      PutU32(out, track.extra);
      PutU32(out, static_cast<uint32_t>(track.positions.size()));
      PutU32(out, static_cast<uint32_t>(track.rotations.size()));
      PutU32(out, static_cast<uint32_t>(track.scales.size()));
      PutSwappedName(out, track.name);
      PutVectorKeys(out, track.positions);
      for (const QuaternionKey& key : track.rotations)
        for (float value : {key.time, key.x, key.y, key.z, key.w}) PutFloat(out, value);
      PutVectorKeys(out, track.scales);
    }
  }
  return out;
}

Bytes WriteVax(const Animation& animation) {
  Bytes out = {'V', 'M', 'X', '2'};
  PutU32(out, 0x710916ffu);
  PutU16(out, 0x110);
  PutText(out, animation.name, 66);
  PutU32(out, static_cast<uint32_t>(animation.units.size()));
  for (const AnimUnit& unit : animation.units) {
    PutText(out, unit.name, 64);
    PutU32(out, static_cast<uint32_t>(unit.tracks.size()));
    PutFloat(out, unit.start);
    PutFloat(out, unit.end);
    for (const AnimTrack& track : unit.tracks) {
      const size_t count = track.positions.size();
      PutU32(out, track.frame_id);
      PutText(out, track.name, 64);
      PutU32(out, static_cast<uint32_t>(count));
      for (const VectorKey& key : track.positions) PutFloat(out, key.time);
      for (const VectorKey& key : track.positions)
        for (float value : {key.x, key.y, key.z}) PutFloat(out, value);
      for (size_t k = 0; k < count; ++k) {
        const QuaternionKey key = k < track.rotations.size() ? track.rotations[k] : QuaternionKey{0, 0, 0, 0, 1};
        for (float value : {key.x, key.y, key.z, key.w}) PutFloat(out, value);
      }
      for (size_t k = 0; k < count; ++k) {
        const VectorKey key = k < track.scales.size() ? track.scales[k] : VectorKey{0, 1, 1, 1};
        for (float value : {key.x, key.y, key.z}) PutFloat(out, value);
      }
    }
  }
  return out;
}

}  // namespace vyrwriters
