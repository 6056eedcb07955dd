// The arena's floor as the kit writes it: one plane at the height the characters stand
// on, so what lies just above the ground shows everywhere, and a checker of two shades,
// so a walking robot followed by the camera is seen to move. The checks that hold it are
// themselves held against floors known to be wrong.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "gamearenas.h"

namespace {

using modelwriter::Frame;
using modelwriter::Model;
using Faults = std::vector<std::string>;

// 36-byte vertices: position, normal, colour, texture coordinates.
constexpr size_t kVertexSize = 36;
constexpr size_t kTriangleSize = 3 * kVertexSize;
constexpr size_t kY = 4, kNormalY = 16, kColour = 24;

// The character's shadow lies this far above the ground: a floor lifted by as much hides
// it. A floor off the standing height by a tenth of that still shows it.
constexpr float kShadowLift = 0.001f;
constexpr float kLevelTolerance = kShadowLift / 10;

float FloatAt(const std::string& bytes, size_t at) {
  float value;
  std::memcpy(&value, bytes.data() + at, sizeof value);
  return value;
}

uint32_t ColourAt(const std::string& bytes, size_t at) {
  uint32_t value;
  std::memcpy(&value, bytes.data() + at, sizeof value);
  return value;
}

bool Upward(const std::string& bytes, size_t vertex) { return FloatAt(bytes, vertex + kNormalY) > 0.5f; }

const Frame& RootOf(const Model& ground) {
  for (const Frame& frame : ground.frames)
    if (frame.parent_id == 0) return frame;
  throw std::runtime_error("the ground has no root");
}

std::string Summary(const Faults& faults) {
  std::string text = std::to_string(faults.size()) + " faults";
  for (size_t i = 0; i < std::min<size_t>(faults.size(), 3); ++i) text += "; " + faults[i];
  return text;
}

// Where the ground is off its root's height (the height the characters stand on): any
// vertex above it, any upward face not at it.
Faults LevelFaults(const Model& ground) {
  const float standing = RootOf(ground).height;
  Faults faults;
  size_t tops = 0;
  for (const Frame& frame : ground.frames)
    for (size_t at = 0; at + kVertexSize <= frame.vertices.size(); at += kVertexSize) {
      const float y = FloatAt(frame.vertices, at + kY);
      if (y > standing + kLevelTolerance) faults.push_back(frame.name + ": a vertex rises to " + std::to_string(y));
      if (!Upward(frame.vertices, at)) continue;
      ++tops;
      if (std::fabs(y - standing) > kLevelTolerance)
        faults.push_back(frame.name + ": an upward face at " + std::to_string(y) + ", off the standing height");
    }
  if (tops == 0) faults.push_back("no upward face");
  return faults;
}

// The ground's upward triangles seen from above, filed by the squares their boxes touch.
class TopView {
 public:
  explicit TopView(const Model& ground) {
    const Frame& root = RootOf(ground);
    left_ = root.box_minimum[0], near_ = root.box_minimum[2];
    columns_ = static_cast<int>(std::lround((root.box_maximum[0] - left_) / arenas::kFloorSquare));
    rows_ = static_cast<int>(std::lround((root.box_maximum[2] - near_) / arenas::kFloorSquare));
    squares_.resize(static_cast<size_t>(columns_ * rows_));
    for (const Frame& frame : ground.frames)
      for (size_t at = 0; at + kTriangleSize <= frame.vertices.size(); at += kTriangleSize)
        if (Upward(frame.vertices, at)) File(frame.vertices, at);
  }

  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  float Width() const { return columns_ * arenas::kFloorSquare; }
  float Depth() const { return rows_ * arenas::kFloorSquare; }

  // The colour seen from above at (x, z) of the floor's corner, none over a hole.
  std::optional<uint32_t> ColourSeen(float x, float z) const {
    const int column = SquareOf(x), row = SquareOf(z);
    if (column < 0 || column >= columns_ || row < 0 || row >= rows_) return std::nullopt;
    for (size_t index : squares_[static_cast<size_t>(row * columns_ + column)])
      if (Covers(triangles_[index], x, z)) return triangles_[index].colour;
    return std::nullopt;
  }

 private:
  struct Triangle {
    float x[3], z[3];
    uint32_t colour;
  };

  int SquareOf(float distance) const { return static_cast<int>(std::floor(distance / arenas::kFloorSquare)); }

  void File(const std::string& bytes, size_t at) {
    Triangle t{};
    for (int corner = 0; corner < 3; ++corner) {
      t.x[corner] = FloatAt(bytes, at + corner * kVertexSize) - left_;
      t.z[corner] = FloatAt(bytes, at + corner * kVertexSize + 8) - near_;
    }
    t.colour = ColourAt(bytes, at + kColour);
    triangles_.push_back(t);
    const auto [x_lo, x_hi] = std::minmax({t.x[0], t.x[1], t.x[2]});
    const auto [z_lo, z_hi] = std::minmax({t.z[0], t.z[1], t.z[2]});
    for (int row = std::max(0, SquareOf(z_lo)); row <= std::min(rows_ - 1, SquareOf(z_hi)); ++row)
      for (int column = std::max(0, SquareOf(x_lo)); column <= std::min(columns_ - 1, SquareOf(x_hi)); ++column)
        squares_[static_cast<size_t>(row * columns_ + column)].push_back(triangles_.size() - 1);
  }

  static bool Covers(const Triangle& t, float x, float z) {
    float side[3];
    for (int i = 0; i < 3; ++i) {
      const int j = (i + 1) % 3;
      side[i] = (t.x[j] - t.x[i]) * (z - t.z[i]) - (t.z[j] - t.z[i]) * (x - t.x[i]);
    }
    return (side[0] >= 0 && side[1] >= 0 && side[2] >= 0) || (side[0] <= 0 && side[1] <= 0 && side[2] <= 0);
  }

  float left_ = 0, near_ = 0;
  int columns_ = 0, rows_ = 0;
  std::vector<Triangle> triangles_;
  std::vector<std::vector<size_t>> squares_;
};

// Where the ground's top, seen from above, is no checker of squares of the kit's size:
// a square not of one colour, a square of its neighbour's colour in either direction,
// anything but two shades.
Faults CheckerFaults(const Model& ground) {
  const TopView top(ground);
  const float size = arenas::kFloorSquare;
  Faults faults;
  if (top.Columns() < 2 || top.Rows() < 2) return {"no room for a checker"};
  const Frame& root = RootOf(ground);
  if (top.Width() != root.box_maximum[0] - root.box_minimum[0] ||
      top.Depth() != root.box_maximum[2] - root.box_minimum[2])
    faults.push_back("the floor is no whole number of squares");
  std::vector<std::vector<uint32_t>> colours(static_cast<size_t>(top.Rows()),
                                             std::vector<uint32_t>(static_cast<size_t>(top.Columns())));
  std::set<uint32_t> shades;
  // A square's middle and a point near each of its corners.
  const float inside[5][2] = {{0.5f, 0.5f}, {0.1f, 0.1f}, {0.9f, 0.1f}, {0.1f, 0.9f}, {0.9f, 0.9f}};
  for (int row = 0; row < top.Rows(); ++row)
    for (int column = 0; column < top.Columns(); ++column) {
      const std::string square = "square " + std::to_string(column) + "," + std::to_string(row);
      std::set<uint32_t> seen;
      for (const auto& point : inside) {
        const std::optional<uint32_t> colour = top.ColourSeen(size * (column + point[0]), size * (row + point[1]));
        if (!colour) {
          faults.push_back(square + ": a hole");
          continue;
        }
        seen.insert(*colour);
      }
      if (seen.size() != 1) {
        faults.push_back(square + ": not of one colour");
        continue;
      }
      const uint32_t colour = *seen.begin();
      colours[static_cast<size_t>(row)][static_cast<size_t>(column)] = colour;
      shades.insert(colour);
      if (column > 0 && colours[static_cast<size_t>(row)][static_cast<size_t>(column - 1)] == colour)
        faults.push_back(square + ": the colour of the square before it in its row");
      if (row > 0 && colours[static_cast<size_t>(row - 1)][static_cast<size_t>(column)] == colour)
        faults.push_back(square + ": the colour of the square before it in its column");
    }
  if (shades.size() != 2) faults.push_back(std::to_string(shades.size()) + " shades, not two");
  return faults;
}

// The ground with each upward triangle changed by `change` (its vertex bytes, the square
// its middle lies in, counted from the floor's corner).
Model Changed(Model ground, const std::function<void(char* vertices, int column, int row)>& change) {
  const Frame& root = RootOf(ground);
  const float left = root.box_minimum[0], near = root.box_minimum[2];
  for (Frame& frame : ground.frames)
    for (size_t at = 0; at + kTriangleSize <= frame.vertices.size(); at += kTriangleSize) {
      if (!Upward(frame.vertices, at)) continue;
      float x = 0, z = 0;
      for (int corner = 0; corner < 3; ++corner) {
        x += FloatAt(frame.vertices, at + corner * kVertexSize) / 3;
        z += FloatAt(frame.vertices, at + corner * kVertexSize + 8) / 3;
      }
      change(&frame.vertices[at], static_cast<int>(std::floor((x - left) / arenas::kFloorSquare)),
             static_cast<int>(std::floor((z - near) / arenas::kFloorSquare)));
    }
  return ground;
}

void ForEachCorner(char* vertices, const std::function<void(char* vertex)>& change) {
  for (int corner = 0; corner < 3; ++corner) change(vertices + corner * kVertexSize);
}

// The ground's top lifted by `lift` where `lifted(column, row)` says.
Model Lifted(const Model& ground, float lift, const std::function<bool(int column, int row)>& lifted) {
  return Changed(ground, [&](char* vertices, int column, int row) {
    if (!lifted(column, row)) return;
    ForEachCorner(vertices, [&](char* vertex) {
      float y;
      std::memcpy(&y, vertex + kY, sizeof y);
      y += lift;
      std::memcpy(vertex + kY, &y, sizeof y);
    });
  });
}

// The ground's top painted in its two shades as `first(column, row)` says.
Model Repainted(const Model& ground, const std::function<bool(int column, int row)>& first) {
  const TopView top(ground);
  const float size = arenas::kFloorSquare;
  const uint32_t shades[2] = {top.ColourSeen(size / 2, size / 2).value(),
                              top.ColourSeen(size * 1.5f, size / 2).value()};
  return Changed(ground, [&](char* vertices, int column, int row) {
    ForEachCorner(vertices, [&](char* vertex) {
      std::memcpy(vertex + kColour, &shades[first(column, row) ? 0 : 1], sizeof(uint32_t));
    });
  });
}

// The shadow lies a thousandth above the ground and the hammer's markers a few: on a
// floor whose tiles rise above the height the characters stand on they vanish on every
// other tile. The ground's top is one plane at that height.
TEST(ArenaFloor, EveryTileLiesInTheGroundsTopPlane) {
  for (const std::string& theme : arenas::Themes()) {
    SCOPED_TRACE(theme);
    const Model ground = arenas::GroundModel(theme);
    EXPECT_EQ(RootOf(ground).height, 0.0f) << "the characters stand on the map's zero";
    const Faults faults = LevelFaults(ground);
    EXPECT_TRUE(faults.empty()) << Summary(faults);
  }
}

// On a floor of one colour, or of stripes along the way the robot walks, a walking robot
// followed by the camera seems not to move: the top is a checker, the shade changing
// from each square to the next across and along.
TEST(ArenaFloor, IsACheckerOfTwoShades) {
  for (const std::string& theme : arenas::Themes()) {
    SCOPED_TRACE(theme);
    const Faults faults = CheckerFaults(arenas::GroundModel(theme));
    EXPECT_TRUE(faults.empty()) << Summary(faults);
  }
}

// The floor's checks refuse floors known to be wrong: lifted by the shadow's height, as a
// whole or in one shade's squares; striped either way; of one colour; in squares twice
// the size.
TEST(ArenaFloorChecks, RefuseFloorsKnownToBeWrong) {
  const Model ground = arenas::GroundModel(arenas::Themes().front());
  ASSERT_TRUE(LevelFaults(ground).empty());
  ASSERT_TRUE(CheckerFaults(ground).empty());
  auto everywhere = [](int, int) { return true; };
  auto odd = [](int column, int row) { return (column + row) % 2 == 1; };
  struct Case {
    const char* name;
    Model floor;
    Faults (*check)(const Model&);
  };
  const Case cases[] = {
      {"lifted", Lifted(ground, kShadowLift, everywhere), LevelFaults},
      {"one shade lifted", Lifted(ground, kShadowLift, odd), LevelFaults},
      {"sunk", Lifted(ground, -kShadowLift, everywhere), LevelFaults},
      {"stripes across", Repainted(ground, [](int column, int) { return column % 2 == 0; }), CheckerFaults},
      {"stripes along", Repainted(ground, [](int, int row) { return row % 2 == 0; }), CheckerFaults},
      {"one colour", Repainted(ground, everywhere), CheckerFaults},
      {"squares twice as wide", Repainted(ground, [](int column, int row) { return (column / 2 + row / 2) % 2 == 0; }),
       CheckerFaults},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(c.check(c.floor).empty()) << "a wrong floor passes";
  }
}

}  // namespace
