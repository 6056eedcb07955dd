// The arena grid the cubes stand on: cells of 2 by 2 units over x and z, numbered
// column + width x row from the corner at (-width, -depth), and layers of 2 units over
// y (a cube on the floor, centre y = 1, is in layer 1). Every conversion truncates
// toward zero, as the peers and the server do, so positions off the field give the
// same cells on every client.
#pragma once

#include "kzdef.h"
#include "shell/zyvmath.h"

// The field's own width and depth in cells; every stage's map has this size.
constexpr INT kCubeGridSize = 66;
constexpr INT kCubeGridCells = kCubeGridSize * kCubeGridSize;

struct CubeCell {
  UINT layer = 0;
  INT cell = -1;
  bool operator==(const CubeCell& other) const { return layer == other.layer && cell == other.cell; }
  bool operator!=(const CubeCell& other) const { return !(*this == other); }
};

// The cell and layer of (x, y, z) on a grid of `width` by `depth` cells.
CubeCell CubeCellOf(float x, float y, float z, INT width = kCubeGridSize, INT depth = kCubeGridSize);
// The centre of a cell and layer (the layer taken unsigned).
Vec3 CubeCellCentre(UINT layer, INT cell, INT width = kCubeGridSize, INT depth = kCubeGridSize);

// The four bytes an exploding cube hands its beams, highest first: column, 67 - column,
// row, 67 - row of `cell`, with the field's edge exceptions (column 0 clears both
// column bytes, a negative cell the column byte, a cell of 0 or less the row byte, a
// cell past the field the lowest byte).
DWORD CubeCellInfo(INT cell);

// The team whose half of the field holds `cell`: 1 toward negative z, 2 toward
// positive z, 0 for the neutral band between (cells W x D / 2 to W + W x D / 2).
INT PushCubeTeam(INT cell, INT width = kCubeGridSize, INT depth = kCubeGridSize);

// The probe points of a collision test in the cube field, as (layer, cell) pairs in
// the order they are tried: a player probes four points a half radius around its
// feet (mode 6), at a half radius above its centre (mode 5) or both (mode 0, the low
// ones first); anything else probes four points around it (mode 0) or the one point
// toward a flight direction (1 +z, 2 -z, 3 -x, 4 +x). Other modes probe nothing.
// Returns the number of probes written (at most kCubeProbeMax); `out_reach` gets the
// reach added to a cube's radius when the field pre-tests distances.
constexpr int kCubeProbeMax = 8;
int CubeProbeCells(bool player, int mode, const __KZVECTOR& position, float radius, CubeCell out[kCubeProbeMax],
                   float* out_reach);

// The push-out normal toward a player for the probe that met a cube (index modulo 4:
// the cube east, west, north or south of the player).
Vec3 CubeProbeNormal(int probe);
