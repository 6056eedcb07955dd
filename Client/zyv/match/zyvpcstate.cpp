// The player character's state machine: requests under their priority rules, the move
// bits, and once per frame the state's motions, voices, loop sounds and end conditions.
// Remote characters run the same machine on the states their players broadcast.
#include <cmath>
#include <iterator>
#include <string>

#include "avatar/accessorymodels.h"
#include "avatar/avatarmodel.h"
#include "avatar/changecharacter.h"
#include "fx/zyvchickenfx.h"
#include "fx/zyvdasheffect.h"
#include "fx/zyvfirepunchfx.h"
#include "fx/zyvfreezefx.h"
#include "fx/zyvshieldfx.h"
#include "kzoutput.h"
#include "match/matchworld.h"
#include "match/pcmotions.h"
#include "match/pcoutlet.h"
#include "match/zyvmap.h"
#include "match/zyvpc.h"
#include "shell/cameracontroller.h"
#include "shell/gamerandom.h"
#include "shell/meshresource.h"
#include "shell/statictables.h"
#include "shell/worldquery.h"
#include "vyrvan.h"

namespace {

bool HasMotions(const zyvActor* actor) {
  return actor != nullptr && actor->m_pMesh != nullptr && actor->m_pMesh->m_pAnimation != nullptr;
}

// Sound ids.
const int kSoundBoostStart = 57;
const int kSoundBoostLoop = 58;
const int kSoundLanding = 59;
const int kSoundWalk = 55;
const int kSoundSideStep = 60;
const int kSoundGrownWalk = 235;
const int kSoundGrownSideStep = 236;
const int kSoundAttackHeavy = 237;
const int kSoundAttackBurst = 238;
const int kSoundAttack = 56;
const int kSoundDash = 252;
const int kSoundHeroWalk = 286;
const int kSoundUggroWalk = 288;
const int kSoundUggroHitA = 290;
const int kSoundUggroHitB = 291;
const int kSoundHeavyLanding = 285;
const int kSoundDashStart = 251;
// The sounds that UpdateLoopSounds silences when walking ends. The boost loop is not in the list:
// RunLanding and GoDown stop that one themselves.
const int kLoopSounds[] = {kSoundWalk, kSoundSideStep, kSoundGrownWalk, kSoundGrownSideStep,
                           kSoundDash, kSoundHeroWalk, kSoundUggroWalk};

// Motions of the motion set.
const DWORD kMotionIdle = 1;
const DWORD kMotionBoostStart = 6;
const DWORD kMotionBoostLoop = 7;
const DWORD kMotionLanding = 8;
// The same number as kMotionBoostStart. Motion numbers depend on the body, so a number read from
// CurrentMotion means something only together with m_nBodyForm.
const DWORD kMotionUggroHit = 6;
const DWORD kMotionHit = 69;
const DWORD kMotionDown = 70;
const DWORD kMotionDownWait = 71;
const DWORD kMotionGrow = 87;
const DWORD kMotionShrink = 88;
const DWORD kMotionHeavyLanding = 89;
const DWORD kMotionUggroHeavyLanding = 5;
const DWORD kMotionSpecial = 90;

// Seconds in the down-wait motion before Revive; the down motion before it does not count.
const float kRevivalWait = 3.0f;
const float kDownTime = 10.0f;
const float kStartPoseEnd = 4.5f;
// Added to the height of the spawn place after its collision test, so the character starts above
// the spot.
const float kRespawnHeight = 5.0f;
const int kRespawnDraws = 64;

// The name at `index` of the spawn frame table (its texts are plain ASCII).
std::string SpawnFrameName(INT index) {
  std::string name;
  for (const WCHAR* c = SkinNames[index].text; c != nullptr && *c != 0; ++c) name += static_cast<char>(*c);
  return name;
}

// Compares the whole value, not single bits: 4 or 8 passes alone or with 0x40, while 4 and 8
// together (0x0C) or 4 with another bit such as 1 does not.
bool IsSideStep(INT bits) { return bits == 4 || bits == 0x44 || bits == 8 || bits == 0x48; }

// Looks at the waiting request, not at the current state. While one of these four waits for
// TakeRequest, ordinary requests are refused, so it cannot be overwritten before the next frame
// takes it. A down request through RequestState skips this test.
bool IsBlockingRequest(INT request) {
  return request == PC_STATE_GROWING || request == PC_STATE_DOWN || request == PC_STATE_START_POSE ||
         request == PC_STATE_ATTACK;
}

}  // namespace

// ---- requests and move bits ----

void zyvPC::RequestState(INT state, INT cause) {
  // The down state can be left only by a request that names PC_STATE_DOWN as its cause, and
  // growing by one that names PC_STATE_GROWING, unless the request is for down itself. A request
  // for down passes the growing, waiting-request and boost tests. With no cause given, boost start
  // and landing also hold the character.
  if (state == m_nState) return;
  if (m_nState == PC_STATE_DOWN && cause != PC_STATE_DOWN) return;
  if (state != PC_STATE_DOWN) {
    if (m_nState == PC_STATE_GROWING && cause != PC_STATE_GROWING) return;
    if (IsBlockingRequest(m_nRequestedState)) return;
    if (cause == PC_STATE_NONE && (m_nState == PC_STATE_BOOST_START || m_nState == PC_STATE_LANDING)) return;
  }
  // Nothing switches here. TakeRequest makes the change at the start of the next UpdateState, and
  // the sync flag has a local character broadcast it in that same frame.
  m_nRequestedState = state;
  m_bSyncPending = 1;
}

// Landing has a guard of its own: it is dropped, not queued, while the character is starting a
// boost, already landing, down or growing, or while a blocking request waits.
void zyvPC::RequestLanding() {
  switch (m_nState) {
    case PC_STATE_BOOST_START:
    case PC_STATE_LANDING:
    case PC_STATE_DOWN:
    case PC_STATE_GROWING:
      return;
  }
  if (IsBlockingRequest(m_nRequestedState)) return;
  m_nRequestedState = PC_STATE_LANDING;
  m_bSyncPending = 1;
}

// With boost_test set, boost start and landing refuse the request too. RunBoostStart and
// RunLanding pass 0 for their own exits, since the test would otherwise keep them in their state.
// Asking for the current state does nothing and causes no broadcast.
void zyvPC::RequestIfAllowed(INT state, int boost_test) {
  if (state == m_nState || m_nState == PC_STATE_DOWN || m_nState == PC_STATE_GROWING) return;
  if (boost_test && (m_nState == PC_STATE_BOOST_START || m_nState == PC_STATE_LANDING)) return;
  RequestUnlessBlocked(state);
}

// Does not look at m_nState at all, so the caller must know that the current state may be left.
// Only a blocking request that is already waiting stops it.
void zyvPC::RequestUnlessBlocked(INT state) {
  if (IsBlockingRequest(m_nRequestedState)) return;
  m_nRequestedState = state;
  m_bSyncPending = 1;
}

// Replaces the whole set instead of adding to it, and keeps the old set in m_nSavedMoveBits. While
// PC_MOVE_DISABLED is set the call is refused, so a caller that wants new bits has to clear the
// disabled bit first.
void zyvPC::SetMoveBits(INT bits) {
  if ((m_nMoveFlags & PC_MOVE_DISABLED) != 0 || m_nMoveFlags == bits) return;
  m_nSavedMoveBits = m_nMoveFlags;
  m_nMoveFlags = bits;
  m_bSyncPending = 1;
}

// Holds the bits until the next UpdateState; a later call overwrites an earlier one. The return
// value is the set in force now, not the pending one.
INT zyvPC::SetPendingMoveBits(INT bits, INT /*spare*/) {
  if (bits != m_nMoveFlags && (m_nMoveFlags & PC_MOVE_DISABLED) == 0) m_nPendingMoveBits = bits;
  return m_nMoveFlags;
}

// Clearing the disabled bit is a restore, not a mask: with forward set,
// SetMoveBits(PC_MOVE_DISABLED) saves forward, and clearing the disabled bit brings forward back.
// Other bits are simply taken away.
void zyvPC::ClearMoveBits(INT bits) {
  if ((m_nMoveFlags & bits) != 0) {
    if ((bits & PC_MOVE_DISABLED) != 0) {
      // The boost bit is masked out of the restored set, so a character that was disabled in the
      // middle of a boost does not come back boosting.
      m_nMoveFlags = m_nSavedMoveBits & ~PC_MOVE_BOOST;
    } else {
      m_nSavedMoveBits &= ~bits;
      // The bit has to leave the pending set as well, or the next UpdateState would set it again.
      // The marker for "nothing pending" is left alone, because masking it could turn it into a
      // value that passes for real bits.
      if (m_nPendingMoveBits != PC_MOVE_NONE_PENDING) m_nPendingMoveBits &= ~bits;
      m_nMoveFlags &= ~bits;
    }
    m_bSyncPending = 1;
  } else if ((m_nMoveFlags & PC_MOVE_DISABLED) != 0 && (m_nSavedMoveBits & bits) != 0) {
    // While disabled, the movement lives in the saved set. Taking the bit out there keeps a key
    // released during the block from coming back when the block ends.
    m_nSavedMoveBits &= ~bits;
    m_bSyncPending = 1;
  }
}

// ---- the frame ----

void zyvPC::UpdateState(float seconds) {
  // The order matters. The request is taken first, so the new state is broadcast and run in this
  // same frame; requests that RunState makes wait for the next one.
  TakeRequest();
  // Pending bits get one attempt. If the disabled bit is set, SetMoveBits refuses them and they
  // are dropped all the same.
  if (m_nPendingMoveBits != PC_MOVE_NONE_PENDING) {
    SetMoveBits(m_nPendingMoveBits);
    m_nPendingMoveBits = PC_MOVE_NONE_PENDING;
  }
  if (m_bLocal && m_nMoveFlags == 0) RepressHeldKeys();
  // The flag is cleared even when the broadcast is withheld, so a change made while entering is
  // not sent later on its own account.
  if (m_bLocal && m_bSyncPending) {
    if (m_nState != PC_STATE_ENTERING && !m_bNoBroadcast) {
      m_pOutlet->BroadcastState(m_nPrevState, m_nState, m_nSavedMoveBits, m_nMoveFlags, m_vMove);
    }
    m_bSyncPending = 0;
  }
  // While the special motion runs, the state handlers and loop sounds stand still. In the frame it
  // ends, the call falls through and the state runs again.
  if (m_nSpecialState == 2 && !SpecialMotionEnded()) return;
  RunState(seconds);
  UpdateLoopSounds();
}

// A key held through a phase that blocked it (a boost, say) takes effect again once the
// character stands free.
void zyvPC::RepressHeldKeys() {
  // One copy serves the four tests, so they agree even if a key handler changes m_nHeldKeys on the
  // way.
  const INT held = m_nHeldKeys;
  if (held & PC_MOVE_FORWARD) OnForwardKey(1);
  if (held & PC_MOVE_BACK) OnBackKey(1);
  if (held & PC_MOVE_LEFT) OnLeftKey(1);
  if (held & PC_MOVE_RIGHT) OnRightKey(1);
}

void zyvPC::TakeRequest() {
  if (m_nRequestedState == PC_STATE_NONE) return;
  // The scale line starts from zero only for a change whose flag is not yet set. When SetScale has
  // already set m_bGrown or m_bShrunk, its running time is kept.
  if ((m_nRequestedState == PC_STATE_GROWING && !m_bGrown) || (m_nRequestedState == PC_STATE_SHRINKING && !m_bShrunk)) {
    m_fScaleTime = 0.0f;
  }
  m_nPrevState = m_nState;
  m_nState = m_nRequestedState;
  m_nRequestedState = PC_STATE_NONE;
}

// More than a question: once the motion is over it also lifts the disabled bit and resets the
// special state. A model without motion 90 (no mesh, no animation, or 90 units or fewer) counts as
// ended at once, so the character is not held by a motion it cannot play.
int zyvPC::SpecialMotionEnded() {
  if (m_pMesh != nullptr && m_pMesh->m_pAnimation != nullptr && kMotionSpecial < m_pMesh->m_pAnimation->unit_count) {
    const __VYRVANUNIT& unit = m_pMesh->m_pAnimation->units[kMotionSpecial];
    // Still running when the unit loops or its time lies from start up to, but not including, end.
    if (unit.loop || (unit.time >= unit.start && unit.time < unit.end)) return 0;
  }
  ClearMoveBits(PC_MOVE_DISABLED);
  m_nSpecialState = 0;
  m_bSpecialReady = 0;
  return 1;
}

// There is no separate entry step for a state. Most handlers compare the body's current motion
// with their own: if it differs they start the motion and do the one-time work, and in later
// frames they wait for it to finish and request the next state. Changing a motion from outside can
// therefore make a handler run its entry again.
void zyvPC::RunState(float seconds) {
  switch (m_nState) {
    case PC_STATE_IDLE:
    case PC_STATE_MOVING:
      RunMoving();
      break;
    case PC_STATE_BOOST_START:
      RunBoostStart();
      break;
    case PC_STATE_BOOST_RISING:
      // A transformation body skips the rise and goes straight to the top state; the normal body
      // has no step here.
      if (m_nBodyForm != 0) RequestUnlessBlocked(PC_STATE_BOOST_TOP);
      break;
    case PC_STATE_BOOST_TOP:
      if (m_nBodyForm == 0) {
        // The motion test keeps the loop from being restarted in each frame of the boost.
        if (CurrentMotion(this) != static_cast<INT>(kMotionBoostLoop)) PlayOnBodyAndParts(kMotionBoostLoop, 1);
        m_pGround = nullptr;
      }
      break;
    case PC_STATE_LANDING:
      RunLanding();
      break;
    case PC_STATE_ATTACK:
      RunAttack();
      break;
    case PC_STATE_HIT:
      RunHitReaction();
      break;
    case PC_STATE_DOWN:
      RunDown(seconds);
      break;
    case PC_STATE_ENTERING:
      RunEntering();
      break;
    case PC_STATE_START_POSE:
      RunStartPose();
      break;
    case PC_STATE_GROWING:
      RunScaling(kMotionGrow);
      break;
    case PC_STATE_SHRINKING:
      RunScaling(kMotionShrink);
      break;
    case PC_STATE_HEAVY_LANDING:
      RunHeavyLanding();
      break;
  }
}

// ---- motions ----

INT zyvPC::CurrentMotion(const zyvActor* actor) {
  // -1 equals none of the motion constants, so a model without motions looks to the handlers like
  // one whose motion has not started.
  if (actor == nullptr || actor->m_pMesh == nullptr || actor->m_pMesh->m_pAnimation == nullptr) return -1;
  return static_cast<INT>(actor->m_pMesh->m_pAnimation->current_index);
}

// A missing actor or mesh counts as not done, so a handler that waits on it does not leave its
// state by this test.
int zyvPC::MotionDone(const zyvActor* actor) {
  return actor != nullptr && actor->m_pMesh != nullptr && actor->m_pMesh->IsAnimationOutside() ? 1 : 0;
}

// The rate is written after the motion is chosen, because it belongs to the unit that is current
// from then on.
void zyvPC::PlayPartMotion(zyvActor* model, DWORD motion, int blend, float speed, INT restart) {
  MeshResource* mesh = model != nullptr ? model->m_pMesh : nullptr;
  if (mesh == nullptr) return;
  if (restart != 0) {
    model->SetAnimation(motion, blend, 1, 1);
  } else {
    mesh->SelectAnimation(motion, blend);
  }
  if (mesh->m_pAnimation != nullptr && mesh->m_pAnimation->current != nullptr)
    mesh->m_pAnimation->current->rate = speed;
}

// Loops go through PlayPartMotion, which also sets the rate back to the normal tick speed;
// one-shot motions leave the rate as it is. Both ways accept a null actor, so callers pass models
// that may not exist without testing them.
void zyvPC::PlayMotion(zyvActor* actor, DWORD motion, int loop) {
  if (loop != 0) {
    PlayPartMotion(actor, motion, 1, VYR_VAN_TICKS_PER_SECOND, 1);
  } else if (actor != nullptr) {
    actor->SetAnimation(motion, 1, 0, 1);
  }
}

void zyvPC::PlayOnParts(DWORD motion, int loop) {
  zyvActor* parts[PC_PART_COUNT];
  Parts(parts);
  for (zyvActor* part : parts) PlayMotion(part, motion, loop);
}

void zyvPC::PlayOnBodyAndParts(DWORD motion, int loop) {
  PlayMotion(FormBody(), motion, loop);
  PlayOnParts(motion, loop);
}

// Plays a one-shot motion on these three models and leaves the remaining parts in the motion they
// have.
void zyvPC::PlayOnBodyAvatarHand(DWORD motion) {
  PlayMotion(FormBody(), motion, 0);
  PlayMotion(m_pAvatar, motion, 0);
  PlayMotion(m_pHand, motion, 0);
}

void zyvPC::PlaySoundHere(int id) { m_pOutlet->PlaySound(id, m_vPosition); }

// The effect's active flag is the status itself. Without the effect object the character cannot
// count as frozen.
bool zyvPC::IsFrozen() const { return m_pFreezeFx != nullptr && m_pFreezeFx->m_bActive; }

bool zyvPC::IsChicken() const { return m_pChickenFx != nullptr && m_pChickenFx->m_bActive; }

bool zyvPC::IsDisguised() const { return m_pCubeMesh != nullptr && m_pCubeMesh->m_bVisible; }

void zyvPC::StopDashing() {
  ClearMoveBits(PC_MOVE_DASH);
  StopDashEffect();
  if (m_bLocal && Board() != nullptr) Board()->ShowPiece(0);
}

// ---- states 0 and 1 ----

INT zyvPC::MoveMotion() const { return PcMoveMotion(m_nMoveFlags, m_nBodyForm, IsDisguised() ? 1 : 0, m_bZoom); }

// A snapshot that RestartMoveMotion relies on: it goes stale when a model or its animation is
// exchanged, until this is called again.
void zyvPC::NoteModelMotions() {
  m_bHasMotions = HasMotions(this) || HasMotions(m_pFormBody1) || HasMotions(m_pFormBody2) || HasMotions(m_pAvatar) ||
                          HasMotions(m_pHand)
                      ? 1
                      : 0;
}

void zyvPC::RestartMoveMotion() {
  // Without motions on any model there is nothing to restart.
  if (!m_bHasMotions) return;
  zyvActor* body = FormBody();
  const INT motion = MoveMotion();
  // The body alone decides. If it already plays the right motion, avatar and hand are left alone
  // too, even if theirs differ.
  if (motion == CurrentMotion(body)) return;
  if (HasMotions(body)) PlayMotion(body, motion, 1);
  // With a transformation body in use, avatar and hand do not follow the walk.
  if (m_nBodyForm != 0) return;
  if (HasMotions(m_pAvatar)) PlayMotion(m_pAvatar, motion, 1);
  if (HasMotions(m_pHand)) PlayMotion(m_pHand, motion, 1);
}

// Serves both idle and moving and switches between them: a direction in the bits asks for moving,
// none asks for idle. RequestIfAllowed ignores the state already held, so steady walking or
// standing raises no new broadcast.
void zyvPC::RunMoving() {
  const INT bits = m_nMoveFlags;
  if (PcMoveDirection(bits) != PC_DIRECTION_NONE) {
    // The dash effect receives the number of the move motion as its direction.
    if (m_nBodyForm == 0 && (bits & PC_MOVE_DASH) != 0 && m_pDashFx != nullptr) m_pDashFx->m_nDirection = MoveMotion();
    RestartMoveMotion();
    RequestIfAllowed(PC_STATE_MOVING, 1);
    return;
  }
  zyvActor* body = FormBody();
  const INT motion = MoveMotion();
  if (motion != CurrentMotion(body)) {
    PlayMotion(body, motion, 1);
    PlayMotion(m_pHand, kMotionIdle, 1);
    PlayMotion(m_pAvatar, kMotionIdle, 1);
  }
  if (m_pHand != nullptr) m_pHand->SetAnimation(motion, 0, 1, 0);
  m_vMove.Set(0.0f, 0.0f, 0.0f);
  // Zero is a real pending value, unlike PC_MOVE_NONE_PENDING. The next UpdateState clears
  // leftover bits that give no direction, unless the character is disabled, in which case
  // SetMoveBits refuses.
  m_nPendingMoveBits = 0;
  RequestIfAllowed(PC_STATE_IDLE, 1);
}

// ---- boost and landing ----

void zyvPC::RunBoostStart() {
  // Transformation bodies have no boost start motion to wait for and move on at once.
  if (m_nBodyForm != 0) {
    RequestUnlessBlocked(PC_STATE_BOOST_TOP);
    return;
  }
  if (CurrentMotion(this) != static_cast<INT>(kMotionBoostStart)) {
    // Taken while the dash bit may still be set. StopDashing below removes it from the pending set
    // as well: forward and dash become forward, dash and boost here, then forward and boost.
    m_nPendingMoveBits = m_nMoveFlags | PC_MOVE_BOOST;
    PlayOnBodyAndParts(kMotionBoostStart, 0);
    PlaySoundHere(kSoundBoostStart);
    if ((m_nMoveFlags & PC_MOVE_DASH) != 0) StopDashing();
    // The jump starts from here: no ground underfoot, and time and height at zero.
    m_pGround = nullptr;
    m_fJumpTime = 0.0f;
    m_fJumpHeight = 0.0f;
    return;
  }
  if (!MotionDone(this)) return;
  // The second argument is 0 because the character is still in boost start, which the boost test
  // would refuse to leave.
  RequestIfAllowed(PC_STATE_BOOST_RISING, 0);
  PlayOnBodyAndParts(kMotionBoostLoop, 1);
  PlaySoundHere(kSoundBoostLoop);
  m_bRadarKey = 0;
}

void zyvPC::RunLanding() {
  if (m_nBodyForm != 0) {
    ClearMoveBits(PC_MOVE_BOOST);
    RequestIfAllowed(PC_STATE_IDLE, 0);
    return;
  }
  if (CurrentMotion(this) != static_cast<INT>(kMotionLanding)) {
    PlayOnBodyAndParts(kMotionLanding, 0);
    // The boost loop began at the end of boost start and plays on through the flight, so it is
    // ended here, in the first frame of the landing.
    m_pOutlet->StopSound(kSoundBoostLoop);
    PlaySoundHere(kSoundLanding);
    m_vMove.Set(0.0f, 0.0f, 0.0f);
    return;
  }
  if (!MotionDone(this)) return;
  // The boost bit stays set through the whole landing motion and goes only now that the motion has
  // finished.
  ClearMoveBits(PC_MOVE_BOOST);
  RequestIfAllowed(PC_STATE_IDLE, 0);
  m_fJumpTime = 0.0f;
  m_fJumpHeight = 0.0f;
}

// ---- attack ----

void zyvPC::RunAttack() {
  zyvActor* body = FormBody();
  // An attacker without move bits is rooted to the spot until the motion ends; one that moves
  // keeps its bits and attacks on the move. The bits must be settled before PcAttackMotion, which
  // picks the motion from them.
  if (m_nMoveFlags == 0) {
    SetMoveBits(PC_MOVE_DISABLED);
    m_vMove.Set(0.0f, 0.0f, 0.0f);
  }
  const INT motion = PcAttackMotion(m_nMoveFlags, m_nBodyForm, m_fAimPitch, m_nArmType, m_bExtraShot, m_bZoom);
  if (m_nBodyForm == 0) {
    // The hand tells whether an attack is under way: motions 9 to 68 and the zoom attack count as
    // one. A value outside, such as idle (1) or -1 for no motions, starts a new attack.
    const INT hand = CurrentMotion(m_pHand);
    if ((hand < 9 || hand > 68) && hand != PC_MOTION_ZOOM_ATTACK) StartAttack(motion);
    FireVolley();
  } else if (m_nBodyForm == 1) {
    // On body form 1, motions below 5 count as not attacking, so an attack already playing is not
    // restarted.
    if (CurrentMotion(body) < 5) PlayMotion(body, motion, 0);
  } else {
    // Other transformation bodies have no attack: the block is lifted and idle requested at once.
    ClearMoveBits(PC_MOVE_DISABLED);
    RequestIfAllowed(PC_STATE_IDLE, 1);
  }
  if (!MotionDone(body)) return;
  RequestIfAllowed(PC_STATE_IDLE, 0);
  // A frozen or chicken character keeps the disabled bit, because that status needs it as well;
  // SetFreeze(0) or SetChicken(0) lifts it.
  if ((m_nMoveFlags & PC_MOVE_DISABLED) != 0 && m_nState != PC_STATE_GROWING && !IsFrozen() && !IsChicken()) {
    ClearMoveBits(PC_MOVE_DISABLED);
  }
  if (m_nMoveFlags == 0) m_vMove.Set(0.0f, 0.0f, 0.0f);
  m_nVolley = 0;
  if (m_bLocal && m_pCamera != nullptr) m_pCamera->SetRecoil(0, 0, 0, 0, 0, 0, 0, 0);
  // Cleared at the end of the attack, since the choice of motion, the sound and the recoil read it
  // before.
  m_bExtraShot = 0;
}

void zyvPC::StartAttack(INT motion) {
  PlayMotion(this, motion, 0);
  PlayMotion(m_pAvatar, motion, 0);
  PlayMotion(m_pHand, motion, 0);
  m_nVolley = 0;
  // An extra shot is never heavy, whatever the arm type, and it also rules out the burst sound:
  // arm type 5 with an extra shot plays kSoundAttack.
  const bool heavy = !m_bExtraShot && (m_nArmType == 2 || m_nArmType == 3 || m_nArmType == 4);
  if (m_bLocal) {
    if (heavy && m_pCamera != nullptr) m_pCamera->SetRecoil(0.45f, -0.05f, 0.05f, 0, 0, 0, 0, 0);
    if ((m_nMoveFlags & PC_MOVE_DASH) != 0) StopDashing();
  }
  if (heavy) {
    PlaySoundHere(kSoundAttackHeavy);
  } else if (!m_bExtraShot && m_nArmType == 5) {
    PlaySoundHere(kSoundAttackBurst);
  } else {
    PlaySoundHere(kSoundAttack);
  }
}

// ---- hit reaction ----

void zyvPC::RunHitReaction() {
  zyvActor* body = FormBody();
  const INT current = CurrentMotion(body);
  bool started = false;
  // Motion 6 on body form 2 marks the reaction as running. Body form 1 matches neither branch, so
  // it starts nothing and only waits for its current motion to finish.
  if (m_nBodyForm == 2 && current != static_cast<INT>(kMotionUggroHit)) {
    PlaySoundHere((GameRandom() & 1) != 0 ? kSoundUggroHitB : kSoundUggroHitA);
    PlayMotion(body, kMotionUggroHit, 0);
    PlayMotion(m_pHand, kMotionHit, 0);
    started = true;
  } else if (m_nBodyForm == 0 && current != static_cast<INT>(kMotionHit) && current != static_cast<INT>(kMotionDown) &&
             current != static_cast<INT>(kMotionDownWait)) {
    // A negative result from PcHitVoice means no voice for this avatar.
    const int voice = PcHitVoice(m_nLook[PC_LOOK_AVATAR], GameRandom() & 3);
    if (voice >= 0) PlaySoundHere(voice);
    PlayMotion(this, kMotionHit, 0);
    PlayMotion(m_pHand, kMotionHit, 0);
    PlayMotion(m_pAvatar, kMotionHit, 0);
    PlayMotion(m_pHelmet, kMotionHit, 0);
    started = true;
  }
  // Set only in the frame that starts a reaction, so the shake and the picture come once and not
  // in each frame of the motion.
  if (started && m_bLocal) {
    if (m_pCamera != nullptr) m_pCamera->StartShake(0.1f, -0.1f, 0.3f, 4);
    ShowStatusPicture(0, 0.3f, 0.2f, 100);
  }
  if (!MotionDone(body)) return;
  RequestIfAllowed(PC_STATE_IDLE, 0);
  // Frozen and chicken keep the block, as in RunAttack; otherwise the movement from before the hit
  // returns, without boost.
  if (!IsFrozen() && !IsChicken()) ClearMoveBits(PC_MOVE_DISABLED);
  if (m_nMoveFlags == 0) m_vMove.Set(0.0f, 0.0f, 0.0f);
}

// ---- down and revival ----

void zyvPC::RunDown(float seconds) {
  if (m_bLocal && m_pCamera != nullptr) m_pCamera->m_bInvert = 0;
  zyvActor* body = FormBody();
  // The body's motion tells the three phases apart: neither down motion means the state has just
  // begun, kMotionDown is the fall, and kMotionDownWait is the wait for revival.
  const INT current = CurrentMotion(body);
  if (current != static_cast<INT>(kMotionDown) && current != static_cast<INT>(kMotionDownWait)) {
    GoDown();
    return;
  }
  if (current == static_cast<INT>(kMotionDown)) {
    if (!MotionDone(body)) return;
    PlayOnBodyAndParts(kMotionDownWait, 0);
    // The revival clock starts after the fall has finished, so the whole time down is the length
    // of the fall plus three seconds.
    m_fStateTime = 0.0f;
    if (m_bLocal && Board() != nullptr) Board()->PickRandomTip();
    return;
  }
  m_fStateTime += seconds;
  // The widgets get the share of the wait that has passed: 1.5 of 3.0 seconds gives 0.5. The first
  // frame beyond 3.0 revives.
  if (m_fStateTime <= kRevivalWait) {
    if (m_bLocal && Board() != nullptr) Board()->ShowModeWidgets(1, m_fStateTime / kRevivalWait);
    return;
  }
  Revive();
}

void zyvPC::GoDown() {
  // Back to the normal body first, so that the down motion starts on the body the next
  // frames look at (on a transformation body the entry would run a second time).
  if (m_bGrown || m_bShrunk || m_nBodyForm != 0) ReturnToNormalSize();
  m_pOutlet->StopSound(kSoundBoostLoop);
  const int voice = PcDownVoice(m_nLook[PC_LOOK_AVATAR]);
  if (voice >= 0) PlaySoundHere(voice);
  PlayOnBodyAndParts(kMotionDown, 0);
  if (m_pAvatar != nullptr) m_pAvatar->SetFaceExpression(1, 13);
  // The bits held until now go into the saved set. Revive empties that set before lifting the
  // block, so the old movement does not come back.
  SetMoveBits(PC_MOVE_DISABLED);
  m_vMove.Set(0.0f, 0.0f, 0.0f);
  m_fDownTime = kDownTime;
  if (m_pCubeMesh != nullptr) m_pCubeMesh->m_bVisible = 0;
  // m_bShield is dropped together with a visible shield; a shield that is not visible leaves the
  // flag untouched.
  if (m_pShieldFx != nullptr && m_pShieldFx->m_bVisible) {
    m_pShieldFx->m_bVisible = 0;
    m_bShield = 0;
  }
  if (m_bLocal) {
    if (m_nArmType == 6) SetZoomView(0);
    m_nHeldKeys = 0;
  } else {
    m_bZoom = 0;
  }
  m_nFireHeld = 0;
}

void zyvPC::ReturnToNormalSize() {
  // Has to come before the resets below: when body form 1 ends, SetTransform may set m_bGrown or
  // m_bShrunk and move the scale time to the way back, which would start a scale line on a
  // character that is down.
  SetTransform(0, 0);
  m_fScaleTime = 0.0f;
  m_bGrown = 0;
  m_bShrunk = 0;
  if (m_bLocal && m_pCamera != nullptr) m_pCamera->SetMode(0);
  // This is the actor's scale on three axes, not the two-argument SetScale that announces growing
  // or shrinking.
  SetScale(1.0f, 1.0f, 1.0f);
  zyvActor* parts[PC_PART_COUNT];
  Parts(parts);
  for (zyvActor* part : parts) {
    if (part != nullptr) part->SetScale(1.0f, 1.0f, 1.0f);
  }
}

void zyvPC::Revive() {
  // The idle motion takes the place of the down motions at once; the state itself follows when the
  // next frame takes the request.
  PlayMotion(FormBody(), kMotionIdle, 1);
  PlayOnParts(kMotionIdle, 1);
  // The down state's own way out: the request carries its cause, which the down state
  // lets through.
  RequestState(PC_STATE_IDLE, PC_STATE_DOWN);
  // Emptied before the disabled bit is cleared below, since clearing it copies the saved bits back
  // into force.
  m_nSavedMoveBits = 0;
  if (m_bLocal) {
    // Sent before Respawn moves the character, so the message carries the place where it went
    // down, raised by 1.0.
    m_pOutlet->SendRevival(Vec3(m_vPosition.x, m_vPosition.y + 1.0f, m_vPosition.z));
    if (Board() != nullptr) Board()->ShowModeWidgets(0, 1.0f);
    Respawn();
    if (m_nArmType == 6) SetZoomView(1);
    m_bExtraShot = 0;
  }
  m_vMove.Set(0.0f, 0.0f, 0.0f);
  // Ending freeze or chicken already lifts the disabled bit; clearing it once more then changes
  // nothing. The last two calls serve a character that had neither status.
  if ((m_nMoveFlags & PC_MOVE_DISABLED) != 0) {
    if (IsFrozen()) SetFreeze(0);
    if (IsChicken()) SetChicken(0);
    SetBurning(0);
    ClearMoveBits(PC_MOVE_DISABLED);
    SetMoveBits(0);
  }
}

// ---- entering, start pose, growing and shrinking, heavy landing ----

void zyvPC::RunEntering() {
  // The motion marks the entry as done, so placement happens once. Nothing in this handler leaves
  // the state, and UpdateState sends no state broadcasts while it lasts.
  if (CurrentMotion(FormBody()) == static_cast<INT>(kMotionBoostLoop)) return;
  PlayOnBodyAndParts(kMotionBoostLoop, 1);
  if (m_bLocal) {
    PlaceAll(m_vPosition, m_vRotation, 0);
    m_nPendingMoveBits = PC_MOVE_BOOST;
  } else {
    m_fStateTime = 0.0f;
  }
}

void zyvPC::RunStartPose() {
  if (!m_bLocal) m_fStateTime = 0.0f;
  // The pose lasts until m_fStartTime reaches 4.5; the steps below then request idle, drop the
  // move bits and give the camera its normal view.
  if (m_fStartTime < kStartPoseEnd) return;
  RequestUnlessBlocked(PC_STATE_IDLE);
  m_nPendingMoveBits = 0;
  m_fStateTime = 0.0f;
  m_bStartViewDone = 1;
  if (m_pCamera != nullptr) {
    m_pCamera->SetFov(0.25f, 1);
    m_pCamera->m_fDistanceExtra = 0.0f;
  }
}

// Handles the motion only; the size itself comes from RunScaleLine, which also requests idle once
// its time passes 2. Whichever gets there first ends the state.
void zyvPC::RunScaling(DWORD motion) {
  zyvActor* body = FormBody();
  if (CurrentMotion(body) != static_cast<INT>(motion)) {
    PlayOnBodyAvatarHand(motion);
    return;
  }
  if (!MotionDone(body)) return;
  if (m_nState == PC_STATE_GROWING) {
    // Growing's own way out, let through as the down state's is.
    RequestState(PC_STATE_IDLE, PC_STATE_GROWING);
  } else {
    RequestIfAllowed(PC_STATE_IDLE, 0);
  }
  KZOutputStringASC("=================>AS\n");
}

void zyvPC::RunHeavyLanding() {
  zyvActor* body = FormBody();
  const DWORD motion = m_nBodyForm == 2 ? kMotionUggroHeavyLanding : kMotionHeavyLanding;
  // Body form 1 has no heavy landing motion and goes straight back to idle.
  if (m_nBodyForm == 1) {
    RequestUnlessBlocked(PC_STATE_IDLE);
    return;
  }
  // When true, m_pPopFx is known to be non-null, which the later branches rely on. It is tested
  // ahead of the motion so that the landing motion is not started again while the pop is up.
  const bool popping = m_pPopFx != nullptr && m_pPopFx->m_bVisible;
  if (!popping && CurrentMotion(body) != static_cast<INT>(motion)) {
    if (m_nBodyForm == 0) {
      PlayOnBodyAvatarHand(motion);
    } else {
      PlayMotion(body, motion, 0);
    }
    return;
  }
  if (!popping) {
    if (!MotionDone(body)) return;
    if (m_bLocal) {
      PlaySoundHere(kSoundHeavyLanding);
      if (m_pCamera != nullptr) m_pCamera->StartShake(0.0f, -0.1f, 0.2f, 2);
    }
    // The pop holds the character until it has finished; without one nothing holds it.
    if (m_pPopFx != nullptr) {
      // Takes effect in the next UpdateState, and the lines at the end of this handler lift it
      // when the pop has finished.
      m_nPendingMoveBits = PC_MOVE_DISABLED;
      m_pPopFx->Start();
      return;
    }
  } else if (!m_pPopFx->m_bFinished) {
    return;
  } else {
    m_pPopFx->m_bVisible = 0;
  }
  ClearMoveBits(PC_MOVE_DISABLED);
  RequestIfAllowed(PC_STATE_IDLE, 1);
}

// ---- loop sounds ----

void zyvPC::UpdateLoopSounds() {
  // Loop sounds belong to the local character; remote ones start none here.
  if (!m_bLocal) return;
  const bool walking = m_nState == PC_STATE_IDLE || m_nState == PC_STATE_MOVING;
  const INT bits = m_nMoveFlags;
  if (walking && (IsSideStep(bits) || (bits & (PC_MOVE_FORWARD | PC_MOVE_BACK)) != 0)) {
    const int sound = PcLoopSound(bits, m_nBodyForm, m_bGrown);
    // Started only if not already playing, because this runs in each frame.
    if (!m_pOutlet->IsSoundPlaying(sound)) PlaySoundHere(sound);
  }
  // The waiting request counts too. In the first step from idle, RunMoving has just requested
  // moving while m_nState is still idle; without that test, the sound started above would be
  // stopped in the same frame.
  if ((walking && bits == 0) || (m_nState != PC_STATE_MOVING && m_nRequestedState != PC_STATE_MOVING)) {
    for (int sound : kLoopSounds) m_pOutlet->StopSound(sound);
  }
}

// ---- remote characters ----

void zyvPC::ApplyRemoteMove(INT prev_state, INT state, INT saved_bits, INT bits, float mx, float my, float mz) {
  // A repeated growing message is dropped whole, its bits and move vector included, so the growth
  // under way is not disturbed.
  if (m_nState == PC_STATE_GROWING && state == PC_STATE_GROWING) return;
  // Written directly, past the request rules, which the sender's machine has already applied.
  // TakeRequest then makes the same switch here from prev_state to state in the next frame.
  m_nState = prev_state;
  m_nRequestedState = state;
  // TakeRequest's own test would come too late for growing, since m_bGrown is set further down
  // before it runs.
  if ((state == PC_STATE_GROWING && !m_bGrown) || (state == PC_STATE_SHRINKING && !m_bShrunk)) m_fScaleTime = 0.0f;
  if (m_pDashFx != nullptr) {
    if ((bits & PC_MOVE_DASH) != 0 && !m_pDashFx->IsActive()) {
      const Vec3 facing = Facing();
      m_pDashFx->Start(m_vPosition.x, m_vPosition.y, m_vPosition.z, facing.x, facing.y, facing.z);
      PlaySoundHere(kSoundDashStart);
    } else if ((bits & PC_MOVE_DASH) == 0 && m_pDashFx->IsActive()) {
      m_pDashFx->SetActive(0);
    }
  }
  if ((bits & PC_MOVE_DISABLED) == 0) {
    // Setting the old bits and leaving the new ones pending makes the next SetMoveBits save the
    // old set, which rebuilds the sender's pair of saved and current bits. A disabled set is
    // written directly instead.
    m_nMoveFlags = saved_bits;
    m_nPendingMoveBits = bits;
  } else {
    m_nSavedMoveBits = saved_bits;
    m_nMoveFlags = bits;
  }
  if (state == PC_STATE_GROWING && !m_bGrown) {
    m_bGrown = 1;
    // Growing ends a dash on the ground. ClearMoveBits also takes the dash out of the bits just
    // made pending, so it does not return in the next frame.
    const bool dashing = (m_nMoveFlags & PC_MOVE_DASH) != 0 && m_fBp > 0.0f;
    if (dashing && (m_nMoveFlags & PC_MOVE_BOOST) == 0 && !m_bZoom && m_nBodyForm == 0) {
      ClearMoveBits(PC_MOVE_DASH);
      StopDashEffect();
      m_pOutlet->StopSound(kSoundDash);
    }
  }
  m_vMove.Set(mx, my, mz);
}

// ---- respawn ----

INT zyvPC::PickSpawnPoint() {
  // In room mode 1 the points run from 0 to 15: a draw of 5 gives 5, and 21 gives 8 + 5 = 13.
  // Otherwise teams alternate: team 0 gets 0, 2, 4 or 6, and team 1 gets 1, 3, 5 or 7.
  const int r = GameRandom();
  if (m_pOutlet->RoomMode() == 1) return r < 8 ? r : 8 + (r & 7);
  return m_nTeam + 2 * (r & 3);
}

void zyvPC::Respawn() {
  Vec3 place = m_vPosition;
  Vec3 rotation = m_vRotation;
  // FindFreeSpawnFrame uses m_pWorld without testing it, so the test here must stay. With no frame
  // found, the character revives where it is.
  const __VYRVMHFRAME* chosen = m_pWorld != nullptr ? FindFreeSpawnFrame() : nullptr;
  if (chosen != nullptr) {
    place = Vec3(chosen->rest_position.x, chosen->rest_position.y, chosen->rest_position.z);
    Vec3 normal;
    // The place is passed by address and may be moved by the test; the height is added to whatever
    // comes back.
    m_pWorld->CubeCollision(this, &place, GetBoundingRadius(), &normal, nullptr);
    place.y += kRespawnHeight;
    rotation = Vec3(0.0f, SpawnFrameHeading(*chosen), 0.0f);
  }
  // Placed, not stood fresh: the revival that calls this leaves its request to idle and
  // the disabled move bit in place for what it does next.
  PlaceAll(place, rotation, 1);
  if (m_pAvatar != nullptr) m_pAvatar->SetFaceExpression(0, 0);
  m_fHp = m_Ability.fHp;
  m_fBp = m_Ability.fBooster;
  zyvActor* parts[PC_PART_COUNT];
  Parts(parts);
  // The first four parts return to idle; the fifth is left out.
  for (int i = 0; i < 4; ++i) PlayMotion(parts[i], kMotionIdle, 1);
}

// A full reset that writes the state directly, so it works from the down or growing state, where
// requests would be refused. It does not set the sync flag itself.
void zyvPC::StandFresh(const __KZVECTOR& at, float heading) {
  PlaceAll(at, Vec3(0.0f, heading, 0.0f), 1);
  m_nState = PC_STATE_IDLE;
  m_nPrevState = PC_STATE_IDLE;
  m_nRequestedState = PC_STATE_NONE;
  m_nPendingMoveBits = PC_MOVE_NONE_PENDING;
  m_nMoveFlags = 0;
  m_nSavedMoveBits = 0;
  m_nHeldKeys = 0;
  m_vMove.Set(0.0f, 0.0f, 0.0f);
  m_fJumpTime = 0.0f;
  m_fJumpHeight = 0.0f;
  m_fAliveTime = 0.0f;
  m_pGround = nullptr;
}

const __VYRVMHFRAME* zyvPC::FindFreeSpawnFrame() {
  const zyvMap* stage = m_pMatchWorld != nullptr ? m_pMatchWorld->m_pMap : nullptr;
  __VYRVMHMODEL* map = stage != nullptr ? stage->Model() : nullptr;
  if (map == nullptr) return nullptr;
  const __VYRVMHFRAME* first_found = nullptr;
  // Up to 64 random draws, which may repeat a point. The first frame with no player in the way
  // wins; if none is free, the first existing frame is used even though it is occupied. Null means
  // no map or no matching frame.
  for (int draw = 0; draw < kRespawnDraws; ++draw) {
    const INT index = PickSpawnPoint();
    if (index < 0 || index >= static_cast<INT>(std::size(SkinNames))) continue;
    const __VYRVMHFRAME* frame = zyvActor::MeshFindFrame(map, SpawnFrameName(index).c_str());
    if (frame == nullptr) continue;
    if (first_found == nullptr) first_found = frame;
    // A copy, so the collision test cannot alter the map's frame.
    Vec3 at(frame->rest_position.x, frame->rest_position.y, frame->rest_position.z);
    Vec3 normal;
    if (m_pWorld->PlayerCollision(this, &at, GetBoundingRadius(), &normal, nullptr) == nullptr) return frame;
  }
  return first_found;
}

// Taken by value because RunEntering passes m_vPosition and m_vRotation themselves, which setting
// the first actor's position could change while the loop still reads them.
void zyvPC::PlaceAll(const __KZVECTOR position, const __KZVECTOR rotation, int with_rotation) {
  zyvActor* parts[PC_PART_COUNT];
  Parts(parts);
  // Lists five parts by hand, so this line has to follow a change of PC_PART_COUNT. Parts may be
  // null and are skipped below.
  zyvActor* all[PC_PART_COUNT + 1] = {this, parts[0], parts[1], parts[2], parts[3], parts[4]};
  for (zyvActor* actor : all) {
    if (actor != nullptr) actor->SetPosition(position.x, position.y, position.z);
  }
  if (with_rotation) SetRotation(rotation.x, rotation.y, rotation.z);
}
