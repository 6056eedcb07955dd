/*
 * Serialises a height map by appending fields to one byte vector, so the order of the calls is the
 * file layout: a 32-byte header, the heights, the tile records, then 652 bytes per object.
 */
#include "vyrwriters.h"

#include <cstring>

namespace vyrwriters {

void PutU16(Bytes& out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

void PutU32(Bytes& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

void PutFloat(Bytes& out, float value) {
  uint32_t bits;
  // Copies the bit pattern. A cast would convert the number instead, turning 1.0f into 1 rather
  // than 0x3F800000.
  memcpy(&bits, &value, sizeof bits);
  PutU32(out, bits);
}

// The text cut or zero-padded to the field.
void PutText(Bytes& out, const std::string& text, size_t field_size) {
  for (size_t i = 0; i < field_size; ++i) out.push_back(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
}

Bytes WriteVht(const VhtMap& map) {
  Bytes out;
  PutText(out, map.magic, 8);
  PutU32(out, map.across);
  PutU32(out, map.down);
  PutU32(out, map.cells);
  PutFloat(out, map.cell_size);
  PutU32(out, static_cast<uint32_t>(map.objects.size()));
  PutU32(out, 0);
  const uint64_t tiles = static_cast<uint64_t>(map.across) * map.down;
  // A tile has cells + 1 points a side: across 2, down 1 and cells 4 give 2 * 5 * 5 = 50 heights.
  const uint64_t heights = tiles * (map.cells + 1ull) * (map.cells + 1ull);
  for (uint64_t i = 0; i < heights; ++i) PutFloat(out, i < map.heights.size() ? map.heights[i] : 0.0f);
  for (uint64_t t = 0; t < tiles; ++t) {
    // The dimensions decide how many records are written, not the vector's length, so surplus
    // tiles are dropped.
    const VhtTile tile = t < map.tiles.size() ? map.tiles[t] : VhtTile{};
    for (uint32_t value : tile.values) PutU32(out, value);
    for (float value : {tile.us, tile.vs, tile.ue, tile.ve}) PutFloat(out, value);
  }
  for (const VhtObject& object : map.objects) {
    PutText(out, object.name, 64);
    PutText(out, object.model, 64);
    out.insert(out.end(), 456, 0);
    for (float value : object.position) PutFloat(out, value);
    for (float value : object.rotation) PutFloat(out, value);
    for (float value : object.scale) PutFloat(out, value);
    out.insert(out.end(), 16, 0);
    PutU32(out, object.kind);
    out.insert(out.end(), 8, 0);
    PutU32(out, object.visible);
  }
  return out;
}

}  // namespace vyrwriters
