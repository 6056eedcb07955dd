// What the kit gives the match to show, read from the written models and pictures: the
// floor that the things lying on the ground must show on, the special attack's hammer
// and cut-in, and the HUD board's pictures that lie over one another.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>

#include "gamearenas.h"

namespace {

struct FloorVertex {
  float y;
  float normal_y;
  uint32_t colour;
};

// The vertices of a frame written with 36-byte vertices: position, normal, colour, uv.
std::vector<FloorVertex> VerticesOf(const modelwriter::Frame& frame) {
  constexpr size_t kSize = 36;
  std::vector<FloorVertex> out;
  for (size_t at = 0; at + kSize <= frame.vertices.size(); at += kSize) {
    FloorVertex v{};
    std::memcpy(&v.y, frame.vertices.data() + at + 4, 4);
    std::memcpy(&v.normal_y, frame.vertices.data() + at + 16, 4);
    std::memcpy(&v.colour, frame.vertices.data() + at + 24, 4);
    out.push_back(v);
  }
  return out;
}

// The shadow lies a thousandth above the ground and the hammer's markers a few: on a
// floor whose tiles rise above the height the characters stand on they vanish on every
// other tile. The ground's top is one plane at that height, in two shades.
TEST(ArenaFloor, EveryTileLiesInTheGroundsTopPlane) {
  for (const std::string& theme : arenas::Themes()) {
    SCOPED_TRACE(theme);
    const modelwriter::Model ground = arenas::GroundModel(theme);
    std::set<uint32_t> shades;
    size_t drawn = 0;
    for (const modelwriter::Frame& frame : ground.frames)
      for (const FloorVertex& v : VerticesOf(frame)) {
        ++drawn;
        EXPECT_LE(v.y, 0.0f) << "nothing of the ground rises above the standing height";
        if (v.normal_y > 0.5f) {
          EXPECT_EQ(v.y, 0.0f) << "an upward face below the top would show through nothing";
          shades.insert(v.colour);
        }
      }
    EXPECT_GT(drawn, 0u);
    EXPECT_EQ(shades.size(), 2u) << "a checkerboard of two shades";
  }
}

}  // namespace
