// The character's pure physics and status rules as tables: the time lines, the spin, the
// speed, the jump, the squash, the flatten pairs, the beam responses and the blast reach.
#include <gtest/gtest.h>

#include <cmath>

#include "match/cubegrid.h"
#include "match/pcphysicsrules.h"

namespace {

TEST(PcTimeLines, GrowAndShrinkFollowTheirStepsAndWayBack) {
  struct Row {
    float t;
    INT form;
    float grow, shrink;
  } const rows[] = {
      {0.0f, 0, 1.0f, 1.0f},
      {0.1f, 0, 1.25f, 0.95f},
      {0.25f, 0, 1.3f, 0.9f},
      {0.45f, 0, 1.675f, 0.825f},
      {0.55f, 0, 1.6f, 0.8f},
      {1.6f, 0, 2.75f, 0.45f},
      {1.8f, 0, 3.0f, 0.4f},
      {1.9f, 0, 3.0f, 0.35f},
      {2.0f, 0, 3.0f, 0.33f},
      {50.0f, 0, 3.0f, 0.33f},
      {114.99f, 0, 3.0f, 0.33f},
      {115.0f, 0, 4.0f, 0.3f},  // the grow way back starts above the held size
      {115.5f, 0, 2.5f, 0.65f},
      {115.9f, 0, 1.3f, 0.93f},
      {116.0f, 0, 1.0f, 1.0f},
      {200.0f, 0, 1.0f, 1.0f},
      // The first transformation body keeps its size where the normal body goes back.
      {115.5f, 1, 3.0f, 0.33f},
      {116.5f, 1, 3.0f, 0.33f},
      {0.25f, 1, 1.3f, 0.9f},
  };
  for (const Row& row : rows) {
    EXPECT_NEAR(PcGrowScale(row.t, row.form), row.grow, 1e-4f) << row.t << " form " << row.form;
    EXPECT_NEAR(PcShrinkScale(row.t, row.form), row.shrink, 1e-4f) << row.t << " form " << row.form;
  }
}

TEST(PcTimeLines, TheSpinTurnsTwoTurnsEachWayAndScalesByForm) {
  EXPECT_NEAR(PcSpinYawOffset(0.0f), 12.56f, 1e-4f);
  EXPECT_NEAR(PcSpinYawOffset(1.0f), -12.56f, 1e-3f);
  EXPECT_NEAR(PcSpinYawOffset(0.5f), 0.0f, 0.02f);
  EXPECT_FLOAT_EQ(PcSpinScale(1, 0.5f), 1.5f);
  EXPECT_FLOAT_EQ(PcSpinScale(2, 0.5f), 0.75f);
  EXPECT_FLOAT_EQ(PcSpinScale(2, 1.0f), 0.5f);
}

TEST(PcMoveRules, SpeedMultipliesEveryStatusThatApplies) {
  struct Row {
    INT grown, shrunk, zoom, form, dash;
    float speed;
  } const rows[] = {
      {0, 0, 0, 0, 0, 2.0f}, {1, 0, 0, 0, 0, 3.0f}, {0, 1, 0, 0, 0, 1.0f},
      {0, 0, 1, 0, 0, 0.6f}, {0, 0, 0, 1, 0, 2.6f}, {0, 0, 0, 2, 0, 1.4f},
      {0, 0, 0, 0, 1, 4.0f}, {1, 0, 0, 1, 1, 7.8f}, {0, 1, 1, 2, 1, 0.42f},
  };
  for (const Row& row : rows) {
    EXPECT_NEAR(PcMoveSpeed(2.0f, row.grown, row.shrunk, row.zoom, row.form, row.dash), row.speed, 1e-5f)
        << row.grown << row.shrunk << row.zoom << row.form << row.dash;
  }
}

TEST(PcMoveRules, TheJumpRisesSevenUnitsInThreeSecondsAndNoHigher) {
  EXPECT_FLOAT_EQ(PcJumpHeight(0.0f), 0.0f);
  EXPECT_NEAR(PcJumpHeight(1.5f), 7.0f * std::sin(3.14159265f / 4.0f), 1e-4f);
  EXPECT_NEAR(PcJumpHeight(3.0f), 7.0f, 1e-5f);
  EXPECT_NEAR(PcJumpHeight(4.0f), 7.0f, 1e-5f);
  float previous = 0.0f;
  for (float t = 0.05f; t <= 3.0f; t += 0.05f) {
    const float h = PcJumpHeight(t);
    EXPECT_GT(h, previous) << t;
    EXPECT_LE(h, 7.0f) << t;
    previous = h;
  }
}

TEST(PcMoveRules, TheFallGuardBlocksTheBusyStatesAndBlockingRequests) {
  for (INT state = 0; state <= 17; ++state) {
    const bool busy = state == 2 || state == 4 || state == 5 || state == 8 || state == 15;
    EXPECT_EQ(PcFallGuardAllows(state, 18), !busy) << state;
  }
  for (INT pending : {6, 8, 12, 15}) EXPECT_FALSE(PcFallGuardAllows(0, pending)) << pending;
  for (INT pending : {0, 4, 5, 7, 17, 18}) EXPECT_TRUE(PcFallGuardAllows(0, pending)) << pending;
}

TEST(PcMoveRules, TheSquashPressesBouncesAndEndsAtFullHeight) {
  // The first press stops at a tenth.
  EXPECT_FLOAT_EQ(PcSquashScale(1.0f, 0.1f, 0.1f), 1.0f - 0.9f / 0.17f * 0.1f);
  EXPECT_FLOAT_EQ(PcSquashScale(0.15f, 0.6f, 0.1f), 0.1f);
  // Each later piece has its own rate, the bounces included.
  EXPECT_FLOAT_EQ(PcSquashScale(0.1f, 0.8f, 0.05f), 0.1f + 10.0f * 0.05f);
  EXPECT_FLOAT_EQ(PcSquashScale(0.5f, 0.9f, 0.05f), 0.5f - 0.8f / 0.12f * 0.05f);
  EXPECT_FLOAT_EQ(PcSquashScale(0.5f, 1.3f, 0.01f), 0.5f - 4.0f * 0.01f);
  EXPECT_FLOAT_EQ(PcSquashScale(0.5f, 1.31f, 0.01f), 1.0f);
  // A whole squash at 60 frames a second dips and comes back to 1.
  float y = 1.0f, lowest = 1.0f;
  float t = 0.0f;
  for (int frame = 0; frame < 90; ++frame) {
    t += 1.0f / 60.0f;
    y = PcSquashScale(y, t, 1.0f / 60.0f);
    lowest = std::fmin(lowest, y);
  }
  EXPECT_FLOAT_EQ(lowest, 0.1f);
  EXPECT_FLOAT_EQ(y, 1.0f);
}

TEST(PcContactRules, FlattenMatrixOfSizes) {
  // Rows: walker grown / normal / shrunk; columns: victim grown / normal / shrunk.
  const PcFlattenCase none = PC_FLATTEN_NONE, scale = PC_FLATTEN_BY_SCALE, normal = PC_FLATTEN_BY_NORMAL;
  const PcFlattenCase expected[3][3] = {
      {none, scale, scale},
      {none, none, normal},
      {none, none, none},
  };
  const INT grown[3] = {1, 0, 0}, shrunk[3] = {0, 0, 1};
  for (int w = 0; w < 3; ++w) {
    for (int v = 0; v < 3; ++v) {
      EXPECT_EQ(PcFlattenBetween(grown[w], shrunk[w], grown[v], shrunk[v]), expected[w][v]) << w << " on " << v;
    }
  }
}

TEST(PcContactRules, BeamResponsesByKindAndStatus) {
  struct Row {
    INT kind, grown, shrunk, form, disabled, state;
    PcHitResult result;
  } const rows[] = {
      {3, 0, 0, 0, 0, 0, PC_HIT_SCALE},     {3, 1, 0, 0, 0, 0, PC_HIT_NONE},  {3, 0, 1, 0, 0, 0, PC_HIT_SCALE},
      {3, 0, 0, 1, 0, 0, PC_HIT_NONE},      {3, 0, 0, 2, 0, 0, PC_HIT_SCALE}, {4, 0, 1, 0, 0, 0, PC_HIT_NONE},
      {4, 1, 0, 0, 0, 0, PC_HIT_SCALE},     {4, 0, 0, 1, 0, 0, PC_HIT_NONE},  {5, 1, 0, 0, 1, 0, PC_HIT_ICE},
      {5, 0, 0, 1, 0, 0, PC_HIT_NONE},      {5, 0, 0, 2, 0, 0, PC_HIT_ICE},   {6, 0, 0, 0, 0, 0, PC_HIT_TRANSFORM},
      {6, 0, 0, 2, 0, 0, PC_HIT_NONE},      {6, 1, 0, 0, 1, 0, PC_HIT_NONE},  {6, 1, 0, 0, 0, 0, PC_HIT_TRANSFORM},
      {6, 0, 0, 0, 1, 0, PC_HIT_TRANSFORM}, {1, 0, 0, 0, 0, 0, PC_HIT_BLAST}, {2, 1, 0, 2, 1, 7, PC_HIT_BLAST},
      {1, 0, 0, 1, 0, 0, PC_HIT_NONE},      {2, 0, 0, 0, 0, 15, PC_HIT_NONE}, {0, 0, 0, 0, 0, 8, PC_HIT_NONE},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(PcBeamResult(row.kind, row.grown, row.shrunk, row.form, row.disabled, row.state), row.result)
        << "kind " << row.kind << " grown " << row.grown << " shrunk " << row.shrunk << " form " << row.form
        << " disabled " << row.disabled << " state " << row.state;
  }
}

TEST(PcContactRules, BlastReachAlongRowsAndColumnsWithoutWrapping) {
  const INT n = kCubeGridSize;
  const INT c = 10 * n + 20;  // row 10, column 20
  // Two rows up, one row down, three cells up, one cell down.
  const DWORD word = 2u | 1u << 8 | 3u << 16 | 1u << 24;
  struct Row {
    INT d;
    bool in;
  } const rows[] = {
      {c, false},  // the cube's own cell
      {c + 1, true},     {c + 3, true},      {c + 4, false}, {c - 1, true},      {c - 2, false},     {c + n, true},
      {c + 2 * n, true}, {c + 3 * n, false}, {c - n, true},  {c - 2 * n, false}, {c + n + 1, false},  // diagonal
      {-5, false},
  };
  for (const Row& row : rows) EXPECT_EQ(PcInBlast(c, row.d, word, n), row.in) << row.d - c;

  // The reach along a row stops at its ends, whatever the word says.
  const INT last = 11 * n - 1;  // row 10, last column
  EXPECT_FALSE(PcInBlast(last, last + 1, 5u << 16, n)) << "the next row's first cell";
  EXPECT_TRUE(PcInBlast(10 * n, 10 * n + 2, 5u << 16, n));
  EXPECT_FALSE(PcInBlast(10 * n, 10 * n - 1, 5u << 24, n)) << "the row before's last cell";
  // The column test uses the grid's row length: a cell 34 away in the same row is not
  // in the column.
  EXPECT_FALSE(PcInBlast(c, c + 34, 0xFFu, n));
  EXPECT_TRUE(PcInBlast(c, c + n, 1u, n));
  EXPECT_FALSE(PcInBlast(c, c + 1, 1u, 0)) << "no grid";
}

}  // namespace
