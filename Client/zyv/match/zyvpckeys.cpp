// The player character's movement keys, booster key, dash and radar key.
#include <kzstring.h>

#include "avatar/partloading.h"
#include "fx/zyvchickenfx.h"
#include "fx/zyvdasheffect.h"
#include "fx/zyvfreezefx.h"
#include "fx/zyvmesheffect.h"
#include "match/pcoutlet.h"
#include "match/zyvpc.h"

namespace {

const float kForwardSpeed = 3.0f;
const float kBackSpeed = -1.5f;
const float kLeftSpeed = -1.5f;
const float kRightSpeed = 1.5f;
const int kSoundDashStart = 251;
const int kSoundDashLoop = 252;

bool StateIn(INT state, INT low, INT high) { return state >= low && state <= high; }

bool PendingBlocks(INT pending) {
  return pending == PC_STATE_GROWING || pending == PC_STATE_DOWN || pending == PC_STATE_START_POSE ||
         pending == PC_STATE_ATTACK;
}

// A key's request: written directly under the full guard, marking the state for the
// next broadcast as RequestState does.
void RequestIfAllowed(zyvPC& pc, INT state) {
  const INT now = pc.m_nState;
  if (now == state || now == PC_STATE_DOWN || now == PC_STATE_GROWING) return;
  if (PendingBlocks(pc.m_nRequestedState)) return;
  if (now == PC_STATE_BOOST_START || now == PC_STATE_LANDING) return;
  pc.m_nRequestedState = state;
  pc.m_bSyncPending = 1;
}

// A press may start walking unless the character is jumping, attacking, growing,
// landing heavily, already moving or down.
bool PressMayRequestMove(INT state) {
  return !StateIn(state, PC_STATE_BOOST_START, PC_STATE_ATTACK) && state != PC_STATE_GROWING &&
         state != PC_STATE_HEAVY_LANDING && state != PC_STATE_MOVING && state != PC_STATE_DOWN;
}

// The last key let go: back to idle (from a walk, not from a jump).
bool ReleaseStops(const zyvPC& pc) {
  return pc.m_nMoveFlags == 0 && !StateIn(pc.m_nState, PC_STATE_BOOST_START, PC_STATE_LANDING);
}

// While the bits are held aside (a jump or the disabled bit), a key let go must not
// come back when they are restored.
void ForgetSavedKey(zyvPC& pc, INT bit) {
  if ((pc.m_nMoveFlags & (PC_MOVE_BOOST | PC_MOVE_DISABLED)) != 0 && (pc.m_nSavedMoveBits & bit) != 0)
    pc.m_nSavedMoveBits &= ~bit;
}

void TrackHeldKey(zyvPC& pc, int down, INT bit, INT opposite) {
  if (down != 0) {
    pc.m_nHeldKeys = (pc.m_nHeldKeys & ~opposite) | bit;
  } else {
    pc.m_nHeldKeys &= ~bit;
  }
}

// A frozen character swallows presses and counts releases; true when the key is done.
bool SwallowedWhileFrozen(zyvPC& pc, int down) {
  if (!pc.IsFrozen()) return false;
  if (down != 0) return true;
  pc.m_nFreezeValue += 1;
  return false;
}

// A press moves nothing while an attack is launched or the character is down.
bool PressMoves(const zyvPC& pc) { return pc.m_bFireLock == 0 && pc.m_nState != PC_STATE_DOWN; }

// A press takes its bit in place of the opposite one.
void TakeMoveBit(zyvPC& pc, INT bit, INT opposite) {
  if ((pc.m_nMoveFlags & opposite) != 0) pc.ClearMoveBits(opposite);
  pc.SetMoveBits(pc.m_nMoveFlags | bit);
}

bool BoostRefused(const zyvPC& pc) {
  return pc.m_bInactive != 0 || pc.m_bGrown != 0 || pc.m_bShrunk != 0 || pc.IsCubeDisguised() || pc.m_bZoom != 0 ||
         pc.m_nBodyForm != 0 || pc.IsFrozen();
}

}  // namespace

int zyvPC::IsFrozen() const { return m_pFreezeFx != nullptr && m_pFreezeFx->m_bActive != 0 ? 1 : 0; }

int zyvPC::IsChicken() const { return m_pChickenFx != nullptr && m_pChickenFx->m_bActive != 0 ? 1 : 0; }

int zyvPC::IsCubeDisguised() const { return m_pCubeMesh != nullptr && m_pCubeMesh->m_bVisible != 0 ? 1 : 0; }

int zyvPC::IsDashing() const { return (m_nMoveFlags & PC_MOVE_DASH) != 0 ? 1 : 0; }

// Forward and back: a release acts only when its own bit (or, while the bits are held
// aside, its saved bit) is set, and the last release also stops the character.
void zyvPC::OnZKey(int down, INT bit, INT opposite, float speed) {
  if (SwallowedWhileFrozen(*this, down)) return;
  if (down != 0) {
    if (PressMoves(*this)) {
      m_vMove.z = speed;
      TakeMoveBit(*this, bit, opposite);
      if (PressMayRequestMove(m_nState)) RequestIfAllowed(*this, PC_STATE_MOVING);
    }
  } else if ((m_nMoveFlags & bit) != 0 || ((m_nMoveFlags & PC_MOVE_DISABLED) != 0 && (m_nSavedMoveBits & bit) != 0)) {
    if ((m_nMoveFlags & opposite) == 0) m_vMove.z = 0.0f;
    ClearMoveBits(bit);
    if (ReleaseStops(*this)) {
      RequestIfAllowed(*this, PC_STATE_IDLE);
      m_vMove = Vec3();
    } else {
      ForgetSavedKey(*this, bit);
    }
  }
  TrackHeldKey(*this, down, bit, opposite);
}

// Left and right: a press starts walking only as the one key held; a release always
// acts and leaves the move vector's forward part alone.
void zyvPC::OnXKey(int down, INT bit, INT opposite, float speed) {
  if (SwallowedWhileFrozen(*this, down)) return;
  if (down != 0) {
    if (PressMoves(*this)) {
      m_vMove.x = speed;
      TakeMoveBit(*this, bit, opposite);
      if (m_nMoveFlags == bit && PressMayRequestMove(m_nState)) RequestIfAllowed(*this, PC_STATE_MOVING);
    }
  } else {
    if ((m_nMoveFlags & opposite) == 0) m_vMove.x = 0.0f;
    ClearMoveBits(bit);
    if (ReleaseStops(*this)) {
      RequestIfAllowed(*this, PC_STATE_IDLE);
    } else {
      ForgetSavedKey(*this, bit);
    }
  }
  TrackHeldKey(*this, down, bit, opposite);
}

void zyvPC::OnForwardKey(int down) { OnZKey(down, PC_MOVE_FORWARD, PC_MOVE_BACK, kForwardSpeed); }

void zyvPC::OnBackKey(int down) { OnZKey(down, PC_MOVE_BACK, PC_MOVE_FORWARD, kBackSpeed); }

void zyvPC::OnLeftKey(int down) { OnXKey(down, PC_MOVE_LEFT, PC_MOVE_RIGHT, kLeftSpeed); }

void zyvPC::OnRightKey(int down) { OnXKey(down, PC_MOVE_RIGHT, PC_MOVE_LEFT, kRightSpeed); }

void zyvPC::SetBoosting(int on) {
  if (BoostRefused(*this)) return;
  KZOutputString(u"======================>SetBoosting %d\n", on);
  bool announce = false;
  if (m_nState != PC_STATE_DOWN) {
    const bool pendingFree = !PendingBlocks(m_nRequestedState);
    if (on != 0) {
      if (m_nState == PC_STATE_IDLE || m_nState == PC_STATE_MOVING || m_nState == PC_STATE_BOOST_TOP) {
        m_fJumpTime = m_fJumpHeight = 0.0f;
        if (pendingFree) {
          m_nRequestedState = m_nState == PC_STATE_BOOST_TOP ? PC_STATE_BOOST_RISING : PC_STATE_BOOST_START;
          m_bSyncPending = 1;
        }
        announce = true;
      }
    } else if ((m_nState == PC_STATE_BOOST_START || m_nState == PC_STATE_BOOST_RISING) && pendingFree) {
      m_nRequestedState = PC_STATE_BOOST_TOP;
      m_bSyncPending = 1;
    }
  }
  if (on != 0) {
    m_nHeldKeys |= PC_HELD_BOOST;
  } else {
    m_nHeldKeys &= ~PC_HELD_BOOST;
  }
  if (announce && m_bLocal != 0 && m_bNoBroadcast == 0) m_pOutlet->SendBoost(static_cast<BYTE>(on));
}

void zyvPC::SetDash(int on) {
  if ((m_nMoveFlags & PC_MOVE_BOOST) != 0 || m_fBp <= 0.0f || m_bZoom != 0 || m_nBodyForm != 0) return;
  if (on != 0) {
    if (m_bGrown != 0 || m_bShrunk != 0 || IsCubeDisguised() || IsFrozen() || IsChicken()) return;
    if (IsDashing()) return;
    m_nMoveFlags |= PC_MOVE_DASH;
    if (m_pDashFx != nullptr) {
      m_pDashFx->Start(m_vPosition.x, m_vPosition.y, m_vPosition.z, m_vRotation.x, m_vRotation.y, m_vRotation.z);
    }
    m_pOutlet->PlaySound(kSoundDashStart, m_vPosition);
    return;
  }
  StopDash();
}

void zyvPC::StopDash() {
  if (IsDashing()) ClearMoveBits(PC_MOVE_DASH);
  if (m_pDashFx != nullptr) m_pDashFx->SetActive(0);
  m_pOutlet->StopSound(kSoundDashLoop);
}

void zyvPC::ToggleRadar(int /*unused*/) {
  if (StateIn(m_nState, PC_STATE_BOOST_RISING, PC_STATE_LANDING)) m_bRadarKey = 0;
  m_bRadarKey = m_bRadarKey != 0 ? 0 : 1;
  m_nRadarToggleTime = static_cast<INT>(ApplicationClock());
}
