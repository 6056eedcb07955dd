// The player character's arms: choosing one, ammunition, the fire test, the aim and the
// launch of its rocket arms.
#include <cmath>
#include <new>

#include "avatar/accessorymodels.h"
#include "avatar/avatarmodel.h"
#include "fx/zyvdasheffect.h"
#include "fx/zyvpunchef.h"
#include "match/armtables.h"
#include "match/matchworld.h"
#include "match/pcoutlet.h"
#include "match/zyvpc.h"
#include "match/zyvrocketarm.h"
#include "match/zyvtarget.h"
#include "shell/cameracontroller.h"
#include "shell/cameraresource.h"
#include "shell/worldquery.h"

namespace {

// IsArmBlocked refuses a change until m_fArmChangeTime reaches this value; ChangeArm zeroes that
// time for the local player.
const float kArmChangePause = 0.5f;
const float kPickLength = 1000.0f;
const float kGrownAimHeight = 3.0f;
const float kShrunkAimHeight = 0.35f;
const float kGrownArmScale = 4.0f;
const float kShrunkArmScale = 0.35f;
const float kLowLaunch = 0.3f;  // a launch this low starts one unit higher
const float kPi = 3.14159265f;
const INT kUnlimited = -1;
const INT kClassCancelsDash = 6;
const DWORD kMotionStand = 1;

// The parts an arm change keeps in the stand motion.
void StandOn(zyvActor* actor, int restart) {
  if (actor != nullptr) actor->SetAnimation(kMotionStand, restart, 1, restart);
}

}  // namespace

// Without a camera the direction falls back to +z, so callers always get a usable unit axis.
Vec3 CameraViewDirection(const CameraController* camera) {
  if (camera == nullptr || camera->m_pCamera == nullptr) return Vec3(0.0f, 0.0f, 1.0f);
  // The third row of the camera's world matrix.
  const Matrix& world = camera->m_pCamera->m_mInverseView;
  return Vec3(world._31, world._32, world._33);
}

// Returns null for a negative slot or one past the list, which callers take as having no arm. The
// pointer leads into m_ArmSlots, so do not hold it while that list changes size.
const ArmSlot* zyvPC::SelectedArm() const {
  if (m_nArmSlot < 0 || static_cast<size_t>(m_nArmSlot) >= m_ArmSlots.size()) return nullptr;
  return &m_ArmSlots[static_cast<size_t>(m_nArmSlot)];
}

// Tests state and timing only; the round count is left to Fire. A basic shot needs no slot, while
// an arm's shot does. In body form 1 both kinds wait ARM_FORM_SHOT_DELAY, and form 2 cannot fire.
int zyvPC::CanFire(int basic) const {
  if (IsFrozen() || IsChicken() || m_nBodyForm == 2) return 0;
  // The test relies on the order of the state values: a state added between these two refuses fire
  // as well.
  if (m_nState >= PC_STATE_BOOST_START && m_nState <= PC_STATE_LANDING) return 0;
  if (m_nMoveFlags == PC_MOVE_BOOST || m_bReloading != 0) return 0;
  const ArmSlot* arm = SelectedArm();
  if (basic == 0 && arm == nullptr) return 0;
  if (m_nBodyForm == 1) return m_fShotTimer >= ARM_FORM_SHOT_DELAY ? 1 : 0;
  const float delay = basic != 0 ? ARM_BASIC_SHOT_DELAY : ArmShotDelay(arm->fInterval, m_nArmType);
  return m_fShotTimer >= delay ? 1 : 0;
}

// n counts from one, and 0 stands for no slot. With three slots, 0 to 3 pass the range test and 3
// reads m_ArmSlots[2]. A negative nWeapon marks an empty slot.
int zyvPC::IsArmBlocked(int n) const {
  if (m_bReloading != 0 || n < 0 || static_cast<size_t>(n) > m_ArmSlots.size()) return 1;
  if (m_fArmChangeTime < kArmChangePause) return 1;
  if (n > 0 && m_ArmSlots[static_cast<size_t>(n - 1)].nWeapon < 0) return 1;
  return m_nBodyForm != 0 || m_nState == PC_STATE_DOWN ? 1 : 0;
}

// Walks the slots in a ring past the empty ones and only requests the one it finds; m_nArmSlot
// stays as it is here. With slots 0 and 2 filled, a forward step from 0 skips 1, stops at 2 and
// sends 3, since the request counts from one.
int zyvPC::NextArm(int direction) {
  if (IsArmBlocked(m_nArmSlot + 1) || m_ArmSlots.empty()) return 0;
  const INT count = static_cast<INT>(m_ArmSlots.size());
  INT index = m_nArmSlot;
  for (INT tries = 0; tries < count; ++tries) {
    // Adding count before the step back keeps the remainder from going negative: of four slots, 0
    // goes to (0 + 4 - 1) % 4 = 3.
    index = direction == 0 ? (index + 1) % count : (index + count - 1) % count;
    if (m_ArmSlots[static_cast<size_t>(index)].nWeapon >= 0) break;
  }
  // If no other slot is filled, the walk ends where it began and nothing is sent.
  if (index == m_nArmSlot || m_bNoBroadcast != 0) return 0;
  m_pOutlet->SendArmRequest(static_cast<BYTE>(index + 1));
  return 1;
}

// The weapon number counts from one and the slot from zero. Each character gets the new look,
// weapon and rounds; the board, cursor, zoom and timers follow for the local player alone.
void zyvPC::ChangeArm(int weapon, int slot) {
  // A weapon number or slot the tables do not hold leaves the arm as it is.
  if (!IsWeaponNumber(weapon) || slot < 0 || static_cast<size_t>(slot) >= m_ArmSlots.size()) return;
  if ((m_nMoveFlags & PC_MOVE_BOOST) != 0 || IsFrozen() || IsChicken()) return;
  ArmSlot& next = m_ArmSlots[static_cast<size_t>(slot)];
  // This stands before the same-slot return, so choosing the arm already held can still end a
  // dash.
  if (IsDashing() && next.nClass == kClassCancelsDash && m_fBp > 0.0f && m_bZoom == 0 && m_nBodyForm == 0) StopDash();
  if (m_pHand == nullptr || slot == m_nArmSlot) return;

  const int k = weapon - 1;
  HoldWeapon(k);
  // The old arm's rounds are stored before m_nArmSlot moves; afterwards they would land in the new
  // arm's slot.
  if (SelectedArm() != nullptr) m_ArmSlots[static_cast<size_t>(m_nArmSlot)].nKeptRounds = m_nRounds;
  m_nArmSlot = slot;
  m_nRounds = next.nKeptRounds;
  next.nWeapon = k;
  TakeWeapon(k);
  if (m_bLocal == 0) return;

  // A reload in progress ends only for slot 0 or an arm with nUnlimited set; with other arms the
  // flag stays as it was.
  if (slot == 0 || next.nUnlimited != 0) m_bReloading = 0;
  if (Board() != nullptr) Board()->SetArmSlot(next.nLoadRounds, next.nUnlimited, slot, next.fHudValue, m_nRounds);
  if (Aim() != nullptr) {
    Aim()->m_bShown = 1;
    Aim()->SetEmpty(next.nKeptRounds == 0 && next.nUnlimited == 0 ? 1 : 0, k);
  }
  // m_nArmType is already the new arm's here, because TakeWeapon set it above; the timer, cursor
  // and zoom choice below depend on that order.
  m_fShotTimer = ArmChangeShotTimer(next.fInterval, m_nArmType);
  if (Aim() != nullptr) Aim()->SetAim(m_nArmType - 1, 0);
  if (m_nArmType == ARM_TYPE_ZOOM) {
    SetZoomView(1);
  } else if (m_bZoom != 0) {
    SetZoomView(0);
    StandOn(this, 1);
    StandOn(m_pHand, 1);
    StandOn(m_pAvatar, 1);
  }
  m_fArmChangeTime = 0.0f;
}

// The caller must have checked m_pHand. Scale, position and rotation are given again after the
// weapon is selected, so the hand matches the body before the parts are bound.
void zyvPC::HoldWeapon(int k) {
  m_pHand->SelectWeapon(k, m_nLook[PC_LOOK_BODY_COLOUR]);
  m_pHand->SetScale(m_vScale.x, m_vScale.y, m_vScale.z);
  m_pHand->SetPosition(m_vPosition.x, m_vPosition.y, m_vPosition.z);
  const Vec3 facing = Facing();
  m_pHand->SetRotation(facing.x, facing.y, facing.z);
  // The weapon's mesh is new: its "Head" frame hangs on the body's again.
  BindParts();
  StandOn(this, 0);
  StandOn(m_pHand, 0);
  StandOn(m_pAvatar, 0);
  StandOn(m_pHelmet, 0);
}

void zyvPC::TakeWeapon(int k) {
  m_nArmType = ArmTypeOfWeapon(k);
  m_nWeapon = k;
  // Only the first idle rocket arm gets the weapon. ArmForShot scans in the same order, so that
  // one is next to be launched if none before it falls idle.
  for (zyvRocketArm* arm : m_RocketArms) {
    if (arm->m_bIdle != 0) {
      arm->m_nWeapon = k;
      break;
    }
  }
  if (m_pPunchFx != nullptr) {
    m_pPunchFx->m_nKind = m_nArmType - 1;
    m_pPunchFx->m_nWeaponClass = k;
  }
}

// Sets the rounds to the arm's load at once and raises m_bReloading, which makes CanFire,
// IsArmBlocked and FireVolley refuse while it is set.
void zyvPC::SelectArmFromSlot() {
  const ArmSlot* arm = SelectedArm();
  if (arm == nullptr) return;
  m_nRounds = arm->nLoadRounds;
  m_bReloading = 1;
}

// Slot 0 takes no ammunition. The sum is capped at the arm's maximum: 25 rounds plus 10 with a
// maximum of 30 gives 30.
void zyvPC::AddAmmo(int rounds) {
  const ArmSlot* arm = SelectedArm();
  if (m_nArmSlot == 0 || arm == nullptr) return;
  m_nRounds += rounds;
  if (static_cast<UINT>(m_nRounds) > static_cast<UINT>(arm->nMaxRounds)) m_nRounds = arm->nMaxRounds;
  if (Board() != nullptr) Board()->SetArmSlot(arm->nLoadRounds, arm->nUnlimited, m_nArmSlot, arm->fHudValue, m_nRounds);
}

float zyvPC::AimShot(const Vec3& muzzle, const Vec3& origin, const Vec3& dir, Vec3* aim) {
  // The camera's ray, started level with the character so nothing behind it is picked.
  const float reach = std::sqrt((m_vPosition.x - origin.x) * (m_vPosition.x - origin.x) +
                                (m_vPosition.z - origin.z) * (m_vPosition.z - origin.z));
  // The start moves along the ray by the level distance between camera and character. From a
  // camera at (0, 5, -10) looking along +z at a character at the origin, reach is 10 and the pick
  // starts at (0, 5, 0).
  const Vec3 start(origin.x + dir.x * reach, origin.y + dir.y * reach, origin.z + dir.z * reach);
  // Passed in as the full length, so if the pick leaves it unchanged the target lies 1000 units
  // along the ray.
  float distance = kPickLength;
  m_pWorld->PickAt(start.x, start.y, start.z, dir.x, dir.y, dir.z, &distance, this, 0);
  const Vec3 target(start.x + dir.x * distance, start.y + dir.y * distance, start.z + dir.z * distance);
  if (aim != nullptr) *aim = target;

  float height = m_fBodyHeight;
  if (m_bGrown != 0) height *= kGrownAimHeight;
  if (m_bShrunk != 0) height *= kShrunkAimHeight;
  // The muzzle passed in is the character's position, so the body height, adjusted for size, is
  // added before the slope is measured.
  const Vec3 v(target.x - muzzle.x, target.y - (muzzle.y + height), target.z - muzzle.z);
  // The second argument is a length and never negative, so the angle stays within a quarter turn
  // up or down. A target 10 ahead and 10 above gives about 0.785, and m_fAimPitch becomes -0.785.
  const float angle = std::atan2(v.y, std::sqrt(v.x * v.x + v.z * v.z));
  m_fAimPitch = -angle;
  // FireRocketArm clears this lock once the shot is launched.
  m_bFireLock = 1;
  return angle;
}

void zyvPC::CountShot() {
  const ArmSlot* arm = SelectedArm();
  // An extra shot, or one without an arm, restarts the timer but costs no round.
  if (m_bExtraShot != 0 || arm == nullptr) {
    m_fShotTimer = 0.0f;
    // The arm waits its interval again, and the cursor plays a shot over it as after the
    // arm's own: the end of that play is what takes the shot's hits off the cursor.
    if (Aim() != nullptr) Aim()->SetTimer(arm != nullptr ? arm->fInterval : ARM_BASIC_SHOT_DELAY);
    return;
  }
  // Only the first shot of a volley restarts the timer; FireVolley measures the later ones from
  // that first shot.
  if (m_nVolley == 0) m_fShotTimer = 0.0f;
  if (arm->nUnlimited != kUnlimited) m_nRounds -= 1;
  if (Board() != nullptr) Board()->SetArmTimer(m_nRounds, arm->nUnlimited, arm->fInterval);
  if (Aim() != nullptr) {
    Aim()->SetEmpty(m_nRounds < 1 && arm->nUnlimited != kUnlimited ? 1 : 0, m_nWeapon);
  }
}

int zyvPC::Fire(Vec3* aim) {
  if (m_bInactive != 0) return 0;
  // An extra shot may go out with no rounds left.
  const bool shoots = m_nActionLock == 0 && m_nState != PC_STATE_DOWN && (m_nRounds > 0 || m_bExtraShot != 0);
  if (shoots) {
    // Runs through 1, 2, 3 and back to 1, as 3 % 3 + 1 is 1.
    m_nShotVariant = m_nShotVariant % 3 + 1;
    RequestState(PC_STATE_ATTACK, PC_STATE_NONE);

    const Vec3 muzzle = m_vPosition;
    Vec3 origin, dir(0.0f, 0.0f, 1.0f), angles;
    const CameraResource* camera = m_pCamera != nullptr ? m_pCamera->m_pCamera : nullptr;
    if (m_bLocal != 0 && camera != nullptr) {
      origin = camera->m_vEye;
      dir = CameraViewDirection(m_pCamera);
      camera->GetAngles(&angles);
    }
    float angle = 0.0f;
    if (m_pWorld != nullptr) angle = AimShot(muzzle, origin, dir, aim);
    // Only the local player's own shot is announced: another player's shot arrived
    // from its sender, who announced it.
    if (m_bLocal == 0) return 1;
    if (m_bNoBroadcast == 0) m_pOutlet->SendFire(muzzle, angle, angles.y, angles.z, m_bExtraShot);
    // The yaw gets half a turn on top of the camera's angle, while the message above carries the
    // angle without it.
    FireRocketArm(muzzle, Vec3(angle, angles.y + kPi, angles.z), origin, dir, m_bExtraShot);
    CountShot();
  }
  // Reached even when nothing was launched, so a local player's attempt with an empty arm also
  // ends the disguise.
  if (m_bLocal != 0 && IsDisguised() && m_bNoBroadcast == 0) m_pOutlet->SendDisguiseEnd();
  return shoots ? 1 : 0;
}

void zyvPC::FireVolley() {
  if (m_bLocal == 0 || m_nBodyForm != 0 || m_bReloading != 0 || m_bExtraShot != 0) return;
  const ArmSlot* arm = SelectedArm();
  if (arm == nullptr || m_fShotTimer < ArmVolleyDue(m_nArmType, m_nVolley, arm->fInterval)) return;
  Vec3 none;
  Fire(&none);
  // Counted after Fire, because CountShot must still see 0 on the first shot to restart the timer.
  m_nVolley += 1;
  if (Aim() != nullptr) Aim()->OnShot();
}

// Reuses the first idle rocket arm and adds a new one only when all are in flight. Returns null if
// the allocation fails.
zyvRocketArm* zyvPC::ArmForShot(int kind) {
  for (zyvRocketArm* arm : m_RocketArms) {
    if (arm->m_bIdle != 0) {
      arm->Reset(kind, m_nWeapon);
      return arm;
    }
  }
  zyvRocketArm* arm = new (std::nothrow) zyvRocketArm();
  if (arm == nullptr) return nullptr;
  arm->m_pOwner = this;
  arm->m_pLink = ArmLink();
  arm->m_pBulletMeshes = &m_BulletMeshes;
  arm->Setup(kind, m_nWeapon);
  arm->m_bNoBroadcast = m_bNoBroadcast;
  // Taken before the push, so it equals the arm's position in the list. ApplyRocketArmHit looks
  // arms up by position, so reordering the list would send hits to the wrong one.
  arm->m_nArmIndex = static_cast<INT>(m_RocketArms.size());
  m_RocketArms.push_back(arm);
  return arm;
}

void zyvPC::FireRocketArm(const __KZVECTOR& pos, const __KZVECTOR& rot, const __KZVECTOR& origin, const __KZVECTOR& dir,
                          int basic) {
  if (m_bInactive != 0) return;
  // Stored for CountShot, which runs after the launch and reads it to decide whether a round is
  // spent.
  m_bExtraShot = basic;
  zyvRocketArm* arm = ArmForShot(basic != 0 ? 0 : m_nArmType - 1);
  if (arm == nullptr) return;
  const ArmSlot* slot = SelectedArm();
  if (basic != 0 || slot == nullptr) {
    arm->SetFlight(ARM_BASIC_SHOT_SPEED, 0.0f, 1);
  } else {
    arm->SetFlight(slot->fSpeed, static_cast<float>(slot->nRange), 0);
  }
  arm->m_pWorld = m_pWorld;
  if (m_pCamera != nullptr) arm->SetCamera(m_pCamera);
  arm->SetHitRay(origin.x, origin.y, origin.z, dir.x, dir.y, dir.z);

  float height = pos.y;
  // The lift comes before the scaling: a launch at 0.2 becomes 1.2, and with a y scale of 3 it
  // leaves at 3.6.
  if (height <= kLowLaunch) height += 1.0f;
  if (m_bGrown != 0 || m_bShrunk != 0) height *= m_vScale.y;
  arm->Launch(pos.x, height, pos.z, rot.x, rot.y, rot.z);
  // Set on each launch, since a reused arm may still carry the scale of an earlier shot. Grown
  // wins if both flags are set.
  const float scale = m_bGrown != 0 ? kGrownArmScale : m_bShrunk != 0 ? kShrunkArmScale : 1.0f;
  arm->SetScale(scale, scale, scale);
  m_bFireLock = 0;
  if (m_pPunchFx != nullptr && m_pHand != nullptr) {
    m_pPunchFx->Fire(m_pHand->m_vPosition.x, m_pHand->m_vPosition.y, m_pHand->m_vPosition.z, rot.x, rot.y, rot.z,
                     m_vScale.x, m_vScale.y, m_vScale.z, nullptr);
  }
}

void zyvPC::ApplyRocketArmHit(int n, INT key, INT id, float x, float y, float z) {
  if (n < 0 || static_cast<size_t>(n) >= m_RocketArms.size()) return;
  m_RocketArms[static_cast<size_t>(n)]->ApplyHit(key, id, x, y, z);
}

void zyvPC::SetZoomView(int on) {
  // During a boost or an active dash the zoom can be turned neither on nor off.
  if (m_nMoveFlags == PC_MOVE_BOOST || (m_pDashFx != nullptr && m_pDashFx->IsActive())) return;
  m_bZoom = on;
  if (m_bLocal == 0) return;
  if (m_pCamera != nullptr) m_pCamera->SetZoom(on);
  if (m_bNoBroadcast == 0) m_pOutlet->SendZoom(static_cast<BYTE>(on));
}
