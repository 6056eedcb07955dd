// The character's statuses on a bare character: what each status does to the move bits,
// the requested state, the camera, the sounds and the messages, the grow and shrink time
// lines run frame by frame, the transformation and its spin, and the hit voices.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "fx/zyvfirepunchfx.h"
#include "pc_bench.h"
#include "shell/cameracontroller.h"
#include "shell/gamerandom.h"

namespace {

// Draws handed out in order by the pinned random source. SetUp empties the list and rewinds the
// index, so a test that depends on a random pick fills it first and knows what it will get.
std::vector<int> g_statusDraws;
size_t g_statusDrawn = 0;
// Past the end of the list every draw is 0, so a test that sets no draws is still repeatable.
int PinnedStatusDraw() { return g_statusDrawn < g_statusDraws.size() ? g_statusDraws[g_statusDrawn++] : 0; }

// Keeps the on and off calls in order, so a test can check both the values and that a call without
// a radar left no trace.
class StatusRadar : public MatchRadar {
 public:
  void SetActive(INT on) override { calls.push_back(on); }
  std::vector<INT> calls;
};

// The outlet with the sounds it was asked to play still playing.
class PlayingOutlet : public RecordingOutlet {
 public:
  // A sound counts as playing from the moment it was asked for, and stopping it does not change
  // that. This lets a test meet the "one still plays" case without running any audio.
  int IsSoundPlaying(int id) override { return std::find(played.begin(), played.end(), id) != played.end() ? 1 : 0; }
};

// Puts a camera, a freeze effect and a chicken effect on the bench's character. The tests set the
// state and the clocks by hand and call the setters and update methods directly, so each change
// can be traced to one call.
class PcStatus : public PcBench {
 protected:
  void SetUp() override {
    PcBench::SetUp();
    camera.m_nViewFlag = 0;  // the view behind the character: mode 0 stays 0
    pc.m_pCamera = &camera;
    pc.m_pFreezeFx = &lent.freeze;
    pc.m_pChickenFx = &lent.chicken;
    // Both effects start inactive, so an active flag seen later comes from the call under test.
    lent.freeze.m_bActive = 0;
    lent.chicken.m_bActive = 0;
    g_statusDraws.clear();
    g_statusDrawn = 0;
    SetGameRandomSource(&PinnedStatusDraw);
  }
  void TearDown() override {
    // The random source is set globally, so it is put back here or the pinned draws would reach
    // later tests.
    SetGameRandomSource(nullptr);
    pc.m_pCamera = nullptr;
    // The burning test points this at a local of its own, which is gone by now. It is cleared
    // before the base class tears the character down.
    pc.m_pFireFx = nullptr;
    PcBench::TearDown();
  }
  bool Stopped(int id) const {
    return std::find(outlet.stopped.begin(), outlet.stopped.end(), id) != outlet.stopped.end();
  }
  bool Played(int id) const { return std::find(outlet.played.begin(), outlet.played.end(), id) != outlet.played.end(); }
  // Frames of the grow or shrink line until `seconds` have passed.
  void RunLine(bool grow, float seconds, float dt = 0.1f) {
    // The small tolerance absorbs the rounding of the summed steps: 1.8 s at 0.1 s gives 18
    // frames, not a 19th. A time that is no multiple of dt is rounded up to a whole frame.
    for (float t = 0.0f; t < seconds - 1e-4f; t += dt) {
      if (grow) {
        pc.UpdateGrow(dt);
      } else {
        pc.UpdateShrink(dt);
      }
    }
  }

  CameraController camera;
};

// ---- freeze and chicken ----

TEST_F(PcStatus, FreezeHoldsTheCharacterAndThawReleasesIt) {
  pc.m_nState = PC_STATE_MOVING;
  pc.m_nMoveFlags = PC_MOVE_FORWARD;
  pc.m_nArmType = 6;
  pc.m_bZoom = 1;
  // Nonzero before the freeze and again before the thaw, to show that both ends clear it.
  pc.m_nFreezeValue = 4;
  pc.SetFreeze(1);
  EXPECT_EQ(lent.freeze.m_bActive, 1);
  EXPECT_EQ(lent.freeze.m_nMode, FREEZE_HOLD);
  EXPECT_EQ(pc.m_nMoveFlags, PC_MOVE_DISABLED);
  EXPECT_EQ(pc.m_nRequestedState, PC_STATE_IDLE);
  EXPECT_EQ(pc.m_bZoom, 0);
  EXPECT_EQ(outlet.messages, (std::vector<std::string>{"8193 0"}));
  EXPECT_EQ(hud.counters, (std::vector<INT>{1}));
  EXPECT_EQ(pc.m_nFreezeValue, 0);

  pc.m_nFreezeValue = 3;
  pc.SetFreeze(0);
  EXPECT_EQ(lent.freeze.m_nMode, FREEZE_BREAK) << "the block breaks";
  // The forward bit held before the freeze does not come back into the flags by itself; the thaw
  // leaves them at 0.
  EXPECT_EQ(pc.m_nMoveFlags, 0);
  EXPECT_EQ(pc.m_bZoom, 1) << "the sniper looks through its sight again";
  EXPECT_EQ(outlet.messages, (std::vector<std::string>{"8193 0", "8193 1"}));
  EXPECT_EQ(hud.counters, (std::vector<INT>{1, 0}));
  EXPECT_EQ(pc.m_nFreezeValue, 0);
}

TEST_F(PcStatus, AFreezeCancelsADashButNotABoost) {
  pc.m_fBp = 100.0f;
  pc.m_nMoveFlags = PC_MOVE_FORWARD | PC_MOVE_DASH;
  pc.SetFreeze(1);
  // Sound 252 being stopped is the outward sign of the cancelled dash, so the boost case below
  // checks that nothing was stopped.
  EXPECT_TRUE(Stopped(252));
  EXPECT_EQ(pc.m_nSavedMoveBits & PC_MOVE_DASH, 0) << "the dash is not restored by the thaw";

  // A second character with its own outlet, so the stop recorded above cannot be mistaken for one
  // of this case.
  RowPc row(&this->world);
  zyvFreezeFx freeze;
  row.pc.m_pFreezeFx = &freeze;
  row.pc.m_fBp = 100.0f;
  row.pc.m_nMoveFlags = PC_MOVE_BOOST | PC_MOVE_DASH;
  row.pc.SetFreeze(1);
  EXPECT_TRUE(row.outlet.stopped.empty());
  // The effect is declared after the row and so is destroyed first; the character must not keep a
  // pointer to it.
  row.pc.m_pFreezeFx = nullptr;
}

// A status is all or nothing: without its effect object the setter must leave the move bits, the
// requested state and the counter alone, or the character would be held with nothing to show for
// it.
TEST_F(PcStatus, StatusesWithoutTheirEffectChangeNothing) {
  pc.m_pFreezeFx = nullptr;
  pc.m_pChickenFx = nullptr;
  pc.m_nMoveFlags = PC_MOVE_FORWARD;
  pc.SetFreeze(1);
  pc.SetChicken(1);
  pc.SetBurning(1);
  EXPECT_EQ(pc.m_nMoveFlags, PC_MOVE_FORWARD);
  EXPECT_EQ(pc.m_nRequestedState, PC_STATE_NONE);
  EXPECT_TRUE(hud.counters.empty());
}

TEST_F(PcStatus, ChickenRisesWithTheScaleAndLeavesOnOff) {
  pc.SetScale(2.0f, 2.0f, 2.0f);
  pc.SetPosition(1.0f, 3.0f, 5.0f);
  pc.m_nMoveFlags = PC_MOVE_LEFT;
  pc.SetChicken(1);
  EXPECT_EQ(lent.chicken.m_bActive, 1);
  EXPECT_EQ(pc.m_nMoveFlags, PC_MOVE_DISABLED);
  pc.SetChicken(0);
  // Chicken goes inactive at once, where a thaw switches the freeze effect to its breaking mode.
  EXPECT_EQ(lent.chicken.m_bActive, 0);
  EXPECT_EQ(pc.m_nMoveFlags, 0);
}

TEST_F(PcStatus, BurningFiresAndStopsTheFireEffect) {
  zyvFirePunchFx fire;
  pc.m_pFireFx = &fire;
  pc.SetPosition(1.0f, 2.0f, 3.0f);
  pc.SetBurning(1);
  EXPECT_EQ(fire.m_bActive, 1);
  EXPECT_FLOAT_EQ(fire.m_vPosition.y, 2.0f);
  // Moved off zero so that the reset by the stop can be seen.
  fire.m_fTimer = 0.4f;
  pc.SetBurning(0);
  EXPECT_EQ(fire.m_bActive, 0);
  EXPECT_FLOAT_EQ(fire.m_fTimer, 0.0f);
}

// ---- grow and shrink ----

TEST_F(PcStatus, GrowAndShrinkRequestTheirStateSoundAndCamera) {
  // Kind 1 grows and kind 2 shrinks. A sound of -1 means none may play, and camera 3 is the mode a
  // new controller keeps when nothing changes it. PC_STATE_NONE means no state was requested; in
  // the boost start and down rows the sound and camera still change.
  struct Row {
    INT kind, local, frozen, state;
    INT requested, sound, camera;
  } const rows[] = {
      {1, 1, 0, PC_STATE_MOVING, PC_STATE_GROWING, 54, 4},
      {2, 1, 0, PC_STATE_MOVING, PC_STATE_SHRINKING, 242, 6},
      {1, 0, 0, PC_STATE_MOVING, PC_STATE_GROWING, -1, 3},  // a remote one: no sound, no camera
      {1, 1, 0, PC_STATE_BOOST_START, PC_STATE_NONE, 54, 4},
      {1, 1, 0, PC_STATE_DOWN, PC_STATE_NONE, 54, 4},
      // Frozen: growing's request holds against idle; shrinking's gives way to it unless
      // the character already stands idle.
      {1, 1, 1, PC_STATE_MOVING, PC_STATE_GROWING, 54, 4},
      {2, 1, 1, PC_STATE_MOVING, PC_STATE_IDLE, 242, 6},
      {1, 1, 1, PC_STATE_IDLE, PC_STATE_GROWING, 54, 4},
      {2, 1, 1, PC_STATE_IDLE, PC_STATE_SHRINKING, 242, 6},
      {1, 1, 1, PC_STATE_BOOST_START, PC_STATE_IDLE, 54, 4},
      {2, 1, 1, PC_STATE_GROWING, PC_STATE_NONE, 242, 6},
  };
  for (const Row& row : rows) {
    RowPc r(&this->world);
    CameraController cam;
    zyvFreezeFx freeze;
    freeze.m_bActive = row.frozen;
    r.pc.m_pFreezeFx = &freeze;
    r.pc.m_pCamera = &cam;
    r.pc.m_bLocal = row.local;
    r.pc.m_nState = row.state;
    // A leftover clock from an earlier status; starting a new one must rewind it to 0.
    r.pc.m_fScaleTime = 50.0f;
    r.pc.SetScale(row.kind, 1);
    EXPECT_EQ(r.pc.m_nRequestedState, row.requested) << row.kind << " state " << row.state << " frozen " << row.frozen;
    EXPECT_EQ(r.pc.m_bGrown, row.kind == 1 ? 1 : 0);
    EXPECT_EQ(r.pc.m_bShrunk, row.kind == 2 ? 1 : 0);
    EXPECT_EQ(r.pc.GetSizeState(), row.kind == 1 ? PLAYER_SIZE_ENLARGED : PLAYER_SIZE_SHRUNK) << "as the cubes see it";
    EXPECT_FLOAT_EQ(r.pc.m_fScaleTime, 0.0f);
    EXPECT_EQ(r.outlet.played, row.sound < 0 ? std::vector<int>{} : std::vector<int>{row.sound});
    EXPECT_EQ(cam.m_nMode, row.camera);
    r.pc.m_pFreezeFx = nullptr;
    r.pc.m_pCamera = nullptr;
  }
}

TEST_F(PcStatus, TheGrowLineReachesFullSizeHoldsAndGoesBackWithinASecond) {
  pc.m_nState = PC_STATE_MOVING;
  pc.SetScale(1, 1);
  pc.m_nState = PC_STATE_GROWING;
  // The test plays the state machine's part, taking the request and clearing it, so the idle
  // request below can only come from UpdateGrow.
  pc.m_nRequestedState = PC_STATE_NONE;
  pc.UpdateGrow(0.45f);
  EXPECT_NEAR(pc.m_vScale.y, 1.675f, 1e-4f) << "the ramp after the first hold";
  // Eighteen frames of 0.1 s take the clock from 0.45 to 2.25, past the 2 s at which the growing
  // state ends.
  RunLine(true, 1.8f);
  EXPECT_NEAR(pc.m_vScale.x, 3.0f, 1e-4f);
  EXPECT_EQ(pc.m_nRequestedState, PC_STATE_IDLE) << "the growing state ends after 2 s";
  EXPECT_EQ(camera.m_nMode, 5);

  // The server ends it: the clock jumps to the way back.
  pc.m_nState = PC_STATE_IDLE;
  pc.m_nRequestedState = PC_STATE_NONE;
  pc.m_nMoveFlags = 0;
  pc.SetScale(1, 0);
  // The clock stood at about 2.25 and jumps straight to 115, where the way back begins, instead of
  // waiting out the hold.
  EXPECT_FLOAT_EQ(pc.m_fScaleTime, 115.0f);
  pc.UpdateGrow(0.5f);
  EXPECT_NEAR(pc.m_vScale.y, 2.5f, 1e-4f);
  EXPECT_EQ(pc.m_nMoveFlags, PC_MOVE_DISABLED) << "held still on the way back";
  EXPECT_EQ(camera.m_nMode, 4);
  // The clock is now at 116.1, more than a second past 115, so this frame ends the status: flag,
  // clock, scale, move lock and camera all go back.
  pc.UpdateGrow(0.6f);
  EXPECT_EQ(pc.m_bGrown, 0);
  EXPECT_FLOAT_EQ(pc.m_fScaleTime, 0.0f);
  EXPECT_FLOAT_EQ(pc.m_vScale.y, 1.0f);
  EXPECT_EQ(pc.m_nMoveFlags, 0);
  EXPECT_EQ(camera.m_nMode, 0);
}

TEST_F(PcStatus, TheShrinkLineHoldsASmallSizeAndAFrozenCharacterStaysHeld) {
  pc.SetScale(2, 1);
  // A hundred frames of half a second, which still end inside the hold at the small size.
  RunLine(false, 50.0f, 0.5f);
  EXPECT_NEAR(pc.m_vScale.y, 0.33f, 1e-4f);
  EXPECT_EQ(camera.m_nMode, 7);
  // The effect is switched on directly, without SetFreeze, so the move lock that goes with it is
  // set by hand too.
  lent.freeze.m_bActive = 1;
  pc.m_nMoveFlags = PC_MOVE_DISABLED;
  pc.SetScale(2, 0);
  // Three frames of 0.4 s, enough to pass the one second of the way back. Its end normally lifts
  // the move lock, but not while the freeze effect is active.
  RunLine(false, 1.2f, 0.4f);
  EXPECT_EQ(pc.m_bShrunk, 0);
  EXPECT_FLOAT_EQ(pc.m_vScale.y, 1.0f);
  EXPECT_EQ(pc.m_nMoveFlags, PC_MOVE_DISABLED) << "the ice still holds it";
}

TEST_F(PcStatus, TheFirstTransformationBodyKeepsItsSizeThroughTheWayBack) {
  pc.m_nBodyForm = 1;
  pc.m_bGrown = 1;
  // Just before the way back: the two updates reach 115.4 and 116.1, which would shrink and then
  // end an ordinary grown status. With body form 1 the scale stays 3 and movement is never locked.
  pc.m_fScaleTime = 114.9f;
  pc.UpdateGrow(0.5f);
  pc.UpdateGrow(0.7f);
  EXPECT_EQ(pc.m_bGrown, 1);
  EXPECT_NEAR(pc.m_vScale.y, 3.0f, 1e-4f);
  EXPECT_EQ(pc.m_nMoveFlags & PC_MOVE_DISABLED, 0);
}

// ---- transformation ----

TEST_F(PcStatus, TransformationSavesAndRestoresTheSizeStatus) {
  // The saved value uses the same numbers as the kinds of SetScale: 1 grown, 2 shrunk, 0 neither.
  // The last three columns are what must stand after the transformation ends.
  struct Row {
    INT grown, shrunk;
    float clock;
    INT saved;
    INT grown_after, shrunk_after;
    float clock_after;
  } const rows[] = {
      {0, 1, 5.0f, 2, 0, 1, 5.0f},      // shrunk comes back shrunk
      {1, 0, 5.0f, 1, 1, 0, 5.0f},      // grown comes back grown
      {0, 0, 0.0f, 0, 1, 0, 115.0f},    // nothing saved: the large body goes back
      {1, 0, 115.2f, 1, 1, 0, 115.0f},  // a status already on its way back goes back
  };
  for (const Row& row : rows) {
    RowPc r(&this->world);
    r.pc.m_bGrown = row.grown;
    r.pc.m_bShrunk = row.shrunk;
    r.pc.m_fScaleTime = row.clock;
    // Body form 1 is a grown body, so it takes over the grown flag and clears the shrunk one; this
    // is why the earlier status has to be saved.
    r.pc.SetTransform(1, 1);
    EXPECT_EQ(r.pc.m_nFormSavedScale, row.saved);
    EXPECT_EQ(r.pc.m_nBodyForm, 1);
    EXPECT_EQ(r.pc.m_bGrown, 1);
    EXPECT_EQ(r.pc.m_bShrunk, 0);
    EXPECT_EQ(r.pc.m_bFlash, 1);
    EXPECT_FLOAT_EQ(r.pc.m_fFlashTime, 0.7f);
    EXPECT_NE(std::find(r.outlet.played.begin(), r.outlet.played.end(), 292), r.outlet.played.end());
    r.pc.SetTransform(0, 0);
    EXPECT_EQ(r.pc.m_nBodyForm, 0);
    EXPECT_EQ(r.pc.m_nFormSavedScale, 0);
    // With nothing saved the grown flag stays on with the clock at 115, so UpdateGrow can bring
    // the large body down to normal size instead of it snapping there.
    EXPECT_EQ(r.pc.m_bGrown, row.grown_after) << row.saved;
    EXPECT_EQ(r.pc.m_bShrunk, row.shrunk_after) << row.saved;
    EXPECT_FLOAT_EQ(r.pc.m_fScaleTime, row.clock_after) << row.saved;
    // Only the presence of these sounds among the stopped ones is checked, not their order or
    // whether others were stopped too.
    for (int sound : {55, 286, 288, 235, 236, 252, 58, 60}) {
      EXPECT_NE(std::find(r.outlet.stopped.begin(), r.outlet.stopped.end(), sound), r.outlet.stopped.end()) << sound;
    }
  }
}

TEST_F(PcStatus, TheSecondBodyLeavesTheSizeAloneAndTheCameraFollowsTheForms) {
  pc.m_bShrunk = 1;
  pc.m_fScaleTime = 3.0f;
  // The second argument picks the body form. Form 2 leaves the shrunk flag as it was, where form 1
  // would clear it.
  pc.SetTransform(1, 2);
  EXPECT_EQ(pc.m_nBodyForm, 2);
  EXPECT_EQ(pc.m_bShrunk, 1);
  EXPECT_EQ(camera.m_nMode, 11);
  pc.SetTransform(0, 0);
  EXPECT_EQ(camera.m_nMode, 0);
  EXPECT_EQ(pc.m_bShrunk, 1);
  // Leaving a form leaves the body at a half turn, the angle the spin test below starts from.
  EXPECT_NEAR(pc.m_vRotationOffset.y, 3.14159f, 1e-4f);
  pc.SetTransform(1, 1);
  EXPECT_EQ(camera.m_nMode, 10);
}

TEST_F(PcStatus, TheSpinTurnsAndScalesForOneSecondThenSettles) {
  pc.SetTransform(1, 1);
  pc.UpdateSpin(0.25f);
  // The scale follows the spin's clock, 1 plus the seconds passed: 1.25 at 0.25 s.
  EXPECT_NEAR(pc.m_vScale.y, 1.25f, 1e-5f);
  // On top of the half turn the body stands at.
  EXPECT_NEAR(pc.m_vRotationOffset.y, 3.14159f + 12.56f * std::cos(3.14f * 0.25f), 1e-4f);
  pc.UpdateSpin(0.75f);
  EXPECT_NEAR(pc.m_vRotationOffset.y, 3.14159f - 12.56f, 1e-3f) << "one second in: two turns the other way";
  // The first frame past one second drops both the spin's angle and its scale, and moves the
  // camera on from the transformation's mode 10.
  pc.UpdateSpin(0.1f);
  EXPECT_NEAR(pc.m_vRotationOffset.y, 3.14159f, 1e-4f);
  EXPECT_FLOAT_EQ(pc.m_vScale.y, 1.0f);
  EXPECT_EQ(camera.m_nMode, 5);
  // Any value the spin would not produce will do: if a later frame still wrote the angle, this
  // would be overwritten.
  pc.m_vRotationOffset.y = 0.5f;
  pc.UpdateSpin(0.1f);
  EXPECT_FLOAT_EQ(pc.m_vRotationOffset.y, 0.5f) << "the spin runs once";
}

// ---- radar, special state, voices ----

TEST_F(PcStatus, RadarAlertNeedsARadar) {
  pc.SetRadarAlert(1);
  // Without a radar the alert is not even remembered, so one attached later does not start with an
  // old alert.
  EXPECT_EQ(pc.m_bRadarAlert, 0);
  StatusRadar radar;
  pc.m_pRadar = &radar;
  pc.SetRadarAlert(1);
  pc.SetRadarAlert(0);
  EXPECT_EQ(radar.calls, (std::vector<INT>{1, 0}));
  EXPECT_EQ(pc.m_bRadarAlert, 0);
  pc.m_pRadar = nullptr;
}

TEST_F(PcStatus, SpecialStateTwoHoldsTheCharacterAndStopsItsSteps) {
  // The lock is queued in the pending move bits. A character that is already disabled gets nothing
  // queued, yet its sounds 55 and 60 are stopped all the same.
  struct Row {
    INT state, bits;
    INT pending;
    bool stops;
  } const rows[] = {
      {0, 0, PC_MOVE_NONE_PENDING, false},
      {1, 0, PC_MOVE_NONE_PENDING, false},
      {2, 0, PC_MOVE_DISABLED, true},
      {2, PC_MOVE_FORWARD, PC_MOVE_DISABLED, true},
      {2, PC_MOVE_DISABLED | PC_MOVE_LEFT, PC_MOVE_NONE_PENDING, true},
      {7, 0, PC_MOVE_NONE_PENDING, false},
  };
  for (const Row& row : rows) {
    RowPc r(&this->world);
    r.pc.m_nMoveFlags = row.bits;
    r.pc.SetSpecialAttackState(row.state);
    EXPECT_EQ(r.pc.m_nSpecialState, row.state);
    EXPECT_EQ(r.pc.m_nPendingMoveBits, row.pending) << row.state << " " << row.bits;
    EXPECT_EQ(r.outlet.stopped, row.stops ? (std::vector<int>{55, 60}) : std::vector<int>{}) << row.state;
  }
}

TEST_F(PcStatus, HitVoicesDrawOneOfFourUnlessOneIsPlaying) {
  PlayingOutlet playing;
  pc.m_pOutlet = &playing;
  // The first draw, 6, lies outside a choice of four and must still land on a voice of the set.
  g_statusDraws = {6, 1, 3};
  pc.PlayHitVoice();
  EXPECT_EQ(playing.played, (std::vector<int>{279}));
  pc.PlayHitVoice();
  EXPECT_EQ(playing.played.size(), 1u) << "one of the set still plays";
  pc.PlayHitVoiceAlt();
  // The alternative voices are a set of their own: 279 still playing does not silence them.
  EXPECT_EQ(playing.played, (std::vector<int>{279, 282}));
  pc.PlayCriticalSound();
  // The critical sound has no such guard, so asking twice plays it twice.
  pc.PlayCriticalSound();
  EXPECT_EQ(playing.played, (std::vector<int>{279, 282, 293, 293}));
  // The character goes back to the bench's outlet before the local one is destroyed.
  pc.m_pOutlet = &outlet;
}

}  // namespace
