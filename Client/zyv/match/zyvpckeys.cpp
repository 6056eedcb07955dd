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
bool SwallowedWhileFrozen(zyvPC& pc, bool frozen, int down) {
  if (!frozen) return false;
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

}  // namespace

int zyvPC::IsDashing() const { return (m_nMoveFlags & PC_MOVE_DASH) != 0 ? 1 : 0; }

int zyvPC::IsStepping() const {
  const bool moving = m_vMove.x != 0.0f || m_vMove.y != 0.0f || m_vMove.z != 0.0f;
  return moving && (m_nMoveFlags & (PC_MOVE_BOOST | PC_MOVE_DISABLED)) == 0 ? 1 : 0;
}

// Forward and back: a release acts only when its own bit (or, while the bits are held
// aside, its saved bit) is set, and the last release also stops the character.
void zyvPC::OnZKey(int down, INT bit, INT opposite, float speed) {
  if (SwallowedWhileFrozen(*this, IsFrozen(), down)) return;
  if (down != 0) {
    if (PressMoves(*this)) {
      m_vMove.z = speed;
      TakeMoveBit(*this, bit, opposite);
      if (PressMayRequestMove(m_nState)) RequestIfAllowed(PC_STATE_MOVING, 1);
    }
  } else if ((m_nMoveFlags & bit) != 0 || ((m_nMoveFlags & PC_MOVE_DISABLED) != 0 && (m_nSavedMoveBits & bit) != 0)) {
    if ((m_nMoveFlags & opposite) == 0) m_vMove.z = 0.0f;
    ClearMoveBits(bit);
    if (ReleaseStops(*this)) {
      RequestIfAllowed(PC_STATE_IDLE, 1);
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
  if (SwallowedWhileFrozen(*this, IsFrozen(), down)) return;
  if (down != 0) {
    if (PressMoves(*this)) {
      m_vMove.x = speed;
      TakeMoveBit(*this, bit, opposite);
      if (m_nMoveFlags == bit && PressMayRequestMove(m_nState)) RequestIfAllowed(PC_STATE_MOVING, 1);
    }
  } else {
    if ((m_nMoveFlags & opposite) == 0) m_vMove.x = 0.0f;
    ClearMoveBits(bit);
    if (ReleaseStops(*this)) {
      RequestIfAllowed(PC_STATE_IDLE, 1);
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
  if (m_bInactive != 0 || m_bGrown != 0 || m_bShrunk != 0 || IsDisguised() || m_bZoom != 0 || m_nBodyForm != 0 ||
      IsFrozen())
    return;
  KZOutputString(u"======================>SetBoosting %d\n", on);
  bool announce = false;
  if (m_nState != PC_STATE_DOWN) {
    if (on != 0) {
      if (m_nState == PC_STATE_IDLE || m_nState == PC_STATE_MOVING || m_nState == PC_STATE_BOOST_TOP) {
        m_fJumpTime = m_fJumpHeight = 0.0f;
        // At the top of a boost the key boosts again.
        RequestUnlessBlocked(m_nState == PC_STATE_BOOST_TOP ? PC_STATE_BOOST_RISING : PC_STATE_BOOST_START);
        announce = true;
      }
    } else if (m_nState == PC_STATE_BOOST_START || m_nState == PC_STATE_BOOST_RISING) {
      RequestUnlessBlocked(PC_STATE_BOOST_TOP);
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
    if (m_bGrown != 0 || m_bShrunk != 0 || IsDisguised() || IsFrozen() || IsChicken()) return;
    if (IsDashing()) return;
    m_nMoveFlags |= PC_MOVE_DASH;
    // At rest the state machine stops the character every frame through pending bits of
    // 0; the next update would wipe the dash of a double tap from rest, and only the held
    // key would come back.
    if (m_nPendingMoveBits == 0) m_nPendingMoveBits = PC_MOVE_NONE_PENDING;
    if (m_pDashFx != nullptr) {
      const Vec3 facing = Facing();
      m_pDashFx->Start(m_vPosition.x, m_vPosition.y, m_vPosition.z, facing.x, facing.y, facing.z);
    }
    m_pOutlet->PlaySound(kSoundDashStart, m_vPosition);
    return;
  }
  StopDash();
}

void zyvPC::StopDash() {
  if (IsDashing()) ClearMoveBits(PC_MOVE_DASH);
  StopDashEffect();
  m_pOutlet->StopSound(kSoundDashLoop);
}

void zyvPC::ToggleRadar(int /*unused*/) {
  if (StateIn(m_nState, PC_STATE_BOOST_RISING, PC_STATE_LANDING)) m_bRadarKey = 0;
  m_bRadarKey = m_bRadarKey != 0 ? 0 : 1;
  m_nRadarToggleTime = static_cast<INT>(ApplicationClock());
}
