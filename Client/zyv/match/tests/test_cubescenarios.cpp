// The plain cube over frames of dt on the real world query: touches, slides, bounces,
// cracks, breaks, falls, network reports, explosions and their credit, and what each
// sends to the game server.
#include <map>
#include <utility>

#include "cube_scenario.h"
#include "match/zyvmap.h"
#include "testsupport/match_fingerprint.h"

TEST_F(CubeScenario, ATouchSlidesTwentyUnitsCracksAndReportsOnce) {
  zyvCubeObj* cube = Cube(0, 3, 10, 10);
  local_.SetPosition(ColumnX(9), 1.0f, ColumnX(10));
  auto sent = Sent(
      [&] {
        Touch(cube, &local_, 1.0f, 0.0f);
        EXPECT_EQ(cube->m_vVelocity.x, 1.0f);
        Run(1.0f);
      },
      2);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].id, MSG_CUBE_IMPACT);
  EXPECT_EQ(Read<INT>(sent[0], offsetof(CubeImpactPayload, ownerId)), kOwnId);
  EXPECT_EQ(Read<BYTE>(sent[0], offsetof(CubeImpactPayload, cubeKey)), 6);
  EXPECT_EQ(Read<WORD>(sent[0], offsetof(CubeImpactPayload, cubeId)), 3);
  EXPECT_EQ(ImpactFloat(sent[0], 0), ColumnX(10));
  EXPECT_EQ(ImpactFloat(sent[0], 3), 1.0f);
  EXPECT_EQ(ImpactFloat(sent[0], 4), 0.0f);
  EXPECT_EQ(ImpactFloat(sent[0], 5), 0.0f);
  EXPECT_EQ(sent[1].id, MSG_CUBE_POSITION);
  EXPECT_EQ(PositionFloat(sent[1], 0), ColumnX(20));
  EXPECT_EQ(Read<BYTE>(sent[1], offsetof(CubePositionPayload, value)), 2);
  EXPECT_EQ(cube->m_nState, 2);
  EXPECT_EQ(cube->m_nCell, 20 + 66 * 10);
  EXPECT_FALSE(cube->IsMoving());
}

TEST_F(CubeScenario, ASlideStopsInTheCellBeforeAnObstacle) {
  zyvCubeObj* cube = Cube(0, 0, 10, 10);
  Cube(0, 1, 15, 10);
  Touch(cube, &local_, 1.0f, 0.0f);
  Run(1.0f);
  EXPECT_EQ(cube->m_nCell, 14 + 66 * 10);
  EXPECT_EQ(cube->m_vPosition.x, ColumnX(14));
  EXPECT_EQ(cube->m_nState, 2);
}

TEST_F(CubeScenario, ATouchAgainstACubeBouncesBack) {
  zyvCubeObj* cube = Cube(0, 0, 10, 10);
  Cube(0, 1, 11, 10);
  Touch(cube, &local_, 1.0f, 0.0f);
  EXPECT_EQ(cube->m_vVelocity.x, -1.0f);
  EXPECT_EQ(cube->m_nMotion, CUBE_MOTION_BOUNCE_X);
  zyvCubeObj* along_z = Cube(0, 2, 30, 30);
  Cube(0, 3, 30, 29);
  Touch(along_z, &local_, 0.0f, -1.0f);
  EXPECT_EQ(along_z->m_vVelocity.z, 1.0f);
  EXPECT_EQ(along_z->m_nMotion, CUBE_MOTION_BOUNCE_Z);
  // The bounced cube goes the other way once its wait is over.
  Run(1.0f);
  EXPECT_EQ(cube->m_nCell, 0 + 66 * 10);
}

TEST_F(CubeScenario, ADiagonalHitSlidesAlongZ) {
  zyvCubeObj* cube = Cube(0, 0, 20, 20);
  Vec3 hit(cube->m_vPosition.x - 0.5f, 1.0f, cube->m_vPosition.z - 0.5f);
  const Vec3 direction(0.0f, 0.0f, 0.0f);
  cube->OnHit(&remote_, &hit, &direction);
  EXPECT_EQ(cube->m_vVelocity.x, 0.0f);
  EXPECT_EQ(cube->m_vVelocity.z, 1.0f);
}

TEST_F(CubeScenario, AGrownPlayerInTheWayCracksTheCubeInPlace) {
  zyvCubeObj* cube = Cube(0, 0, 10, 10);
  local_.size_ = 1;
  local_.SetPosition(ColumnX(11), 1.0f, ColumnX(10));
  auto sent = Sent([&] { Touch(cube, &local_, 1.0f, 0.0f); }, 2);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].id, MSG_CUBE_POSITION);
  EXPECT_EQ(Read<BYTE>(sent[1], offsetof(CubePositionPayload, value)), 2);
  EXPECT_FALSE(cube->IsMoving());
  EXPECT_EQ(cube->m_nState, 2);
}

TEST_F(CubeScenario, AStackFallsWhenItsBaseBreaks) {
  zyvCubeObj* base = Cube(0, 0, 20, 20, 1);
  zyvCubeObj* middle = Cube(0, 1, 20, 20, 2);
  zyvCubeObj* top = Cube(0, 2, 20, 20, 3);
  base->m_nState = 3;
  base->TakeHit(nullptr);
  EXPECT_EQ(base->m_nState, CUBE_BREAKING);
  Run(0.6f);
  EXPECT_TRUE(base->IsDisabled());
  EXPECT_TRUE(middle->m_bLoose);
  EXPECT_TRUE(top->m_bLoose);
  Run(2.0f);
  EXPECT_FALSE(middle->m_bLoose);
  EXPECT_FALSE(top->m_bLoose);
  EXPECT_EQ(middle->m_nLayer, 1u);
  EXPECT_EQ(middle->m_vPosition.y, 1.0f);
  EXPECT_EQ(top->m_nLayer, 2u);
  EXPECT_EQ(top->m_vPosition.y, 3.0f);
  EXPECT_EQ(field_.FindAt(20 + 66 * 20, 2, nullptr), top);
}

TEST_F(CubeScenario, AReportDuringASlideAppliesAtRest) {
  zyvCubeObj* cube = Cube(0, 0, 10, 10);
  const Vec3 from = cube->m_vPosition;
  const float direction[3] = {0.0f, 0.0f, 1.0f};
  const float hit[3] = {from.x, from.y, from.z};
  cube->Push(static_cast<MatchCharacter*>(nullptr), hit, direction);  // no pusher: ignored
  EXPECT_FALSE(cube->IsMoving());
  cube->Push(&remote_, from, Vec3(0.0f, 0.0f, 1.0f));
  ASSERT_TRUE(cube->IsMoving());
  Run(0.2f);
  const Vec3 reported = CubeCellCentre(1, 10 + 66 * 25);
  cube->SetNetPosition(reported.x, reported.y, reported.z, 3, 0);
  EXPECT_EQ(cube->m_nState, 1);
  Run(0.2f);
  EXPECT_EQ(cube->m_nState, 1);  // still sliding
  Run(1.0f);
  EXPECT_EQ(cube->m_nState, 3);
  EXPECT_EQ(cube->m_nCell, 10 + 66 * 25);
  // A report with a state no plain cube has is dropped.
  cube->SetNetPosition(reported.x, reported.y, reported.z, 9, 0);
  EXPECT_EQ(cube->m_bPending, 0);
  // So is a position off the field, however finite.
  cube->SetNetPosition(-17.0f, 1.0f, 1.18e21f, 3, 0);
  EXPECT_EQ(cube->m_bPending, 0);
  cube->SetNetPosition(-17.0f, 1.0f, 1.18e21f, 3, 1);
  EXPECT_EQ(cube->m_nCell, 10 + 66 * 25);
}

TEST_F(CubeScenario, ANetworkPushTakesTheDominantAxisAndLocksFurtherPushes) {
  zyvCubeObj* cube = Cube(0, 0, 10, 10);
  cube->Push(&remote_, cube->m_vPosition, Vec3(-0.2f, 0.0f, 0.7f));
  EXPECT_EQ(cube->m_vVelocity.x, 0.0f);
  EXPECT_EQ(cube->m_vVelocity.z, 1.0f);
  EXPECT_EQ(cube->m_pOwner, &remote_);
  cube->Push(&remote_, cube->m_vPosition, Vec3(1.0f, 0.0f, 0.0f));
  EXPECT_EQ(cube->m_vVelocity.z, 1.0f);
  // Our own push coming back only sets the lock.
  zyvCubeObj* echoed = Cube(0, 1, 30, 10);
  echoed->Push(&local_, echoed->m_vPosition, Vec3(1.0f, 0.0f, 0.0f));
  EXPECT_FALSE(echoed->IsMoving());
  EXPECT_EQ(echoed->m_vPushLock.x, echoed->m_vPosition.x);
}

// A push reported from a finite place off the field (a fuzzed 8044 once sent x = -2.4e33)
// is dropped as such a position report is, by the plain and the sliding kinds alike.
TEST_F(CubeScenario, ANetworkPushFromOffTheFieldIsDropped) {
  for (INT kind : {0, 3, kPushCubeKind}) {
    SCOPED_TRACE(kind);
    zyvCubeObj* cube = Cube(kind, 30 + kind, 10, 10 + kind);
    const Vec3 from = cube->m_vPosition;
    const INT cell = cube->m_nCell;
    for (const Vec3& far : {Vec3(-2.4e33f, from.y, from.z), Vec3(from.x, from.y, 66.5f)}) {
      cube->Push(&remote_, far, Vec3(1.0f, 0.0f, 0.0f));
      Run(0.1f);
      EXPECT_FALSE(cube->IsMoving());
      EXPECT_EQ(cube->m_vPosition.x, from.x);
      EXPECT_EQ(cube->m_vPosition.z, from.z);
      EXPECT_EQ(cube->m_nCell, cell);
      EXPECT_EQ(cube->m_vPushLock.x, 0.0f) << "no lock against the next push";
    }
  }
}

// A cube slid toward the field's edge stops in its last cell, on any layer: beyond the
// edge nothing would stop it, and a cube off the field is out of every player's reach.
TEST_F(CubeScenario, ASlideStopsAtTheFieldsEdgeOnEveryLayer) {
  const struct {
    float dx, dz;
    INT column, row, last_column, last_row;
  } toward[] = {{1.0f, 0.0f, 60, 10, 65, 10},
                {-1.0f, 0.0f, 5, 10, 0, 10},
                {0.0f, 1.0f, 10, 60, 10, 65},
                {0.0f, -1.0f, 10, 5, 10, 0}};
  INT id = 0;
  for (UINT layer : {1u, 3u}) {
    for (const auto& t : toward) {
      SCOPED_TRACE(testing::Message() << "layer " << layer << " toward " << t.dx << "," << t.dz);
      for (UINT below = 1; below < layer; ++below) Cube(0, id++, t.column, t.row, below);
      zyvCubeObj* cube = Cube(0, id++, t.column, t.row, layer);
      cube->Push(&remote_, cube->m_vPosition, Vec3(t.dx, 0.0f, t.dz));
      Run(2.0f);
      EXPECT_FALSE(cube->IsMoving());
      EXPECT_LE(std::fabs(cube->m_vPosition.x), MAP_HALF_EXTENT);
      EXPECT_LE(std::fabs(cube->m_vPosition.z), MAP_HALF_EXTENT);
      EXPECT_EQ(cube->m_nCell % kCubeGridSize, t.last_column);
      EXPECT_EQ(cube->m_nCell / kCubeGridSize, t.last_row);
    }
  }
}

TEST_F(CubeScenario, AReportIntoAnOccupiedCellKeepsTheCubeWhereItIs) {
  zyvCubeObj* cube = Cube(0, 0, 10, 10);
  Cube(0, 1, 12, 10);
  const Vec3 taken = CubeCellCentre(1, 12 + 66 * 10);
  cube->SetNetPosition(taken.x, taken.y, taken.z, 2, 0);
  EXPECT_EQ(cube->m_vPendingPos.x, ColumnX(10));
  EXPECT_EQ(cube->m_vPendingPos.y, 1.0f);
  Run(0.02f);
  EXPECT_EQ(cube->m_nCell, 10 + 66 * 10);
  EXPECT_EQ(cube->m_nState, 2);
}

TEST_F(CubeScenario, ANeighbourChainKeepsTheFirstPlayersCredit) {
  zyvCubeObj* first = Cube(0, 0, 20, 20);
  zyvCubeObj* second = Cube(0, 1, 21, 20);
  zyvCubeObj* third = Cube(0, 2, 22, 20);
  first->m_nState = 3;
  second->m_nState = 3;
  first->m_pOwner = &local_;
  auto sent = Sent(
      [&] {
        first->TakeHit(nullptr);
        Run(1.2f);
      },
      2);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].id, MSG_STATE_POINT);
  EXPECT_EQ(sent[1].id, MSG_STATE_POINT);
  EXPECT_EQ(second->m_pOwner, &local_);
  EXPECT_TRUE(second->IsDisabled());
  EXPECT_EQ(third->m_nState, 2);  // cracked once by the second explosion
  EXPECT_FALSE(third->IsDisabled());
}

TEST_F(CubeScenario, ARemoteCreditedExplosionSendsNothing) {
  zyvCubeObj* cube = Cube(0, 0, 20, 20);
  cube->m_nState = 3;
  cube->m_pOwner = &remote_;
  auto sent = Sent(
      [&] {
        cube->TakeHit(nullptr);
        Run(0.6f);
      },
      0);
  EXPECT_TRUE(sent.empty());
  EXPECT_TRUE(cube->IsDisabled());
  EXPECT_EQ(cube->m_nState, CUBE_EXPLODING);
  ASSERT_NE(cube->m_pBeam, nullptr);
  EXPECT_EQ(cube->m_pBeam->m_pCredited, &remote_);
  EXPECT_EQ(cube->m_nCellInfo, CubeCellInfo(20 + 66 * 20));
  // The beams fly their cells and the cube is gone.
  Run(8.0f);
  EXPECT_EQ(cube->m_nState, CUBE_GONE);
  EXPECT_EQ(cube->m_pBeam, nullptr);
}

TEST_F(CubeScenario, TheBreakScaleGoesInHoldsAndComesBack) {
  struct Case {
    float t, scale;
  } cases[] = {{0.0f, 1.0f}, {0.05f, 0.65f}, {0.1f, 0.3f}, {0.3f, 0.3f}, {0.4f, 0.3f + 0.05f * 7.92f}, {0.5f, 1.0f}};
  for (const Case& c : cases) EXPECT_NEAR(CubeBreakScale(c.t), c.scale, 1e-5f) << c.t;
}

// Whatever the messages and frames did to the field, its reset brings back the field the
// spawns made: every cube's cell, place, state and flags, the cell index and the wake
// bits (the fingerprint of the field just spawned), and a cell a cube went to finds no
// cube again.
TEST_F(CubeScenario, TheFieldGoesBackToAsSpawnedWhateverItsCubesWentThrough) {
  zyvCubeObj* plain = Cube(0, 0, 10, 10);
  zyvCubeObj* stacked = Cube(0, 1, 10, 10, 2);
  zyvCubeObj* bomb = Cube(5, 0, 20, 20);
  Cube(5, 1, 21, 20);
  zyvCubeObj* ppl = Cube(3, 0, 30, 30);
  zyvCubeObj* push = Cube(kPushCubeKind, 0, 40, 40);
  local_.SetPosition(ColumnX(9), 1.0f, ColumnX(10));
  const auto fingerprint = [this] {
    MatchFingerprint fingerprint;
    fingerprint.AddCubes(field_);
    return fingerprint;
  };
  const MatchFingerprint spawned = fingerprint();
  // The first cube the index finds at each cell a cube stands in, or -1 for none.
  std::map<std::pair<UINT, INT>, int> spawned_cells;
  for (const zyvCubeObj* cube : field_.m_Cubes) spawned_cells.emplace(std::make_pair(cube->m_nLayer, cube->m_nCell), 0);
  const auto found_at = [this](std::map<std::pair<UINT, INT>, int> cells) {
    for (auto& [at, slot] : cells) {
      const zyvCubeObj* first = field_.FindAt(at.second, at.first, nullptr);
      slot = first != nullptr ? first->m_nFieldSlot : -1;
    }
    return cells;
  };
  spawned_cells = found_at(spawned_cells);
  const struct {
    const char* what;
    std::function<void()> change;
  } cases[] = {
      {"a touch slides the bottom cube away and the top one falls", [&] { Touch(plain, &local_, 1.0f, 0.0f); }},
      {"a network push", [&] { plain->Push(&remote_, plain->m_vPosition, Vec3(0.0f, 0.0f, 1.0f)); }},
      {"a reported position and state",
       [&] { stacked->SetNetPosition(ColumnX(12), stacked->m_vPosition.y, ColumnX(12), 3, 0); }},
      {"three cracks break and explode a cube",
       [&] {
         for (int i = 0; i < 3; ++i) plain->TakeHit(nullptr);
       }},
      {"the bomb chain", [&] { field_.StartBombChain(nullptr, &local_); }},
      {"a lit bomb", [&] { Touch(bomb, &local_, 1.0f, 0.0f); }},
      {"the sliding kinds pushed", [&] {
         Touch(ppl, &local_, 0.0f, 1.0f);
         push->Push(&remote_, push->m_vPosition, Vec3(-1.0f, 0.0f, 0.0f));
       }}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    Run(3.0f);
    EXPECT_FALSE(fingerprint().Matches(spawned)) << "the change changed nothing";
    std::map<std::pair<UINT, INT>, int> cells = spawned_cells;
    for (const zyvCubeObj* cube : field_.m_Cubes) cells.emplace(std::make_pair(cube->m_nLayer, cube->m_nCell), -1);
    field_.ResetToLoaded();
    EXPECT_TRUE(fingerprint().Matches(spawned));
    EXPECT_EQ(found_at(cells), cells);
  }
}
