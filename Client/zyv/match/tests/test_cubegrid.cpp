// The arena grid's arithmetic: cells, layers, the packed cell information the beams
// read, the push cubes' team halves, the collision probes and the spawn frame names.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "match/cubegrid.h"
#include "match/zyvcube.h"

TEST(CubeGrid, CellsAndLayersOfPositions) {
  struct Case {
    float x, y, z;
    INT cell;
    UINT layer;
  } cases[] = {
      {-66.0f, 0.5f, -66.0f, 0, 1},                                        // the corner
      {65.9f, 1.0f, 65.9f, 4355, 1},                                       // the far corner
      {0.0f, 2.0f, 0.0f, 2211, 2},                                         // 33 + 66 x 33
      {-64.9f, 1.0f, -66.0f, 0, 1},                                        // still column 0
      {-64.0f, 1.0f, -66.0f, 1, 1},                                        // column 1 starts on the line
      {-66.0f, 1.0f, -64.0f, 66, 1},                                       // row 1
      {0.0f, -1.5f, 0.0f, 2211, 1},                                        // (-2, 2) is layer 1
      {0.0f, 5.0f, 0.0f, 2211, 3},          {-67.0f, 1.0f, -66.0f, 0, 1},  // truncation toward zero: -0.5 is column 0
      {-70.0f, 1.0f, -66.0f, -2, 1},                                       // off the field to the west
      {0.0f, 1.0f, -70.0f, 33 - 66 * 2, 1},                                // off the field to the south
      {0.0f, 1.0f, 70.0f, 33 + 66 * 68, 1},
  };
  for (const Case& c : cases) {
    const CubeCell at = CubeCellOf(c.x, c.y, c.z);
    EXPECT_EQ(at.cell, c.cell) << c.x << "," << c.y << "," << c.z;
    EXPECT_EQ(at.layer, c.layer) << c.x << "," << c.y << "," << c.z;
  }
  // Values no int holds land far off the field instead of being undefined.
  EXPECT_LT(CubeCellOf(-1.0e30f, 1.0f, 0.0f).cell, 0);
  EXPECT_LT(CubeCellOf(NAN, 1.0f, 0.0f).cell, 0);
}

TEST(CubeGrid, CellCentresRoundTrip) {
  for (INT cell : {0, 1, 65, 66, 2211, 4355}) {
    for (UINT layer : {1u, 2u, 5u}) {
      const Vec3 centre = CubeCellCentre(layer, cell);
      EXPECT_EQ(CubeCellOf(centre.x, centre.y, centre.z), (CubeCell{layer, cell}));
    }
  }
  const Vec3 corner = CubeCellCentre(1, 0);
  EXPECT_EQ(corner.x, -65.0f);
  EXPECT_EQ(corner.y, 1.0f);
  EXPECT_EQ(corner.z, -65.0f);
}

TEST(CubeGrid, CellInformationBytes) {
  struct Case {
    INT cell;
    DWORD info;
  } cases[] = {
      {0, 67},                                    // column 0 and cell 0 clear three bytes
      {1, 1u << 24 | 66u << 16 | 0u << 8 | 67u},  // the row byte is 0 in row 0
      {66, 0u << 24 | 0u << 16 | 1u << 8 | 66u},  // column 0 of row 1
      {2211, 33u << 24 | 34u << 16 | 33u << 8 | 34u},
      {4355, 65u << 24 | 2u << 16 | 65u << 8 | 2u},
      {4356, 0u << 24 | 0u << 16 | 66u << 8 | 0u},  // past the field: no +z byte
      {-5, 0u << 24 | 72u << 16 | 0u << 8 | 67u},   // negative: no -x byte, no row byte
  };
  for (const Case& c : cases) EXPECT_EQ(CubeCellInfo(c.cell), c.info) << c.cell;
}

TEST(CubeGrid, PushCubeTeamsSplitAtTheCentreRow) {
  struct Case {
    INT cell, team;
  } cases[] = {{0, 1}, {2177, 1}, {2178, 0}, {2243, 0}, {2244, 0}, {2245, 2}, {4355, 2}};
  for (const Case& c : cases) EXPECT_EQ(PushCubeTeam(c.cell), c.team) << c.cell;
}

TEST(CubeGrid, ProbesByMoverAndMode) {
  const __KZVECTOR at{1.0f, 1.0f, 1.0f};  // the centre of cell 2211 (33 + 66 x 33), layer 1
  CubeCell probes[kCubeProbeMax];
  float reach = 0.0f;
  // A player's mode 0 probes the four low points, then the four high ones.
  ASSERT_EQ(CubeProbeCells(true, 0, at, 2.0f, probes, &reach), 8);
  EXPECT_FLOAT_EQ(reach, 2.0f - 0.0001f);
  EXPECT_EQ(probes[0], (CubeCell{1, 2212}));  // x + h at the feet: the next column east
  EXPECT_EQ(probes[4], (CubeCell{2, 2212}));  // the same point a half radius above the centre
  EXPECT_EQ(CubeProbeCells(true, 6, at, 2.0f, probes, &reach), 4);
  EXPECT_EQ(CubeProbeCells(true, 5, at, 2.0f, probes, &reach), 4);
  EXPECT_EQ(CubeProbeCells(true, 3, at, 2.0f, probes, &reach), 0);
  // Another object: four around it, or one toward its flight.
  EXPECT_EQ(CubeProbeCells(false, 0, at, 2.0f, probes, &reach), 4);
  EXPECT_EQ(reach, 2.0f);
  struct Flight {
    int mode;
    INT cell;
  } flights[] = {{1, 2211 + 66}, {2, 2211}, {3, 2211}, {4, 2212}};  // a point on a line belongs to +x/+z
  for (const Flight& f : flights) {
    ASSERT_EQ(CubeProbeCells(false, f.mode, at, 2.0f, probes, &reach), 1);
    EXPECT_EQ(probes[0].cell, f.cell) << f.mode;
  }
  EXPECT_EQ(CubeProbeCells(false, 7, at, 2.0f, probes, &reach), 0);
  EXPECT_EQ(CubeProbeNormal(0).x, -1.0f);
  EXPECT_EQ(CubeProbeNormal(5).x, 1.0f);
  EXPECT_EQ(CubeProbeNormal(6).z, -1.0f);
  EXPECT_EQ(CubeProbeNormal(3).z, 1.0f);
}

TEST(CubeGrid, SpawnFrameNamesAreBuiltBounded) {
  char name[24];
  struct Case {
    const char* point;
    INT number;
    const char* frame;
  } cases[] = {
      {"cube_a1", 0, "cube_a1001"},
      {"cube_a1", 1, "cube_a1002"},
      {"cube_a1", 9, "cube_a1010"},
      {"cube_a1", 99, "cube_a1100"},
      {"ab", 0, "ab001"},
      {"ab", 1, "ab002"},  // short names stay whole
      {"longpointname", 0, "longpointname001"},
      {"longpointname", 4, "longpoi005"},
      {"averyveryverylongpointname", 0, "averyveryverylongpoint"},  // cut to the buffer
  };
  for (const Case& c : cases) {
    CubeSpawnFrameName(c.point, c.number, name, sizeof(name) - 1);
    EXPECT_STREQ(name, c.frame) << c.point << " " << c.number;
  }
  CubeSpawnFrameName(nullptr, 0, name, sizeof(name));
  EXPECT_STREQ(name, "");
}
