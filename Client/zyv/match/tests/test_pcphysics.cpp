// The character's physics step over the real world query: a flat ground standing in for
// the map and a cube field of real cubes; frames driven by dt alone. Also its hit
// responses, who flattens whom, the cube blast and the collision test. The characters
// are bare (no body), so their contact radius and height are 0 and they touch at
// points.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "angles.h"
#include "fx/zyvcubeexplo.h"
#include "match/cubegrid.h"
#include "match/matchworld.h"
#include "match/zyvcube.h"
#include "match/zyvcubeobj.h"
#include "match/zyveventobj.h"
#include "match/zyvsahammer.h"
#include "match/zyvtarget.h"
#include "pc_bench.h"
#include "shell/application.h"
#include "shell/cameracontroller.h"
#include "shell/uicomponent.h"
#include "shell/worldquery.h"
#include "testsupport/stand_ins.h"

namespace {

// Flat ground at a height the test sets.
class Ground : public zyvActor {
 public:
  // The same height is answered for any x and z, so a test moves the whole floor by setting
  // `height` before the next frame.
  float GetGroundHeight(float, float) override { return height; }
  float height = 0.0f;
};

// Joins the bench's character to a world query made of the flat ground and a real cube field. The
// tests set the state, flags and position by hand, run `Update` with a chosen dt, then read what
// the character requested and sent, because the step requests a new state rather than the test
// waiting for one to be entered.
class PcPhysics : public PcBench {
 protected:
  // The bench is set up first, since the lines after it wire its character to the world and set
  // values on it.
  void SetUp() override {
    PcBench::SetUp();
    // The world works with these very objects, not copies: tests later expect `pc.m_pGround` to be
    // `&ground` and change the ground's height after this call. Static objects and remote players
    // are left out here, and the tests that need them put them in themselves.
    world.Init(&ground, nullptr, &field, nullptr, &pc, nullptr, nullptr);
    pc.m_pWorld = &world;
    // This id turns up in the expected messages: "8117 5 9 1" has this character flattening player
    // 9, and "8117 12 5 0" has it flattened by player 12.
    pc.m_nPlayerId = 5;
    pc.m_fSpeedFactor = 1.0f;
    pc.m_Ability.fBooster = 500.0f;
    Face(0.0f, 1.0f);
  }
  // The cubes go first, then the world that queries them, and the bench comes last because its
  // character was tied to both.
  void TearDown() override {
    field.Release();
    world.Close();
    PcBench::TearDown();
  }
  // The character's yaw so that its forward key walks along +z, and its move vector.
  void Face(float x, float z) {
    // The move vector is relative to the yaw. With a yaw of pi, (0, 0, 1) walks towards +z; with a
    // quarter turn more, as in the test that walks into a cube, the same vector walks towards +x.
    pc.SetRotation(0.0f, kPi, 0.0f);
    pc.m_vMove = Vec3(x, 0.0f, z);
  }
  zyvCubeObj* Cube(INT column, INT row, INT id = 1) {
    // The cell index is column plus grid size times row, in layer 1. The field keeps the cube, so
    // the returned pointer is good until `TearDown` releases the field.
    zyvCubeObj* cube = field.Spawn(0, id, CubeCellCentre(1, column + kCubeGridSize * row), nullptr);
    field.SetWorldQuery(&world);
    return cube;
  }
  // Searches all the stops the outlet has recorded so far, so it tells that a stop happened, not
  // in which frame.
  bool Stopped(int id) const {
    return std::find(outlet.stopped.begin(), outlet.stopped.end(), id) != outlet.stopped.end();
  }

  Ground ground;
  CubeField field;
  WorldQuery world;
};

// ---- movement and the ground ----

TEST_F(PcPhysics, AFallLandsOnlyOnGroundBelowSeven) {
  // From 7.05 a frame of 0.02 s falls 0.21, to 6.84. Grounds at 6.99 and 6.9 are crossed and catch
  // the character at their own height. A ground at exactly 7.0 is crossed too but does not catch
  // it, so the limit is exclusive, and a ground at 0 is not reached yet.
  struct Row {
    float ground;
    bool lands;
  } const rows[] = {{6.99f, true}, {7.0f, false}, {0.0f, false}, {6.9f, true}};
  for (const Row& row : rows) {
    ground.height = row.ground;
    pc.m_nState = PC_STATE_BOOST_TOP;
    pc.m_nRequestedState = PC_STATE_NONE;
    pc.m_pGround = nullptr;
    // Starts above zero so that the check at the end of the row shows the falling step clearing
    // the jump clock, whether or not the character lands.
    pc.m_fJumpTime = 2.0f;
    pc.SetPosition(0.0f, 7.05f, 0.0f);
    pc.Update(0.02f);
    EXPECT_EQ(pc.m_nRequestedState, row.lands ? PC_STATE_LANDING : PC_STATE_NONE) << row.ground;
    EXPECT_FLOAT_EQ(pc.m_vPosition.y, row.lands ? row.ground : 7.05f - 0.21f) << row.ground;
    EXPECT_EQ(pc.m_pGround, row.lands ? &ground : nullptr);
    EXPECT_FLOAT_EQ(pc.m_fJumpTime, 0.0f);
  }
}

// Forty frames of 0.1 s make 4 s, one second more than the rise lasts. The booster drains at 50 a
// second for the whole time, also after the height has stopped growing: 500 - 50 * 4 = 300.
TEST_F(PcPhysics, AJumpTopsAtSevenAndStopsRisingAfterThreeSeconds) {
  pc.m_nState = PC_STATE_BOOST_RISING;
  pc.m_fBp = 500.0f;
  float highest = 0.0f;
  for (int frame = 0; frame < 40; ++frame) {
    pc.Update(0.1f);
    highest = std::max(highest, pc.m_vPosition.y);
    // Frame 29 is the thirtieth, so 3.0 s have passed and the character should just have reached
    // the top.
    if (frame == 29) {
      EXPECT_NEAR(pc.m_vPosition.y, 7.0f, 1e-3f);
    }
  }
  EXPECT_LE(highest, 7.0f);
  EXPECT_NEAR(pc.m_vPosition.y, 7.0f, 1e-3f) << "no height added after 3 s";
  EXPECT_NEAR(pc.m_fBp, 500.0f - 50.0f * 4.0f, 1e-2f);

  // Out of booster energy the character falls.
  pc.m_fBp = 1.0f;
  // A frame of 0.1 s would cost 5 but 1 is left. The energy stops at 0 instead of going negative,
  // and the same frame requests the fall.
  pc.Update(0.1f);
  EXPECT_FLOAT_EQ(pc.m_fBp, 0.0f);
  EXPECT_EQ(pc.m_nRequestedState, PC_STATE_BOOST_TOP);
}

TEST_F(PcPhysics, ADashSpendsTheLastBoosterInOneFrameAndStops) {
  pc.m_nState = PC_STATE_MOVING;
  pc.m_nMoveFlags = PC_MOVE_FORWARD | PC_MOVE_DASH;
  pc.m_fBp = 1.0f;
  // The energy runs out inside this frame, yet the distance is still that of a dash: 2 units a
  // second for 0.02 s gives 0.04, where walking would give 0.02. The dash bit is therefore dropped
  // for the next frame, not for this one.
  pc.Update(0.02f);
  EXPECT_FLOAT_EQ(pc.m_fBp, 0.0f);
  EXPECT_EQ(pc.m_nMoveFlags & PC_MOVE_DASH, 0);
  EXPECT_TRUE(Stopped(252));
  EXPECT_NEAR(pc.m_vPosition.z, 2.0f * 0.02f, 1e-6f) << "the frame still ran at dash speed";
}

TEST_F(PcPhysics, PushRoomsHoldEachTeamOnItsSide) {
  // At 1 unit a second the step of 0.5 s covers 0.5. Team 0 going back from 1.2 would reach 0.7
  // and is held at 1.0; team 1 going forward from -0.2 would reach 0.3 and is held at 0.0. The
  // rows starting at 3.0 and -3.0 end short of the limits and move freely. The two limits are not
  // mirror images of each other.
  struct Row {
    INT team;
    float z, move, expected;
  } const rows[] = {
      {0, 1.2f, -1.0f, 1.0f},
      {0, 3.0f, -1.0f, 2.5f},
      {1, -0.2f, 1.0f, 0.0f},
      {1, -3.0f, 1.0f, -2.5f},
  };
  for (const Row& row : rows) {
    outlet.room_kind = 2;
    pc.m_nTeam = row.team;
    pc.m_nState = PC_STATE_MOVING;
    pc.m_nMoveFlags = row.move > 0 ? PC_MOVE_FORWARD : PC_MOVE_BACK;
    Face(0.0f, row.move);
    pc.SetPosition(0.0f, 0.0f, row.z);
    pc.Update(0.5f);
    EXPECT_FLOAT_EQ(pc.m_vPosition.z, row.expected) << "team " << row.team << " from " << row.z;
  }
  // Normal rooms hold nobody.
  outlet.room_kind = 1;
  // The same walk as the first row, this time ending at the unhindered 0.7. State and move flags
  // are not set again, so the direction comes from the move vector.
  pc.m_nTeam = 0;
  Face(0.0f, -1.0f);
  pc.SetPosition(0.0f, 0.0f, 1.2f);
  pc.Update(0.5f);
  EXPECT_FLOAT_EQ(pc.m_vPosition.z, 0.7f);
}

TEST_F(PcPhysics, AnIdleCharacterInsideACubeIsPushedOutATenthAFrame) {
  zyvCubeObj* cube = Cube(20, 20);
  pc.m_vMove = Vec3();
  pc.SetPosition(cube->m_vPosition.x + 0.5f, 1.0f, cube->m_vPosition.z);
  const float start = pc.m_vPosition.x;
  pc.Update(0.02f);
  // The sum over both axes lets the push go out through any side of the cube, provided it runs
  // along one axis. A diagonal push of length 0.1 would add up to more.
  const float moved = std::fabs(pc.m_vPosition.x - start) + std::fabs(pc.m_vPosition.z - cube->m_vPosition.z);
  EXPECT_NEAR(moved, 0.1f, 1e-5f);
  int frames = 1;
  // Starting half a unit off centre, the near face is 0.5 away and the opposite one 1.5, which is
  // about 5 or 15 pushes of 0.1. The cap of 40 leaves room for either and ends the loop if the
  // character never gets free.
  while (frames < 40 && field.CollisionTest(&pc, &pc.m_vPosition, 0.0f, nullptr, nullptr) != nullptr) {
    pc.Update(0.02f);
    ++frames;
  }
  EXPECT_LT(frames, 40) << "free within a few frames";
}

TEST_F(PcPhysics, WalkingOrJumpingIntoACubeStopsAtItsFace) {
  zyvCubeObj* cube = Cube(20, 20);
  const float face = cube->m_vPosition.x - 1.0f;
  struct Row {
    INT state;
    float move_z;
  } const rows[] = {{PC_STATE_MOVING, 0.0f}, {PC_STATE_BOOST_RISING, 0.0f}};
  for (const Row& row : rows) {
    // The character starts 1.5 before the face and gets 30 frames of 0.1 s. Walking at 1 unit a
    // second would cover 3 units, so without the stop it would end deep inside the cube.
    pc.SetPosition(face - 1.5f, 0.0f, cube->m_vPosition.z);
    pc.m_nMoveFlags = PC_MOVE_FORWARD;
    // Facing +x: the move vector's z is sideways.
    pc.SetRotation(0.0f, kPi + kPi / 2.0f, 0.0f);
    pc.m_vMove = Vec3(-row.move_z, 0.0f, 1.0f);
    for (int frame = 0; frame < 30; ++frame) {
      // State, request, jump clock, jump height and booster are put back before each frame.
      // Otherwise the rising row would reach its top or run out of energy, and the later frames
      // would no longer test a jump against the face.
      pc.m_nState = row.state;
      pc.m_nRequestedState = PC_STATE_NONE;
      pc.m_fJumpTime = 0.0f;
      pc.m_fJumpHeight = 0.0f;
      pc.m_fBp = 500.0f;
      const Vec3 before = pc.m_vPosition;
      pc.Update(0.1f);
      // Undoes the height change of the frame but keeps the horizontal movement, since a rising
      // character would otherwise climb past the cube's top and pass over it.
      pc.SetPosition(pc.m_vPosition.x, before.y, pc.m_vPosition.z);  // stay level
    }
    EXPECT_LE(pc.m_vPosition.x, face + 0.1f) << "state " << row.state << " z " << row.move_z;
    EXPECT_GT(pc.m_vPosition.x, face - 0.2f) << "it got to the face";
  }
}

TEST_F(PcPhysics, LosingTheSupportStartsAFall) {
  pc.m_nState = PC_STATE_IDLE;
  pc.m_vMove = Vec3();
  pc.SetPosition(0.0f, 3.0f, 0.0f);
  // The ground lies 3 units below, so the idle character has nothing under it. The step asks for
  // the falling state and leaves the boost bit pending, both of which are checked.
  pc.Update(0.02f);
  EXPECT_EQ(pc.m_nRequestedState, PC_STATE_BOOST_TOP);
  EXPECT_EQ(pc.m_nPendingMoveBits, PC_MOVE_BOOST);

  // Standing on a cube keeps it.
  zyvCubeObj* cube = Cube(30, 30);
  // The first half left a fall requested and a move bit pending. They are cleared so that the
  // check below sees what this frame alone asks for.
  pc.m_nRequestedState = PC_STATE_NONE;
  pc.m_nPendingMoveBits = PC_MOVE_NONE_PENDING;
  pc.SetPosition(cube->m_vPosition.x, 2.1f, cube->m_vPosition.z);
  pc.Update(0.02f);
  EXPECT_EQ(pc.m_nRequestedState, PC_STATE_NONE);
  EXPECT_EQ(pc.m_pGround, cube);
}

// A static object of 4 by 4 units on the ground, its top at `top`; like the real ones it
// answers a player with the normal of the probe that touched (the first one for a bare
// character).
class StaticBlock : public zyvActor {
 public:
  // A point test against a box: edges count as inside, and the radius is ignored. The normal
  // points to -x whichever side was touched, and is written only when the caller passes a place
  // for it.
  zyvActor* AreaTest(zyvActor*, INT*, __KZVECTOR* position, __KZVECTOR*, float, __KZVECTOR* out_normal, INT) override {
    if (std::fabs(position->x - x) > 2.0f || std::fabs(position->z - z) > 2.0f) return nullptr;
    if (position->y < 0.0f || position->y > top) return nullptr;
    if (out_normal != nullptr) *out_normal = Vec3(-1.0f, 0.0f, 0.0f);
    return this;
  }
  // Answers the top at any x and z, even beside the block. The footprint is known to `AreaTest`
  // alone.
  float GetGroundHeight(float, float) override { return top; }
  float x = -20.0f, z = -20.0f, top = 3.0f;
};

TEST_F(PcPhysics, FallsAndStandsOnCubesAndStaticObjects) {
  StaticBlock block;
  // The world is given a local object, so the pointer has to be taken back at the end of the test,
  // before the block is destroyed.
  world.m_pStaticObjects = &block;
  zyvCubeObj* cube = Cube(30, 30);
  const float cube_top = cube->m_vPosition.y + 1.0f;
  enum Under { CUBE, BLOCK };
  // Each falling row would drop 0.21 in its frame. From 0.1 above a surface that crosses it, and
  // the character snaps to the top. Started 0.3 inside a cube it falls the 0.21 and one unit more,
  // ending 1.51 below the cube's top, and is flattened. The block of 7.5 exceeds the landing
  // height: it blocks the fall at 7.6 without a landing, and an idle character on it is told to
  // fall although the block is recorded as its ground.
  struct Row {
    const char* what;
    Under under;
    INT state;
    float top, y;  // the block's top; where the character starts
    float end_y;
    INT requested;
    bool on_it, flattened;
  } const rows[] = {
      {"falling onto a cube's top lands on it", CUBE, PC_STATE_BOOST_TOP, 0.0f, cube_top + 0.1f, cube_top,
       PC_STATE_LANDING, true, false},
      {"falling inside a cube drops a unit and is crushed", CUBE, PC_STATE_BOOST_TOP, 0.0f, cube_top - 0.3f,
       cube_top - 0.3f - 0.21f - 1.0f, PC_STATE_NONE, false, true},
      {"falling onto a low static object lands on its top", BLOCK, PC_STATE_BOOST_TOP, 3.0f, 3.1f, 3.0f,
       PC_STATE_LANDING, true, false},
      {"a static object seven high holds a falling character where it was", BLOCK, PC_STATE_BOOST_TOP, 7.5f, 7.6f, 7.6f,
       PC_STATE_NONE, true, false},
      {"standing on a low static object keeps it", BLOCK, PC_STATE_IDLE, 3.0f, 3.005f, 3.005f, PC_STATE_NONE, true,
       false},
      {"a static object seven high is not stood on", BLOCK, PC_STATE_IDLE, 7.5f, 7.505f, 7.505f, PC_STATE_BOOST_TOP,
       true, false},
  };
  for (const Row& row : rows) {
    outlet.messages.clear();
    block.top = row.top;
    pc.m_nState = row.state;
    pc.m_nRequestedState = PC_STATE_NONE;
    pc.m_nPendingMoveBits = PC_MOVE_NONE_PENDING;
    pc.m_nMoveFlags = 0;
    pc.m_vMove = Vec3();
    pc.m_bFlattened = 0;
    pc.m_pGround = nullptr;
    const float x = row.under == CUBE ? cube->m_vPosition.x : block.x;
    const float z = row.under == CUBE ? cube->m_vPosition.z : block.z;
    pc.SetPosition(x, row.y, z);
    pc.Update(0.02f);
    // The cast gives both arms of the conditional one common type; a cube pointer and a block
    // pointer do not convert to each other.
    zyvActor* const under = row.under == CUBE ? static_cast<zyvActor*>(cube) : &block;
    EXPECT_NEAR(pc.m_vPosition.y, row.end_y, 1e-4f) << row.what;
    EXPECT_EQ(pc.m_nRequestedState, row.requested) << row.what;
    EXPECT_EQ(pc.m_pGround == under, row.on_it) << row.what;
    EXPECT_EQ(pc.m_bFlattened, row.flattened ? 1 : 0) << row.what;
    // The character may be set down, held or dropped, but not pushed sideways out of the thing
    // beneath it.
    EXPECT_FLOAT_EQ(pc.m_vPosition.x, x) << row.what;
  }
  world.m_pStaticObjects = nullptr;
}

TEST_F(PcPhysics, AFlattenedCharacterIsSquashedForOnePointThreeSeconds) {
  pc.SetScale(1.0f, 1.0f, 1.0f);
  pc.m_bFlattened = 1;
  pc.m_fStateTime = 0.0f;
  float lowest = 1.0f;
  int frames = 0;
  // The step itself clears the flag and ends the loop. The cap of 100 frames keeps a flag that
  // never clears from hanging the test.
  while (pc.m_bFlattened && frames < 100) {
    pc.Update(0.05f);
    lowest = std::min(lowest, pc.m_vScale.y);
    ++frames;
  }
  EXPECT_EQ(frames, 27) << "the clock passes 1.3 s on the 27th frame of 0.05 s";
  EXPECT_FLOAT_EQ(lowest, 0.1f);
  EXPECT_FLOAT_EQ(pc.m_vScale.y, 1.0f);
  EXPECT_FLOAT_EQ(pc.m_vScale.x, 1.0f) << "only the height changes";
  // The squash is timed with the state clock, which goes back to zero when it ends.
  EXPECT_FLOAT_EQ(pc.m_fStateTime, 0.0f);
}

TEST_F(PcPhysics, AnInactiveCharacterDoesNotMove) {
  pc.m_bInactive = 1;
  pc.m_nState = PC_STATE_MOVING;
  pc.m_nMoveFlags = PC_MOVE_FORWARD;
  // An active walker would cover 0.5 in this time. The inactive one returns 0 and stays where it
  // is.
  EXPECT_EQ(pc.Update(0.5f), 0);
  EXPECT_FLOAT_EQ(pc.m_vPosition.z, 0.0f);
}

TEST_F(PcPhysics, WithoutAWorldTheStepStillMoves) {
  pc.m_pWorld = nullptr;
  pc.m_nState = PC_STATE_MOVING;
  pc.m_nMoveFlags = PC_MOVE_FORWARD;
  pc.Update(0.5f);
  EXPECT_FLOAT_EQ(pc.m_vPosition.z, 0.5f);
}

// The step readies the special attack once the gauge holds 500 and the character stands
// free, and only then: the special key asks the server only when the flag is set.
TEST_F(PcPhysics, AFullGaugeReadiesTheSpecialAttackWhileTheCharacterStandsFree) {
  // The second row is the one that passes; the last three each change one thing from it: the
  // disabled bit, a jumping state, or a grown body. The limit itself counts as full, 499 does not.
  struct Row {
    const char* what;
    INT gauge, state, bits, grown;
    INT ready;
  } const rows[] = {
      {"one short of full", 499, PC_STATE_IDLE, 0, 0, 0},
      {"full, standing", 500, PC_STATE_IDLE, 0, 0, 1},
      {"over full, walking", 900, PC_STATE_MOVING, 0, 0, 1},
      {"full, held", 500, PC_STATE_IDLE, PC_MOVE_DISABLED, 0, 0},
      {"full, jumping", 500, PC_STATE_BOOST_RISING, 0, 0, 0},
      {"full, grown", 500, PC_STATE_IDLE, 0, 1, 0},
  };
  for (const Row& row : rows) {
    pc.m_nState = row.state;
    pc.m_nMoveFlags = row.bits;
    pc.m_bGrown = row.grown;
    pc.m_nSpecialGauge = row.gauge;
    // Cleared for each row so that a flag raised by an earlier row cannot pass for this one's
    // result.
    pc.m_bSpecialReady = 0;
    pc.m_vMove = Vec3();
    pc.Update(0.01f);
    EXPECT_EQ(pc.m_bSpecialReady, row.ready) << row.what;
  }
}

// Keeps the calls in order, so a test sees not only the final setting but also that unchanged
// frames make no further call.
class RecordingRadar : public MatchRadar {
 public:
  void SetActive(INT on) override { calls.push_back(on); }
  std::vector<INT> calls;
};

TEST_F(PcPhysics, TheRadarComesOnHighUpAndTellsTheTeam) {
  RecordingRadar radar;
  pc.m_pRadar = &radar;
  pc.m_nState = PC_STATE_MOVING;
  pc.m_vMove = Vec3();
  // The frames build on one another. Height 3 turns the radar on and sends "8119 1"; the second
  // frame there changes nothing and is silent. Back at 0 it goes off with "8119 0". The key turns
  // it on silently, but losing it for want of energy sends "8119 0" again. The alert alone, on the
  // ground, neither shows nor sends anything.
  struct Step {
    float y;
    INT key, alert;
    float bp;
    const char* sent;  // the radar messages of the frame
  } const steps[] = {
      {3.0f, 0, 0, 100.0f, "8119 1"}, {3.0f, 0, 0, 100.0f, ""},
      {0.0f, 0, 0, 100.0f, "8119 0"}, {0.0f, 1, 0, 100.0f, ""},  // the key shows it without telling anyone
      {0.0f, 1, 0, 0.0f, "8119 0"},                              // out of booster energy the key lets go
      {0.0f, 0, 1, 100.0f, ""},
  };
  for (const Step& step : steps) {
    outlet.messages.clear();
    pc.m_bRadarKey = step.key;
    pc.m_bRadarAlert = step.alert;
    pc.m_fBp = step.bp;
    pc.SetPosition(0.0f, step.y, 0.0f);
    // Nothing holds it up there: the fall it asks for is not taken.
    pc.m_nState = PC_STATE_MOVING;
    pc.m_nRequestedState = PC_STATE_NONE;
    pc.m_nPendingMoveBits = PC_MOVE_NONE_PENDING;
    // A very short frame, so that the height stays close to the one the step sets while the radar
    // logic still runs.
    pc.Update(0.001f);
    std::string sent;
    for (const std::string& line : outlet.messages) {
      // Finding the code at position 0 is a prefix test; messages of other kinds sent in the same
      // frame are left out.
      if (line.rfind("8119", 0) == 0) sent += line;
    }
    EXPECT_EQ(sent, step.sent) << &step - steps;
  }
  // Six frames make four calls: on and off through height, then on and off through the key.
  EXPECT_EQ(radar.calls, (std::vector<INT>{1, 0, 1, 0}));
  EXPECT_EQ(pc.m_bRadarKey, 0);
  pc.m_pRadar = nullptr;
}

// A character every pick ray hits.
class Picked : public zyvPC {
 public:
  // Reports a hit at distance 10 unless the caller skips this character or already has something
  // nearer. `nearest` is read and written, so the caller has to set it to at least 10 beforehand
  // to get a hit.
  zyvActor* RayHit(VYRIPICKRAY*, float, float, float, float, float, float, float* nearest, zyvActor* skip,
                   __KZVECTOR*) override {
    if (skip == this || *nearest < 10.0f) return nullptr;
    *nearest = 10.0f;
    return this;
  }
};

TEST_F(PcPhysics, TheCursorFindsOpponentsOnly) {
  // In room mode 1 the team number does not matter, and a character of the same team is an
  // opponent too. In mode 2 the teams are compared, so the one of team 0 is passed over.
  struct Row {
    INT room_mode, team;
    bool opponent;
  } const rows[] = {{1, 0, true}, {1, 1, true}, {2, 1, true}, {2, 0, false}};
  CameraController camera;
  pc.m_pCamera = &camera;
  for (const Row& row : rows) {
    Picked other;
    RecordingOutlet other_outlet;
    other.m_pOutlet = &other_outlet;
    other.m_nTeam = row.team;
    world.SetPlayer(0, &other);
    world.m_nPlayerCount = 1;
    outlet.room_mode = row.room_mode;
    EXPECT_EQ(pc.OpponentUnderCursor(), row.opponent ? &other : nullptr) << row.room_mode << " " << row.team;
    // The step shows the aimed opponent's name tag.
    zyvUIComponent tag;
    tag.m_bVisible = 0;
    other.m_pNameTag = &tag;
    pc.m_fAliveTime = 1.0f;
    pc.m_vMove = Vec3();
    pc.Update(0.001f);
    EXPECT_EQ(tag.m_bVisible, row.opponent ? 1 : 0) << row.room_mode << " " << row.team;
    // The tag is declared after the character and is destroyed before it, so the pointer is
    // dropped first. The world gives up the character for the same reason.
    other.m_pNameTag = nullptr;
    world.SetPlayer(0, nullptr);
    world.m_nPlayerCount = 0;
  }
  EXPECT_EQ(pc.OpponentUnderCursor(), nullptr) << "nobody there";
  pc.m_pCamera = nullptr;
  EXPECT_EQ(pc.OpponentUnderCursor(), nullptr) << "no camera";
}

TEST_F(PcPhysics, OnlyTheLocalCharacterGoingDownClearsTheKeys) {
  Application app;
  struct Row {
    // Both key tables are filled again for each row, as the local row empties them. The remote row
    // shows that another player's character going down leaves this player's input alone.
    INT local;
    INT key_after;
  } const rows[] = {{0, 1}, {1, 0}};
  for (const Row& row : rows) {
    app.keyDown[0x11] = 1;
    app.keyHit[0x20] = 1;
    pc.m_bLocal = row.local;
    pc.m_nState = PC_STATE_DOWN;
    pc.Update(0.02f);
    EXPECT_EQ(app.keyDown[0x11], row.key_after) << "local " << row.local;
    EXPECT_EQ(app.keyHit[0x20], row.key_after) << "local " << row.local;
  }
}

// ---- flattening other characters ----

TEST_F(PcPhysics, FlattenMatrixWithRoomModesAndInvisibility) {
  // A grown walker flattens normal and shrunk characters, a normal one flattens shrunk ones, and
  // equals do not flatten each other. Room mode 2 spares team mates, mode 1 does not. In "8117 5 9
  // 1" the walker is 5 and the victim 9; an invisible walker must send 8098.
  struct Row {
    INT walker_grown, walker_shrunk, victim_grown, victim_shrunk;
    INT room_mode, same_team, invisible;
    bool flattened;
    const char* line;
  } const rows[] = {
      {1, 0, 0, 0, 1, 0, 0, true, "8117 5 9 1"}, {1, 0, 0, 1, 1, 0, 0, true, "8117 5 9 1"},
      {1, 0, 1, 0, 1, 0, 0, false, nullptr},     {0, 0, 0, 1, 1, 0, 0, true, "8117 5 9 1"},
      {0, 0, 0, 0, 1, 0, 0, false, nullptr},     {0, 1, 0, 1, 1, 0, 0, false, nullptr},
      {0, 1, 0, 0, 1, 0, 0, false, nullptr},     {1, 0, 0, 0, 2, 1, 0, false, nullptr},
      {1, 0, 0, 0, 2, 0, 0, true, "8117 5 9 1"}, {1, 0, 0, 0, 1, 1, 0, true, "8117 5 9 1"},
      {1, 0, 0, 0, 1, 0, 1, true, "8098"},
  };
  for (const Row& row : rows) {
    outlet.messages.clear();
    outlet.room_mode = row.room_mode;
    zyvPC victim;
    RecordingOutlet victim_outlet;
    victim.m_pOutlet = &victim_outlet;
    victim.m_nPlayerId = 9;
    victim.m_nTeam = row.same_team ? 0 : 1;
    victim.m_bGrown = row.victim_grown;
    victim.m_bShrunk = row.victim_shrunk;
    // Where the walker's step of 0.5 s ends at its speed.
    const float reach = 0.5f * (row.walker_grown ? 1.5f : 1.0f) * (row.walker_shrunk ? 0.5f : 1.0f);
    // Bare characters touch at points, so the victim has to stand exactly where the step ends:
    // 0.75 for a grown walker, 0.5 for a normal one and 0.25 for a shrunk one.
    victim.SetPosition(0.0f, 0.0f, reach);
    world.SetPlayer(0, &victim);
    world.m_nPlayerCount = 1;
    pc.m_nTeam = 0;
    pc.m_bGrown = row.walker_grown;
    pc.m_bShrunk = row.walker_shrunk;
    // A scale clock of 1 still counts as growing, during which hits are ignored; 50 is well past
    // that.
    pc.m_fScaleTime = 50.0f;
    pc.m_bInvisible = row.invisible;
    pc.m_nState = PC_STATE_MOVING;
    pc.m_nRequestedState = PC_STATE_NONE;
    pc.m_nMoveFlags = PC_MOVE_FORWARD;
    pc.SetPosition(0.0f, 0.0f, 0.0f);
    pc.Update(0.5f);
    EXPECT_EQ(victim.m_bFlattened, row.flattened ? 1 : 0) << &row - rows;
    // Flattening also changes the walker, who has to ask for the heavy landing in the same frame.
    EXPECT_EQ(pc.m_nRequestedState, row.flattened ? PC_STATE_HEAVY_LANDING : PC_STATE_NONE) << &row - rows;
    std::vector<std::string> flattens;
    for (const std::string& line : outlet.messages) {
      if (line.rfind("8117", 0) == 0 || line.rfind("8098", 0) == 0) flattens.push_back(line);
    }
    if (row.line != nullptr) {
      // An expected line has to be among the messages, while a row without one must have sent
      // neither of the two kinds.
      EXPECT_NE(std::find(flattens.begin(), flattens.end(), row.line), flattens.end()) << &row - rows;
    } else {
      EXPECT_TRUE(flattens.empty()) << &row - rows;
    }
    // The victim lives for one row, so the world has to let go of it before the next one.
    world.SetPlayer(0, nullptr);
    world.m_nPlayerCount = 0;
  }
}

// ---- hit responses ----

struct HitRow {
  const char* hitter;  // beam1..beam6, mesh, arm, arm-mate, event, cube, pc, hammer1..hammer3
  INT shield, form;
  INT requested;
  const char* sent;  // the messages, space-joined with "|"
};

class PcHits : public PcPhysics {
 protected:
  // Puts the character back to standing with full hit points, sets up the named hitter, calls
  // `OnHit` once and returns the messages. It does not compare `requested` or `sent`; the caller
  // does. Grown state, scale and down clocks, locality and the cube disguise are left as the test
  // set them.
  std::string Hit(const HitRow& row) {
    outlet.messages.clear();
    pc.m_bShield = row.shield;
    pc.m_nBodyForm = row.form;
    pc.m_nState = PC_STATE_IDLE;
    pc.m_nRequestedState = PC_STATE_NONE;
    pc.m_bFlattened = 0;
    pc.m_nMoveFlags = 0;
    pc.m_fHp = 300.0f;
    const std::string kind = row.hitter;
    zyvActor* hitter = nullptr;
    Vec3 at(1.0f, 0.0f, 0.0f);
    if (kind.rfind("beam", 0) == 0) {
      // The digit in the name is the beam kind, "beam3" giving 3. The beam belongs to the
      // explosion and the explosion credits the shooter, which is how the shooter's id gets into
      // the message.
      explosion.m_nBeamKind = kind[4] - '0';
      explosion.m_pCredited = &shooter;
      beam.m_pOwner = &explosion;
      hitter = &beam;
    } else if (kind == "mesh") {
      // Without an owner there is nobody to credit: the character still reacts, but no message
      // goes out.
      beam.m_pOwner = nullptr;
      hitter = &beam;
    } else if (kind == "arm" || kind == "arm-mate") {
      // Both use the same shooter, and the room mode alone decides whether its arm counts as
      // hostile.
      outlet.room_mode = kind == "arm" ? 1 : 2;
      arm.m_pOwner = &shooter;
      arm.m_bIdle = 0;
      hitter = &arm;
    } else if (kind == "event") {
      hitter = &event;
    } else if (kind == "cube") {
      cube.m_pOwner = &shooter;
      hitter = &cube;
    } else if (kind == "pc") {
      hitter = &shooter;
    } else {
      // The hammer's strength depends on distance, so the digit becomes a position: "hammer1"
      // strikes at 1.5, "hammer2" at 2.5 and "hammer3" at 3.5, for which the table expects 17, 18
      // and 19.
      at.x = static_cast<float>(kind[6] - '0') + 0.5f;
      hitter = &hammer;
    }
    pc.OnHit(hitter, &at, &at);
    outlet.room_mode = 0;
    std::string sent;
    for (const std::string& line : outlet.messages) sent += (sent.empty() ? "" : "|") + line;
    return sent;
  }

  // The hitters are members because they point at one another and are used again by later calls
  // within a test.
  zyvPC shooter;
  zyvCubeExploM explosion;
  MeshEffectLike beam;
  zyvRocketArm arm;
  zyvEventObj event;
  CubeLike cube;
  zyvSAHammer hammer;
};

TEST_F(PcHits, ResponsesByHitterShieldAndForm) {
  // Shooter, event and hammer get different ids, so the last number of a message shows which of
  // them was credited.
  shooter.m_nPlayerId = 12;
  shooter.m_nTeam = 0;
  event.m_nOwnerId = 21;
  hammer.m_nOwnerId = 31;
  // A shield stops beams and the rocket arm, but not a cube or the hammer. A body form other than
  // 0 stops every hitter it is tried with here. Where 8117 and 8122 go out together, the
  // flattening is sent first: for the cube, player 12 flattens player 5, then the hit is reported.
  const HitRow rows[] = {
      {"beam1", 0, 0, PC_STATE_HIT, "8122 2 12"},
      {"beam2", 0, 0, PC_STATE_HIT, "8122 2 12"},
      {"beam3", 0, 0, PC_STATE_NONE, "8122 14 12"},
      {"beam4", 0, 0, PC_STATE_NONE, "8122 14 12"},
      {"beam5", 0, 0, PC_STATE_NONE, "8122 5 12"},
      {"beam6", 0, 0, PC_STATE_NONE, "8122 8 12"},
      {"beam1", 1, 0, PC_STATE_NONE, ""},
      {"beam5", 1, 0, PC_STATE_NONE, ""},
      {"beam1", 0, 1, PC_STATE_NONE, ""},
      {"beam6", 0, 2, PC_STATE_NONE, ""},
      {"mesh", 0, 0, PC_STATE_HIT, ""},
      {"arm", 0, 0, PC_STATE_HIT, "8122 1 12"},
      {"arm", 1, 0, PC_STATE_NONE, ""},
      {"arm-mate", 0, 0, PC_STATE_NONE, ""},
      {"event", 0, 0, PC_STATE_NONE, "8122 11 21"},
      {"event", 0, 1, PC_STATE_NONE, ""},
      {"cube", 0, 0, PC_STATE_NONE, "8117 12 5 0|8122 3 12"},
      {"cube", 1, 0, PC_STATE_NONE, "8117 12 5 0|8122 3 12"},  // a shield does not stop a cube
      {"cube", 0, 1, PC_STATE_NONE, ""},
      {"pc", 0, 0, PC_STATE_NONE, "8122 4 12"},
      {"pc", 0, 1, PC_STATE_NONE, ""},
      {"hammer1", 0, 0, PC_STATE_NONE, "8117 31 5 4|8122 17 31"},
      {"hammer2", 0, 0, PC_STATE_HIT, "8122 18 31"},
      {"hammer3", 1, 0, PC_STATE_HIT, "8122 19 31"},
      {"hammer3", 0, 1, PC_STATE_NONE, ""},
  };
  for (const HitRow& row : rows) {
    EXPECT_EQ(Hit(row), row.sent) << row.hitter << " shield " << row.shield << " form " << row.form;
    EXPECT_EQ(pc.m_nRequestedState, row.requested) << row.hitter << " shield " << row.shield << " form " << row.form;
  }
}

TEST_F(PcHits, ScaleBeamsHoldTheCharacterAndFlattenersSquashIt) {
  shooter.m_nPlayerId = 12;
  pc.m_fBp = 50.0f;
  Hit({"beam3", 0, 0, 0, ""});
  // An exact comparison works because `Hit` cleared the flags just before, so the disabled bit is
  // the one thing the beam added.
  EXPECT_EQ(pc.m_nMoveFlags, PC_MOVE_DISABLED);
  Hit({"cube", 0, 0, 0, ""});
  EXPECT_EQ(pc.m_bFlattened, 1);
  // A grown character is not flattened by a cube, and a grown one takes a hammer at
  // strength 2.
  pc.m_bGrown = 1;
  pc.m_fScaleTime = 50.0f;
  // No message at all: the grown character takes neither the flattening nor the hit from the cube.
  // The near hammer then gives 18 instead of 17, and ends in 0 because this test sets no owner id.
  EXPECT_EQ(Hit({"cube", 0, 0, 0, ""}), "");
  EXPECT_EQ(Hit({"hammer1", 0, 0, 0, ""}), "8122 18 0");
}

TEST_F(PcHits, NothingWhileInvulnerableOrRemote) {
  shooter.m_nPlayerId = 12;
  // One obstacle at a time: each is set back before the next is tried, so that every empty answer
  // has a single cause.
  pc.m_fDownTime = 1.0f;
  EXPECT_EQ(Hit({"beam1", 0, 0, 0, ""}), "");
  EXPECT_EQ(pc.m_nRequestedState, PC_STATE_NONE);
  pc.m_fDownTime = 0.0f;
  pc.m_fScaleTime = 1.0f;
  EXPECT_EQ(Hit({"pc", 0, 0, 0, ""}), "") << "growing";
  pc.m_fScaleTime = 0.0f;
  pc.m_bLocal = 0;
  EXPECT_EQ(Hit({"arm", 0, 0, 0, ""}), "");
  pc.m_bLocal = 1;
  // A squashed character still takes a rocket arm, and a spent arm still counts.
  pc.m_bFlattened = 1;
  arm.m_pOwner = &shooter;
  arm.m_bIdle = 1;
  Vec3 at(0.0f, 0.0f, 0.0f);
  outlet.messages.clear();
  pc.m_nRequestedState = PC_STATE_NONE;
  // Called directly, because `Hit` would clear the flattened flag and make the arm active again.
  // The hit is reported, but a squashed character does not ask for the hit reaction.
  pc.OnHit(&arm, &at, &at);
  EXPECT_EQ(outlet.messages, (std::vector<std::string>{"8122 1 12"}));
  EXPECT_EQ(pc.m_nRequestedState, PC_STATE_NONE);
  pc.m_pCubeMesh = &lent.cube;
  EXPECT_EQ(Hit({"pc", 0, 0, 0, ""}), "8139|8122 4 12") << "a hit ends the cube disguise";
}

// ---- the cube blast and the collision test ----

TEST_F(PcPhysics, TheBlastHitsTheCellsItReaches) {
  zyvCubeObj* bomb = Cube(20, 20);
  // The four reaches are packed one to a byte, here 2 cells in each direction.
  bomb->m_nCellInfo = 2u | 2u << 8 | 2u << 16 | 2u << 24;
  // Offsets are in columns and rows from the bomb. Two cells along an axis costs 100 hit points,
  // three cells is out of reach, and neither a diagonal neighbour nor the bomb's own cell is
  // touched.
  struct Row {
    INT dc, dr;
    float hp;
    INT requested;
  } const rows[] = {
      {0, 0, 300.0f, PC_STATE_NONE}, {1, 0, 200.0f, PC_STATE_HIT}, {-2, 0, 200.0f, PC_STATE_HIT},
      {3, 0, 300.0f, PC_STATE_NONE}, {0, 2, 200.0f, PC_STATE_HIT}, {0, -3, 300.0f, PC_STATE_NONE},
      {1, 1, 300.0f, PC_STATE_NONE},
  };
  for (const Row& row : rows) {
    pc.m_fHp = 300.0f;
    pc.m_nState = PC_STATE_IDLE;
    pc.m_nRequestedState = PC_STATE_NONE;
    const Vec3 at = CubeCellCentre(1, 20 + row.dc + kCubeGridSize * (20 + row.dr));
    pc.SetPosition(at.x, 0.0f, at.z);
    pc.NotifyNeighbours(bomb, 0);
    EXPECT_FLOAT_EQ(pc.m_fHp, row.hp) << row.dc << "," << row.dr;
    EXPECT_EQ(pc.m_nRequestedState, row.requested) << row.dc << "," << row.dr;
  }
  // The last hit points go down without a hit reaction; a down character takes nothing.
  pc.m_fHp = 50.0f;
  pc.m_nRequestedState = PC_STATE_NONE;
  const Vec3 beside = CubeCellCentre(1, 21 + kCubeGridSize * 20);
  pc.SetPosition(beside.x, 0.0f, beside.z);
  pc.NotifyNeighbours(bomb, 0);
  // 50 - 100 = -50: the hit points are not held at zero. The second blast, on a character already
  // down, leaves them there.
  EXPECT_FLOAT_EQ(pc.m_fHp, -50.0f);
  EXPECT_EQ(pc.m_nRequestedState, PC_STATE_NONE);
  pc.m_nState = PC_STATE_DOWN;
  pc.NotifyNeighbours(bomb, 0);
  EXPECT_FLOAT_EQ(pc.m_fHp, -50.0f);
}

TEST_F(PcPhysics, AnExplodingCubeBlastsEveryCharacterItReaches) {
  zyvCubeObj* bomb = Cube(20, 20);
  // The reaches of a cube's explosion run to the field's edges.
  bomb->m_nCellInfo = CubeCellInfo(bomb->m_nCell);
  // The reaches now run to the edges, so 20 columns away is hit like 3. What still protects is
  // standing off the cross, a layer higher at 2.5, or in the cube's own cell.
  struct Row {
    INT dc, dr;
    float y;
    float hp;
  } const rows[] = {
      {3, 0, 0.0f, 200.0f},    // the local character along the row
      {0, -5, 0.0f, 200.0f},   // along the column
      {-20, 0, 0.0f, 200.0f},  // to the row's far end
      {1, 1, 0.0f, 300.0f},    // off the cross
      {1, 0, 2.5f, 300.0f},    // a layer up
      {0, 0, 0.0f, 300.0f},    // in the cube's own cell
  };
  const size_t count = sizeof(rows) / sizeof(rows[0]);
  RecordingOutlet outlets[count];
  // The first row belongs to the fixture's character, which the world already has, so row i uses
  // remote i - 1 and the player count is one less than the rows.
  zyvPC remotes[count - 1];
  for (size_t i = 0; i < count; ++i) {
    zyvPC& character = i == 0 ? pc : remotes[i - 1];
    if (i > 0) {
      character.m_pOutlet = &outlets[i];
      world.SetPlayer(static_cast<INT>(i - 1), &character);
    }
    character.m_fHp = 300.0f;
    const Vec3 at = CubeCellCentre(1, 20 + rows[i].dc + kCubeGridSize * (20 + rows[i].dr));
    character.SetPosition(at.x, rows[i].y, at.z);
  }
  world.m_nPlayerCount = static_cast<INT>(count - 1);
  // The exploding cube tells its neighbours through the world query.
  world.NotifyCubeNeighbours(bomb, 0);
  for (size_t i = 0; i < count; ++i) {
    const zyvPC& character = i == 0 ? pc : remotes[i - 1];
    EXPECT_FLOAT_EQ(character.m_fHp, rows[i].hp) << rows[i].dc << "," << rows[i].dr << " y " << rows[i].y;
  }
  // The remotes are local to this test, so their slots are emptied before the array is destroyed.
  for (size_t i = 0; i + 1 < count; ++i) world.SetPlayer(static_cast<INT>(i), nullptr);
  world.m_nPlayerCount = 0;
}

TEST_F(PcPhysics, TheCursorShowsTheArmReadyOnceItsIntervalHasPassed) {
  AimTarget aim;
  MatchWorld match;
  match.m_pAimTarget = &aim;
  pc.m_pMatchWorld = &match;
  pc.m_vMove = Vec3();
  pc.m_nState = PC_STATE_MOVING;
  // Arm 1 becomes ready between 0.99 and 1.01 s. Arm 2 needs between 1.44 and 1.46, but is ready
  // by 1.01 with an extra shot or a volley of 3. Arm 4 needs between 1.47 and 1.49, and a volley
  // of 3 does not shorten that.
  struct Row {
    INT arm_type, volley, extra_shot;
    float timer;
    bool ready;
  } const rows[] = {
      {1, 0, 0, 0.99f, false}, {1, 0, 0, 1.01f, true},  {2, 0, 0, 1.44f, false},
      {2, 2, 0, 1.46f, true},  {2, 0, 1, 1.01f, true},  {4, 3, 0, 1.47f, false},
      {4, 0, 0, 1.49f, true},  {4, 0, 1, 0.99f, false}, {2, 3, 0, 1.01f, true},
  };
  pc.AddArmSlot(MakeArmSlot(1, 1.0f, 30));
  for (const Row& row : rows) {
    aim.m_bShown = 0;
    pc.m_nArmType = row.arm_type;
    pc.m_nVolley = row.volley;
    pc.m_bExtraShot = row.extra_shot;
    // The frame adds its own 0.001 s before the comparison, so the timer starts that much lower
    // and is judged at the row's value.
    pc.m_fShotTimer = row.timer - 0.001f;
    pc.Update(0.001f);
    EXPECT_EQ(aim.m_bShown, row.ready ? 1 : 0)
        << row.arm_type << " " << row.volley << " " << row.extra_shot << " " << row.timer;
  }
  pc.m_pMatchWorld = nullptr;
}

// A full gauge at the start puts the hammer in wait before the first aim: the arm's
// cursor must still come up, or the player fires without seeing where.
TEST_F(PcPhysics, TheCursorTakesTheArmsLookWhileTheHammerWaits) {
  MatchWorld match;
  pc.m_pMatchWorld = &match;
  pc.m_vMove = Vec3();
  pc.m_nState = PC_STATE_MOVING;
  pc.m_nArmType = 2;
  // Arm types count from 1 and the cursor index from 0, so type 2 is looked up as 1.
  const int set = AimCursorSet(AimCursorKind(pc.m_nArmType - 1));
  struct Row {
    INT special;
    float alive;
    bool looks;
  } const rows[] = {{0, 1.0f, true}, {1, 1.0f, true}, {0, 0.2f, false}, {1, 0.2f, false}};
  for (const Row& row : rows) {
    // A fresh target for each row, so that a cursor set made active earlier cannot carry over. The
    // rows show that the hammer's state makes no difference, whereas a character alive for just
    // 0.2 s does not get the look yet.
    AimTarget aim;
    match.m_pAimTarget = &aim;
    pc.m_nSpecialState = row.special;
    pc.m_fAliveTime = row.alive;
    pc.Update(0.001f);
    EXPECT_EQ(aim.m_Sets[set].bActive, row.looks ? 1 : 0) << "special " << row.special << " alive " << row.alive;
    EXPECT_EQ(aim.m_nArmIndex, row.looks ? pc.m_nArmType - 1 : 0) << "special " << row.special;
  }
  pc.m_pMatchWorld = nullptr;
}

TEST_F(PcPhysics, TheCollisionTestIgnoresItselfAndTheInvulnerable) {
  zyvPC mover;
  pc.SetPosition(0.0f, 0.0f, 0.0f);
  Vec3 at(0.0f, 0.0f, 0.0f);
  EXPECT_EQ(pc.CollisionTest(&mover, &at, 0.0f, nullptr, nullptr), &pc);
  EXPECT_EQ(pc.CollisionTest(&pc, &at, 0.0f, nullptr, nullptr), nullptr);
  Vec3 away(0.0f, 0.0f, 0.5f);
  // The points are 0.5 apart and the given radius counts for 0.8 of its size: 0.4 gives 0.32 and
  // misses, 0.7 gives 0.56 and touches.
  EXPECT_EQ(pc.CollisionTest(&mover, &away, 0.4f, nullptr, nullptr), nullptr) << "0.4 x 0.8 falls short";
  EXPECT_EQ(pc.CollisionTest(&mover, &away, 0.7f, nullptr, nullptr), &pc);
  pc.m_fDownTime = 0.5f;
  EXPECT_EQ(pc.CollisionTest(&mover, &at, 0.0f, nullptr, nullptr), nullptr);
  // The down clock is cleared so that the next miss comes from the down state alone.
  pc.m_fDownTime = 0.0f;
  pc.m_nState = PC_STATE_DOWN;
  EXPECT_EQ(pc.CollisionTest(&mover, &at, 0.0f, nullptr, nullptr), nullptr);
}

}  // namespace
