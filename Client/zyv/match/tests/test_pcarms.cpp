// The player character's arms: the arm tables, the fire test, arm requests and the
// server's arm change, ammunition, shots (aim, message, rounds, rocket arms) and the
// volley timing of arm types 2 and 4.
#include <gtest/gtest.h>

#include <cmath>

#include "angles.h"
#include "avatar/accessorymodels.h"
#include "match/armtables.h"
#include "match/zyvtarget.h"
#include "obstacle.h"
#include "pc_bench.h"
#include "shell/cameracontroller.h"
#include "shell/cameraresource.h"
#include "shell/worldquery.h"
#include "testsupport/engine_scene.h"

namespace {

// A wall ten units ahead.
class Wall : public Obstacle<zyvActor> {
 public:
  Wall() { m_fZ = 10.0f; }
};

// ArmTypeOfWeapon takes an index from 0, IsWeaponNumber a number from 1, so index 39 is weapon
// number 40, the last one accepted. Indices past the listed weapons, a negative one and 1 << 30
// all give type 1 instead of reading outside the table.
TEST(ArmTables, WeaponTypesWithUnlistedWeaponsKeepingTheDefault) {
  const struct {
    int k, type;
  } cases[] = {{0, 4}, {1, 2},  {2, 5},  {3, 7},  {4, 4},  {5, 6},  {6, 3},  {7, 1},      {8, 3},
               {9, 5}, {10, 8}, {11, 1}, {12, 1}, {39, 1}, {-1, 1}, {40, 1}, {1 << 30, 1}};
  for (const auto& c : cases) EXPECT_EQ(ArmTypeOfWeapon(c.k), c.type) << c.k;
  EXPECT_EQ(IsWeaponNumber(0), 0);
  EXPECT_EQ(IsWeaponNumber(1), 1);
  EXPECT_EQ(IsWeaponNumber(40), 1);
  EXPECT_EQ(IsWeaponNumber(41), 0);
}

TEST(ArmTables, DelaysAndVolleysOfTheArmTypes) {
  const struct {
    int type;
    float delay, change;
    int shots;
    // A negative due time marks a volley shot the type does not have: type 2 uses two of the three
    // places, type 4 all three, types 1 and 6 none.
    float due0, due1, due2;
  } cases[] = {
      {1, 1.0f, 1.0f, 0, -1, -1, -1},
      {2, 1.45f, 5.5f, 2, 1.0f / 3.3f, 2.0f / 3.3f, -1},
      {4, 1.48f, 5.8f, 3, 1.0f / 4.4f, 2.0f / 4.4f, 3.0f / 4.4f},
      {6, 1.0f, 1.0f, 0, -1, -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    // With an interval of 1, type 2 waits 1.45 and type 4 waits 1.48, which is past their last
    // volley shots at 2 / 3.3 = 0.61 and 3 / 4.4 = 0.68. A change of arm starts the timer at or
    // beyond this wait (5.5 against 1.45), so a freshly taken arm has no wait left.
    EXPECT_NEAR(ArmShotDelay(1.0f, c.type), c.delay, 1e-5f);
    EXPECT_NEAR(ArmChangeShotTimer(1.0f, c.type), c.change, 1e-5f);
    EXPECT_EQ(ArmVolleyShots(c.type), c.shots);
    const float due[3] = {c.due0, c.due1, c.due2};
    for (int v = 0; v < 3; ++v) {
      if (due[v] < 0.0f) {
        // A volley shot the type lacks is due at a time above 1e30, which no running shot timer
        // reaches.
        EXPECT_GT(ArmVolleyDue(c.type, v, 1.0f), 1e30f) << "volley " << v << " never comes";
      } else {
        EXPECT_NEAR(ArmVolleyDue(c.type, v, 1.0f), due[v], 1e-5f) << v;
      }
    }
  }
}

class PcArms : public PcBenchOn<> {
 protected:
  // The third argument of a slot is the rounds it is entered with, 5 for slot 1. The change time
  // of 1 clears the half second during which IsArmBlocked refuses, and the hand is set because
  // ChangeArm does nothing without one.
  void SetUp() override {
    PcBenchOn<>::SetUp();
    pc.AddArmSlot(MakeArmSlot(1, 1.0f, 30));
    pc.AddArmSlot(MakeArmSlot(2, 1.0f, 5));
    pc.AddArmSlot(MakeArmSlot(6, 2.0f, 8));
    pc.m_fArmChangeTime = 1.0f;
    pc.m_pHand = &hand;
  }

 public:
  HandModel hand;
};

// A weapon shot needs an arm slot and a shot timer that has reached the wait of its arm type; the
// limit itself counts, so 1.0 passes and 0.99 does not. A basic shot needs half a second whatever
// the arm, even with no slots. States 2 to 5, a reload, a status or the second form refuse both
// kinds.
TEST_F(PcArms, CanFireTable) {
  const struct {
    const char* name;
    INT form, state, bits, reloading, noSlots;
    int frozen, chicken;
    INT armType;
    float timer;
    int basic;
    int want;
  } cases[] = {
      {"weapon ready", 0, 0, 0, 0, 0, 0, 0, 1, 1.0f, 0, 1},
      {"weapon cooling", 0, 0, 0, 0, 0, 0, 0, 1, 0.99f, 0, 0},
      {"type 2 waits its volley out", 0, 0, 0, 0, 0, 0, 0, 2, 1.44f, 0, 0},
      {"type 2 after its volley", 0, 0, 0, 0, 0, 0, 0, 2, 1.46f, 0, 1},
      {"type 4 waits its volley out", 0, 0, 0, 0, 0, 0, 0, 4, 1.47f, 0, 0},
      {"type 4 after its volley", 0, 0, 0, 0, 0, 0, 0, 4, 1.49f, 0, 1},
      {"basic shot at half a second", 0, 0, 0, 0, 0, 0, 0, 2, 0.5f, 1, 1},
      {"basic shot before", 0, 0, 0, 0, 0, 0, 0, 1, 0.49f, 1, 0},
      {"basic shot without arms", 0, 0, 0, 0, 1, 0, 0, 1, 0.5f, 1, 1},
      {"weapon shot without arms", 0, 0, 0, 0, 1, 0, 0, 1, 9.0f, 0, 0},
      {"first form waits 0.85", 1, 0, 0, 0, 0, 0, 0, 1, 0.84f, 0, 0},
      {"first form after 0.85", 1, 0, 0, 0, 0, 0, 0, 1, 0.85f, 0, 1},
      {"second form never", 2, 0, 0, 0, 0, 0, 0, 1, 9.0f, 1, 0},
      {"boost start", 0, 2, 0, 0, 0, 0, 0, 1, 9.0f, 1, 0},
      {"boost rising", 0, 3, 0, 0, 0, 0, 0, 1, 9.0f, 1, 0},
      {"boost top", 0, 4, 0, 0, 0, 0, 0, 1, 9.0f, 1, 0},
      {"landing", 0, 5, 0, 0, 0, 0, 0, 1, 9.0f, 1, 0},
      {"attacking", 0, 6, 0, 0, 0, 0, 0, 1, 9.0f, 0, 1},
      {"boost bit alone", 0, 0, 0x10, 0, 0, 0, 0, 1, 9.0f, 1, 0},
      {"boost bit with a direction", 0, 0, 0x11, 0, 0, 0, 0, 1, 9.0f, 1, 1},
      {"reloading", 0, 0, 0, 1, 0, 0, 0, 1, 9.0f, 1, 0},
      {"frozen", 0, 0, 0, 0, 0, 1, 0, 1, 9.0f, 1, 0},
      {"a chicken", 0, 0, 0, 0, 0, 0, 1, 1, 9.0f, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    pc.m_nBodyForm = c.form;
    pc.m_nState = c.state;
    pc.m_nMoveFlags = c.bits;
    pc.m_bReloading = c.reloading;
    // One row empties the slot list, so the slots are copied first and put back after the check;
    // otherwise the later rows would run without arms.
    std::vector<ArmSlot> kept = pc.m_ArmSlots;
    if (c.noSlots != 0) pc.m_ArmSlots.clear();
    // Statuses lent to the character by the row before are taken back first, so a frozen row does
    // not leak into the chicken row.
    LentStatus::TakeBack(pc);
    if (c.frozen != 0) lent.Freeze(pc);
    if (c.chicken != 0) lent.Chicken(pc);
    pc.m_nArmType = c.armType;
    pc.m_fShotTimer = c.timer;
    EXPECT_EQ(pc.CanFire(c.basic), c.want);
    pc.m_ArmSlots = kept;
  }
}

// The argument counts slots from 1: with m_ArmSlots[1] emptied, it is number 2 that is blocked.
// Number 0 skips the slot check and can pass, while -1 and 4 lie outside the three slots and are
// blocked. Half a second since the last change is enough, 0.49 is not.
TEST_F(PcArms, IsArmBlockedTable) {
  pc.m_ArmSlots[1].nWeapon = -1;
  const struct {
    const char* name;
    int n;
    INT reloading;
    float sinceChange;
    INT form, state;
    int want;
  } cases[] = {
      {"first slot", 1, 0, 0.5f, 0, 0, 0},
      {"an empty slot", 2, 0, 0.5f, 0, 0, 1},
      {"third slot", 3, 0, 0.5f, 0, 0, 0},
      {"past the list", 4, 0, 0.5f, 0, 0, 1},
      {"slot 0 is not looked at", 0, 0, 0.5f, 0, 0, 0},
      {"a negative slot", -1, 0, 0.5f, 0, 0, 1},
      {"too soon after a change", 1, 0, 0.49f, 0, 0, 1},
      {"reloading", 1, 1, 0.5f, 0, 0, 1},
      {"transformed", 1, 0, 0.5f, 1, 0, 1},
      {"down", 1, 0, 0.5f, 0, 8, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    pc.m_bReloading = c.reloading;
    pc.m_fArmChangeTime = c.sinceChange;
    pc.m_nBodyForm = c.form;
    pc.m_nState = c.state;
    EXPECT_EQ(pc.IsArmBlocked(c.n), c.want);
  }
}

// The message carries the wanted slot counted from 1, so "8100 2" asks for m_ArmSlots[1]. With the
// third slot empty two arms remain, and both wheel directions lead from either one to the other.
TEST_F(PcArms, MouseWheelAsksForTheNextArmThatIsThere) {
  pc.m_ArmSlots[2].nWeapon = -1;
  const struct {
    INT from;
    int direction;
    const char* want;
  } cases[] = {{0, 0, "8100 2"}, {0, 1, "8100 2"}, {1, 0, "8100 1"}, {1, 1, "8100 1"}};
  for (const auto& c : cases) {
    outlet.messages.clear();
    pc.m_nArmSlot = c.from;
    pc.NextArm(c.direction);
    EXPECT_EQ(outlet.messages, std::vector<std::string>{c.want}) << c.from << " " << c.direction;
  }
  outlet.messages.clear();
  // With the second slot emptied as well, the search comes back round to the held arm and sends
  // nothing.
  pc.m_ArmSlots[1].nWeapon = -1;
  pc.m_nArmSlot = 0;
  pc.NextArm(0);
  EXPECT_TRUE(outlet.messages.empty()) << "no other arm: nothing asked";
  pc.m_ArmSlots[1].nWeapon = 2;
  // A weapon is back in the slot, so the missing message now comes from the change time of 0.2,
  // which is below the half second IsArmBlocked asks for.
  pc.m_fArmChangeTime = 0.2f;
  pc.NextArm(0);
  EXPECT_TRUE(outlet.messages.empty()) << "blocked right after a change";
}

// The wheel asks about the held slot itself, counted from 1: an empty slot before it
// is stepped over, not a reason to refuse.
TEST_F(PcArms, TheWheelStepsOverAnEmptySlotBeforeTheHeldOne) {
  // The held slot has number 3 and the empty one number 2. Going down steps over number 2 to
  // number 1, and going up wraps round to number 1, so both directions ask for the same slot.
  pc.m_ArmSlots[1].nWeapon = -1;
  pc.m_nArmSlot = 2;
  for (int direction : {0, 1}) {
    outlet.messages.clear();
    pc.NextArm(direction);
    EXPECT_EQ(outlet.messages, std::vector<std::string>{"8100 1"}) << "direction " << direction;
  }
}

// ChangeArm takes a weapon number from 1 and a slot index from 0. Number 2 is stored as index 1,
// which the type table maps to type 2. The rounds in hand, 7, are put away in the slot being left
// before the 5 kept by the new slot are taken up; in the other order the 7 would be lost.
TEST_F(PcArms, ChangeArmKeepsTheRoundsOfEachSlot) {
  pc.m_nRounds = 7;
  pc.ChangeArm(2, 1);
  EXPECT_EQ(pc.m_nArmSlot, 1);
  EXPECT_EQ(pc.m_nRounds, 5);
  EXPECT_EQ(pc.m_ArmSlots[0].nKeptRounds, 7);
  EXPECT_EQ(pc.m_ArmSlots[1].nWeapon, 1) << "the slot takes the weapon index";
  EXPECT_EQ(pc.m_nWeapon, 1);
  EXPECT_EQ(pc.m_nArmType, 2);
  EXPECT_NEAR(pc.m_fShotTimer, 1.0f + 4.5f, 1e-5f);
  EXPECT_EQ(pc.m_fArmChangeTime, 0.0f);
  ASSERT_EQ(hud.armSlots.size(), 1u);
  EXPECT_EQ(hud.armSlots[0].slot, 1);
  EXPECT_EQ(hud.armSlots[0].load, 10);
  EXPECT_EQ(hud.armSlots[0].rounds, 5);

  // The change back succeeds although the change time still stands at 0, so the half-second wait
  // belongs to the request (IsArmBlocked) and not to ChangeArm. The 7 rounds put away before
  // return, and the 3 now in hand stay with slot 1.
  pc.m_nRounds = 3;
  pc.ChangeArm(1, 0);
  EXPECT_EQ(pc.m_nRounds, 7);
  EXPECT_EQ(pc.m_ArmSlots[1].nKeptRounds, 3);
  EXPECT_EQ(pc.m_nArmType, 4);
}

// Weapon number 6 is index 5, which the type table maps to type 6, the zoom arm. Each switch of
// the zoom sends one message with the new state, 1 for on and 0 for off.
TEST_F(PcArms, ChangingToTheZoomArmTurnsTheZoomOnAndAwayTurnsItOff) {
  pc.ChangeArm(6, 2);
  EXPECT_EQ(pc.m_nArmType, ARM_TYPE_ZOOM);
  EXPECT_EQ(pc.m_bZoom, 1);
  pc.m_fArmChangeTime = 1.0f;
  pc.ChangeArm(1, 0);
  EXPECT_EQ(pc.m_bZoom, 0);
  EXPECT_EQ(outlet.messages, (std::vector<std::string>{"8193 1", "8193 0"}));
}

TEST_F(PcArms, ChangeArmRefusalsLeaveTheArmAsItIs) {
  const struct {
    const char* name;
    int weapon, slot;
    // Puts the row's character into the refusing condition; null where the weapon or slot argument
    // is itself the reason.
    void (*set)(zyvPC&, LentStatus&);
  } cases[] = {
      {"weapon 0", 0, 1, nullptr},
      {"weapon past the list", 41, 1, nullptr},
      {"a negative weapon", -5, 1, nullptr},
      {"slot byte 0", 2, -1, nullptr},
      {"slot past the list", 2, 3, nullptr},
      {"the selected slot", 2, 0, nullptr},
      {"boost jump", 2, 1, [](zyvPC& p, LentStatus&) { p.m_nMoveFlags = PC_MOVE_BOOST | PC_MOVE_FORWARD; }},
      {"frozen", 2, 1, [](zyvPC& p, LentStatus& l) { l.Freeze(p); }},
      {"a chicken", 2, 1, [](zyvPC& p, LentStatus& l) { l.Chicken(p); }},
      {"no hand", 2, 1, [](zyvPC& p, LentStatus&) { p.m_pHand = nullptr; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row gets a fresh character, because the conditions set by the rows before would
    // otherwise refuse the change too and hide the one under test. It shadows the fixture's pc and
    // copies its slots.
    RowPc row(&this->world);
    zyvPC& pc = row.pc;
    RecordingOutlet& sent = row.outlet;
    pc.m_pHand = &hand;
    pc.m_ArmSlots = this->pc.m_ArmSlots;
    if (c.set != nullptr) c.set(pc, lent);
    hud.armSlots.clear();
    pc.ChangeArm(c.weapon, c.slot);
    EXPECT_EQ(pc.m_nArmSlot, 0);
    EXPECT_EQ(pc.m_nRounds, 10);
    EXPECT_EQ(pc.m_nArmType, 1);
    EXPECT_EQ(pc.m_nWeapon, 0);
    // The slot starts with the value 2, while an accepted change to weapon number 2 would store
    // index 1, so a half-done change shows up here.
    EXPECT_EQ(pc.m_ArmSlots[1].nWeapon, 2);
    EXPECT_TRUE(hud.armSlots.empty());
    EXPECT_TRUE(sent.messages.empty()) << "a refused change asks the server nothing";
    // The hand belongs to the fixture and outlives the row's character, so it is unhooked before
    // that character goes.
    pc.m_pHand = nullptr;
    LentStatus::TakeBack(pc);
  }
}

TEST_F(PcArms, WeaponsPastTheTypeTableKeepTheDefaultType) {
  const struct { int weapon, type; } cases[] = {{11, 8}, {12, 1}, {13, 1}, {40, 1}};
  for (const auto& c : cases) {
    // Slot 0 is selected again for each row, since a change to the slot already held is refused.
    // The type starts at the stale value 5, so reading 1 afterwards proves the default was written
    // and not just left. Number 11 is index 10 with type 8; number 12 is index 11, the first past
    // the listed types.
    pc.m_nArmSlot = 0;
    pc.m_nArmType = 5;
    pc.ChangeArm(c.weapon, 1);
    EXPECT_EQ(pc.m_nArmType, c.type) << c.weapon;
    EXPECT_EQ(pc.m_ArmSlots[1].nWeapon, c.weapon - 1);
  }
}

TEST_F(PcArms, AnArmOfClassSixEndsADash) {
  // The class is read from the slot being changed to. Only the dash bit is cleared, so the
  // character keeps walking forward.
  pc.m_ArmSlots[1].nClass = 6;
  pc.m_nMoveFlags = PC_MOVE_FORWARD | PC_MOVE_DASH;
  pc.ChangeArm(2, 1);
  EXPECT_EQ(pc.m_nMoveFlags, PC_MOVE_FORWARD);
  EXPECT_EQ(outlet.stopped, std::vector<int>{252});
}

// The slot changes for another player's character as well, but the HUD, the zoom and the messages
// belong to the local player. The zoom arm is used here because it would touch all three.
TEST_F(PcArms, AnotherPlayersArmChangeTouchesNoHudNorZoom) {
  pc.m_bLocal = 0;
  pc.ChangeArm(6, 2);
  EXPECT_EQ(pc.m_nArmSlot, 2);
  EXPECT_EQ(pc.m_bZoom, 0);
  EXPECT_TRUE(hud.armSlots.empty());
  EXPECT_TRUE(outlet.messages.empty());
}

// Slot 0 takes no ammunition and reports nothing to the HUD. In another slot the sum is held to
// nMaxRounds: 8 + 5 becomes 10. A sum below zero also ends at the maximum, so -3 + 1 = -2 gives
// 10.
TEST_F(PcArms, AddAmmoIsCappedAndIgnoredForTheBareHand) {
  pc.m_nRounds = 8;
  pc.AddAmmo(5);
  EXPECT_EQ(pc.m_nRounds, 8) << "slot 0";
  EXPECT_TRUE(hud.armSlots.empty());

  pc.m_nArmSlot = 1;
  pc.m_ArmSlots[1].nMaxRounds = 10;
  const struct {
    INT rounds;
    int add;
    INT want;
  } cases[] = {{2, 3, 5}, {8, 5, 10}, {10, 0, 10}, {-3, 1, 10}};
  for (const auto& c : cases) {
    pc.m_nRounds = c.rounds;
    pc.AddAmmo(c.add);
    EXPECT_EQ(pc.m_nRounds, c.want) << c.rounds << " + " << c.add;
    EXPECT_EQ(hud.armSlots.back().rounds, c.want);
  }
}

// The reload fills up to the slot's load of 10, not to the 8 rounds it was set up with. While
// m_bReloading is set even a basic shot is refused.
TEST_F(PcArms, AReloadOfAnotherPlayerLoadsTheSlotsRounds) {
  pc.m_nArmSlot = 2;
  pc.m_nRounds = 0;
  pc.SelectArmFromSlot();
  EXPECT_EQ(pc.m_nRounds, 10);
  EXPECT_EQ(pc.m_bReloading, 1);
  EXPECT_EQ(pc.CanFire(1), 0);
}

// A remote shot moves on the attack animation alone: the variant and the requested state change,
// while rounds, rocket arms and messages stay as they were.
TEST_F(PcArms, ARemoteShotPlaysTheAttackButSendsNothing) {
  pc.m_bLocal = 0;
  Vec3 aim(1.0f, 2.0f, 3.0f);
  pc.Fire(&aim);
  EXPECT_EQ(pc.m_nShotVariant, 1);
  EXPECT_EQ(pc.m_nRequestedState, PC_STATE_ATTACK);
  EXPECT_TRUE(outlet.messages.empty()) << "no shot in the local player's name";
  EXPECT_TRUE(pc.m_RocketArms.empty());
  EXPECT_EQ(pc.m_nRounds, 10);
}

// The disguise is ended before the rounds are checked, which is why "8139" goes out although no
// attack follows. The second call finds the character inactive and returns before that step, so
// the count stays at the one message sent earlier.
TEST_F(PcArms, WithoutRoundsAWeaponShotOnlyEndsACubeDisguise) {
  lent.Disguise(pc);
  pc.m_nRounds = 0;
  Vec3 aim;
  pc.Fire(&aim);
  EXPECT_EQ(pc.m_nRequestedState, PC_STATE_NONE);
  EXPECT_EQ(pc.m_nShotVariant, 0);
  EXPECT_EQ(outlet.messages, std::vector<std::string>{"8139"});
  pc.m_bInactive = 1;
  pc.Fire(&aim);
  EXPECT_EQ(outlet.messages.size(), 1u) << "an inactive character does nothing at all";
}

// The variant goes up by one with each shot and returns to 1 after 3. A remote character is used,
// so no rounds run out and no camera or world is needed.
TEST_F(PcArms, ShotVariantsCountOneTwoThree) {
  pc.m_bLocal = 0;
  Vec3 aim;
  const INT want[] = {1, 2, 3, 1, 2};
  for (INT v : want) {
    pc.Fire(&aim);
    EXPECT_EQ(pc.m_nShotVariant, v);
  }
}

// Shots that launch rocket arms: an engine for their meshes, a camera and a world with
// a wall ten units ahead.
class PcShots : public PcBenchOn<EngineSceneTest> {
 protected:
  // Slot 1 has -1 as its last argument, which makes its rounds unlimited. The camera stands at
  // height 2 and looks along +z, over the head of a character whose body height is 1, so the
  // picked point lies higher than the start of the aim and the pitch is not zero.
  void SetUp() override {
    PcBenchOn<EngineSceneTest>::SetUp();
    pc.AddArmSlot(MakeArmSlot(1, 1.0f, 30));
    pc.AddArmSlot(MakeArmSlot(2, 1.0f, 20, 30, -1));
    camera.Init();
    camera.m_pCamera->SetView(Vec3(0.0f, 2.0f, -5.0f), Vec3(0.0f, 2.0f, 5.0f));
    world.Init(nullptr, &wall, nullptr, nullptr, &pc, nullptr, nullptr);
    pc.m_pCamera = &camera;
    pc.m_pWorld = &world;
    pc.m_fBodyHeight = 1.0f;
  }
  // The world query and the camera were opened on top of the engine scene, so they are closed
  // before it is torn down.
  void TearDown() override {
    world.Close();
    camera.CloseCamera();
    PcBenchOn<EngineSceneTest>::TearDown();
  }

  CameraController camera;
  WorldQuery world;
  Wall wall;
};

TEST_F(PcShots, ALocalWeaponShotAimsAtThePickedPointSendsOneShotAndLaunchesAnArm) {
  Vec3 aim;
  pc.Fire(&aim);
  // The ray starts level with the character (z = 0) and meets the wall at z = 10; the
  // aim starts one body height above the character.
  EXPECT_NEAR(aim.x, 0.0f, 1e-4f);
  EXPECT_NEAR(aim.y, 2.0f, 1e-4f);
  EXPECT_NEAR(aim.z, 10.0f, 1e-4f);
  // The aim rises from height 1 to height 2 over 10 units, about 0.0997 radians. The character
  // stores this pitch negated, while the shot message and the rocket arm carry it with a positive
  // sign.
  const float angle = std::atan2(1.0f, 10.0f);
  EXPECT_NEAR(pc.m_fAimPitch, -angle, 1e-5f);
  EXPECT_EQ(outlet.messages, std::vector<std::string>{"8042 0"});
  ASSERT_EQ(outlet.fire.size(), 6u);
  EXPECT_NEAR(outlet.fire[3], angle, 1e-5f);

  ASSERT_EQ(pc.m_RocketArms.size(), 1u);
  zyvRocketArm* arm = pc.m_RocketArms[0];
  EXPECT_EQ(arm->m_bIdle, 0);
  EXPECT_EQ(arm->m_pOwner, &pc);
  EXPECT_EQ(arm->m_pWorld, &world);
  EXPECT_NEAR(arm->m_vPos.y, 1.0f, 1e-5f) << "a launch from the ground starts one unit up";
  EXPECT_NEAR(arm->m_vRot.x, angle, 1e-5f);
  EXPECT_NEAR(arm->m_vRot.y, kPi, 1e-5f);
  EXPECT_NEAR(arm->m_vRayPos.z, -5.0f, 1e-4f);
  EXPECT_NEAR(arm->m_vRayDir.z, 1.0f, 1e-5f);
  EXPECT_FLOAT_EQ(arm->m_fSpeed, 150.0f);
  EXPECT_EQ(arm->m_bBasicShot, 0);
  EXPECT_EQ(pc.m_bFireLock, 0) << "the launch lifts the fire lock";

  EXPECT_EQ(pc.m_nRounds, 9);
  EXPECT_EQ(pc.m_fShotTimer, 0.0f);
  ASSERT_EQ(hud.armTimers.size(), 1u);
  EXPECT_EQ(hud.armTimers[0].rounds, 9);
}

// The character's own step flies its arms (the match world and the world fuzz target
// step them so), except while the start pose runs.
TEST_F(PcShots, TheCharactersStepFliesItsArmsButNotInTheStartPose) {
  Vec3 aim;
  pc.Fire(&aim);
  ASSERT_EQ(pc.m_RocketArms.size(), 1u);
  const zyvRocketArm* arm = pc.m_RocketArms[0];
  const INT state = pc.m_nState;
  pc.m_nState = PC_STATE_START_POSE;
  // The arms' own step is called directly here, which shows that the start pose is checked inside
  // UpdateRocketArms and not just by its caller.
  pc.UpdateRocketArms(0.01f);
  EXPECT_EQ(arm->m_fFlown, 0.0f) << "in the start pose";
  pc.m_nState = state;
  pc.Update(0.01f);
  EXPECT_EQ(arm->m_bIdle, 0);
  EXPECT_NEAR(arm->m_fFlown, 1.5f, 1e-4f) << "a hundredth of a second at 150 units a second";
}

TEST_F(PcShots, TheAimHeightFollowsTheSizeAndAMissAimsAThousandUnitsOut) {
  const struct {
    const char* name;
    INT grown, shrunk;
    float wallZ;
    // The angle follows from the height at which the aim starts: 1 normally, 3 when grown and 0.35
    // when shrunk. The picked point is at height 2, so the rises are 1, -1 and 1.65. A wall at z =
    // -100 lies behind the ray and counts as no hit.
    float wantZ, wantAngle;
  } cases[] = {
      {"normal", 0, 0, 10.0f, 10.0f, std::atan2(1.0f, 10.0f)},
      {"grown", 1, 0, 10.0f, 10.0f, std::atan2(-1.0f, 10.0f)},
      {"shrunk", 0, 1, 10.0f, 10.0f, std::atan2(1.65f, 10.0f)},
      {"nothing hit", 0, 0, -100.0f, 1000.0f, std::atan2(1.0f, 1000.0f)},
  };
  pc.m_bNoBroadcast = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    pc.m_bGrown = c.grown;
    pc.m_bShrunk = c.shrunk;
    wall.m_fZ = c.wallZ;
    pc.m_fShotTimer = 9.0f;
    Vec3 aim;
    pc.Fire(&aim);
    EXPECT_NEAR(aim.z, c.wantZ, 1e-3f);
    EXPECT_NEAR(pc.m_fAimPitch, -c.wantAngle, 1e-5f);
  }
  EXPECT_TRUE(outlet.messages.empty()) << "a character that does not broadcast sends no shot";
}

TEST_F(PcShots, BasicShotsNeedNoRoundsAndUnlimitedArmsCountNone) {
  pc.m_nRounds = 0;
  pc.m_bExtraShot = 1;
  Vec3 aim;
  pc.Fire(&aim);
  // The number after 8042 tells the kinds apart: 1 for a basic shot, 0 for a weapon shot.
  EXPECT_EQ(outlet.messages, std::vector<std::string>{"8042 1"});
  EXPECT_EQ(pc.m_nRounds, 0);
  ASSERT_EQ(pc.m_RocketArms.size(), 1u);
  EXPECT_EQ(pc.m_RocketArms[0]->m_bBasicShot, 1);
  EXPECT_FLOAT_EQ(pc.m_RocketArms[0]->m_fSpeed, ARM_BASIC_SHOT_SPEED);
  EXPECT_TRUE(hud.armTimers.empty());

  pc.m_bExtraShot = 0;
  // Slot 1 was set up with unlimited rounds, so a weapon shot leaves the 4 in hand untouched.
  pc.m_nArmSlot = 1;
  pc.m_nRounds = 4;
  pc.Fire(&aim);
  EXPECT_EQ(pc.m_nRounds, 4) << "unlimited";
}

// A basic shot restarts the held arm's wait, and the cross plays a shot over that arm's
// interval, as after the arm's own; the arm's rounds and the HUD's timer stay.
TEST_F(PcShots, ABasicShotPlaysTheCrossOverTheHeldArmsInterval) {
  AimTarget cross;
  pc.m_pMatchWorld->m_pAimTarget = &cross;
  // An interval unlike slot 0's 1.0 makes it visible if the cross took the interval of the wrong
  // slot.
  pc.m_ArmSlots[1].fInterval = 2.5f;
  for (INT slot : {0, 1}) {
    SCOPED_TRACE(slot);
    pc.m_nArmSlot = slot;
    cross.m_nPhase = AIM_IDLE;
    pc.m_fShotTimer = 9.0f;
    pc.m_bExtraShot = 1;
    Vec3 aim;
    pc.Fire(&aim);
    EXPECT_EQ(cross.m_nPhase, AIM_SHOT_ANNOUNCED);
    EXPECT_FLOAT_EQ(cross.m_fInterval, pc.m_ArmSlots[static_cast<size_t>(slot)].fInterval);
    EXPECT_EQ(pc.m_fShotTimer, 0.0f);
  }
  EXPECT_TRUE(hud.armTimers.empty());
  // The cross is a local of this test, so the match world must not keep its address.
  pc.m_pMatchWorld->m_pAimTarget = nullptr;
}

TEST_F(PcShots, ASixthRocketArmJoinsWhenFiveFlyAndAnIdleOneIsReused) {
  // Every arm of the pool is made flying (m_bIdle 0), leaving none to reuse. The next launch must
  // then append one whose index equals its place in the list, 5.
  for (int i = 0; i < PC_ROCKET_ARM_POOL; ++i) {
    zyvRocketArm* arm = new zyvRocketArm();
    arm->m_pOwner = &pc;
    arm->m_nArmIndex = i;
    arm->m_bIdle = 0;
    pc.m_RocketArms.push_back(arm);
  }
  const Vec3 at(0.0f, 2.0f, 0.0f), turn, origin, ahead(0.0f, 0.0f, 1.0f);
  pc.FireRocketArm(at, turn, origin, ahead, 1);
  ASSERT_EQ(pc.m_RocketArms.size(), 6u);
  EXPECT_EQ(pc.m_RocketArms[5]->m_nArmIndex, 5);
  EXPECT_EQ(pc.m_RocketArms[5]->m_pOwner, &pc);
  EXPECT_EQ(pc.m_RocketArms[5]->m_bIdle, 0);

  // An idle arm is taken before the list grows: arm 2 flies again and the size stays 6.
  pc.m_RocketArms[2]->m_bIdle = 1;
  pc.FireRocketArm(at, turn, origin, ahead, 1);
  EXPECT_EQ(pc.m_RocketArms.size(), 6u);
  EXPECT_EQ(pc.m_RocketArms[2]->m_bIdle, 0);
}

TEST_F(PcShots, HitMessagesForArmsOutsideTheListAreIgnored) {
  const Vec3 at(0.0f, 2.0f, 0.0f), turn, origin, ahead(0.0f, 0.0f, 1.0f);
  pc.FireRocketArm(at, turn, origin, ahead, 1);
  // The first argument is an index into the list. One arm was launched, so 0 is the one valid
  // index and 1 is already past the end.
  pc.ApplyRocketArmHit(-1, 5, 1, 0, 0, 0);
  pc.ApplyRocketArmHit(1, 5, 1, 0, 0, 0);
  pc.ApplyRocketArmHit(1 << 30, 5, 1, 0, 0, 0);
  EXPECT_EQ(pc.m_RocketArms[0]->m_bIdle, 0) << "arm 0 is not touched";
}

TEST_F(PcShots, VolleyShotsOfTypesTwoAndFourComeAtTheirTimes) {
  const struct {
    int weapon;  // the weapon number giving the arm type
    // The first time is counted from the shot, the later ones from the first volley shot: type 2
    // gives 0.303 + 0.606 = 0.909, type 4 gives 0.227 + 0.455 = 0.682 and 0.227 + 0.682 = 0.909.
    std::vector<float> want;
  } cases[] = {{2, {0.303f, 0.909f}}, {1, {0.227f, 0.682f, 0.909f}}};
  pc.m_bNoBroadcast = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.weapon);
    pc.m_nArmType = ArmTypeOfWeapon(c.weapon - 1);
    pc.m_nRounds = 30;
    pc.m_nVolley = 0;
    pc.m_fShotTimer = 9.0f;
    Vec3 aim;
    pc.Fire(&aim);
    // The attack's volley step, frame by frame, with the shot timer running.
    std::vector<float> times;
    const float dt = 0.001f;
    // The 1500 frames of a millisecond run well past the last volley shot at 0.909, so a surplus
    // shot would be counted too. With 30 rounds, type 2 ends at 27 and type 4 at 26.
    for (int frame = 1; frame <= 1500; ++frame) {
      pc.m_fShotTimer += dt;
      const INT before = pc.m_nVolley;
      pc.FireVolley();
      if (pc.m_nVolley != before) times.push_back(static_cast<float>(frame) * dt);
    }
    EXPECT_EQ(pc.m_nRounds, 30 - 1 - static_cast<INT>(c.want.size())) << "each volley shot counts a round";
    ASSERT_EQ(times.size(), c.want.size());
    for (size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(times[i], c.want[i], 0.003f) << i;
  }
}

TEST_F(PcArms, NoVolleyForOtherTypesBasicShotsReloadsTransformationsOrOtherPlayers) {
  const struct {
    const char* name;
    INT armType, extraShot, reloading, form, local;
  } cases[] = {
      {"type 1 has none", 1, 0, 0, 0, 1}, {"a basic shot", 2, 1, 0, 0, 1},     {"reloading", 2, 0, 1, 0, 1},
      {"transformed", 4, 0, 0, 1, 1},     {"another player's", 4, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    pc.m_nArmType = c.armType;
    pc.m_bExtraShot = c.extraShot;
    pc.m_bReloading = c.reloading;
    pc.m_nBodyForm = c.form;
    pc.m_bLocal = c.local;
    pc.m_nVolley = 0;
    // Five seconds is past every due time, so a volley that stays out is held back by the row's
    // condition and not by the wait.
    pc.m_fShotTimer = 5.0f;
    pc.FireVolley();
    EXPECT_EQ(pc.m_nVolley, 0);
    EXPECT_EQ(pc.m_nShotVariant, 0);
  }
}

}  // namespace
