// The special cube kinds over frames of dt: the sliding ppl and push cubes, the five
// activated kinds with their beams, their texture cycles, and the spark.
#include "cube_scenario.h"
#include "match/cubesparkfx.h"

namespace {

// The slots a cube shows over `seconds`, each change once.
std::vector<INT> ShownSlots(CubeField& field, zyvCubeObj* cube, float seconds) {
  std::vector<INT> slots{cube->m_nBlinkIndex};
  for (float t = 0.0f; t < seconds; t += 0.01f) {
    field.Update(0.01f);
    if (cube->m_nBlinkIndex != slots.back()) slots.push_back(cube->m_nBlinkIndex);
  }
  return slots;
}

}  // namespace

// The stop tests a moving cube gives the world query: an enlarged character stops every
// cube, a shrunk one only the sliding kinds, and nothing but a character stops one.
TEST(CubeStops, OnlyASlidingCubeStopsAtAShrunkCharacter) {
  const struct {
    INT size;
    bool stops, stops_sliding;
  } cases[] = {
      {PLAYER_SIZE_NORMAL, false, false}, {PLAYER_SIZE_ENLARGED, true, true}, {PLAYER_SIZE_SHRUNK, false, true}};
  for (const auto& c : cases) {
    CharacterStandIn<> character(1);
    character.size_ = c.size;
    EXPECT_EQ(StopsCube(&character), c.stops) << c.size;
    EXPECT_EQ(StopsSlidingCube(&character), c.stops_sliding) << c.size;
  }
  CubeLike cube;
  EXPECT_FALSE(StopsCube(&cube));
  EXPECT_FALSE(StopsSlidingCube(&cube));
}

TEST_F(CubeScenario, APplCubeSlidesTwentyUnitsAndNeverCracks) {
  zyvCubeObj* ppl = Cube(3, 0, 10, 10);
  auto sent = Sent(
      [&] {
        Touch(ppl, &local_, 1.0f, 0.0f);
        Run(0.4f);
        EXPECT_NEAR(ppl->m_vPosition.x, ColumnX(10) + 10.0f, 0.6f);  // 25 units a second
        Run(1.0f);
      },
      2);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].id, MSG_CUBE_IMPACT);
  EXPECT_EQ(Read<BYTE>(sent[0], offsetof(CubeImpactPayload, cubeKey)), 9);
  EXPECT_EQ(sent[1].id, MSG_CUBE_POSITION);
  EXPECT_EQ(Read<BYTE>(sent[1], offsetof(CubePositionPayload, value)), 6);
  EXPECT_EQ(ppl->m_vPosition.x, ColumnX(20));
  EXPECT_EQ(ppl->m_nState, 6);
  // A neighbour's explosion only makes it wobble.
  ppl->TakeHit(nullptr);
  EXPECT_EQ(ppl->m_nState, 6);
  EXPECT_EQ(ppl->m_nMotion, CUBE_MOTION_CRACK);
}

TEST_F(CubeScenario, APushCubeLandingInTheFarHalfCountsForTeamTwo) {
  zyvCubeObj* push = Cube(kPushCubeKind, 0, 10, 30);
  LinkField();
  auto sent = Sent(
      [&] {
        Touch(push, &local_, 0.0f, 1.0f);
        Run(0.5f);
        EXPECT_NEAR(push->m_vPosition.z, ColumnX(30) + 10.0f, 0.5f);  // 20 units a second
        Run(1.0f);
      },
      3);
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[1].id, MSG_CUBE_POSITION);
  EXPECT_EQ(Read<BYTE>(sent[1], offsetof(CubePositionPayload, value)), 13);
  EXPECT_EQ(sent[2].id, MSG_PUSH_COUNT);
  EXPECT_EQ(Read<BYTE>(sent[2], 0), 0);  // the own team (the first) has none
  EXPECT_EQ(Read<BYTE>(sent[2], 1), 1);
  EXPECT_EQ(push->m_vPosition.z, ColumnX(37));
  EXPECT_EQ(static_cast<zyvCubeObjPush*>(push)->m_nTeam, 2);
}

TEST_F(CubeScenario, AGrownOrShrunkPlayerStopsASlidingKindWithoutACrack) {
  for (INT size : {PLAYER_SIZE_ENLARGED, PLAYER_SIZE_SHRUNK}) {
    zyvCubeObj* ppl = Cube(3, size, 10, 10 + 10 * size);
    local_.size_ = size;
    local_.SetPosition(ColumnX(11), 1.0f, ColumnX(10 + 10 * size));
    auto sent = Sent([&] { Touch(ppl, &local_, 1.0f, 0.0f); }, 2);
    ASSERT_EQ(sent.size(), 2u) << size;
    EXPECT_EQ(sent[1].id, MSG_CUBE_POSITION);
    EXPECT_EQ(Read<BYTE>(sent[1], offsetof(CubePositionPayload, value)), 6);
    EXPECT_FALSE(ppl->IsMoving());
    EXPECT_EQ(ppl->m_nState, 6);
  }
}

// Further on, a shrunk player in a ppl cube's path stops it in its cell before the player,
// as an enlarged one does; a player of normal size is pushed and the cube slides on.
TEST_F(CubeScenario, AShrunkPlayerInASlidingKindsPathStopsItThere) {
  for (INT size : {PLAYER_SIZE_SHRUNK, PLAYER_SIZE_ENLARGED, PLAYER_SIZE_NORMAL}) {
    SCOPED_TRACE(size);
    const INT row = 20 + 5 * size;
    zyvCubeObj* ppl = Cube(3, 10 + size, 10, row);
    local_.size_ = size;
    local_.hits.clear();
    local_.SetPosition(ColumnX(15), 1.0f, ColumnX(row));
    Touch(ppl, &remote_, 1.0f, 0.0f);
    Run(1.0f);
    EXPECT_FALSE(ppl->IsMoving());
    if (size == PLAYER_SIZE_NORMAL) {
      EXPECT_FALSE(local_.hits.empty());
      EXPECT_EQ(ppl->m_vPosition.x, ColumnX(20)) << "the whole 20 units";
    } else {
      EXPECT_TRUE(local_.hits.empty());
      EXPECT_LT(ppl->m_vPosition.x, ColumnX(15));
      const float column = (ppl->m_vPosition.x + kCubeGridSize - 1) / 2.0f;
      EXPECT_EQ(column, std::floor(column)) << "in a cell";
    }
  }
}

// Another player's push (8044) toward the local player: a grown or shrunk one stops the
// cube where the push put it, one of normal size is hit and the cube slides.
TEST_F(CubeScenario, ANetworkPushStopsAtTheLocalPlayerGrownOrShrunk) {
  for (INT size : {PLAYER_SIZE_NORMAL, PLAYER_SIZE_ENLARGED, PLAYER_SIZE_SHRUNK}) {
    SCOPED_TRACE(size);
    const INT row = 50 + size;
    zyvCubeObj* ppl = Cube(3, 20 + size, 10, row);
    local_.size_ = size;
    local_.hits.clear();
    local_.SetPosition(ColumnX(11), 1.0f, ColumnX(row));
    const Vec3 from = ppl->m_vPosition;
    ppl->Push(&remote_, from, Vec3(1.0f, 0.0f, 0.0f));
    const bool stops = size != PLAYER_SIZE_NORMAL;
    EXPECT_EQ(ppl->IsMoving(), !stops);
    EXPECT_EQ(local_.hits.size(), stops ? 0u : 1u);
    EXPECT_EQ(ppl->m_vPosition.x, from.x);
  }
}

TEST_F(CubeScenario, APplCubeEndingOverNothingFallsAndOverACubeStays) {
  Cube(0, 0, 10, 10, 1);
  Cube(0, 1, 20, 10, 1);
  zyvCubeObj* falls = Cube(3, 0, 10, 10, 2);
  falls->Push(&remote_, falls->m_vPosition, Vec3(1.0f, 0.0f, 0.0f));  // ten cells on: column 20
  zyvCubeObj* stays = Cube(3, 1, 30, 40, 2);
  Cube(0, 2, 30, 40, 1);
  Cube(0, 3, 40, 40, 1);
  stays->Push(&remote_, stays->m_vPosition, Vec3(1.0f, 0.0f, 0.0f));
  Run(1.0f);
  EXPECT_EQ(falls->m_nLayer, 2u);  // landed on the cube in column 20
  EXPECT_EQ(falls->m_nCell, 20 + 66 * 10);
  EXPECT_EQ(stays->m_nLayer, 2u);
  EXPECT_EQ(stays->m_nCell, 40 + 66 * 40);
  zyvCubeObj* over_nothing = Cube(3, 2, 50, 50, 2);
  Cube(0, 4, 50, 50, 1);
  over_nothing->Push(&remote_, over_nothing->m_vPosition, Vec3(0.0f, 0.0f, -1.0f));
  Run(2.0f);
  EXPECT_FALSE(over_nothing->m_bLoose);
  EXPECT_EQ(over_nothing->m_nLayer, 1u);
  EXPECT_EQ(over_nothing->m_vPosition.y, 1.0f);
}

TEST_F(CubeScenario, EachActivatedKindSnapsFiresItsBeamAndReturnsToIdle) {
  struct Case {
    INT kind;
    INT idle;
    INT mode;
  } cases[] = {{5, 8, 2}, {6, 9, 3}, {7, 11, 4}, {8, 10, 5}, {9, 12, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    zyvCubeObj* cube = Cube(c.kind, 0, 60, 5 + c.kind);
    const Vec3 centre = cube->m_vPosition;
    cube->SetPosition(centre.x + 0.4f, centre.y, centre.z - 0.3f);
    auto sent = Sent([&] { Touch(cube, &local_, 1.0f, 0.0f); }, 0);
    EXPECT_TRUE(sent.empty());  // a body touch sends nothing
    EXPECT_EQ(cube->m_vPosition.x, centre.x);
    EXPECT_EQ(cube->m_vPosition.z, centre.z);
    EXPECT_EQ(cube->m_nState, CUBE_BREAKING);
    EXPECT_EQ(cube->m_pOwner, &local_);
    Run(0.48f);
    EXPECT_EQ(cube->m_nState, CUBE_BREAKING);
    Run(0.04f);
    ASSERT_EQ(cube->m_nState, CUBE_EXPLODING);
    ASSERT_NE(cube->m_pBeam, nullptr);
    EXPECT_EQ(cube->m_pBeam->m_nBeamKind, c.mode);
    EXPECT_EQ(cube->m_pBeam->m_pCredited, &local_);
    // A touch while the beam runs is ignored.
    Touch(cube, &local_, 1.0f, 0.0f);
    EXPECT_EQ(cube->m_nState, CUBE_EXPLODING);
    Run(8.0f);
    EXPECT_EQ(cube->m_nState, c.idle);
    EXPECT_FALSE(cube->IsDisabled());
    EXPECT_EQ(cube->m_vPosition.x, centre.x);
    Touch(cube, &local_, 1.0f, 0.0f);
    EXPECT_EQ(cube->m_nState, CUBE_BREAKING);
  }
}

TEST_F(CubeScenario, ALocalRocketArmOnAnActivatedCubeReportsOnce) {
  zyvCubeObj* scale = Cube(6, 4, 30, 30);
  ScenarioArm arm(&local_);
  arm.flying_ = 0;
  auto none = Sent([&] { Touch(scale, &arm, 1.0f, 0.0f); }, 0);
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(scale->m_nState, 9);
  arm.flying_ = 1;
  auto sent = Sent([&] { Touch(scale, &arm, 1.0f, 0.0f); }, 1);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].id, MSG_CUBE_IMPACT);
  EXPECT_EQ(Read<INT>(sent[0], offsetof(CubeImpactPayload, ownerId)), kOwnId);
  EXPECT_EQ(Read<BYTE>(sent[0], offsetof(CubeImpactPayload, cubeKey)), 12);
  EXPECT_EQ(scale->m_pOwner, &local_);
  EXPECT_EQ(scale->m_nState, CUBE_BREAKING);
}

TEST_F(CubeScenario, ANeighboursExplosionLightsABombCreditedToNoPlayer) {
  zyvCubeObj* bomb = Cube(5, 0, 20, 20);
  zyvCubeObj* plain = Cube(0, 0, 21, 20);
  plain->m_nState = 3;
  plain->m_pOwner = &local_;
  bomb->TakeHit(plain);
  EXPECT_EQ(bomb->m_nState, CUBE_BREAKING);
  Run(0.3f);
  bomb->TakeHit(plain);  // lit again: the half second starts over
  Run(0.3f);
  EXPECT_EQ(bomb->m_nState, CUBE_BREAKING);
  Run(0.22f);
  ASSERT_EQ(bomb->m_nState, CUBE_EXPLODING);
  EXPECT_EQ(bomb->m_pBeam->m_pCredited, nullptr);
}

TEST_F(CubeScenario, ANetworkPushLightsTheShrinkCubeWithoutItsLitTexture) {
  zyvCubeObj* shrink = Cube(7, 0, 20, 20);
  zyvCubeObj* scale = Cube(6, 0, 40, 20);
  shrink->Push(&remote_, shrink->m_vPosition, Vec3(1.0f, 0.0f, 0.0f));
  scale->Push(&remote_, scale->m_vPosition, Vec3(1.0f, 0.0f, 0.0f));
  EXPECT_EQ(shrink->m_nState, CUBE_BREAKING);
  EXPECT_EQ(shrink->m_nBlinkIndex, 0);
  EXPECT_EQ(scale->m_nBlinkIndex, 4);
  EXPECT_EQ(shrink->m_pOwner, &remote_);
  EXPECT_FALSE(shrink->IsMoving());
  Run(0.52f);
  EXPECT_EQ(shrink->m_nBlinkIndex, 4);
  // While the beam runs the slots turn 4, 5, 6, 7, 4, ...
  std::vector<INT> slots = ShownSlots(field_, shrink, 0.45f);
  EXPECT_EQ(slots, (std::vector<INT>{4, 5, 6, 7, 4}));
}

TEST_F(CubeScenario, IdleTextureCyclesOfTheSpecialKinds) {
  struct Case {
    INT kind;
    float seconds;
    std::vector<INT> slots;
  } cases[] = {
      {3, 6.0f, {0, 1, 2, 3, 4, 3, 2, 1, 0}}, {5, 2.5f, {0, 1, 0}},
      {6, 0.85f, {0, 1, 2, 3, 2, 1, 0}},      {7, 0.85f, {0, 1, 2, 3, 2, 1, 0}},
      {8, 4.9f, {0, 1, 2, 0, 1, 2, 0}},       {9, 6.0f, {0, 1, 2, 3, 4, 3, 2, 1, 0}},
  };
  for (const Case& c : cases) {
    zyvCubeObj* cube = Cube(c.kind, 0, 10 + 4 * c.kind, 10);
    EXPECT_EQ(ShownSlots(field_, cube, c.seconds), c.slots) << c.kind;
  }
  // The transformation cube rests 2 s on slot 0, then steps every 0.1 s.
  zyvCubeObj* tran = Cube(9, 1, 50, 50);
  Run(1.95f, 0.01f);
  EXPECT_EQ(tran->m_nBlinkIndex, 0);
  Run(0.1f, 0.01f);
  EXPECT_EQ(tran->m_nBlinkIndex, 1);
  Run(0.3f, 0.01f);
  EXPECT_EQ(tran->m_nBlinkIndex, 4);
}

TEST(CubeSpark, YawFollowsThePushAxis) {
  struct Case {
    float x, z;
    bool turned;
    float yaw;
  } cases[] = {{-1, 0, true, 1.5707964f}, {1, 0, true, 4.712389f}, {0, 1, true, 3.1415927f},
               {0, -1, true, 0.0f},       {0.5f, 0.5f, false, 0},  {0, 0, false, 0}};
  for (const Case& c : cases) {
    float yaw = -9.0f;
    EXPECT_EQ(CubeSparkYaw(Vec3(c.x, 0, c.z), &yaw), c.turned);
    if (c.turned) {
      EXPECT_EQ(yaw, c.yaw);
    }
  }
  CubeSparkFx spark;
  spark.Start(Vec3(1, 0, 0));
  EXPECT_EQ(spark.m_bActive, 1);
  EXPECT_EQ(spark.m_vRotation.y, 4.712389f);
  EXPECT_EQ(spark.m_vPositionOffset.y, -1.0f);
  // Flat for a frame, tall for the next, within the first 0.06 s of each cycle.
  spark.Update(0.02f);
  EXPECT_EQ(spark.m_vScale.y, 0.2f);
  spark.Update(0.02f);
  EXPECT_EQ(spark.m_vScale.y, 1.2f);
}

// Started again, a spark stands its offset below the cube it follows, not the offset
// again on top of the one before.
TEST(CubeSpark, EachStartStandsItOneOffsetBelowTheCube) {
  zyvActor cube;
  cube.SetPosition(2, 3, 4);
  CubeSparkFx spark;
  spark.m_pFollow = &cube;
  for (int start = 0; start < 3; ++start) {
    spark.Start(Vec3(0, 0, 1));
    Vec3 drawn;
    spark.GetDrawnPosition(&drawn);
    EXPECT_EQ(drawn.x + drawn.y * 10 + drawn.z * 100, 422.0f) << start;
  }
}
