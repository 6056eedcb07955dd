// The player character's movement keys, booster key and dash: move bits, move vector,
// held keys, the requests they write, the refusals and the messages and sounds.
#include <gtest/gtest.h>

#include "pc_bench.h"

namespace {

// Calls the movement, booster, dash and radar key handlers of zyvPC directly and checks the move
// bits, vector, held keys, state requests, messages and sounds they leave. The table tests build a
// fresh RowPc on the fixture's world for each row, write its starting fields, make the call and
// compare; the others use the fixture's own character and outlet. Statuses such as freezing come
// from the fixture's LentStatus and are taken back before the row's character is destroyed. In the
// tables a request of 18 means that none is waiting.
enum MoveKey { W, S, A, D };

// Passes `down` straight to the key's handler, 1 for a press and 0 for a release, so no update
// runs between the key and the checks.
void Press(zyvPC& pc, MoveKey key, int down) {
  switch (key) {
    case W:
      pc.OnForwardKey(down);
      break;
    case S:
      pc.OnBackKey(down);
      break;
    case A:
      pc.OnLeftKey(down);
      break;
    case D:
      pc.OnRightKey(down);
      break;
  }
}

using PcKeys = PcBench;

// Bits are 1 forward, 2 back, 4 left and 8 right. Forward gives z 3.0 and back -1.5; left and
// right give x -1.5 and 1.5. A press replaces the opposite key: with back in the bits, forward
// turns bits 2 into 1 and z -1.5 into 3.0.
TEST_F(PcKeys, MovementKeysTable) {
  const struct {
    const char* name;
    // `saved` receives the bits from before an accepted press, less the opposite key: forward
    // pressed on 0x10 leaves bits 0x11 and saved 0x10, while forward pressed on back leaves saved
    // 0. `held` follows the key itself, so under a fire lock it changes although the bits do not.
    INT state, bits, saved, held;
    float x, z;
    int fireLock, frozen;
    MoveKey key;
    int down;
    INT wantBits, wantSaved, wantHeld;
    float wantX, wantZ;
    // Idle (0) is requested by a release that leaves no bits, except in a landing: in state 1 the
    // last forward release clears x 0.5 and z 3.0 and asks for idle, but in state 5 it clears only
    // z and asks for nothing. wantFreeze is 1 for releases made while frozen; a frozen press
    // leaves it 0.
    INT wantRequest, wantFreeze;
  } cases[] = {
      {"forward from idle walks", 0, 0, 0, 0, 0, 0, 0, 0, W, 1, 1, 0, 1, 0, 3.0f, 1, 0},
      {"forward while back held takes over", 1, 2, 0, 2, 0, -1.5f, 0, 0, W, 1, 1, 0, 1, 0, 3.0f, 18, 0},
      {"back from idle", 0, 0, 0, 0, 0, 0, 0, 0, S, 1, 2, 0, 2, 0, -1.5f, 1, 0},
      {"forward released while back still in the bits keeps z", 1, 3, 0, 1, 0, 3.0f, 0, 0, W, 0, 2, 0, 0, 0, 3.0f, 18,
       0},
      {"last forward released stops and idles", 1, 1, 0, 1, 0.5f, 3.0f, 0, 0, W, 0, 0, 0, 0, 0, 0, 0, 0},
      {"forward released when not in the bits does nothing", 1, 4, 0, 5, -1.5f, 3.0f, 0, 0, W, 0, 4, 0, 4, -1.5f, 3.0f,
       18, 0},
      {"left released when not in the bits still clears x and idles", 1, 0, 0, 0, -1.5f, 3.0f, 0, 0, A, 0, 0, 0, 0, 0,
       3.0f, 0, 0},
      {"left released with right in the bits keeps x", 1, 8, 0, 8, 1.5f, 0, 0, 0, A, 0, 8, 0, 8, 1.5f, 0, 18, 0},
      {"left pressed as the only key walks", 0, 0, 0, 0, 0, 0, 0, 0, A, 1, 4, 0, 4, -1.5f, 0, 1, 0},
      {"left pressed beside forward does not request", 0, 1, 0, 1, 0, 3.0f, 0, 0, A, 1, 5, 1, 5, -1.5f, 3.0f, 18, 0},
      {"right pressed while left takes over", 1, 4, 0, 4, -1.5f, 0, 0, 0, D, 1, 8, 0, 8, 1.5f, 0, 18, 0},
      {"frozen press is swallowed, held keys too", 0, 0, 0, 0, 0, 0, 0, 1, W, 1, 0, 0, 0, 0, 0, 18, 0},
      {"frozen release is counted and goes on", 1, 1, 0, 1, 0, 3.0f, 0, 1, W, 0, 0, 0, 0, 0, 0, 0, 1},
      {"frozen left release is counted", 1, 0, 0, 4, -1.5f, 0, 0, 1, A, 0, 0, 0, 0, 0, 0, 0, 1},
      {"fire lock: a press only holds the key", 0, 0, 0, 0, 0, 0, 1, 0, W, 1, 0, 0, 1, 0, 0, 18, 0},
      {"fire lock: a release still clears and idles", 6, 1, 0, 1, 0, 3.0f, 1, 0, W, 0, 0, 0, 0, 0, 0, 0, 0},
      {"down: a press only holds the key", 8, 0x20, 0, 0, 0, 0, 0, 0, D, 1, 0x20, 0, 8, 0, 0, 18, 0},
      {"a press in the boost rise keeps the state", 3, 0x10, 0, 0, 0, 0, 0, 0, W, 1, 0x11, 0x10, 1, 0, 3.0f, 18, 0},
      {"a release in the boost leaves no saved key", 4, 0x11, 1, 1, 0, 3.0f, 0, 0, W, 0, 0x10, 0, 0, 0, 0, 18, 0},
      {"a release while disabled forgets the saved key", 6, 0x20, 1, 1, 0, 3.0f, 0, 0, W, 0, 0x20, 0, 0, 0, 0, 18, 0},
      {"the last release in a landing neither idles nor stops", 5, 1, 0, 1, 0.5f, 3.0f, 0, 0, W, 0, 0, 0, 0, 0.5f, 0,
       18, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RowPc row(&this->world);
    zyvPC& pc = row.pc;
    pc.m_nState = c.state;
    pc.m_nMoveFlags = c.bits;
    pc.m_nSavedMoveBits = c.saved;
    pc.m_nHeldKeys = c.held;
    pc.m_vMove = Vec3(c.x, 0.0f, c.z);
    pc.m_bFireLock = c.fireLock;
    if (c.frozen != 0) lent.Freeze(pc);
    Press(pc, c.key, c.down);
    EXPECT_EQ(pc.m_nMoveFlags, c.wantBits);
    EXPECT_EQ(pc.m_nSavedMoveBits, c.wantSaved);
    EXPECT_EQ(pc.m_nHeldKeys, c.wantHeld);
    EXPECT_FLOAT_EQ(pc.m_vMove.x, c.wantX);
    EXPECT_FLOAT_EQ(pc.m_vMove.z, c.wantZ);
    EXPECT_EQ(pc.m_nRequestedState, c.wantRequest);
    EXPECT_EQ(pc.m_nFreezeValue, c.wantFreeze);
    // Runs for unfrozen rows too, and is reached after a failed check because EXPECT does not
    // leave the test.
    LentStatus::TakeBack(pc);
  }
}

TEST_F(PcKeys, AKeyHeldWhileTheBitsWereClearedIsPressedAgainOnTheNextUpdate) {
  // Only the held keys are set, not the bits. The update finds 1 and 4 held with bits 0 and
  // presses both again, giving bits 5 and a moving request.
  pc.m_nHeldKeys = PC_MOVE_FORWARD | PC_MOVE_LEFT;
  pc.UpdateState(0.0f);
  EXPECT_EQ(pc.m_nMoveFlags, PC_MOVE_FORWARD | PC_MOVE_LEFT) << "the held keys act again";
  EXPECT_EQ(pc.m_nRequestedState, PC_STATE_MOVING);

  // The same character under another name, with its keys still held from above. Only m_bLocal
  // differs once the bits and the request are cleared, so that flag alone must stop the repeat.
  zyvPC& remote = pc;
  remote.m_bLocal = 0;
  remote.SetMoveBits(0);
  remote.m_nRequestedState = PC_STATE_NONE;
  remote.UpdateState(0.0f);
  EXPECT_EQ(remote.m_nMoveFlags, 0) << "another player's keys are not ours to press";
}

TEST_F(PcKeys, ARequestMarksTheStateForTheNextBroadcastAndRespectsAPendingOne) {
  pc.OnForwardKey(1);
  EXPECT_EQ(pc.m_nRequestedState, PC_STATE_MOVING);
  EXPECT_EQ(pc.m_bSyncPending, 1);
  pc.OnForwardKey(0);
  // Put in place after the release, so that the second press meets a waiting request and must
  // leave it alone.
  pc.m_nRequestedState = PC_STATE_ATTACK;
  pc.OnForwardKey(1);
  EXPECT_EQ(pc.m_nRequestedState, PC_STATE_ATTACK) << "an attack waiting is not overwritten";
}

// Request and message are decided separately: with an attack (6) waiting, the request stays 6 but
// the message still goes out. A press asks for state 2 from standing or walking and for 3 from the
// top; a release asks for 4 only in states 2 and 3.
TEST_F(PcKeys, BoosterKeyRequestsAndAnnouncesOncePerPress) {
  const struct {
    const char* name;
    INT state, pending, local, noBroadcast;
    int on;
    INT wantRequest;
    const char* wantMessage;
  } cases[] = {
      {"standing", 0, 18, 1, 0, 1, 2, "8048 1"},
      {"walking", 1, 18, 1, 0, 1, 2, "8048 1"},
      {"at the top boosts again", 4, 18, 1, 0, 1, 3, "8048 1"},
      {"an attack waiting: no request, still announced", 0, 6, 1, 0, 1, 6, "8048 1"},
      {"another player's character announces nothing", 0, 18, 0, 0, 1, 2, nullptr},
      {"no broadcast", 0, 18, 1, 1, 1, 2, nullptr},
      {"attacking: nothing", 6, 18, 1, 0, 1, 18, nullptr},
      {"down: nothing", 8, 18, 1, 0, 1, 18, nullptr},
      {"released in the start ends the rise", 2, 18, 1, 0, 0, 4, nullptr},
      {"released while rising ends the rise", 3, 18, 1, 0, 0, 4, nullptr},
      {"released standing", 0, 18, 1, 0, 0, 18, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RowPc row(&this->world);
    zyvPC& pc = row.pc;
    RecordingOutlet& sent = row.outlet;
    pc.m_nState = c.state;
    pc.m_nRequestedState = c.pending;
    pc.m_bLocal = c.local;
    pc.m_bNoBroadcast = c.noBroadcast;
    // Starts at the opposite of the expected value, so the later check proves the key was written.
    // That holds even for the attacking and down rows, where nothing is requested.
    pc.m_nHeldKeys = c.on != 0 ? 0 : PC_HELD_BOOST;
    pc.SetBoosting(c.on);
    EXPECT_EQ(pc.m_nRequestedState, c.wantRequest);
    EXPECT_EQ(pc.m_nHeldKeys, c.on != 0 ? PC_HELD_BOOST : 0);
    if (c.wantMessage != nullptr) {
      EXPECT_EQ(sent.messages, std::vector<std::string>{c.wantMessage});
    } else {
      EXPECT_TRUE(sent.messages.empty());
    }
  }
}

TEST_F(PcKeys, BoosterKeyRefusals) {
  const struct {
    const char* name;
    // The status lender is a parameter because a lambda that converts to a plain function pointer
    // cannot capture the fixture.
    void (*set)(zyvPC&, LentStatus&);
  } cases[] = {
      {"inactive", [](zyvPC& p, LentStatus&) { p.m_bInactive = 1; }},
      {"grown", [](zyvPC& p, LentStatus&) { p.m_bGrown = 1; }},
      {"shrunk", [](zyvPC& p, LentStatus&) { p.m_bShrunk = 1; }},
      {"disguised as a cube", [](zyvPC& p, LentStatus& l) { l.Disguise(p); }},
      {"zoomed", [](zyvPC& p, LentStatus&) { p.m_bZoom = 1; }},
      {"transformed", [](zyvPC& p, LentStatus&) { p.m_nBodyForm = 1; }},
      {"frozen", [](zyvPC& p, LentStatus& l) { l.Freeze(p); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RowPc row(&this->world);
    zyvPC& pc = row.pc;
    RecordingOutlet& sent = row.outlet;
    c.set(pc, lent);
    pc.SetBoosting(1);
    EXPECT_EQ(pc.m_nRequestedState, PC_STATE_NONE);
    EXPECT_EQ(pc.m_nHeldKeys, 0) << "not even the held key";
    EXPECT_TRUE(sent.messages.empty());
    LentStatus::TakeBack(pc);
  }
}

// No state update runs between the presses, so sending the message does not wait for an earlier
// request to be taken up.
TEST_F(PcKeys, EveryPressOfTheBoosterKeySendsOneMessageAndReleasesNone) {
  for (int i = 0; i < 3; ++i) {
    pc.SetBoosting(1);
    pc.SetBoosting(0);
  }
  EXPECT_EQ(outlet.messages, (std::vector<std::string>{"8048 1", "8048 1", "8048 1"}));
}

TEST_F(PcKeys, DashStartsWithItsSoundAndEndsWithTheLoopStopped) {
  // The forward bit is there to show that starting and ending a dash change only the dash bit.
  pc.m_nMoveFlags = PC_MOVE_FORWARD;
  pc.SetDash(1);
  EXPECT_EQ(pc.m_nMoveFlags, PC_MOVE_FORWARD | PC_MOVE_DASH);
  EXPECT_EQ(outlet.played, std::vector<int>{251});
  pc.SetDash(1);
  EXPECT_EQ(outlet.played, std::vector<int>{251}) << "a running dash is not started again";
  pc.SetDash(0);
  EXPECT_EQ(pc.m_nMoveFlags, PC_MOVE_FORWARD);
  EXPECT_EQ(outlet.stopped, std::vector<int>{252});
}

TEST_F(PcKeys, DashRefusals) {
  const struct {
    const char* name;
    void (*set)(zyvPC&, LentStatus&);
    int refusesEnd;  // the same test refuses ending a dash
  } cases[] = {
      {"boost jump", [](zyvPC& p, LentStatus&) { p.m_nMoveFlags |= PC_MOVE_BOOST; }, 1},
      {"no booster energy", [](zyvPC& p, LentStatus&) { p.m_fBp = 0.0f; }, 1},
      {"zoomed", [](zyvPC& p, LentStatus&) { p.m_bZoom = 1; }, 1},
      {"transformed", [](zyvPC& p, LentStatus&) { p.m_nBodyForm = 2; }, 1},
      {"grown", [](zyvPC& p, LentStatus&) { p.m_bGrown = 1; }, 0},
      {"shrunk", [](zyvPC& p, LentStatus&) { p.m_bShrunk = 1; }, 0},
      {"disguised as a cube", [](zyvPC& p, LentStatus& l) { l.Disguise(p); }, 0},
      {"frozen", [](zyvPC& p, LentStatus& l) { l.Freeze(p); }, 0},
      {"a chicken", [](zyvPC& p, LentStatus& l) { l.Chicken(p); }, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RowPc row(&this->world);
    zyvPC& pc = row.pc;
    RecordingOutlet& sounds = row.outlet;
    pc.m_nMoveFlags = PC_MOVE_FORWARD;
    c.set(pc, lent);
    // Read after the row's setup, because the boost jump row changes the move bits itself.
    const INT before = pc.m_nMoveFlags;
    pc.SetDash(1);
    EXPECT_EQ(pc.m_nMoveFlags, before);
    EXPECT_TRUE(sounds.played.empty());

    // The start was refused, so the dash bit is set by hand to try the end on its own. Zoomed
    // keeps the bit, as refusesEnd is 1; frozen refuses the start but still lets a running dash
    // end.
    pc.m_nMoveFlags |= PC_MOVE_DASH;
    pc.SetDash(0);
    EXPECT_EQ((pc.m_nMoveFlags & PC_MOVE_DASH) != 0, c.refusesEnd != 0);
    LentStatus::TakeBack(pc);
  }
}

TEST_F(PcKeys, RadarKeySwitchesAndARiseTurnsItOffFirst) {
  pc.ToggleRadar(1);
  EXPECT_EQ(pc.m_bRadarKey, 1);
  pc.ToggleRadar(1);
  EXPECT_EQ(pc.m_bRadarKey, 0);
  pc.m_bRadarKey = 1;
  // In a rise the key is cleared before it is switched, so 1 goes to 0 and back to 1, where the
  // same call outside a rise would leave 0.
  pc.m_nState = PC_STATE_BOOST_RISING;
  pc.ToggleRadar(1);
  EXPECT_EQ(pc.m_bRadarKey, 1) << "cleared, then switched on";
}

}  // namespace
