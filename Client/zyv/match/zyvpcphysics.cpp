// The player character's physics step, once per frame for every character: turning,
// moving, the jump curve and falling, the contacts with the cube field, the static
// objects, the ground, the other players and the 100-ton blocks, the radar, the run
// trail and the updates of the parts and effects. Only the local character's contacts
// make requests and messages; remote characters move by the same step between the
// updates their players send. Also the tests other objects make against the character:
// collision, pick ray, hits and the blast of an exploding cube.
#include <cmath>
#include <cstring>

#include "avatar/accessorymodels.h"
#include "avatar/avatarmodel.h"
#include "avatar/changecharacter.h"
#include "fx/zyvchickenfx.h"
#include "fx/zyvcubeexplo.h"
#include "fx/zyvdasheffect.h"
#include "fx/zyveggshadow.h"
#include "fx/zyvfirepunchfx.h"
#include "fx/zyvfreezefx.h"
#include "fx/zyvitemeffect.h"
#include "fx/zyvpunchef.h"
#include "fx/zyvshieldfx.h"
#include "fx/zyvstartscene.h"
#include "fx/zyvtransformfx.h"
#include "kzoutput.h"
#include "match/armtables.h"
#include "match/matchworld.h"
#include "match/pcoutlet.h"
#include "match/pcphysicsrules.h"
#include "match/zyvcubeobj.h"
#include "match/zyveventobj.h"
#include "match/zyvmap.h"
#include "match/zyvpc.h"
#include "match/zyvrocketarm.h"
#include "match/zyvsaobj.h"
#include "match/zyvtarget.h"
#include "shell/application.h"
#include "shell/cameracontroller.h"
#include "shell/gamerandom.h"
#include "shell/uicomponent.h"
#include "shell/worldquery.h"

namespace {

const int kSoundDash = 252;
const int kSoundCrushA = 243;
const int kSoundCrushB = 244;

const float kPi = 3.14159265358979f;
const float kStartViewTime = 1.5f;
const float kRespawnRefillTime = 5.0f;
// Rates and costs are per second of booster value: one second of dash (75) takes 3.75 s of
// standing idle to win back, one second of rising (50) takes 2.5 s.
const float kIdleRefillRate = 20.0f;
const float kDashCost = 75.0f;
const float kJumpCost = 50.0f;
const float kFallSpeed = 10.5f;
const float kRadarHeight = 2.3f;
const float kNameTagAfter = 0.5f;
const float kPickReach = 256.0f;
const INT kSpecialGaugeFull = 500;

// The mode goes through the collision calls as their opaque last argument. CollisionTest in this
// file turns it back into a number and treats only kModeBelow differently.
const int kModeSide = 0;
const int kModeRaised = 5;
const int kModeBelow = 6;

// The number itself is stored in the pointer value; the result must never be dereferenced.
void* Mode(int mode) { return reinterpret_cast<void*>(static_cast<intptr_t>(mode)); }

// a + b x k.
Vec3 Along(const Vec3& a, const Vec3& b, float k) { return Vec3(a.x + b.x * k, a.y + b.y * k, a.z + b.z * k); }

// A zero normal stands for a contact without a direction; the step neither slides nor pushes the
// character for such a contact.
bool IsZero(const Vec3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

// Null gives false, so a collision result can be tested and then cast without a null check of its
// own.
bool IsA(const zyvActor* actor, const ClassInfo& info) { return actor != nullptr && actor->IsKindOf(&info); }

}  // namespace

// Follows the vertical scale only, so a character that is squashed, grown or shrunk changes its
// contact size along with its height.
float zyvPC::ContactRadius() const { return GetBoundingRadius() * m_vScale.y; }

float zyvPC::ContactHeight() const { return GetModelHeight() * m_vScale.y; }

// ---- the step ----

// Each part of the step guards itself; the parts only this file calls are inline, so the
// step pays no more than their guards on frames they have nothing to do.
int zyvPC::Update(float seconds) {
  if (m_bInactive) return 0;
  RunTimedFlags(seconds);
  if (m_pSpriteFx != nullptr) m_pSpriteFx->UpdateAll(seconds);
  if (!m_bLocal) PlaceNameTag();
  RunRespawnRefill(seconds);
  RunArmUpkeep(seconds);
  UpdateStatusPicture(seconds);
  if (m_bLocal) m_fAliveTime += seconds;
  // Only the local player's own keys: a remote character that goes down leaves them alone.
  if (m_nState == PC_STATE_DOWN && m_bLocal && Application::GetInstance() != nullptr) {
    Application* app = Application::GetInstance();
    // Done on every frame spent in the down state, so a key pressed or held meanwhile does not act
    // from these tables afterwards.
    std::memset(app->keyDown, 0, sizeof(app->keyDown));
    std::memset(app->keyHit, 0, sizeof(app->keyHit));
  }
  if (m_bGrown) {
    UpdateGrow(seconds);
  } else if (m_bShrunk) {
    UpdateShrink(seconds);
  }
  // Must come before the motion below, which picks its branches by m_nState.
  UpdateState(seconds);
  if (m_bLocal && m_nState == PC_STATE_IDLE) m_fBp = std::fmin(m_fBp + kIdleRefillRate * seconds, m_Ability.fBooster);
  if (m_nState != PC_STATE_DOWN) ShowFaceForStatus();
  // While the start sequence answers true the step ends here: no turning, motion, contacts, trail
  // or effect updates on that frame.
  if (m_bLocal && (m_nState == PC_STATE_ENTERING || m_nState == PC_STATE_START_POSE) && RunStartSequence(seconds)) {
    return 1;
  }
  // In special state 2 the yaw stays fixed. In the other states m_fTurn is used up here, so a turn
  // counts for one frame only.
  if (m_nSpecialState != 2) {
    TurnBody();
    // Asked here: the spin's own tests would come only after its registers are saved.
    if (m_bHasParts || m_nBodyForm != 0) UpdateSpin(seconds);
    m_fTurn = 0.0f;
  }
  // The sine and cosine are kept between frames and worked out again only when the yaw changes. A
  // facing of pi gives yaw 0 and leaves the move as it is; a facing of pi/2 gives cos 0 and sin
  // -1, so the move (0, 0, 1) becomes about (-1, 0, 0).
  const float yaw = Facing().y - kPi;
  if (yaw != m_fStepYaw) {
    m_fStepYaw = yaw;
    m_fStepCos = std::cos(yaw);
    m_fStepSin = std::sin(yaw);
  }
  const float c = m_fStepCos, s = m_fStepSin;
  m_vMoveDir = Vec3(m_vMove.x * c + m_vMove.z * s, m_vMove.y, -m_vMove.x * s + m_vMove.z * c);
  // Call it once a frame and no more: for the local character it also takes the booster cost of
  // the dash.
  const float speed = StepSpeed(seconds);

  // The contacts work on the copy p and fall back to old. m_vPosition keeps the start of the step
  // until CommitPosition, and RunSideContact relies on that when it redoes the move.
  const Vec3 old = m_vPosition;
  Vec3 p = old;
  // The disabled bit stops only this move; a character in the air still rises or falls.
  if ((m_nMoveFlags & PC_MOVE_DISABLED) == 0) p = Along(p, m_vMoveDir, speed * seconds);
  // A range test, so the rising state must keep a value between BOOST_START and BOOST_TOP.
  const bool airborne = m_nState >= PC_STATE_BOOST_START && m_nState <= PC_STATE_BOOST_TOP;
  if (m_nSpecialState != 2 && airborne) RunVerticalMotion(&p, seconds);
  // Has to run before the contact radius is taken, because it changes the vertical scale that the
  // radius is made from.
  if (m_bFlattened) RunSquash(seconds);

  // The contact radius holds for the whole step: nothing in it changes the scale.
  const float r = ContactRadius();
  if (m_pWorld != nullptr) {
    // The position is at the feet, so the probe's centre is raised by one radius to let the sphere
    // rest on them.
    Vec3 probe(p.x, p.y + r, p.z);
    Vec3 normal;
    zyvActor* touched = m_pWorld->CollideCubeFieldFirst(this, &probe, r, &normal, Mode(kModeSide));
    // Touching another character does not count as a side contact and so never makes this one
    // slide; FlattenPlayerAhead deals with characters.
    const bool side = touched != nullptr && !IsA(touched, classzyvPC) && !IsZero(normal);
    // A local character at rest inside a cube is pushed out below, not slid.
    const bool at_rest = (m_nState == PC_STATE_IDLE || m_nState == PC_STATE_GROWING) && m_nMoveFlags == 0;
    // Only the hammer's strike stops the aim: while the hammer waits (state 1) the arms
    // still fire, and the cursor must show what they aim at.
    if (m_bLocal && m_fAliveTime >= kNameTagAfter && m_nSpecialState != 2) AimAtOpponents();
    if (m_bLocal && m_nState == PC_STATE_BOOST_TOP && touched == nullptr) RunFallLanding(&p);
    if (side && !(m_bLocal && at_rest)) RunSideContact(&p, old, normal, speed, seconds, r);
    if (m_bLocal && !IsZero(m_vMoveDir)) FlattenPlayerAhead(p, r);
    if (m_bLocal && at_rest && touched != nullptr && !IsZero(normal) && !m_bFlattened && m_fDownTime <= 0.0f) {
      // A small push each frame, repeated for as long as the contact lasts, instead of one jump
      // out of the cube.
      p = Along(p, normal, 0.1f);
    }
    // The support test is for characters on their feet. It is skipped at 0.2 or lower, where the
    // lowered probe would be held at height 0 anyway.
    const bool standing = m_nState < PC_STATE_BOOST_RISING || m_nState > PC_STATE_BOOST_TOP;
    if (m_bLocal && standing && p.y > 0.2f) CheckSupport(&p, old, r);
  }
  // In this kind of room each team is held to its side: team 0 at z of 1 or more, team 1 at z of 0
  // or less. It comes after the contacts, so that no slide or push can carry a character over the
  // line.
  if (m_pOutlet->RoomKind() == 2) {
    if (m_nTeam == 0 && p.z < 1.0f) p.z = 1.0f;
    if (m_nTeam == 1 && p.z > 0.0f) p.z = 0.0f;
  }
  // Unlike RunFallLanding this also serves remote characters, and local ones that touch something
  // while they fall.
  if (m_pWorld != nullptr && (m_nState == PC_STATE_BOOST_TOP || m_nState == PC_STATE_LANDING)) LandOnGround(&p);
  // From here on the position is final; the event object test, the radar, the trail and the
  // effects all read m_vPosition.
  CommitPosition(p);
  if (m_bLocal && m_pWorld != nullptr) TouchEventObjects(r);
  if (m_bLocal) RunRadar();
  RunTrail(seconds);
  UpdateOwnedEffects(seconds);
  UpdateSpecialReadiness();
  return 1;
}

inline void zyvPC::RunTimedFlags(float seconds) {
  if (!m_bStartViewDone && !m_bFlash) return;
  if (m_nState == PC_STATE_ENTERING || m_nState == PC_STATE_START_POSE) return;
  // The start view runs first and the flash waits for it. m_fStateTime is also the clock of the
  // squash, so it is set back to zero when the view ends.
  if (m_bStartViewDone) {
    m_fStateTime += seconds;
    if (m_fStateTime > kStartViewTime) {
      m_bStartViewDone = 0;
      m_fStateTime = 0.0f;
    }
  } else if (m_bFlash) {
    m_fFlashTime -= seconds;
    if (m_fFlashTime < 0.00001f) {
      m_bFlash = 0;
      m_fFlashTime = 0.0f;
      m_fFlashLength = 0.0f;
    }
  }
}

// m_bWasDown latches the fall, and the clock runs from that moment, time spent down included.
// Someone up again after 3 s waits about 2 s more; someone up after 8 s is served on the next
// step. Health is filled only if it is still at zero or below.
inline void zyvPC::RunRespawnRefill(float seconds) {
  if (!m_bWasDown) {
    if (m_nState == PC_STATE_DOWN) {
      m_bWasDown = 1;
      m_fRespawnTime = 0.0f;
    }
    return;
  }
  m_fRespawnTime += seconds;
  if (m_nState != PC_STATE_DOWN && m_fRespawnTime > kRespawnRefillTime) {
    m_bWasDown = 0;
    if (m_fHp <= 0.0f) m_fHp = m_fHpBase;
  }
}

void zyvPC::UpdateRocketArms(float seconds) {
  if (m_nState == PC_STATE_START_POSE) return;
  for (zyvRocketArm* arm : m_RocketArms) arm->Update(seconds);
}

inline void zyvPC::RunArmUpkeep(float seconds) {
  UpdateRocketArms(seconds);
  // While this time runs, OnHit, CollisionTest and TouchEventObjects all refuse the character. It
  // counts down for remote characters too, hence its place before the local test.
  if (m_fDownTime > 0.0f) m_fDownTime = std::fmax(m_fDownTime - seconds, 0.0f);
  // The pause after an arm change runs out with the frames: the number keys and the wheel
  // wait for it.
  m_fArmChangeTime += seconds;
  if (!m_bLocal) return;
  // The reload ends when the board's value has come down to the reload value, not after a fixed
  // time; the shot delay is then taken from the selected arm again.
  if (m_bReloading && Board() != nullptr && Board()->m_fArmValue <= Board()->m_fReloadValue) {
    m_bReloading = 0;
    if (const ArmSlot* arm = SelectedArm()) m_fShotDelay = arm->fHudValue;
  }
  m_fShotTimer += seconds;
  const ArmSlot* arm = SelectedArm();
  if (arm != nullptr && Aim() != nullptr &&
      m_fShotTimer > ArmReadyInterval(arm->fInterval, m_nArmType, m_nVolley, m_bExtraShot)) {
    Aim()->m_bShown = 1;
  }
}

inline void zyvPC::ShowFaceForStatus() {
  if (m_pAvatar == nullptr) return;
  // Burning wins over grown and special state 1, and with none of them the face goes back to 0.
  // The step does not call this while the character is down, so the face set for that state stays.
  int expression = 0;
  if (m_pFireFx != nullptr && m_pFireFx->m_bActive) {
    expression = 14;
  } else if (m_bGrown || m_nSpecialState == 1) {
    expression = 12;
  }
  m_pAvatar->SetFaceExpression(0, expression);
}

// The yaw advances by the turn; the parts take it too.
inline void zyvPC::TurnBody() {
  if (m_fTurn == 0.0f) return;
  SetRotation(m_vRotation.x, m_vRotation.y + m_fTurn, m_vRotation.z);
}

inline float zyvPC::StepSpeed(float seconds) {
  const bool dash = (m_nMoveFlags & PC_MOVE_DASH) != 0;
  // Taken before the booster is charged, so the frame that empties it still moves at dash speed;
  // the slower speed starts with the next frame.
  const float speed = PcMoveSpeed(m_fSpeedFactor, m_bGrown, m_bShrunk, m_bZoom, m_nBodyForm, dash ? 1 : 0);
  // Remote characters need only the speed; booster, dash effect, board and sound are handled for
  // the local one.
  if (!m_bLocal) return speed;
  if (!dash) {
    if (m_pDashFx != nullptr && m_pDashFx->IsActive()) m_pDashFx->SetActive(0);
    if (Board() != nullptr) Board()->ShowPiece(0);
    return speed;
  }
  m_fBp -= kDashCost * seconds;
  if (m_fBp < 0.0f) {
    m_fBp = 0.0f;
    // With the bit gone, the next frame takes the branch for no dash above. A booster of 150 lasts
    // 2 s at 75 per second.
    ClearMoveBits(PC_MOVE_DASH);
    StopDashEffect();
    if (Board() != nullptr) Board()->ShowPiece(0);
    m_pOutlet->StopSound(kSoundDash);
  }
  return speed;
}

// The guard looks at the current state and at the one already requested, not at the new one, so a
// pending request can hold this one back.
void zyvPC::RequestIfFallGuard(INT state) {
  if (PcFallGuardAllows(m_nState, m_nRequestedState)) RequestUnlessBlocked(state);
}

void zyvPC::RunVerticalMotion(Vec3* p, float seconds) {
  if (m_nState == PC_STATE_BOOST_START || m_nState == PC_STATE_BOOST_RISING) {
    m_fJumpTime += seconds;
    if (m_fJumpTime <= 3.0f) {
      // The curve gives the height since the jump began, and only its growth since the last frame
      // is added. A curve going from 1.0 to 1.2 lifts the character by 0.2 from wherever it
      // started, a cube top included.
      const float h = PcJumpHeight(m_fJumpTime);
      p->y = std::fmin(p->y + h - m_fJumpHeight, PC_LANDABLE_HEIGHT);
      m_fJumpHeight = h;
    }
    if (m_bLocal) {
      m_fBp -= kJumpCost * seconds;
      if (m_fBp < 0.0f) {
        m_fBp = 0.0f;
        // In BOOST_START an empty booster only stays at 0. The next charge takes it below zero
        // again, so the request is made as soon as the state is rising.
        if (m_nState == PC_STATE_BOOST_RISING) RequestIfFallGuard(PC_STATE_BOOST_TOP);
      }
    }
    // A grown or shrunk character may not go on rising: the fall is asked for on the first rising
    // step, whatever the booster holds.
    if ((m_bGrown || m_bShrunk) && m_nState == PC_STATE_BOOST_RISING) RequestIfFallGuard(PC_STATE_BOOST_TOP);
    return;
  }
  if (m_nState != PC_STATE_BOOST_TOP) return;
  // The fall has a constant speed: at 60 frames a second it is 0.175 a frame.
  p->y -= kFallSpeed * seconds;
  if (m_bLocal && !m_bRadarKey && !m_bRadarAlert) ShowRadar(0, 1);
}

void zyvPC::RunSquash(float seconds) {
  m_fStateTime += seconds;
  // The scale is worked out before the end test, so the last step's value is still applied after
  // the flag is dropped.
  const float y = PcSquashScale(m_vScale.y, m_fStateTime, seconds);
  if (m_fStateTime > PC_SQUASH_END) {
    m_bFlattened = 0;
    m_fStateTime = 0.0f;
  }
  SetScale(m_vScale.x, y, m_vScale.z);
  // The parts are actors with scales of their own and would keep their full height if only the
  // body were squashed.
  for (zyvActor* part :
       {static_cast<zyvActor*>(m_pAvatar), static_cast<zyvActor*>(m_pHand), static_cast<zyvActor*>(m_pHelmet),
        static_cast<zyvActor*>(m_pBag), static_cast<zyvActor*>(m_pGoggle)}) {
    if (part != nullptr) part->SetScale(m_vScale.x, y, m_vScale.z);
  }
}

zyvPC* zyvPC::OpponentUnderCursor() {
  // Comes before the early returns, so the old marks go even when there is no camera or nothing is
  // hit.
  m_pOutlet->ClearOpponentAttachedFlags();
  if (m_pCamera == nullptr) return nullptr;
  const Vec3& eye = m_pCamera->m_vEye;
  const Vec3 dir = CameraViewDirection(m_pCamera);
  float nearest = kPickReach;
  zyvActor* hit = m_pWorld->PickCubesAndPlayers(eye.x, eye.y, eye.z, dir.x, dir.y, dir.z, &nearest);
  // The pick gives one actor. If that is a cube, no opponent counts as under the cursor.
  if (!IsA(hit, classzyvPC) || hit == this) return nullptr;
  zyvPC* other = static_cast<zyvPC*>(hit);
  // In room mode 1 everyone else is an opponent; in the other modes only players of another team
  // are.
  return m_pOutlet->RoomMode() == 1 || other->m_nTeam != m_nTeam ? other : nullptr;
}

void zyvPC::AimAtOpponents() {
  zyvPC* opponent = OpponentUnderCursor();
  if (opponent != nullptr && opponent->m_pNameTag != nullptr) opponent->m_pNameTag->m_bVisible = 1;
  // Shifted by one: arm type 1 selects index 0.
  if (Aim() != nullptr) Aim()->SetAim(m_nArmType - 1, opponent != nullptr ? 1 : 0);
}

void zyvPC::RunFallLanding(Vec3* p) {
  const float ground = m_pWorld->GetGroundHeight(p->x, p->z);
  // The difference is negative once a fast frame has gone below the ground, and this still counts
  // as landing. Ground at PC_LANDABLE_HEIGHT or above is not landed on.
  if (p->y - ground <= 0.01f && ground < PC_LANDABLE_HEIGHT) {
    p->y = ground;
    RequestLanding();
    m_pGround = m_pWorld->m_pMap;
  }
  // Cleared on each falling frame that comes here, so the next jump starts at the beginning of the
  // curve; a height left over would be subtracted from its first step.
  m_fJumpTime = 0.0f;
  m_fJumpHeight = 0.0f;
}

void zyvPC::RunSideContact(Vec3* p, const Vec3& old, const Vec3& normal, float speed, float seconds, float r) {
  // The blocked axis is taken out and the move made again from the start. Moving along (0.6, 0,
  // 0.8) against a normal on z leaves (0.6, 0, 0), a slide at 0.6 of the speed. If the normal has
  // both parts, only z is dropped.
  Vec3 dir = m_vMoveDir;
  if (normal.z != 0.0f) {
    dir.z = 0.0f;
  } else if (normal.x != 0.0f) {
    dir.x = 0.0f;
  }
  if ((m_nMoveFlags & PC_MOVE_DISABLED) == 0) {
    const Vec3 from = m_vPosition;
    // The height already holds this frame's rise or fall; redoing the move from the start would
    // lose it.
    const float y = p->y;
    *p = Along(from, dir, speed * seconds);
    p->y = y;
  }
  Vec3 probe(p->x, p->y + r, p->z);
  Vec3 again;
  // If the slide is free it stands. Otherwise the character is wedged, and its state decides how
  // it gets out.
  if (m_pWorld->CollideCubeFieldFirst(this, &probe, r, &again, Mode(kModeSide)) == nullptr) return;
  switch (m_nState) {
    case PC_STATE_BOOST_START:
    case PC_STATE_BOOST_RISING: {
      // The rise goes on straight up beside the obstacle. A second probe two radii higher looks
      // overhead, and only if that is blocked too is the rise taken back.
      p->x = old.x;
      p->z = old.z;
      Vec3 raised(p->x, p->y + r + r, p->z);
      if (m_pWorld->CollideCubeFieldFirst(this, &raised, r, &again, Mode(kModeRaised)) != nullptr) *p = old;
      break;
    }
    case PC_STATE_BOOST_TOP: {
      Vec3 below(old.x, p->y - 0.05f, old.z);
      zyvActor* under = m_pWorld->CollideCubeFieldFirst(this, &below, r, &again, Mode(kModeBelow));
      p->x = old.x;
      p->z = old.z;
      if (IsA(under, classzyvCubeObj)) {
        // Tells standing on the cube from being under it, with 0.2 to spare below the top. For a
        // cube at height 2, an old height of 2.9 puts the character on top at 3.0, while 2.5 moves
        // it down by 1 and counts as a crush.
        if (under->m_vPosition.y + 0.8f < old.y) {
          // On its top the fall ends as on any other ground; left falling, the character
          // would hang there in the fall until it walked off.
          p->y = under->m_vPosition.y + 1.0f;
          m_pGround = under;
          RequestLanding();
        } else {
          p->y -= 1.0f;
          if (m_bLocal) OnHit(under, p, &m_vMoveDir);
        }
      } else if (under != nullptr && under != m_pWorld->m_pMap) {
        m_pGround = under;
        // Other objects give their own top. One too high to land on puts the whole position back
        // to the old one, and the character stays in the fall.
        const float top = under->GetGroundHeight(p->x, p->z);
        if (top >= PC_LANDABLE_HEIGHT) {
          *p = old;
        } else {
          p->y = top;
          RequestLanding();
        }
      }
      break;
    }
    case PC_STATE_DOWN:
      break;
    default:
      // Back to the start of the step and a little out along the first normal, so that the next
      // frame does not begin inside the same contact.
      if (m_fDownTime <= 0.0f && !m_bFlattened) *p = Along(old, normal, 0.05f);
      break;
  }
}

// Team mates exist only in room mode 2. An id that matches no player in the match gives false, so
// the hit counts as an enemy's.
bool zyvPC::IsTeamMateOf(INT player_id) const {
  if (m_pOutlet->RoomMode() != 2) return false;
  if (m_pMatchWorld == nullptr) return false;
  const zyvPC* local = m_pMatchWorld->m_pLocalPlayer;
  if (local != nullptr && local->m_nPlayerId == player_id) return local->m_nTeam == m_nTeam;
  for (const zyvPC* other : m_pMatchWorld->m_vRemotePlayers) {
    if (other != nullptr && other->m_nPlayerId == player_id) return other->m_nTeam == m_nTeam;
  }
  return false;
}

void zyvPC::FlattenPlayerAhead(const Vec3& p, float radius) {
  const float half = ContactHeight() * 0.5f;
  // Half the body height is what CollisionTest takes off again for a character in kModeBelow,
  // which brings the probe back to the feet.
  Vec3 probe(p.x, p.y + half, p.z);
  Vec3 normal;
  zyvActor* hit = m_pWorld->PlayerCollision(this, &probe, radius, &normal, Mode(kModeBelow));
  if (!IsA(hit, classzyvPC)) return;
  zyvPC* victim = static_cast<zyvPC*>(hit);
  if (victim == this || victim->IsInvulnerable()) return;
  // The sizes of the two characters alone decide whether one flattens the other.
  const PcFlattenCase flatten = PcFlattenBetween(m_bGrown, m_bShrunk, victim->m_bGrown, victim->m_bShrunk);
  if (flatten == PC_FLATTEN_NONE) return;
  if (m_pOutlet->RoomMode() == 2 && victim->m_nTeam == m_nTeam) return;
  if (m_nState != PC_STATE_HEAVY_LANDING && m_nBodyForm != 1) RequestIfFallGuard(PC_STATE_HEAVY_LANDING);
  Vec3 at = victim->m_vPosition;
  victim->OnHit(this, &at, &m_vMoveDir);
  // The last argument gives the cause: 0 for a cube, 1 for a character, 2 for an event object, 4
  // for the hammer at strength 1.
  m_pOutlet->SendFlattened(m_nPlayerId, victim->m_nPlayerId, 1);
  KZOutputStringASC(flatten == PC_FLATTEN_BY_SCALE ? "============>SndFlatData by Scale Charater\n"
                                                   : "============>SndFlatData by Normal Charater\n");
  // OnHit returns at once for a remote character, so the squash is started here for the victim to
  // show on this screen without delay.
  victim->m_bFlattened = 1;
  victim->m_fStateTime = 0.0f;
  if (m_bInvisible) m_pOutlet->SendInvisibleFlatten();
}

void zyvPC::CheckSupport(Vec3* p, const Vec3& old, float r) {
  // Looks 0.2 below the feet, but never below height 0.
  Vec3 probe(p->x, std::fmax(p->y - 0.2f, 0.0f) + r, p->z);
  Vec3 normal;
  if (zyvActor* cube = m_pWorld->CubeCollision(this, &probe, r, &normal, Mode(kModeBelow))) {
    // On a cube only the ground pointer changes; the height is left alone, unlike on a static
    // object, where it is set just above the top.
    m_pGround = cube;
    return;
  }
  INT word = 0;
  Vec3 vector;
  if (zyvActor* object = m_pWorld->ExplosionTest(this, &word, &probe, &vector, r, &normal)) {
    const float top = object->GetGroundHeight(p->x, p->z);
    m_pGround = object;
    if (top >= PC_LANDABLE_HEIGHT) {
      *p = old;
      RequestIfFallGuard(PC_STATE_BOOST_TOP);
    } else {
      p->y = top + 0.005f;
    }
    return;
  }
  // Nothing carries the character: it walked off an edge or its cube is gone. It goes straight to
  // the falling state without a rise, and the disabled bit is dropped first.
  ClearMoveBits(PC_MOVE_DISABLED);
  if (m_nMoveFlags != PC_MOVE_BOOST && (m_nMoveFlags & PC_MOVE_DISABLED) == 0) m_nPendingMoveBits = PC_MOVE_BOOST;
  RequestIfFallGuard(PC_STATE_BOOST_TOP);
}

void zyvPC::LandOnGround(Vec3* p) {
  const float ground = m_pWorld->GetGroundHeight(p->x, p->z);
  if (p->y <= ground + 0.01f && ground < PC_LANDABLE_HEIGHT) {
    p->y = ground;
    RequestLanding();
    m_pGround = m_pWorld->m_pMap;
  }
}

inline void zyvPC::CommitPosition(const Vec3& p) {
  zyvActor::SetPosition(p.x, p.y, p.z);
  // The flag promises that all seven parts exist: they are moved here, and five of them updated
  // later, without null tests. Set it only when every one has been created.
  if (!m_bHasParts) return;
  zyvActor* const followers[] = {m_pHand, m_pBag, m_pAvatar, m_pHelmet, m_pGoggle, m_pFormBody1, m_pFormBody2};
  for (zyvActor* follower : followers) follower->SetPosition(p.x, p.y, p.z);
}

void zyvPC::TouchEventObjects(float radius) {
  if (m_nState == PC_STATE_DOWN || m_bFlattened || m_fDownTime > 0.0f) return;
  Vec3 at = m_vPosition;
  Vec3 normal;
  zyvActor* block = m_pWorld->EventObjectCollision(this, &at, radius, &normal);
  if (block == nullptr) return;
  const Vec3 up(0.0f, 1.0f, 0.0f);
  OnHit(block, &at, &up);
  m_pOutlet->SendFlattened(EventObjectOwnerId(block), m_nPlayerId, 2);
  KZOutputStringASC("============>SndFlatData by Event Object\n");
}

void zyvPC::ShowRadar(INT on, int tell_team) {
  // Does nothing when the radar is already as asked, so callers may ask every frame and the team
  // is told only of a change.
  if (m_pRadar == nullptr || m_bRadarShown == on) return;
  m_pRadar->SetActive(on);
  m_bRadarShown = on;
  if (tell_team) m_pOutlet->SendRadar(static_cast<BYTE>(on));
}

void zyvPC::RunRadar() {
  if (m_pRadar == nullptr) return;
  if (m_bRadarKey) {
    // The radar held by the key lasts while there is booster and is not told to the team. When the
    // booster is empty the key is dropped and the height decides on the same frame.
    if (m_fBp > 0.0f) {
      ShowRadar(1, 0);
      return;
    }
    m_bRadarKey = 0;
  }
  // Falling is left out because RunVerticalMotion hides the radar during a fall; counting the
  // height here would show it again in the same step, and tell the team both times.
  const bool high = m_vPosition.y > kRadarHeight && m_nState != PC_STATE_START_POSE && m_nState != PC_STATE_BOOST_TOP;
  if (high) {
    ShowRadar(1, 1);
  } else if (!m_bRadarAlert) {
    ShowRadar(0, 1);
  }
}

inline void zyvPC::RunTrail(float seconds) {
  if (m_pRunSmoke == nullptr) return;
  const INT bits = m_nMoveFlags;
  // On for plain running: some move bit is set, neither boost nor dash is among them, and disabled
  // is not the only one.
  const bool on = bits != 0 && (bits & (PC_MOVE_BOOST | PC_MOVE_DASH)) == 0 && bits != PC_MOVE_DISABLED;
  m_pRunSmoke->m_bEnabled = on ? 1 : 0;
  if (on && !m_bInvisible) {
    const Vec3 facing = Facing();
    m_pRunSmoke->Spawn(m_vPosition.x, m_vPosition.y, m_vPosition.z, facing.x, facing.y, facing.z, m_vScale.x,
                       m_vScale.y, m_vScale.z);
  }
  // Updated even when nothing is spawned, so that smoke already left behind runs its course.
  m_pRunSmoke->Update(seconds);
}

inline void zyvPC::UpdateOwnedEffects(float seconds) {
  zyvActor::Update(seconds);
  if (m_bHasParts) {
    m_pHand->Update(seconds);
    m_pBag->Update(seconds);
    m_pAvatar->Update(seconds);
    m_pHelmet->Update(seconds);
    m_pGoggle->Update(seconds);
  }
  UpdateRunningEffects(seconds);
  if (m_pShadow != nullptr && m_pShadow->m_bActive) m_pShadow->Update(seconds);
  if (m_pTransformFx != nullptr) m_pTransformFx->Update(seconds);
  // FormBody may give the character itself; updating it then would enter this same step again.
  if (m_nBodyForm != 0 && FormBody() != this) FormBody()->Update(seconds);
}

// Read from the effects themselves each step, so that whatever starts or stops an effect
// has nothing to tell the step.
INT zyvPC::RunningEffects() const {
  INT word = 0;
  if (m_pStartFx != nullptr && !m_pStartFx->m_bFinished) word |= PC_FX_START;
  if (m_pPickupFx != nullptr && m_pPickupFx->m_bActive) word |= PC_FX_PICKUP;
  if (m_pShieldFx != nullptr && m_pShieldFx->m_bVisible) word |= PC_FX_SHIELD;
  if (m_pCubeMesh != nullptr && m_pCubeMesh->m_bVisible) word |= PC_FX_CUBE;
  if (m_pFreezeFx != nullptr && m_pFreezeFx->m_bActive) word |= PC_FX_FREEZE;
  if (m_pChickenFx != nullptr && m_pChickenFx->m_bActive) word |= PC_FX_CHICKEN;
  if (m_pFireFx != nullptr && m_pFireFx->m_bActive) word |= PC_FX_FIRE;
  if (m_pPopFx != nullptr && m_pPopFx->m_bVisible) word |= PC_FX_POP;
  if (m_pItemUseFx != nullptr && m_pItemUseFx->m_bActive) word |= PC_FX_ITEM_USE;
  if (m_pPunchFx != nullptr && m_pPunchFx->m_bActive) word |= PC_FX_PUNCH;
  if (m_pDashFx != nullptr && m_pDashFx->IsActive()) word |= PC_FX_DASH;
  return word;
}

void zyvPC::StopDashEffect() {
  if (m_pDashFx != nullptr) m_pDashFx->SetActive(0);
}

// Each effect is updated where its running test is made, the test RunningEffects makes,
// in the order of the bits. No effect's update changes another's state, so a test made
// after the updates before it answers as it would have before them.
void zyvPC::UpdateRunningEffects(float seconds) {
  const Vec3& at = m_vPosition;
  const Vec3& scale = m_vScale;
  if (m_pStartFx != nullptr && !m_pStartFx->m_bFinished) m_pStartFx->Update(seconds);
  if (m_pPickupFx != nullptr && m_pPickupFx->m_bActive) m_pPickupFx->Update(seconds);
  if (m_pShieldFx != nullptr && m_pShieldFx->m_bVisible) m_pShieldFx->Update(seconds);
  if (m_pCubeMesh != nullptr && m_pCubeMesh->m_bVisible) m_pCubeMesh->Update(seconds);
  if (m_pFreezeFx != nullptr && m_pFreezeFx->m_bActive) {
    // Position and scale are handed over before the update, so the effect is at this frame's place
    // and size and does not trail one frame behind.
    m_pFreezeFx->SetPosition(at.x, at.y, at.z);
    m_pFreezeFx->SetBaseScale(scale.x, scale.y, scale.z);
    m_pFreezeFx->Update(seconds);
  }
  if (m_pChickenFx != nullptr && m_pChickenFx->m_bActive) {
    m_pChickenFx->SetPosition(at.x, at.y, at.z);
    m_pChickenFx->SetBaseScale(scale.x, scale.y, scale.z);
    m_pChickenFx->Update(seconds);
  }
  if (m_pFireFx != nullptr && m_pFireFx->m_bActive) {
    m_pFireFx->SetScale(scale.x, scale.y, scale.z);
    m_pFireFx->Update(seconds);
  }
  if (m_pPopFx != nullptr && m_pPopFx->m_bVisible) m_pPopFx->Update(seconds);
  if (m_pItemUseFx != nullptr && m_pItemUseFx->m_bActive) m_pItemUseFx->Update(seconds);
  if (m_pPunchFx != nullptr && m_pPunchFx->m_bActive) m_pPunchFx->Update(seconds);
  if (m_pDashFx != nullptr && m_pDashFx->IsActive()) m_pDashFx->Update(seconds);
}

inline void zyvPC::UpdateSpecialReadiness() {
  // Below a full gauge the flag is left as it is. From 500 on it is decided anew each step, and a
  // dash, a zoom, growth or another body form takes it away for that time.
  if (m_nSpecialGauge < kSpecialGaugeFull) return;
  const bool free = (m_nState == PC_STATE_IDLE || m_nState == PC_STATE_MOVING) &&
                    (m_nMoveFlags & (PC_MOVE_DISABLED | PC_MOVE_DASH)) == 0 && !m_bGrown && !m_bZoom &&
                    m_nBodyForm == 0;
  m_bSpecialReady = free ? 1 : 0;
}

// ---- hits ----

void zyvPC::RequestHitReaction() {
  // A second hit does not restart the reaction, and a character without health gets none.
  if (m_nState == PC_STATE_DOWN || m_nState == PC_STATE_GROWING || m_nState == PC_STATE_HIT) return;
  if (m_fHp > 0.0f) RequestIfFallGuard(PC_STATE_HIT);
}

INT zyvPC::HitByBeam(zyvActor* beam, INT* attacker) {
  zyvActor* owner = beam->m_pOwner;
  if (!IsA(owner, classzyvCubeExploM)) {
    m_pLastHitter = beam;
    RequestHitReaction();
    // A beam that does not come from a cube explosion gives the reaction but no result, so OnHit
    // reports nothing.
    return PC_HIT_NONE;
  }
  const zyvCubeExploM* explosion = static_cast<const zyvCubeExploM*>(owner);
  const INT kind = explosion->m_nBeamKind;
  const INT result =
      PcBeamResult(kind, m_bGrown, m_bShrunk, m_nBodyForm, (m_nMoveFlags & PC_MOVE_DISABLED) != 0, m_nState);
  if (result == PC_HIT_NONE) return PC_HIT_NONE;
  if (kind == PC_BEAM_GROW || kind == PC_BEAM_SHRINK || kind == PC_BEAM_TRANSFORM) CancelDashForStatus(true);
  // Holds the character in place while its size begins to change.
  if (kind == PC_BEAM_GROW || kind == PC_BEAM_SHRINK) SetMoveBits(PC_MOVE_DISABLED);
  if (result == PC_HIT_BLAST && m_nMoveFlags != PC_MOVE_BOOST) RequestHitReaction();
  // Without a credited player the attacker stays at the 0 that OnHit set.
  if (IsA(explosion->m_pCredited, classzyvPC)) *attacker = static_cast<zyvPC*>(explosion->m_pCredited)->m_nPlayerId;
  return result;
}

INT zyvPC::HitByRocketArm(zyvActor* arm, INT* attacker) {
  zyvActor* owner = arm->m_pOwner;
  m_pLastHitter = owner;
  if (IsA(owner, classzyvPC)) {
    const zyvPC* shooter = static_cast<const zyvPC*>(owner);
    // A team mate's arm does nothing, except to a frozen character, which it does hit.
    if (m_pOutlet->RoomMode() == 2 && shooter->m_nTeam == m_nTeam && !IsFrozen()) return PC_HIT_NONE;
    *attacker = shooter->m_nPlayerId;
  }
  // An idle arm still returns its result to be reported, but causes no reaction.
  if (!static_cast<zyvRocketArm*>(arm)->m_bIdle) RequestHitReaction();
  return PC_HIT_ROCKET_ARM;
}

// The cast is not checked, so the caller must already know the type, as OnHit does by its class
// test.
INT zyvPC::EventObjectOwnerId(zyvActor* object) { return static_cast<zyvEventObj*>(object)->OwnerId(); }

INT zyvPC::HammerPlayerId(zyvActor* hammer) { return static_cast<zyvSAObj*>(hammer)->m_nOwnerId; }

INT zyvPC::HitByHammer(zyvActor* hammer, const __KZVECTOR& at, INT* attacker) {
  if (m_bFlattened || m_nBodyForm == 1) return PC_HIT_NONE;
  // For the hammer the position's x carries the strength, not a place. A grown character always
  // takes strength 2, so a blow of 3 counts as 2; values outside 1 to 3 give no hit.
  INT strength = static_cast<INT>(at.x);
  if (m_bGrown) strength = 2;
  *attacker = HammerPlayerId(hammer);
  if (IsTeamMateOf(*attacker)) return PC_HIT_NONE;
  switch (strength) {
    case 1:
      m_pOutlet->SendFlattened(*attacker, m_nPlayerId, 4);
      return PC_HIT_HAMMER_1;
    case 2:
      RequestHitReaction();
      return PC_HIT_HAMMER_2;
    case 3:
      RequestHitReaction();
      return PC_HIT_HAMMER_3;
  }
  return PC_HIT_NONE;
}

void zyvPC::OnHit(zyvActor* hitter, __KZVECTOR* position, const __KZVECTOR* /*vector*/) {
  // Each player's own program judges the hits on its own character; calls on remote ones end here.
  if (m_bInactive || !m_bLocal || hitter == nullptr) return;
  // Hits are refused in the first 2 seconds of a size change and again on the way back to normal
  // size; between the two the character can be hit.
  const bool changing_size =
      (m_fScaleTime > 0.0f && m_fScaleTime < 2.0f) || (m_fScaleTime > PC_SCALE_WAY_BACK && m_fScaleTime < PC_SCALE_END);
  if (changing_size || m_fDownTime > 0.0f || m_nState == PC_STATE_DOWN || m_nSpecialState == 2) return;
  INT kind = PC_HIT_NONE;
  INT attacker = 0;
  if (IsA(hitter, classzyvMeshEffect)) {
    // The shield stops beams and rocket arms only; cubes, characters, event objects and the hammer
    // go through it.
    if (!m_bShield) kind = HitByBeam(hitter, &attacker);
  } else if (IsA(hitter, classzyvRocketArm)) {
    if (!m_bShield) kind = HitByRocketArm(hitter, &attacker);
  } else if (IsA(hitter, classzyvEventObj)) {
    if (!m_bFlattened && m_nBodyForm != 1) {
      kind = PC_HIT_EVENT_OBJECT;
      m_fStateTime = 0.0f;
      attacker = EventObjectOwnerId(hitter);
    }
  } else if (IsA(hitter, classzyvCubeObj)) {
    // Grown characters cannot be crushed, and one already flat is not flattened again, which would
    // restart the squash and send another message.
    if (!m_bGrown && !m_bFlattened && m_nBodyForm != 1) {
      m_bFlattened = 1;
      m_fStateTime = 0.0f;
      PlaySoundHere((GameRandom() & 1) != 0 ? kSoundCrushB : kSoundCrushA);
      zyvActor* credited = hitter->m_pOwner;
      if (IsA(credited, classzyvPC)) attacker = static_cast<zyvPC*>(credited)->m_nPlayerId;
      m_pOutlet->SendFlattened(attacker, m_nPlayerId, 0);
      KZOutputStringASC("============>SndFlatData by Cube\n");
      kind = PC_HIT_CUBE;
    }
  } else if (IsA(hitter, classzyvPC)) {
    if (!m_bFlattened && m_nBodyForm != 1) {
      m_bFlattened = 1;
      m_fStateTime = 0.0f;
      attacker = static_cast<zyvPC*>(hitter)->m_nPlayerId;
      kind = PC_HIT_CHARACTER;
    }
  } else if (IsA(hitter, classzyvSAObj) && position != nullptr) {
    kind = HitByHammer(hitter, *position, &attacker);
  }
  // A disguise ends with any hit that got past the tests at the top, even one that the shield
  // stopped.
  if (IsDisguised()) m_pOutlet->SendDisguiseEnd();
  if (kind != PC_HIT_NONE) m_pOutlet->SendHitResult(kind, attacker);
}

// ---- tests by other objects ----

zyvActor* zyvPC::CollisionTest(zyvActor* mover, __KZVECTOR* position, float size, __KZVECTOR* out_normal, void* extra) {
  if (m_bInactive || mover == this || position == nullptr || m_nState == PC_STATE_DOWN || m_fDownTime > 0.0f) {
    return nullptr;
  }
  const int mode = static_cast<int>(reinterpret_cast<intptr_t>(extra));
  const float scale = m_vScale.y;
  const Vec3 centre(m_vPosition.x, m_vPosition.y + GetModelHeight() * scale, m_vPosition.z);
  float own = GetBoundingRadius() * scale;
  float theirs = size;
  Vec3 point(position->x, position->y, position->z);
  if (IsA(mover, classzyvPC) || IsA(mover, classzyvCubeObj)) {
    // Characters and cubes must come closer than their full radii: with 0.5 each, they touch at
    // 0.8 instead of 1.0.
    own *= 0.8f;
    theirs *= 0.8f;
    if (mode == kModeBelow) {
      point.y -= mover->GetModelHeight() * mover->m_vScale.y * 0.5f;
      // A mover larger than normal is cut by half again, leaving 0.4 of its size for the test from
      // above.
      if (mover->m_vScale.y > 1.0f) theirs *= 0.5f;
    }
  }
  const Vec3 d = Along(point, centre, -1.0f);
  // A hit on the sphere leaves out_normal as the caller passed it; only the avatar's own test
  // below is given it to fill.
  if (std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) <= own + theirs) return this;
  // The second chance for a contact outside the sphere, made with the caller's full size and
  // unshifted position.
  if (m_pAvatar != nullptr && m_pAvatar->HitTest(mover, position, size, out_normal) != nullptr) return this;
  return nullptr;
}

zyvActor* zyvPC::RayHit(VYRIPICKRAY* ray, float ox, float oy, float oz, float dx, float dy, float dz, float* nearest,
                        zyvActor* skip, __KZVECTOR* out_normal) {
  if (m_bInactive || skip == this) return nullptr;
  // A hit on the body or a part is answered with the character itself, so the picker never has to
  // trace a part back to its owner.
  if (zyvActor::RayHit(ray, ox, oy, oz, dx, dy, dz, nearest, skip, out_normal) != nullptr) return this;
  for (zyvActor* part :
       {static_cast<zyvActor*>(m_pAvatar), static_cast<zyvActor*>(m_pHand), static_cast<zyvActor*>(m_pHelmet)}) {
    if (part != nullptr && part->RayHit(ray, ox, oy, oz, dx, dy, dz, nearest, skip, out_normal) != nullptr) return this;
  }
  return nullptr;
}

void zyvPC::NotifyNeighbours(zyvActor* cube, INT /*word*/) {
  if (m_bInactive || m_nState == PC_STATE_GROWING || !IsA(cube, classzyvCubeObj)) return;
  const zyvCubeObj* exploding = static_cast<const zyvCubeObj*>(cube);
  const CubeCell at = exploding->CellOf(m_vPosition);
  // The blast stays within its own layer, so a character standing one layer higher or lower is
  // spared.
  if (at.layer != exploding->m_nLayer) return;
  if (!PcInBlast(exploding->m_nCell, at.cell, exploding->m_nCellInfo, exploding->m_nGridW)) return;
  if (m_nState == PC_STATE_DOWN) return;
  m_fHp -= 100.0f;
  // From 250 health a blast leaves 150 and the reaction follows; from 100 it leaves 0 and no
  // reaction is requested.
  if (m_fHp > 0.0f && m_nState != PC_STATE_HIT) RequestIfFallGuard(PC_STATE_HIT);
}
