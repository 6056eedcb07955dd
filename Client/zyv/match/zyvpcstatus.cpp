// The player character's statuses: frozen, chicken, burning, grown, shrunk, transformed,
// with their time lines and the transformation spin; the radar alert, the special attack
// state and the hit voices. The server announces each status; the effects' active flags
// are the frozen, chicken and burning statuses, and an effect that could not be made
// leaves its status alone.
#include <cmath>

#include "avatar/accessorymodels.h"
#include "avatar/avatarmodel.h"
#include "avatar/changecharacter.h"
#include "fx/zyvchickenfx.h"
#include "fx/zyvdasheffect.h"
#include "fx/zyvfirepunchfx.h"
#include "fx/zyvfreezefx.h"
#include "fx/zyvpunchef.h"
#include "fx/zyvshieldfx.h"
#include "fx/zyvtransformfx.h"
#include "kzoutput.h"
#include "match/matchworld.h"
#include "match/pcoutlet.h"
#include "match/pcphysicsrules.h"
#include "match/zyvpc.h"
#include "shell/cameracontroller.h"
#include "shell/gamerandom.h"

namespace {

const int kSoundGrow = 54;
const int kSoundShrink = 242;
const int kSoundDash = 252;
const int kSoundTransform = 292;
const int kSoundCritical = 293;
const int kSoundWalk = 55;
const int kSoundSideStep = 60;
const int kHitVoices[4] = {277, 278, 279, 280};
const int kHitVoicesAlt[4] = {281, 282, 283, 284};
// The loop sounds of zyvpcstate.cpp plus 58, the boost loop, so a change of body leaves none of
// the old body's sounds running.
const int kTransformStops[] = {55, 286, 288, 235, 236, kSoundDash, 58, kSoundSideStep};

const DWORD kMotionIdle = 1;
const DWORD kMotionFormStart = 0;
const DWORD kMotionSpecial = 90;

const INT kArmTypeSniper = 6;
const float kPi = 3.14159265358979f;
const float kFlashLength = 0.7f;

// Camera modes of the local character.
enum : INT {
  CAMERA_NORMAL = 0,
  CAMERA_LARGE_CHANGING = 4,
  CAMERA_LARGE = 5,
  CAMERA_SMALL_CHANGING = 6,
  CAMERA_SMALL = 7,
  CAMERA_SMALL_BODY = 9,
  CAMERA_LARGE_BODY_START = 10,
  CAMERA_SMALL_BODY_START = 11,
};

void ScaleTo(zyvActor* actor, float s) {
  if (actor != nullptr) actor->SetScale(s, s, s);
}

bool IsBlockingRequest(INT request) { return request == 15 || request == 8 || request == 12 || request == 6; }

}  // namespace

// ---- helpers ----

void zyvPC::SetCameraMode(INT mode) {
  // Does nothing for remote characters or without a camera, so callers need not ask first.
  if (m_bLocal && m_pCamera != nullptr) m_pCamera->SetMode(mode);
}

// A boosting, zoomed or transformed character, or one with no booster points left, is left as it
// is. With only_dashing false, the effect and sound are stopped even if the dash bit is not set.
void zyvPC::CancelDashForStatus(bool only_dashing) {
  if ((m_nMoveFlags & PC_MOVE_BOOST) != 0 || !(m_fBp > 0.0f) || m_bZoom || m_nBodyForm != 0) return;
  if (only_dashing && (m_nMoveFlags & PC_MOVE_DASH) == 0) return;
  if ((m_nMoveFlags & PC_MOVE_DASH) != 0) ClearMoveBits(PC_MOVE_DASH);
  StopDashEffect();
  m_pOutlet->StopSound(kSoundDash);
}

// Plays on the normal body itself, not on the transformation body that FormBody() may return.
void zyvPC::PlayIdleOnBodyAndFace(int with_helmet) {
  PlayMotion(this, kMotionIdle, 1);
  PlayMotion(m_pAvatar, kMotionIdle, 1);
  PlayMotion(m_pHand, kMotionIdle, 1);
  if (with_helmet) PlayMotion(m_pHelmet, kMotionIdle, 1);
}

void zyvPC::StopTransformSounds() {
  if (!m_bLocal) return;
  for (int sound : kTransformStops) m_pOutlet->StopSound(sound);
}

// One voice of the set at a time: if one of the four still plays, the new one is skipped rather
// than queued.
void zyvPC::PlayVoiceOfSet(const int (&voices)[4]) {
  for (int voice : voices) {
    if (m_pOutlet->IsSoundPlaying(voice)) return;
  }
  PlaySoundHere(voices[GameRandom() % 4]);
}

// ---- grow and shrink ----

void zyvPC::SetScale(INT kind, INT on) {
  // Kind 1 grows and kind 2 shrinks; others are ignored. Switching off does not end the status at
  // once: it moves the time to the way back, and RunScaleLine clears the flag when the line ends.
  if (kind != 1 && kind != 2) return;
  if (!on) {
    m_fScaleTime = PC_SCALE_WAY_BACK;
    return;
  }
  m_fScaleTime = 0.0f;
  const bool grow = kind == 1;
  if (m_bLocal) PlaySoundHere(grow ? kSoundGrow : kSoundShrink);
  const bool held = IsFrozen() || IsChicken();
  // Growing and shrinking exclude each other, so setting one clears the other. Both are set before
  // the request, so TakeRequest sees the flag and keeps the time started above.
  m_bGrown = grow ? 1 : 0;
  m_bShrunk = grow ? 0 : 1;
  RequestIfAllowed(grow ? PC_STATE_GROWING : PC_STATE_SHRINKING, 1);
  SetCameraMode(grow ? CAMERA_LARGE_CHANGING : CAMERA_SMALL_CHANGING);
  CancelDashForStatus(false);
  // A frozen or chicken character is asked back to idle unless the change's state already
  // holds the request, and stands in its idle pose meanwhile.
  if (held) {
    const bool busy = m_nState == PC_STATE_IDLE || m_nState == PC_STATE_DOWN || (!grow && m_nState == PC_STATE_GROWING);
    if (!busy && !IsBlockingRequest(m_nRequestedState)) RequestUnlessBlocked(PC_STATE_IDLE);
    PlayIdleOnBodyAndFace(0);
  }
  // The zoom comes back in RunScaleLine once the change has passed 2 seconds.
  if (m_nArmType == kArmTypeSniper) SetZoomView(0);
  if (grow) {
    KZOutputStringASC("================================>RecvStatusChange Scale Up%d\n", static_cast<int>(on));
  } else {
    KZOutputStringASC("================================>RecvStatusChange Scale Down\n");
  }
}

void zyvPC::UpdateGrow(float seconds) { RunScaleLine(true, seconds); }

void zyvPC::UpdateShrink(float seconds) { RunScaleLine(false, seconds); }

// One clock drives the whole status: up to 2 the size changes, until PC_SCALE_WAY_BACK it is held,
// until PC_SCALE_END it returns, and then the flag is cleared. Other code steers the status by
// setting m_fScaleTime.
void zyvPC::RunScaleLine(bool grow, float seconds) {
  m_fScaleTime += seconds;
  const float t = m_fScaleTime;
  const float s = grow ? PcGrowScale(t, m_nBodyForm) : PcShrinkScale(t, m_nBodyForm);
  const INT changing = grow ? PC_STATE_GROWING : PC_STATE_SHRINKING;
  // The grow line also waits for the heavy landing's pop; growing lets its own exit
  // through the request guard.
  const bool popping = grow && m_pPopFx != nullptr && m_pPopFx->m_bVisible;
  auto request_idle = [this, grow] {
    if (grow) {
      RequestState(PC_STATE_IDLE, PC_STATE_GROWING);
    } else {
      RequestIfAllowed(PC_STATE_IDLE, 0);
    }
  };
  if (t > 2.0f && t < PC_SCALE_WAY_BACK) {
    // Runs in each frame of the held phase, so a block left by the change is lifted as soon as
    // neither freeze, chicken nor the pop needs it.
    if (!IsFrozen() && !IsChicken() && !popping) ClearMoveBits(PC_MOVE_DISABLED);
    if (m_nState == changing) request_idle();
    if (m_nBodyForm == 0) SetCameraMode(grow ? CAMERA_LARGE : CAMERA_SMALL);
    if (m_nArmType == kArmTypeSniper && !m_bZoom) SetZoomView(1);
  } else if (t >= PC_SCALE_WAY_BACK && t < PC_SCALE_END && m_nBodyForm != 1) {
    // The way back blocks movement. Body form 1 is kept out of this phase and the next: its time
    // runs on while it stays large, until SetTransform ends the form and sets the time to the way
    // back.
    SetMoveBits(PC_MOVE_DISABLED);
    SetCameraMode(grow ? CAMERA_LARGE_CHANGING : CAMERA_SMALL_CHANGING);
  } else if (t >= PC_SCALE_END && m_nBodyForm != 1) {
    if (m_nState != PC_STATE_IDLE && m_nState != PC_STATE_DOWN) request_idle();
    m_fScaleTime = 0.0f;
    (grow ? m_bGrown : m_bShrunk) = 0;
    SetCameraMode(CAMERA_NORMAL);
    if (!IsFrozen() && !IsChicken()) ClearMoveBits(PC_MOVE_DISABLED);
  }
  // Uses the size worked out before the time was reset, so the last frame shows the end of the
  // line and not its start.
  ApplyStatusScale(s);
}

void zyvPC::ApplyStatusScale(float s) {
  if (m_nBodyForm == 2) ScaleTo(m_pFormBody2, s);
  ScaleTo(this, s);
  zyvActor* parts[PC_PART_COUNT];
  Parts(parts);
  for (zyvActor* part : parts) ScaleTo(part, s);
  const Vec3& at = m_vPosition;
  if (m_pShieldFx != nullptr && m_pShieldFx->m_bVisible) {
    // Shield and cube take the difference from normal size: at s = 1.5 they get 0.5, and at normal
    // size 0. The freeze, chicken and fire effects below take s itself.
    m_pShieldFx->SetBaseScale(s - 1.0f, s - 1.0f, s - 1.0f);
    m_pShieldFx->SetPosition(at.x, at.y + s * 0.5f, at.z);
  }
  if (m_pCubeMesh != nullptr && m_pCubeMesh->m_bVisible) {
    m_pCubeMesh->SetBaseScale(s - 1.0f, s - 1.0f, s - 1.0f);
    m_pCubeMesh->SetPosition(at.x, at.y + s, at.z);
  }
  if (IsFrozen()) m_pFreezeFx->SetBaseScale(s, s, s);
  if (IsChicken()) m_pChickenFx->SetBaseScale(s, s, s);
  if (m_pFireFx != nullptr && m_pFireFx->m_bActive) m_pFireFx->SetScale(s, s, s);
}

// Clearing the active flags also ends the frozen, chicken and burning statuses. The move bits, the
// grown and shrunk flags and the body form are not changed here, so a caller has to reset those
// separately.
void zyvPC::HideStatusEffects() {
  if (m_pShieldFx != nullptr) m_pShieldFx->m_bVisible = 0;
  if (m_pCubeMesh != nullptr) m_pCubeMesh->m_bVisible = 0;
  if (m_pPopFx != nullptr) m_pPopFx->m_bVisible = 0;
  if (m_pFreezeFx != nullptr) m_pFreezeFx->m_bActive = 0;
  if (m_pChickenFx != nullptr) m_pChickenFx->m_bActive = 0;
  if (m_pTransformFx != nullptr) m_pTransformFx->m_bActive = 0;
  if (m_pFireFx != nullptr) {
    m_pFireFx->m_bActive = 0;
    m_pFireFx->m_fTimer = 0.0f;
  }
  StopDashEffect();
  StopTransformSounds();
  SetCameraMode(CAMERA_NORMAL);
  // The zoom ends on the local camera only: nothing goes to the other players.
  if (m_bLocal && m_pCamera != nullptr) m_pCamera->SetZoom(0);
}

// ---- freeze, chicken, burning ----

void zyvPC::SetFreeze(INT on) {
  if (m_pFreezeFx == nullptr) return;
  if (m_bLocal && Board() != nullptr) Board()->ResetCounter(on ? 1 : 0);
  const Vec3& at = m_vPosition;
  const Vec3 rot = Facing();
  if (on) {
    m_pFreezeFx->Start(at.x, at.y, at.z, rot.x, rot.y, rot.z, FREEZE_HOLD, m_nBodyForm);
    // Must come before the block: SetMoveBits replaces the bits, and with the dash bit gone from
    // the current set this call would return without stopping the effect and sound.
    CancelDashForStatus(true);
    SetMoveBits(PC_MOVE_DISABLED);
    RequestIfAllowed(PC_STATE_IDLE, 0);
    if (m_bLocal && m_bZoom) SetZoomView(0);
  } else {
    m_pFreezeFx->Start(at.x, at.y, at.z, rot.x, rot.y, rot.z, FREEZE_BREAK, m_nBodyForm);
    // The block has to be lifted before SetMoveBits will accept anything. Lifting it restores the
    // movement from before the freeze, and the zero set then drops it.
    ClearMoveBits(PC_MOVE_DISABLED);
    SetMoveBits(0);
    PlayIdleOnBodyAndFace(1);
    if (m_bLocal && m_nArmType == kArmTypeSniper) SetZoomView(1);
  }
  m_nFreezeValue = 0;
  KZOutputStringASC("======================>SetFreeze Flag : %d\n", static_cast<int>(on));
}

void zyvPC::SetChicken(INT on) {
  if (m_pChickenFx == nullptr) return;
  if (on) {
    const Vec3 facing = Facing();
    // The effect sits 0.7 of the body's height scale above its position: 0.7 at scale 1.0, 1.05 at
    // 1.5.
    m_pChickenFx->Start(m_vPosition.x, m_vPosition.y + 0.7f * m_vScale.y, m_vPosition.z, facing.x, facing.y, facing.z);
    CancelDashForStatus(true);
    SetMoveBits(PC_MOVE_DISABLED);
    if (m_bLocal && m_bZoom) SetZoomView(0);
  } else {
    m_pChickenFx->m_bActive = 0;
    ClearMoveBits(PC_MOVE_DISABLED);
    SetMoveBits(0);
    PlayIdleOnBodyAndFace(1);
    if (m_bLocal && m_nArmType == kArmTypeSniper) SetZoomView(1);
  }
}

// Changes the effect alone; a burning character keeps its move bits and state.
void zyvPC::SetBurning(INT on) {
  if (m_pFireFx == nullptr) return;
  if (on) {
    const Vec3 facing = Facing();
    m_pFireFx->Fire(m_vPosition.x, m_vPosition.y, m_vPosition.z, facing.x, facing.y, facing.z);
  } else {
    m_pFireFx->m_bActive = 0;
    m_pFireFx->m_fTimer = 0.0f;
  }
}

// ---- transformation ----

void zyvPC::SetTransform(INT on, INT form) {
  StopTransformSounds();
  if (!on) {
    PlayMotion(this, kMotionIdle, 1);
    PlayMotion(m_pAvatar, kMotionIdle, 1);
    PlayMotion(m_pHand, kMotionIdle, 1);
    if (m_nArmType == kArmTypeSniper) SetZoomView(1);
    // Read before m_nBodyForm is reset below. Body form 1 counts as grown, so with no saved size
    // it shrinks back along the grow line's way back. Otherwise the saved size returns: shrunk
    // before the change (2) means shrunk again.
    if (m_fScaleTime >= PC_SCALE_WAY_BACK || m_nFormSavedScale == 0) {
      if (m_nBodyForm == 1) {
        m_fScaleTime = PC_SCALE_WAY_BACK;
        m_bGrown = 1;
      }
    } else if (m_nFormSavedScale == 1) {
      m_bGrown = 1;
      m_bShrunk = 0;
    } else if (m_nFormSavedScale == 2) {
      m_bShrunk = 1;
      m_bGrown = 0;
    }
    m_nBodyForm = 0;
    m_nFormSavedScale = 0;
  } else {
    PlayMotion(m_pFormBody1, kMotionFormStart, 1);
    PlayMotion(m_pFormBody2, kMotionFormStart, 1);
    if (form == 1) {
      // Remembers the size before form 1 overwrites the flags: 1 for grown, 2 for shrunk, 0 for
      // neither. Form 2 leaves the flags alone and saves nothing.
      m_nFormSavedScale = m_bGrown && !m_bShrunk ? 1 : (m_bShrunk && !m_bGrown ? 2 : 0);
      m_nBodyForm = 1;
      m_bGrown = 1;
      m_bShrunk = 0;
    } else if (form == 2) {
      m_nBodyForm = 2;
    }
    if (m_nArmType == kArmTypeSniper) SetZoomView(0);
  }

  // Decided by the resulting body form, not by the on argument. Everything after this block is the
  // return to the normal body.
  if (m_nBodyForm != 0) {
    m_bFlash = 1;
    m_fFlashTime = m_fFlashLength = kFlashLength;
    // Zero starts the spin, which UpdateSpin carries on until the time passes 1.
    m_fSpinTime = 0.0f;
    if (m_pTransformFx != nullptr) m_pTransformFx->Start(m_vPosition.x, m_vPosition.y, m_vPosition.z, m_nBodyForm);
    PlaySoundHere(kSoundTransform);
    ChangeCharacter* body = m_nBodyForm == 1 ? m_pFormBody1 : m_pFormBody2;
    if (body != nullptr) {
      ScaleTo(body, m_nBodyForm == 1 ? 1.6f : 1.0f);
      body->SetParams(1, 0.0f, 1.2f);
    }
    SetCameraMode(m_nBodyForm == 1 ? CAMERA_LARGE_BODY_START : CAMERA_SMALL_BODY_START);
    if (m_nBodyForm == 1 && m_pPunchFx != nullptr) {
      m_pPunchFx->m_nKind = 100;
      m_pPunchFx->m_nWeaponClass = 100;
    }
    if (m_bZoom) SetZoomView(0);
    return;
  }
  SetCameraMode(CAMERA_NORMAL);
  if (m_pPunchFx != nullptr) {
    m_pPunchFx->m_nKind = m_nArmType - 1;
    m_pPunchFx->m_nWeaponClass = m_nWeapon;
  }
  SetRotationOffset(0.0f, kPi, 0.0f);
  StraightenModels();
  // Where the body faces may have changed with its offset.
  TurnParts();
}

bool zyvPC::Spinning() const { return m_nBodyForm != 0 && m_fSpinTime <= 1.0f; }

Vec3 zyvPC::Facing() const {
  // The spin turns the body on top of the half turn it stands at (and ends at).
  const float stands_at = Spinning() ? kPi : m_vRotationOffset.y;
  return Vec3(m_vRotation.x + m_vRotationOffset.x, m_vRotation.y + stands_at, m_vRotation.z + m_vRotationOffset.z);
}

void zyvPC::UpdateSpin(float seconds) {
  // Runs with or without a spin, so both transformation bodies keep turning with the character.
  for (ChangeCharacter* body : {m_pFormBody1, m_pFormBody2}) {
    if (body == nullptr) continue;
    const Vec3 facing = Facing();
    body->SetRotation(facing.x, facing.y, facing.z);
  }
  // Lets the closing step below run just once: from 0.98, a frame of 0.05 gives 1.03 and finishes
  // the spin, and the next frame returns here.
  if (m_nBodyForm == 0 || m_fSpinTime > 1.0f) return;
  m_fSpinTime += seconds;
  const float u = m_fSpinTime;
  zyvActor* parts[PC_PART_COUNT];
  Parts(parts);
  if (u <= 1.0f) {
    const float s = PcSpinScale(m_nBodyForm, u);
    const float yaw = PcSpinYawOffset(u);
    ScaleTo(this, s);
    // The body stands at a half turn and adds the spin to it; the parts and transformation bodies
    // take the spin alone.
    SetRotationOffset(0.0f, kPi + yaw, 0.0f);
    for (zyvActor* part : parts) {
      ScaleTo(part, s);
      if (part != nullptr) part->SetRotationOffset(0.0f, yaw, 0.0f);
    }
    for (ChangeCharacter* body : {m_pFormBody1, m_pFormBody2}) {
      if (body != nullptr) body->SetRotationOffset(0.0f, yaw, 0.0f);
    }
    return;
  }
  // Spun round: every model back at its standing offset.
  SetRotationOffset(0.0f, kPi, 0.0f);
  StraightenModels();
  ScaleTo(this, 1.0f);
  for (zyvActor* part : parts) ScaleTo(part, 1.0f);
  SetCameraMode(m_nBodyForm == 1 ? CAMERA_LARGE : CAMERA_SMALL_BODY);
}

// ---- radar alert, special attack, voices ----

void zyvPC::SetRadarAlert(INT on) {
  if (m_pRadar == nullptr) return;
  m_pRadar->SetActive(on);
  m_bRadarShown = on;
  m_bRadarAlert = on;
}

void zyvPC::SetSpecialAttackState(INT state) {
  // State 2 starts the attack, and from then on UpdateState runs no state handler until
  // SpecialMotionEnded resets the value. Other values are just stored.
  m_nSpecialState = state;
  if (state != 2) return;
  if ((m_nMoveFlags & PC_MOVE_DISABLED) == 0) m_nPendingMoveBits = PC_MOVE_DISABLED;
  PlayMotion(this, kMotionSpecial, 0);
  PlayMotion(m_pAvatar, kMotionSpecial, 0);
  PlayMotion(m_pHand, kMotionSpecial, 0);
  // Stopped here because UpdateState returns before UpdateLoopSounds while the special motion
  // runs, so a walking sound would play on.
  m_pOutlet->StopSound(kSoundWalk);
  m_pOutlet->StopSound(kSoundSideStep);
}

void zyvPC::PlayHitVoice() { PlayVoiceOfSet(kHitVoices); }

void zyvPC::PlayHitVoiceAlt() { PlayVoiceOfSet(kHitVoicesAlt); }

void zyvPC::PlayCriticalSound() { PlaySoundHere(kSoundCritical); }
