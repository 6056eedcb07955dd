// The cube field's questions: finding cubes, the collision probes and their normals,
// the neighbours of an explosion at the field's edges, the bomb chain and the push
// cubes' team counts.
#include <gtest/gtest.h>

#include "match/matchworld.h"
#include "match/pcrocketarmlink.h"
#include "match/zyvcube.h"
#include "match/zyvcubeobjactive.h"
#include "match/zyvcubeobjslide.h"
#include "shell/worldquery.h"
#include "testsupport/stand_ins.h"

namespace {

class FieldTest : public ::testing::Test {
 protected:
  void TearDown() override { field_.Release(); }
  zyvCubeObj* Cube(INT kind, INT id, INT cell, UINT layer = 1) {
    zyvCubeObj* cube = field_.Spawn(kind, id, CubeCellCentre(layer, cell), nullptr);
    field_.SetWorldQuery(&world_);
    return cube;
  }

  CubeField field_;
  WorldQuery world_;
};

}  // namespace

TEST_F(FieldTest, KindsGetTheirClassStateAndKey) {
  struct Case {
    INT kind;
    INT state;
    const char* prefix;
  } cases[] = {{0, 1, "CUBE_"},  {1, 2, "CUBE_"},   {2, 3, "CUBE_"},   {3, 6, "CUBE_D"},  {5, 8, "CUBE_F"},
               {6, 9, "CUBE_G"}, {7, 11, "CUBE_H"}, {8, 10, "CUBE_I"}, {9, 12, "CUBE_J"}, {10, 13, "CUBE_K"}};
  for (const Case& c : cases) {
    zyvCubeObj* cube = Cube(c.kind, 7, 100 + c.kind);
    ASSERT_NE(cube, nullptr) << c.kind;
    EXPECT_EQ(cube->m_nState, c.state) << c.kind;
    EXPECT_STREQ(CubeKindOf(c.kind)->prefix, c.prefix);
    EXPECT_EQ(cube->NetKey(), c.kind + 6);
    EXPECT_EQ(cube->NetId(), 7);
    EXPECT_TRUE(cube->IsKindOf(&classzyvCubeObj));
    EXPECT_STREQ(cube->m_szName, "zyvcube");
  }
  EXPECT_NE(dynamic_cast<zyvCubeObjPpl*>(field_.FindCubeObj(9, 7)), nullptr);
  EXPECT_NE(dynamic_cast<zyvCubeObjBomb2*>(field_.FindCubeObj(11, 7)), nullptr);
  EXPECT_NE(dynamic_cast<zyvCubeObjTran*>(field_.FindCubeObj(15, 7)), nullptr);
  EXPECT_NE(dynamic_cast<zyvCubeObjPush*>(field_.FindCubeObj(16, 7)), nullptr);
  // Kind 4 has no cubes, and there is no kind past 10.
  EXPECT_EQ(field_.Spawn(4, 0, CubeCellCentre(1, 0), nullptr), nullptr);
  EXPECT_EQ(field_.Spawn(11, 0, CubeCellCentre(1, 0), nullptr), nullptr);
  EXPECT_EQ(field_.m_nCubeCount, 10);
}

TEST_F(FieldTest, FindCubeAndFindAtSkipDisabledAndExcludedCubes) {
  zyvCubeObj* low = Cube(0, 0, 500, 1);
  zyvCubeObj* high = Cube(0, 1, 500, 2);
  EXPECT_EQ(field_.FindCubeObj(6, 1), high);
  EXPECT_EQ(field_.FindCubeObj(7, 1), nullptr);
  // A rocket arm's reported hit finds the cube through the match's arm link.
  MatchWorld match;
  PlayerRocketArmLink link(match);
  EXPECT_EQ(link.FindTarget(6, 0), nullptr) << "the match has no field yet";
  match.m_pCubeField = &field_;
  EXPECT_EQ(link.FindTarget(6, 0), low);
  EXPECT_EQ(field_.FindAt(500, 1, nullptr), low);
  EXPECT_EQ(field_.FindAt(500, 1, low), nullptr);
  EXPECT_EQ(field_.FindAt(500, 2, nullptr), high);
  EXPECT_EQ(field_.FindAt(501, 1, nullptr), nullptr);
  low->m_bDisabled = 1;
  EXPECT_EQ(field_.FindAt(500, 1, nullptr), nullptr);
  // A disabled cube is still found by its key for the network.
  EXPECT_EQ(field_.FindCubeObj(6, 0), low);
  EXPECT_EQ(field_.FindCube(6, 1), static_cast<MatchCube*>(high));
}

// A rocket arm's reported hit names a cube by key 6 (the first kind) to 16 (the last)
// and its id; the keys either side name none: 5 is a player's, and no kind follows 16.
TEST_F(FieldTest, TheArmLinkFindsTheCubesOfTheFirstAndLastKeysAndNoneBeyond) {
  zyvCubeObj* first = Cube(0, 3, 500);
  zyvCubeObj* last = Cube(10, 3, 501);
  MatchWorld match;
  match.m_pCubeField = &field_;
  PlayerRocketArmLink link(match);
  const struct {
    INT key;
    zyvActor* found;
  } cases[] = {{5, nullptr}, {6, first}, {16, last}, {17, nullptr}};
  for (const auto& c : cases) EXPECT_EQ(link.FindTarget(c.key, 3), c.found) << c.key;
}

TEST_F(FieldTest, APlayerTouchingACubeEastOfItGetsTheNormalTowardItself) {
  PlayerLike player;
  zyvCubeObj* east = Cube(0, 0, 2212);  // the cell east of (1, 1, 1)
  __KZVECTOR at{1.0f, 1.5f, 1.0f};
  __KZVECTOR normal{0.0f, 0.0f, 0.0f};
  EXPECT_EQ(field_.CollisionTest(&player, &at, 2.4f, &normal, nullptr), east);
  EXPECT_EQ(normal.x, -1.0f);
  EXPECT_EQ(normal.z, 0.0f);
  // Mode 5 probes above the centre: the cube's layer is below.
  EXPECT_EQ(field_.CollisionTest(&player, &at, 2.4f, &normal, reinterpret_cast<void*>(5)), nullptr);
  // A loose cube or the mover itself is never the answer.
  east->m_bLoose = 1;
  EXPECT_EQ(field_.CollisionTest(&player, &at, 2.4f, &normal, nullptr), nullptr);
  east->m_bLoose = 0;
  EXPECT_EQ(field_.CollisionTest(east, &east->m_vPosition, 1.7f, nullptr, nullptr), nullptr);
  // A flight toward +x meets it; its own cube's beams do not.
  __KZVECTOR flying{1.5f, 1.0f, 1.0f};
  zyvActor beam_stand_in;
  EXPECT_EQ(field_.CollisionTest(&beam_stand_in, &flying, 1.0f, nullptr, reinterpret_cast<void*>(4)), east);
  EXPECT_EQ(field_.CollisionTest(reinterpret_cast<zyvActor*>(east->m_pBeam), &flying, 1.0f, nullptr,
                                 reinterpret_cast<void*>(4)),
            nullptr);
}

TEST_F(FieldTest, QuestionsFollowACubeToItsNewCellAndTheFieldsOrderDecides) {
  zyvCubeObj* first = Cube(0, 0, 700);
  zyvCubeObj* second = Cube(0, 1, 900);
  auto move = [](zyvCubeObj* cube, INT cell) {
    const Vec3 to = CubeCellCentre(1, cell);
    cube->SetPosition(to.x, to.y, to.z);
    cube->SnapToCell();
  };
  zyvActor mover;
  __KZVECTOR at = CubeCellCentre(1, 700);
  auto hit = [&] { return field_.CollisionTest(&mover, &at, 1.0f, nullptr, nullptr); };
  // The second cube comes into the first one's cell: the first in the field's list answers.
  move(second, 700);
  EXPECT_EQ(field_.FindAt(900, 1, nullptr), nullptr);
  EXPECT_EQ(field_.FindAt(700, 1, nullptr), first);
  EXPECT_EQ(field_.FindAt(700, 1, first), second);
  EXPECT_EQ(hit(), first);
  // The first one leaves and comes back: the order, not the arrival, still decides.
  move(first, 701);
  EXPECT_EQ(hit(), second);
  EXPECT_EQ(field_.FindAt(701, 1, nullptr), first);
  move(first, 700);
  EXPECT_EQ(hit(), first);
  EXPECT_EQ(field_.FindAt(701, 1, nullptr), nullptr);
  // A cube that may not block gives way to the next one standing there.
  first->m_bLoose = 1;
  EXPECT_EQ(hit(), second);
  second->m_bDisabled = 1;
  EXPECT_EQ(hit(), nullptr);
}

TEST_F(FieldTest, ARestingCubesFrameFindsItsCellAgainWhenItsPlaceOrGridChanges) {
  zyvCubeObj* cube = Cube(0, 0, 700);
  const float frame = 0.016f;
  auto place = [&](UINT layer, INT cell) {
    const Vec3 to = CubeCellCentre(layer, cell);
    cube->SetPosition(to.x, to.y, to.z);
  };
  struct Step {
    UINT layer;
    INT cell;
  } steps[] = {{1, 700}, {1, 701}, {2, 701}, {1, 700}};
  for (const Step& step : steps) {
    // Placed without a word to the field: the next frame finds the cell, and so does the
    // one after (the place it remembers is the place it stands at).
    place(step.layer, step.cell);
    for (int frames = 0; frames < 2; ++frames) {
      cube->Update(frame);
      EXPECT_EQ(cube->m_nCell, step.cell) << step.cell;
      EXPECT_EQ(cube->m_nLayer, step.layer) << step.cell;
      EXPECT_EQ(field_.FindAt(step.cell, step.layer, nullptr), cube) << step.cell;
    }
  }
  // The same place on a narrower grid is another cell.
  cube->m_nGridW = 60;
  cube->m_nGridD = 60;
  const CubeCell narrow = CubeCellOf(cube->m_vPosition.x, cube->m_vPosition.y, cube->m_vPosition.z, 60, 60);
  ASSERT_NE(narrow.cell, 700);
  cube->Update(frame);
  EXPECT_EQ(cube->m_nCell, narrow.cell);
  EXPECT_EQ(field_.FindAt(narrow.cell, 1, nullptr), cube);
}

TEST_F(FieldTest, NeighboursOfAnExplosionStayOnTheField) {
  // Column 0 of row 10: its west side is off the field, not column 65 of row 9.
  zyvCubeObj* source = Cube(0, 0, 660);
  zyvCubeObj* wrapped = Cube(0, 1, 659);
  zyvCubeObj* east = Cube(0, 2, 661);
  zyvCubeObj* north = Cube(0, 3, 726);
  zyvCubeObj* south = Cube(0, 4, 594);
  zyvCubeObj* above = Cube(0, 5, 661, 2);
  field_.NotifyNeighbours(source, 0);
  EXPECT_EQ(wrapped->m_nState, 1);
  EXPECT_EQ(east->m_nState, 2);
  EXPECT_EQ(north->m_nState, 2);
  EXPECT_EQ(south->m_nState, 2);
  EXPECT_EQ(above->m_nState, 1);
  // Column 65: its east side is off the field, not column 0 of the next row.
  zyvCubeObj* edge = Cube(0, 6, 65 + 66 * 30);
  zyvCubeObj* next_row = Cube(0, 7, 66 * 31);
  field_.NotifyNeighbours(edge, 0);
  EXPECT_EQ(next_row->m_nState, 1);
  EXPECT_EQ(static_cast<DWORD>(field_.GetCellInfo(source, nullptr)), CubeCellInfo(660));
}

TEST_F(FieldTest, TheBombChainSetsOffOneBombEveryTenthOfASecondCredited) {
  PlayerLike player;
  zyvCubeObjBomb2* bombs[5];
  // Built in reverse so the list order is not the chain order.
  for (INT n = 4; n >= 0; --n) bombs[n] = static_cast<zyvCubeObjBomb2*>(Cube(5, n, 1000 + 3 * n));
  field_.StartBombChain(nullptr, &player);
  const float dt = 0.025f;
  float lit_at[5] = {-1, -1, -1, -1, -1};
  float t = 0.0f;
  for (int frame = 0; frame < 40; ++frame) {
    t += dt;
    field_.Update(dt);
    for (int n = 0; n < 5; ++n)
      if (lit_at[n] < 0.0f && bombs[n]->m_nState == CUBE_BREAKING) lit_at[n] = t;
  }
  for (int n = 0; n < 5; ++n) {
    EXPECT_NEAR(lit_at[n], 0.1f * (n + 1), dt + 1e-4f) << n;
    EXPECT_EQ(bombs[n]->m_pOwner, &player) << n;
  }
  for (int n = 1; n < 5; ++n) EXPECT_GT(lit_at[n], lit_at[n - 1]);
  EXPECT_EQ(field_.m_nChainNext, 5);
  EXPECT_EQ(field_.m_bChain, 1);
}

TEST_F(FieldTest, PushCubesCountForTheTeamOfTheHalfTheyRestIn) {
  struct Case {
    INT cell, team;
  } cases[] = {{2177, 1}, {2178, 0}, {2243, 0}, {2244, 0}, {2245, 2}, {100, 1}, {4000, 2}};
  INT id = 0;
  for (const Case& c : cases) Cube(kPushCubeKind, id++, c.cell);
  Cube(0, 0, 10);  // not a push cube
  world_.Init(nullptr, nullptr, &field_, nullptr, nullptr, nullptr, nullptr);
  field_.Update(0.02f);
  id = 0;
  for (const Case& c : cases)
    EXPECT_EQ(static_cast<zyvCubeObjPush*>(field_.FindCubeObj(16, id++))->m_nTeam, c.team) << c.cell;
  INT one = -1, two = -1;
  field_.CountPushCubes(&one, &two);
  EXPECT_EQ(one, 2);
  EXPECT_EQ(two, 2);
  world_.Close();
}
