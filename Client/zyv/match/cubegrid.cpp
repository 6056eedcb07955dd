/*
 * Converts between world positions and grid cells, and derives from them an edge word, the owning
 * team, and the cells and normals of collision tests, all without kept state. CubeProbeCells
 * passes its points through CubeCellOf on the default grid, and CubeProbeNormal reads a probe's
 * index, so the two have to agree on point order.
 */
#include "match/cubegrid.h"

#include <cmath>

namespace {

// Truncation toward zero that stays defined for values no int holds: a position far
// off the field (or not a number) lands on a cell no cube has.
INT TruncToInt(float value) {
  constexpr float kLimit = 1.0e9f;
  // Comparisons with NaN are false, so the negated test catches it before the cast, which would be
  // undefined.
  if (!(value > -kLimit)) return -1000000000;
  if (!(value < kLimit)) return 1000000000;
  return static_cast<INT>(value);
}

}  // namespace

// On the 66 by 66 grid (1, 3, -63) gives column 33 and row_down -1, so cell 99, and layer 2;
// CubeCellCentre maps that back to the same point.
CubeCell CubeCellOf(float x, float y, float z, INT width, INT depth) {
  CubeCell out;
  const INT column = TruncToInt((static_cast<float>(width) + x) * 0.5f);
  const INT row_down = TruncToInt((static_cast<float>(depth) + z) * -0.5f);
  // Needs 64 bits, since a clamped row_down times the width overflows an INT.
  out.cell = static_cast<INT>(static_cast<long long>(column) - static_cast<long long>(width) * row_down);
  out.layer = static_cast<UINT>(1 - static_cast<long long>(TruncToInt(y * -0.5f)));
  return out;
}

Vec3 CubeCellCentre(UINT layer, INT cell, INT width, INT depth) {
  if (width <= 0) return Vec3();
  const INT column = cell % width;
  const INT row = cell / width;
  // The double keeps layer 0 from wrapping in the subtraction; its centre is y = -1.
  return Vec3(static_cast<float>(column * 2 - width + 1),
              static_cast<float>((static_cast<double>(layer) - 1.0) * 2.0 + 1.0),
              static_cast<float>(row * 2 - depth + 1));
}

// Cell 99 is column 33, row 1, giving the bytes 33, 34, 1, 66, or 0x21220142.
DWORD CubeCellInfo(INT cell) {
  const INT column = cell % kCubeGridSize;
  const INT row = cell / kCubeGridSize;
  const DWORD toward_minus_x = (column == 0 || cell < 0) ? 0u : static_cast<DWORD>(column) & 0xFFu;
  const DWORD toward_plus_x = column == 0 ? 0u : static_cast<DWORD>(67 - column) & 0xFFu;
  const DWORD toward_minus_z = cell <= 0 ? 0u : static_cast<DWORD>(row) & 0xFFu;
  const DWORD toward_plus_z = cell >= kCubeGridCells ? 0u : static_cast<DWORD>(67 - row) & 0xFFu;
  return toward_minus_x << 24 | toward_plus_x << 16 | toward_minus_z << 8 | toward_plus_z;
}

INT PushCubeTeam(INT cell, INT width, INT depth) {
  // This is 2178 on the default grid, so cells 2178 to 2244 are neutral.
  const INT half = width * depth / 2;
  if (cell < half) return 1;
  if (cell > width + half) return 2;
  return 0;
}

int CubeProbeCells(bool player, int mode, const __KZVECTOR& position, float radius, CubeCell out[kCubeProbeMax],
                   float* out_reach) {
  const float h = radius * 0.5f;
  const float x = position.x, y = position.y, z = position.z;
  __KZVECTOR points[kCubeProbeMax];
  int count = 0;
  auto around = [&](float height) {
    points[count++] = {x + h, height, z};
    points[count++] = {x - h, height, z};
    points[count++] = {x, height, z + h};
    points[count++] = {x, height, z - h};
  };
  if (player) {
    // The trim holds the low probes just above the surface stood on, so rounding does not drop
    // them a layer: radius 1 at y = 3 probes height 2.0001, layer 2.
    const float r = radius - 0.0001f;
    *out_reach = r;
    if (mode == 6 || mode == 0) around(y - r);
    if (mode == 5 || mode == 0) around(y + h);
  } else {
    *out_reach = radius;
    switch (mode) {
      case 0:
        around(y);
        break;
      case 1:
        points[count++] = {x, y, z + h};
        break;
      case 2:
        points[count++] = {x, y, z - h};
        break;
      case 3:
        points[count++] = {x - h, y, z};
        break;
      case 4:
        points[count++] = {x + h, y, z};
        break;
      default:
        break;
    }
  }
  for (int i = 0; i < count; ++i) out[i] = CubeCellOf(points[i].x, points[i].y, points[i].z);
  return count;
}

// Fits the four-point layouts, where indexes 0 to 3 lie toward +x, -x, +z, -z; a single
// directional probe has index 0 whatever its direction.
Vec3 CubeProbeNormal(int probe) {
  switch (probe % 4) {
    case 0:
      return Vec3(-1.0f, 0.0f, 0.0f);
    case 1:
      return Vec3(1.0f, 0.0f, 0.0f);
    case 2:
      return Vec3(0.0f, 0.0f, -1.0f);
    default:
      return Vec3(0.0f, 0.0f, 1.0f);
  }
}
