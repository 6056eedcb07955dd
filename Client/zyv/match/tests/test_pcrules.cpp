// The player character's rules that need no body: the request priorities, the move
// bits, its defaults, the invulnerability test, and the motion, voice, loop-sound and
// default-arm tables.
#include <gtest/gtest.h>

#include "match/pcmotions.h"
#include "match/zyvpc.h"
#include "testsupport/stand_ins.h"

namespace {

// These are the constructor's own values, since neither SetAbilities nor Load has run. Both change
// some of them later: the loaded character in the state tests has an HP of 300 from its ability
// record and arm type 2 instead of 1.
TEST(PcDefaults, AFreshCharacterIsIdleWithFullEnergiesAndNothingPending) {
  zyvPC pc;
  EXPECT_EQ(pc.m_nState, PC_STATE_IDLE);
  // "Nothing requested" needs a value of its own, because 0 is already the idle state and would
  // read as a request for it. The same holds for the pending move bits, where 0 is a real request
  // to stop.
  EXPECT_EQ(pc.m_nRequestedState, PC_STATE_NONE);
  EXPECT_EQ(pc.m_nPendingMoveBits, PC_MOVE_NONE_PENDING);
  EXPECT_FLOAT_EQ(pc.m_fHp, 500.0f);
  EXPECT_FLOAT_EQ(pc.m_fBp, 500.0f);
  EXPECT_FLOAT_EQ(pc.m_fHpBase, 500.0f);
  EXPECT_FLOAT_EQ(pc.m_fShotTimer, 1.0f);
  EXPECT_FLOAT_EQ(pc.m_fShotDelay, 1.0f);
  EXPECT_EQ(pc.m_nArmType, 1);
  EXPECT_EQ(pc.m_nRounds, 10);
  EXPECT_EQ(pc.m_nTeamCount1, 100);
  EXPECT_EQ(pc.m_nTeamCount2, 100);
  EXPECT_TRUE(pc.m_RocketArms.empty());
  EXPECT_TRUE(pc.m_ArmSlots.empty());
  EXPECT_EQ(pc.m_pHand, nullptr);
  EXPECT_TRUE(pc.IsKindOf(&classzyvPC));
  EXPECT_TRUE(pc.IsKindOf(&classzyvCharacter));
  EXPECT_FALSE(pc.IsKindOf(&classzyvCubeObj));
  EXPECT_EQ(AsMatchCharacter(&pc), static_cast<MatchCharacter*>(&pc));
  PlayerLike stand_in;
  EXPECT_EQ(AsMatchCharacter(&stand_in), nullptr) << "registered as a character, yet none";
  EXPECT_EQ(AsMatchCharacter(nullptr), nullptr);
}

// The follow camera bobs while the character walks on its feet: moving, neither in a
// boost jump nor with its move bits held; a dash still bobs.
TEST(PcDefaults, TheCharacterStepsWhileItWalksOnItsFeet) {
  // The move vector and the flags are set independently, so a row can contradict itself on
  // purpose: the last one has the forward bit but no movement and does not step, while the second
  // moves without any bit and does.
  const struct {
    float x, z;
    INT flags;
    int stepping;
  } cases[] = {{0.0f, 0.0f, 0, 0},
               {1.0f, 0.0f, 0, 1},
               {0.0f, -1.0f, PC_MOVE_BACK, 1},
               {0.0f, 1.0f, PC_MOVE_FORWARD | PC_MOVE_DASH, 1},
               {0.0f, 1.0f, PC_MOVE_BOOST, 0},
               {1.0f, 0.0f, PC_MOVE_DISABLED, 0},
               {0.0f, 0.0f, PC_MOVE_FORWARD, 0}};
  for (const auto& c : cases) {
    zyvPC pc;
    pc.m_vMove = Vec3(c.x, 0.0f, c.z);
    pc.m_nMoveFlags = c.flags;
    EXPECT_EQ(pc.IsStepping(), c.stepping) << c.x << "," << c.z << " flags " << c.flags;
  }
}

// The numbers are state numbers, and 18 in the pending column means that nothing is pending. The
// result is what stays in m_nRequestedState. The cause tells who asks: a request for idle in state
// 8 is refused with cause 0 or 18 and accepted with cause 8, which is how the down state leaves
// itself.
TEST(PcRequests, PriorityRules) {
  const struct {
    INT current, pending, requested, cause, result;
    const char* why;
  } cases[] = {
      {0, 18, 1, 0, 1, "taken"},
      {1, 18, 1, 0, 18, "already the state"},
      {0, 8, 6, 0, 8, "6 ignored while 8 is pending"},
      {0, 6, 8, 0, 8, "8 replaces a pending 6"},
      {0, 12, 1, 0, 12, "a pending start pose holds"},
      {0, 15, 1, 0, 15, "a pending growth holds"},
      {0, 6, 7, 0, 6, "a pending attack holds"},
      {0, 1, 7, 0, 7, "a pending move is replaced"},
      {8, 18, 0, 0, 18, "down holds without cause 8"},
      {8, 18, 7, 18, 18, "down holds against the time-out too"},
      {8, 18, 0, 8, 0, "the down state's own way out"},
      {8, 8, 0, 8, 8, "even its own way out waits for a blocking request"},
      {15, 18, 0, 0, 18, "growing holds without cause 15"},
      {15, 18, 0, 15, 0, "growing's own way out"},
      {15, 18, 8, 0, 8, "down beats growing"},
      {2, 18, 0, 18, 18, "the time-out waits for the boost start"},
      {5, 18, 0, 18, 18, "the time-out waits for the landing"},
      {5, 18, 12, 18, 18, "the match start waits for the landing"},
      {0, 18, 12, 18, 12, "the match start from idle"},
      {2, 18, 3, 0, 3, "other causes pass the boost start"},
      {2, 18, 8, 18, 8, "down passes the boost start"},
  };
  // The fields are written directly on a fresh character, so a row tests one decision of
  // RequestState and not the way into that state.
  for (const auto& c : cases) {
    zyvPC pc;
    pc.m_nState = c.current;
    pc.m_nRequestedState = c.pending;
    pc.RequestState(c.requested, c.cause);
    EXPECT_EQ(pc.m_nRequestedState, c.result) << c.why;
    // A sync is due exactly when the pending request changed. A refused request, such as 6 while 8
    // is pending, must leave the flag at 0, or the other players would be sent a state message for
    // nothing.
    EXPECT_EQ(pc.m_bSyncPending, c.result != c.pending ? 1 : 0) << c.why;
  }
}

// A landing is taken in states 0, 3 and 4 and refused in 2, 5, 8 and 15. A pending 6, 8, 12 or 15
// keeps its place, while a pending move (1) gives way. This is not the same rule as
// PcFallGuardAllows, which refuses state 4 where a landing is accepted.
TEST(PcRequests, LandingIsRequestedOnlyFromTheAir) {
  const struct {
    INT current, pending, result;
  } cases[] = {{3, 18, 5},   {4, 18, 5}, {0, 18, 5}, {2, 18, 18}, {5, 18, 18}, {8, 18, 18},
               {15, 18, 18}, {4, 6, 6},  {4, 8, 8},  {4, 12, 12}, {4, 15, 15}, {4, 1, 5}};
  for (const auto& c : cases) {
    zyvPC pc;
    pc.m_nState = c.current;
    pc.m_nRequestedState = c.pending;
    pc.RequestLanding();
    EXPECT_EQ(pc.m_nRequestedState, c.result) << c.current << " " << c.pending;
  }
}

// The request depends on the value passed and not on a change of HP. The pending state is put back
// to none between the calls, as otherwise the first request would hide whether the second call
// made one.
TEST(PcRequests, SetHpAtOrBelowZeroRequestsTheDownStateEveryTime) {
  zyvPC pc;
  pc.SetHp(0.0f);
  EXPECT_EQ(pc.m_nRequestedState, PC_STATE_DOWN);
  pc.m_nRequestedState = PC_STATE_NONE;
  pc.m_bSyncPending = 0;
  pc.SetHp(0.0f);
  EXPECT_EQ(pc.m_nRequestedState, PC_STATE_DOWN) << "HP already 0";
  pc.m_nRequestedState = PC_STATE_NONE;
  pc.SetHp(-3.0f);
  EXPECT_EQ(pc.m_nRequestedState, PC_STATE_DOWN);
  pc.m_nRequestedState = PC_STATE_NONE;
  pc.SetHp(0.5f);
  EXPECT_EQ(pc.m_nRequestedState, PC_STATE_NONE);
  EXPECT_FLOAT_EQ(pc.m_fHp, 0.5f);
}

// The expected words are sums of single bits: forward 0x01, back 0x02, left 0x04, boost 0x10,
// disabled 0x20 and dash 0x40. So 0x31 is forward, boost and disabled together.
TEST(PcMoveBits, SetPendingAndClear) {
  zyvPC pc;
  pc.SetMoveBits(PC_MOVE_FORWARD);
  EXPECT_EQ(pc.m_nMoveFlags, 1);
  EXPECT_EQ(pc.m_nSavedMoveBits, 0);
  EXPECT_EQ(pc.m_bSyncPending, 1);
  pc.m_bSyncPending = 0;
  pc.SetMoveBits(PC_MOVE_FORWARD);
  EXPECT_EQ(pc.m_bSyncPending, 0) << "the same bits change nothing";

  // Setting the disabled bit keeps the bits from before, here 0x01, in the saved word. While it is
  // set, both SetMoveBits and SetPendingMoveBits change nothing, and the latter returns the
  // current flags, as it also does at the end of this test when it accepts the bits.
  pc.SetMoveBits(PC_MOVE_FORWARD | PC_MOVE_BOOST | PC_MOVE_DISABLED);
  EXPECT_EQ(pc.m_nSavedMoveBits, 1);
  pc.SetMoveBits(PC_MOVE_BACK);
  EXPECT_EQ(pc.m_nMoveFlags, 0x31) << "0x20 holds the bits";
  EXPECT_EQ(pc.SetPendingMoveBits(PC_MOVE_BACK, 0), 0x31);
  EXPECT_EQ(pc.m_nPendingMoveBits, PC_MOVE_NONE_PENDING) << "nor can bits be queued";

  // Clearing a bit that is not set while disabled takes it from the saved bits only.
  pc.m_nSavedMoveBits = PC_MOVE_FORWARD | PC_MOVE_BOOST;
  pc.ClearMoveBits(PC_MOVE_LEFT);
  EXPECT_EQ(pc.m_nSavedMoveBits, 0x11);
  pc.ClearMoveBits(PC_MOVE_FORWARD | PC_MOVE_LEFT);
  EXPECT_EQ(pc.m_nMoveFlags, 0x30) << "forward is set: removed from the current bits";
  EXPECT_EQ(pc.m_nSavedMoveBits, 0x10) << "and from the saved ones";
  // Taking the disabled bit away restores the saved word less the boost bit: 0x13 without 0x10 is
  // 0x03. A hold that began during a boost therefore does not put the character back into it.
  pc.m_nMoveFlags = 0x31;
  pc.m_nSavedMoveBits = 0x13;
  pc.ClearMoveBits(PC_MOVE_DISABLED);
  EXPECT_EQ(pc.m_nMoveFlags, 0x03) << "back to the saved bits without the boost bit";

  // Clearing the dash reaches the current, the saved and the pending word at once. If one kept the
  // bit, the dash would come back when that word is next applied.
  pc.m_nMoveFlags = 0x41;
  pc.m_nSavedMoveBits = 0x41;
  pc.m_nPendingMoveBits = 0x42;
  pc.ClearMoveBits(PC_MOVE_DASH);
  EXPECT_EQ(pc.m_nMoveFlags, 0x01);
  EXPECT_EQ(pc.m_nSavedMoveBits, 0x01);
  EXPECT_EQ(pc.m_nPendingMoveBits, 0x02);
  // The marker for nothing pending is no set of bits. Clearing a bit in it like in the other words
  // could turn it into a queued move, so ClearMoveBits has to leave it alone.
  pc.m_nPendingMoveBits = PC_MOVE_NONE_PENDING;
  pc.m_nMoveFlags = 0x41;
  pc.ClearMoveBits(PC_MOVE_DASH);
  EXPECT_EQ(pc.m_nPendingMoveBits, PC_MOVE_NONE_PENDING) << "nothing pending stays nothing pending";

  pc.m_nMoveFlags = 0;
  EXPECT_EQ(pc.SetPendingMoveBits(PC_MOVE_LEFT, 0), 0);
  EXPECT_EQ(pc.m_nPendingMoveBits, PC_MOVE_LEFT);
}

// One reason is enough. The scale clock protects only while the size changes: 1.0 and 115.5 do,
// but 2.0, 115.0 and 116.0 do not, so the ends of these spans are outside. Of the special states
// shown, 2 protects and 1 does not.
TEST(PcInvulnerability, WhileDownGrowingFlattenedOrInTheSpecialAttack) {
  const struct {
    float down_time, scale_time;
    INT state, flattened, special;
    int result;
  } cases[] = {
      {0, 0, 0, 0, 0, 0},      {0.1f, 0, 0, 0, 0, 1},   {0, 1.0f, 0, 0, 0, 1},   {0, 2.0f, 0, 0, 0, 0},
      {0, 115.5f, 0, 0, 0, 1}, {0, 115.0f, 0, 0, 0, 0}, {0, 116.0f, 0, 0, 0, 0}, {0, 0, 8, 0, 0, 1},
      {0, 0, 0, 1, 0, 1},      {0, 0, 0, 0, 2, 1},      {0, 0, 0, 0, 1, 0},
  };
  for (const auto& c : cases) {
    zyvPC pc;
    pc.m_fDownTime = c.down_time;
    pc.m_fScaleTime = c.scale_time;
    pc.m_nState = c.state;
    pc.m_bFlattened = c.flattened;
    pc.m_nSpecialState = c.special;
    EXPECT_EQ(pc.IsInvulnerable(), c.result) << c.down_time << " " << c.scale_time << " " << c.state;
  }
}

TEST(PcMotions, MoveMotionByDirectionFormDisguiseDashAndZoom) {
  // Each set is a standing motion followed by forward, left, right and back: 1 to 5 plain, 72 to
  // 76 disguised, 81 to 85 zoomed. The dash has no standing motion, so 0x40 alone gives the plain
  // 1. Left and right together (0x0C) are no exact side step and give 1 as well.
  const struct {
    INT bits, form, disguised, zoom, motion;
  } cases[] = {
      // Plain, by direction (exact side steps, forward before back).
      {0x01, 0, 0, 0, 2},
      {0x04, 0, 0, 0, 3},
      {0x08, 0, 0, 0, 4},
      {0x02, 0, 0, 0, 5},
      {0x00, 0, 0, 0, 1},
      {0x05, 0, 0, 0, 2},
      {0x03, 0, 0, 0, 2},
      {0x0C, 0, 0, 0, 1},
      {0x06, 0, 0, 0, 5},
      // Transformation bodies.
      {0x01, 1, 0, 0, 1},
      {0x04, 1, 0, 0, 2},
      {0x08, 2, 0, 0, 3},
      {0x02, 1, 0, 0, 4},
      {0x00, 1, 0, 0, 0},
      {0x00, 2, 1, 1, 0},
      // Disguised as a cube, dashing, and both (the disguise wins), form 0 only.
      {0x01, 0, 1, 0, 73},
      {0x04, 0, 1, 0, 74},
      {0x08, 0, 1, 0, 75},
      {0x02, 0, 1, 0, 76},
      {0x00, 0, 1, 0, 72},
      {0x41, 0, 0, 0, 77},
      {0x44, 0, 0, 0, 78},
      {0x48, 0, 0, 0, 79},
      {0x42, 0, 0, 0, 80},
      {0x40, 0, 0, 0, 1},
      {0x41, 0, 1, 0, 73},
      {0x41, 1, 1, 0, 1},
      // Zoom wins over dashing and the disguise.
      {0x41, 0, 1, 1, 82},
      {0x04, 0, 0, 1, 83},
      {0x08, 1, 0, 1, 84},
      {0x02, 0, 0, 1, 85},
      {0x00, 0, 0, 1, 81},
      // The second body's diagonals win over everything.
      {0x09, 2, 0, 1, 8},
      {0x05, 2, 0, 0, 7},
      {0x0A, 2, 0, 0, 10},
      {0x06, 2, 0, 0, 9},
      {0x0D, 2, 0, 0, 8},
      {0x09, 1, 0, 0, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PcMoveMotion(c.bits, c.form, c.disguised, c.zoom), c.motion)
        << "bits " << c.bits << " form " << c.form << " disguised " << c.disguised << " zoom " << c.zoom;
}

TEST(PcMotions, AttackMotionByBitsFormPitchArmAndZoom) {
  // In form 0 the motion is a sum: 10 standing, 13 forward, 16 left, 19 right or 22 back, then one
  // up or down for the pitch, then the arm's offset. Left with pitch 0.5 and arm type 4 is 16 + 1
  // + 45 = 62. Forward with the dash bit (0x41) falls back to the standing 10.
  const struct {
    INT bits, form;
    float pitch;
    INT arm_type, extra, zoom, motion;
  } cases[] = {
      {0x00, 0, 0, 1, 0, 0, 10},
      {0x20, 0, 0, 1, 0, 0, 10},
      {0x01, 0, 0, 1, 0, 0, 13},
      {0x05, 0, 0, 1, 0, 0, 13},
      {0x09, 0, 0, 1, 0, 0, 13},
      {0x02, 0, 0, 1, 0, 0, 22},
      {0x0A, 0, 0, 1, 0, 0, 22},
      {0x04, 0, 0, 1, 0, 0, 16},
      {0x08, 0, 0, 1, 0, 0, 19},
      {0x41, 0, 0, 1, 0, 0, 10},
      // Pitch: above 0.1 one up, below -0.2 one down, the bounds themselves level.
      {0x01, 0, 0.11f, 1, 0, 0, 14},
      {0x01, 0, 0.1f, 1, 0, 0, 13},
      {0x01, 0, -0.2f, 1, 0, 0, 13},
      {0x01, 0, -0.21f, 1, 0, 0, 12},
      // Arm types in form 0.
      {0x01, 0, 0, 3, 0, 0, 43},
      {0x01, 0, 0, 5, 0, 0, 28},
      {0x01, 0, 0, 2, 0, 0, 58},
      {0x04, 0, 0.5f, 4, 0, 0, 62},
      {0x01, 0, 0, 6, 0, 0, 13},
      {0x01, 0, 0, 6, 0, 1, 86},
      // A basic shot and the transformation bodies take no arm offset.
      {0x01, 0, 0, 3, 1, 0, 13},
      {0x01, 0, 0, 3, 1, 1, 13},
      {0x01, 1, 0, 3, 0, 0, 9},
      {0x08, 2, -1.0f, 2, 0, 1, 14},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PcAttackMotion(c.bits, c.form, c.pitch, c.arm_type, c.extra, c.zoom), c.motion)
        << "bits " << c.bits << " form " << c.form << " pitch " << c.pitch << " type " << c.arm_type;
}

// Each avatar kind has five ids in a row from 158: four hit voices and then the down voice. Kind 3
// with draw 2 gives 158 + 15 + 2 = 175, and kind 14 goes down with 162 + 70 = 232. Outside 0 to 14
// the answer is -1, down to the smallest int.
TEST(PcVoices, ByAvatarKindWithNoneOutsideTheKinds) {
  EXPECT_EQ(PcHitVoice(0, 0), 158);
  EXPECT_EQ(PcHitVoice(0, 3), 161);
  EXPECT_EQ(PcHitVoice(3, 2), 175);
  EXPECT_EQ(PcHitVoice(14, 7), 231) << "the draw is masked to 0..3";
  EXPECT_EQ(PcDownVoice(0), 162);
  EXPECT_EQ(PcDownVoice(14), 232);
  for (INT kind : {-1, 15, 300, -2147483647 - 1}) {
    EXPECT_EQ(PcHitVoice(kind, 1), -1) << kind;
    EXPECT_EQ(PcDownVoice(kind), -1) << kind;
  }
}

TEST(PcLoopSounds, FirstOfFormGrownDashThenStep) {
  // The rows set several conditions at once to fix their order: 0x01 with form 1 and grown gives
  // the form's 286, and 0x41 while grown gives 235 and not the dash's 252. Forward with left
  // (0x05) sounds like forward.
  const struct {
    INT bits, form, grown;
    int sound;
  } cases[] = {{0x01, 0, 0, 55},  {0x04, 0, 0, 60},  {0x48, 0, 0, 252}, {0x41, 0, 0, 252}, {0x04, 0, 1, 236},
               {0x01, 0, 1, 235}, {0x41, 0, 1, 235}, {0x01, 1, 1, 286}, {0x44, 2, 0, 288}, {0x05, 0, 0, 55}};
  for (const auto& c : cases) EXPECT_EQ(PcLoopSound(c.bits, c.form, c.grown), c.sound) << c.bits << " " << c.form;
}

TEST(PcDefaultArmSlots, ByBodyColourWithUnknownColoursTakingRowZero) {
  // Of the colours listed only 12 and 13 have values of their own. The colours -1 and 1 << 30 must
  // not be used as a table index and get row 0 instead. The kept rounds equal the loaded rounds in
  // each row.
  const struct {
    INT colour, range;
    float interval;
    INT value, max_rounds, load_rounds, kept;
  } cases[] = {{0, 100, 0.5f, 1, 0, 10, 10},  {11, 100, 0.5f, 1, 0, 10, 10},     {12, 60, 0.3f, 0, 45, 15, 15},
               {13, 200, 1.0f, 0, 10, 1, 1},  {14, 100, 0.5f, 1, 0, 10, 10},     {48, 100, 0.5f, 1, 0, 10, 10},
               {-1, 100, 0.5f, 1, 0, 10, 10}, {1 << 30, 100, 0.5f, 1, 0, 10, 10}};
  for (const auto& c : cases) {
    const ArmSlot& slot = PcDefaultArmSlot(c.colour);
    EXPECT_EQ(slot.nWeapon, 0) << c.colour;
    EXPECT_EQ(slot.nRange, c.range) << c.colour;
    EXPECT_FLOAT_EQ(slot.fInterval, c.interval) << c.colour;
    EXPECT_EQ(slot.nValue, c.value) << c.colour;
    EXPECT_EQ(slot.nMaxRounds, c.max_rounds) << c.colour;
    EXPECT_EQ(slot.nLoadRounds, c.load_rounds) << c.colour;
    EXPECT_FLOAT_EQ(slot.fHudValue, 1.0f) << c.colour;
    EXPECT_FLOAT_EQ(slot.fSpeed, 150.0f) << c.colour;
    EXPECT_EQ(slot.nKeptRounds, c.kept) << c.colour;
    EXPECT_EQ(slot.nUnlimited, 0) << c.colour;
    EXPECT_EQ(slot.nClass, 0) << c.colour;
  }
}

}  // namespace
