/*
 * Turns hits into straight slides and tells the other clients where a slide began and ended. OnHit
 * serves hits made on this client, while Push replays a slide from a given position and direction;
 * both leave the cube with a velocity, a target and an owner. The owner decides who reports: only
 * the client whose local player has the credit sends the impact, the settled position and, for a
 * push cube, the team counts. m_vPushLock links these paths: Push takes it, and OnHit or OnSettled
 * clears it once that client has sent the final position.
 */
#include "match/zyvcubeobjslide.h"

#include <cstdio>

#include "kzoutput.h"
#include "match/cubegrid.h"
#include "match/zyvcube.h"
#include "net/matchsender.h"
#include "shell/resourceobject.h"
#include "shell/worldquery.h"

namespace {

constexpr float kProbe = 1.0f;
constexpr float kNetProbe = 0.9f;
constexpr float kWait = 0.2f;

// One round of these eight steps lasts 4.6 s: two pauses of 2 s and six steps of 0.1 s. The first
// number of a step is passed to ShowTexture, so it has to stay within the five slots that
// LoadTextures fills.
const CubeIdleStep kPplSteps[] = {{0, 2.0f}, {1, 0.1f}, {2, 0.1f}, {3, 0.1f},
                                  {4, 2.0f}, {3, 0.1f}, {2, 0.1f}, {1, 0.1f}};

}  // namespace

const CubeIdleCycle kPplTextureCycle = {kPplSteps, static_cast<INT>(sizeof(kPplSteps) / sizeof(kPplSteps[0]))};

// ---- both kinds ----

void zyvCubeObjSliding::OnHit(zyvActor* hitter, __KZVECTOR* position, const __KZVECTOR* vector) {
  Wake();
  if (hitter == nullptr || position == nullptr || vector == nullptr) return;
  CubeRocketArm* arm = AsRocketArm(hitter);
  // A rocket arm counts only while it flies and only against a cube standing still. Other hitters
  // can give a moving cube a new direction.
  if (arm != nullptr && (!arm->IsFlying() || IsMoving())) return;
  // When the hitter earns nobody credit, the previous owner stays, and with it the client that
  // reports the slide.
  if (zyvActor* credit = CreditOf(hitter)) m_pOwner = credit;
  m_fMaxTravel = Travel();
  m_vVelocity = PushAxis(*position, *vector);
  // Copied before a stop can move the cube to its cell centre: the target, the cell entry and the
  // impact message below all need the place where the hit happened.
  const Vec3 here = m_vPosition;
  Vec3 probe(here.x + m_vVelocity.x, here.y + m_vVelocity.y, here.z + m_vVelocity.z);
  if (m_pWorld != nullptr) {
    zyvActor* hit = CollideFromCube(&probe, kProbe, true);
    const TouchResult result = TouchObstacle(hit, &probe, true);
    // Blocked at once: the cube drops its velocity and snaps to its cell centre. The code below
    // then asks IsMoving again, so no target is set for a cube that stays put.
    if (result == TouchResult::kStopped) {
      m_vVelocity = Vec3();
      m_vTarget = CellCentre();
      SetPosition(m_vTarget.x, m_vTarget.y, m_vTarget.z);
      SetAnimation(CUBE_MOTION_CRACK, 1, 0, 1);
    } else if (result == TouchResult::kBounced && m_nState == CUBE_PPL) {
      // A ppl cube waits only after a bounce; the other kind gets the same 0.2 s at the start of
      // each slide.
      m_fWaitTime = kWait;
    }
    // The target lies one full travel from the starting point. With velocity (1, 0, 0) and x = 10,
    // a ppl cube heads for x = 30 and a push cube for x = 24.
    if (IsMoving()) {
      m_vTarget =
          Vec3(here.x + m_vVelocity.x * Travel(), here.y + m_vVelocity.y * Travel(), here.z + m_vVelocity.z * Travel());
      LoosenCubeAbove();
      if (m_nState != CUBE_PPL) m_fWaitTime = kWait;
    }
  }
  if (IsMoving()) StartSpark();
  if (CreditedToLocalPlayer()) {
    PlaceInCell(here, false);
    SendImpact(here);
    // A hit that moved nothing is finished already, so the final position goes out right behind
    // the impact and the lock is released here.
    if (!IsMoving()) {
      SendPosition(CellCentre());
      m_vPushLock = Vec3();
      HideSpark();
    }
  }
  m_fMoveRange = 0.0f;
}

// Repeats a player's push on this client. Any nonzero m_vPushLock makes it ignore further pushes,
// so a second one cannot redirect a slide that has not been settled yet.
void zyvCubeObjSliding::Push(zyvActor* pusher, const __KZVECTOR& position, const __KZVECTOR& direction) {
  Wake();
  zyvActor* by = NetPusher(pusher);
  if (by == nullptr || m_vPushLock.NotEqual(Vec3()) || !OnTheField(position)) return;
  // The local player's own push only takes the lock; velocity, owner and target stay as OnHit left
  // them.
  if (m_pWorld != nullptr && by == m_pWorld->m_pLocalPlayer) {
    m_vPushLock = Vec3(position.x, position.y, position.z);
    return;
  }
  m_fMaxTravel = Travel();
  m_vPushLock = Vec3(position.x, position.y, position.z);
  m_vVelocity = NetAxis(direction);
  m_pOwner = by;
  if (m_pWorld != nullptr) {
    // The probe starts from the position handed in, not from where the cube stands here.
    Vec3 probe = NetProbe(position);
    __KZVECTOR normal{0.0f, 0.0f, 0.0f};
    zyvActor* hit = m_pWorld->LocalPlayerCollision(this, &probe, kNetProbe, &normal);
    switch (Classify(hit, true)) {
      case Contact::kNone:
        m_vTarget = Vec3(position.x + m_vVelocity.x * m_fMaxTravel, position.y + m_vVelocity.y * m_fMaxTravel,
                         position.z + m_vVelocity.z * m_fMaxTravel);
        SetAnimation(CUBE_MOTION_SLIDE, 0, 1, 1);
        LoosenCubeAbove();
        break;
      case Contact::kGrownPlayer:
        m_vVelocity = Vec3();
        m_vTarget = Vec3(position.x, position.y, position.z);
        SetAnimation(CUBE_MOTION_CRACK, 1, 0, 1);
        break;
      // The obstacle is hit with the cube itself as hitter, and the cube still gets its full
      // target. This branch dereferences hit, so Classify has to answer kNone when there is no
      // obstacle.
      default:
        m_vTarget = Vec3(position.x + m_vVelocity.x * m_fMaxTravel, position.y + m_vVelocity.y * m_fMaxTravel,
                         position.z + m_vVelocity.z * m_fMaxTravel);
        hit->OnHit(this, &probe, &m_vVelocity);
        break;
    }
  }
  PlaceInCell(position, false);
  m_fMoveRange = 0.0f;
  m_bPushed = 1;
  if (IsMoving()) StartSpark();
}

void zyvCubeObjSliding::TakeHit(zyvActor*) { SetAnimation(CUBE_MOTION_CRACK, 1, 0, 1); }

bool zyvCubeObjSliding::IsResting() const { return zyvCubeObj::IsResting() && !(m_pMesh != nullptr && MotionEnded()); }

void zyvCubeObjSliding::ApplyPendingReport() {
  PlaceInCell(m_vPendingPos, true);
  SetAnimation(CUBE_MOTION_CRACK, 1, 0, 1);
  m_bPending = 0;
}

// Clients without the credit leave at once, so a settled cube is reported by one client. The
// position goes out before OnLocalSettled, which lets the push cube's counts follow it.
void zyvCubeObjSliding::OnSettled(const __KZVECTOR& n) {
  if (!CreditedToLocalPlayer()) return;
  SetAnimation(CUBE_MOTION_CRACK, 1, 0, 1);
  SendPosition(n);
  m_vPushLock = Vec3();
  OnLocalSettled(n);
}

void zyvCubeObjSliding::StepLook(float seconds, const __KZVECTOR& n) {
  StepKindLook(seconds, n);
  if (m_pMesh != nullptr && MotionEnded()) SetAnimation(CUBE_MOTION_IDLE, 1, 0, 1);
}

// ---- the ppl cube ----

void zyvCubeObjPpl::LoadTextures(__KZZGA* archive, const char* prefix) {
  // Files count from 1 and slots from 0: prefix "X" puts X01.jpg in slot 0 and X05.jpg in slot 4.
  // A null prefix gives 01.jpg to 05.jpg, and names over 63 characters are cut.
  char name[64];
  for (int i = 1; i <= 5; ++i) {
    snprintf(name, sizeof(name), "%s0%d.jpg", prefix != nullptr ? prefix : "", i);
    m_pTextures[i - 1] = TextureResource::CreateFromFile(archive, name, 0);
  }
}

// The remaining wait is worked out for the output line only; m_fWaitTime itself is not changed
// here.
int zyvCubeObjPpl::Update(float seconds) {
  if (m_pWorld != nullptr && m_fWaitTime > 0.0f) {
    const float wait = m_fWaitTime - seconds > 0.0f ? m_fWaitTime - seconds : 0.0f;
    KZOutputString(u"============>zyvCubeObj::m_fWaitTime %f, m_fMoveRange %f\n", static_cast<double>(wait),
                   static_cast<double>(m_fMoveRange));
  }
  return zyvCubeObj::Update(seconds);
}

void zyvCubeObjPpl::ResetToLoaded() {
  zyvCubeObj::ResetToLoaded();
  m_nCyclePos = 0;
}

void zyvCubeObjPpl::StepKindLook(float seconds, const __KZVECTOR&) {
  const INT slot = StepCubeIdleCycle(kPplTextureCycle, &m_nCyclePos, &m_fBlinkTimer, seconds);
  // A negative slot means no new texture this frame, so the one on show stays.
  if (slot < 0) return;
  m_nBlinkIndex = slot;
  ShowTexture(slot);
}

// ---- the push cube ----

void zyvCubeObjPush::LoadTextures(__KZZGA* archive, const char*) {
  m_pTextures[0] = TextureResource::CreateFromFile(archive, "CUBE_K01.jpg", 0);
  ShowTexture(0);
}

void zyvCubeObjPush::OnLocalSettled(const __KZVECTOR& n) {
  // Taken from the cell of the settled position, and before the field is asked for its totals.
  m_nTeam = PushCubeTeam(CellOf(n).cell, m_nGridW, m_nGridD);
  MatchSender* sender = Sender();
  if (sender == nullptr) return;
  INT counts[2] = {0, 0};
  m_pField->CountPushCubes(&counts[0], &counts[1]);
  sender->SendMsg8191(counts[0], counts[1]);
}

void zyvCubeObjPush::ResetToLoaded() {
  zyvCubeObj::ResetToLoaded();
  m_nTeam = 0;
}

// A cube whose recorded team differs from its cell's does not rest yet, which gives StepKindLook
// the chance to correct m_nTeam. Without this, a cube could fall asleep counted for the wrong
// half.
bool zyvCubeObjPush::IsResting() const {
  return zyvCubeObjSliding::IsResting() && m_nTeam == PushCubeTeam(m_nCell, m_nGridW, m_nGridD);
}

void zyvCubeObjPush::StepKindLook(float, const __KZVECTOR&) {
  if (IsAtRest()) m_nTeam = PushCubeTeam(m_nCell, m_nGridW, m_nGridD);
}
