// Writers of VHT height maps, VAN and VAX animations and resource-shed scripts. They
// write what is asked, broken values included, so tests can build refused files too.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vyrwriters {

using Bytes = std::vector<uint8_t>;

// ---- VHT ----
struct VhtTile {
  uint32_t values[5] = {0, 0, 0, 0, 0};  // values[0]: texture layer
  float us = 0, vs = 0, ue = 1, ve = 1;
};

struct VhtObject {
  std::string name;
  std::string model;
  float position[3] = {0, 0, 0};
  float rotation[3] = {0, 0, 0};
  float scale[3] = {1, 1, 1};
  uint32_t kind = 1;
  uint32_t visible = 1;
};

struct VhtMap {
  std::string magic = "VHT0001";  // the eighth byte is written as '\0'
  uint32_t across = 1, down = 1, cells = 1;
  float cell_size = 1.0f;
  std::vector<float> heights;  // tile after tile, each row by row; missing ones are 0
  std::vector<VhtTile> tiles;  // missing ones are default tiles
  std::vector<VhtObject> objects;
};

Bytes WriteVht(const VhtMap& map);

// ---- animations ----
struct VectorKey {
  float time;
  float x, y, z;
};
struct QuaternionKey {
  float time;
  float x, y, z, w;
};

struct AnimTrack {
  uint32_t frame_id = 0;
  uint32_t extra = 0;
  std::string name;
  std::vector<VectorKey> positions;
  std::vector<QuaternionKey> rotations;
  std::vector<VectorKey> scales;
};

struct AnimUnit {
  std::string name;
  float start = 0, end = 0;
  std::vector<AnimTrack> tracks;
};

struct Animation {
  std::string name;
  std::vector<AnimUnit> units;
};

// VAN: names nibble-swapped behind a 16-bit length.
Bytes WriteVan(const Animation& animation);
// VAX: every track has one key count K; a track's K comes from its position keys, and
// its times too; rotations and scales are written for the same K (missing ones are
// identity and one).
Bytes WriteVax(const Animation& animation);

// ---- shed scripts ----
struct ShedSection {
  std::string header;                                     // "TEXTURE", "VMH", ... written in brackets
  std::vector<std::pair<std::string, std::string>> keys;  // written "KEY=value"
};
// The sections in order, with "[END]" after them when asked.
std::string WriteShedScript(const std::vector<ShedSection>& sections, bool end_line = true);

// ---- little-endian building blocks ----
void PutU16(Bytes& out, uint16_t value);
void PutU32(Bytes& out, uint32_t value);
void PutFloat(Bytes& out, float value);
void PutText(Bytes& out, const std::string& text, size_t field_size);

}  // namespace vyrwriters
