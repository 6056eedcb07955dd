/*
 * Runs the cubes that, once set off, wait out a short fuse, fire a beam and go back to an idle
 * texture cycle. A touch, a push, a neighbour's explosion or a chained bomb leads to Light, which
 * puts m_nState at CUBE_BREAKING; Update then counts the fuse, calls FireBeam, and restores the
 * kind's idle state once the beam is no longer active. The kinds differ only in their table of
 * constants, read through m_Kind. m_nBlinkIndex is shared by the idle, lit and beam looks, so each
 * look starts from the slot the last one left.
 */
#include "match/zyvcubeobjactive.h"

#include <cstdio>

#include "fx/zyvcubeexplo.h"
#include "match/matchlink.h"
#include "net/matchsender.h"
#include "shell/resourceobject.h"
#include "shell/worldquery.h"

namespace {

constexpr float kFuse = 0.5f;
constexpr float kBeamCycleStep = 0.1f;
constexpr float kBeamBlinkStep = 0.2f;

const CubeIdleStep kBombIdle[] = {{0, 1.0f}, {1, 1.0f}};
const CubeIdleStep kScaleIdle[] = {{0, 0.2f}, {1, 0.1f}, {2, 0.1f}, {3, 0.2f}, {2, 0.1f}, {1, 0.1f}};
const CubeIdleStep kIceIdle[] = {{0, 2.0f}, {1, 0.2f}, {2, 0.2f}};
const CubeIdleStep kTranIdle[] = {{0, 2.0f}, {1, 0.1f}, {2, 0.1f}, {3, 0.1f},
                                  {4, 2.0f}, {3, 0.1f}, {2, 0.1f}, {1, 0.1f}};

// N comes from the array itself, so a step added to a table is counted without a second edit. The
// result points into the array, which must outlive it.
template <size_t N>
constexpr CubeIdleCycle Cycle(const CubeIdleStep (&steps)[N]) {
  return {steps, static_cast<INT>(N)};
}

}  // namespace

// idle state, textures, beam mode, lit slot, lit on a network push, beam slot, beam
// cycle, beam blink, reset on return, idle cycle
const ActiveCubeKind kBombCubeKind = {8, 4, 2, 2, 1, 2, 0, 1, 0, Cycle(kBombIdle)};
// Eight textures: the idle cycle uses slots 0 to 3 and the beam cycle slots 4 to 7.
const ActiveCubeKind kScaleCubeKind = {9, 8, 3, 4, 1, 4, 1, 0, 1, Cycle(kScaleIdle)};
const ActiveCubeKind kShrinkCubeKind = {11, 8, 4, 4, 0, 4, 1, 0, 1, Cycle(kScaleIdle)};
// With both slots at -1, the idle texture showing when the cube is lit stays through the fuse and
// the beam.
const ActiveCubeKind kIceCubeKind = {10, 4, 5, -1, 1, -1, 0, 0, 1, Cycle(kIceIdle)};
const ActiveCubeKind kTranCubeKind = {12, 5, 6, -1, 1, -1, 0, 0, 1, Cycle(kTranIdle)};

// m_Kind is a reference, so the table must outlive the cube. The idle state replaces the base's
// starting state of 1, without which StepIdle would do nothing.
zyvCubeObjActive::zyvCubeObjActive(const ActiveCubeKind& kind) : m_Kind(kind) { m_nState = kind.idle_state; }

zyvActor* zyvCubeObjActive::Create() {
  zyvDynamicObject::Create();
  MakeEffects();
  SetAnimation(CUBE_MOTION_IDLE, 1, 0, 1);
  return this;
}

// The kind and the shared meshes are set before the beam's Create, so m_pExploMeshes must be in
// place before the cube's own Create runs.
void zyvCubeObjActive::MakeEffects() {
  m_pBeam = new (std::nothrow) zyvCubeExploM();
  if (m_pBeam != nullptr) {
    m_pBeam->m_nBeamKind = m_Kind.beam_mode;
    m_pBeam->m_pMeshes = m_pExploMeshes;
    m_pBeam->Create();
  }
}

void zyvCubeObjActive::ResetToLoaded() {
  zyvCubeObj::ResetToLoaded();
  m_nCyclePos = 0;
  m_fBeamTextureTimer = 0.0f;
}

// File numbers start at 1 and slots at 0: the prefix "ab" puts ab01.jpg in slot 0.
void zyvCubeObjActive::LoadTextures(__KZZGA* archive, const char* prefix) {
  char name[64];
  for (INT i = 1; i <= m_Kind.texture_count && i <= CUBE_TEXTURE_SLOTS; ++i) {
    snprintf(name, sizeof(name), "%s0%d.jpg", prefix != nullptr ? prefix : "", i);
    m_pTextures[i - 1] = TextureResource::CreateFromFile(archive, name, 0);
  }
  ShowSlot(0);
}

void zyvCubeObjActive::ShowSlot(INT slot) {
  m_nBlinkIndex = slot;
  ShowTexture(slot);
}

// Lighting a cube whose fuse is already burning starts the fuse again from zero. m_nCyclePos is
// left alone, so a kind without reset_on_return resumes its idle cycle where it stopped.
void zyvCubeObjActive::Light(bool show_lit_texture) {
  m_fBreakTime = 0.0f;
  m_fBlinkTimer = 0.0f;
  m_nState = CUBE_BREAKING;
  m_bBreakSound = 1;
  m_nBlinkIndex = 0;
  if (show_lit_texture && m_Kind.lit_slot >= 0) ShowSlot(m_Kind.lit_slot);
}

// A hitter that is neither an arm nor a character still lights the cube but leaves the credit as
// it was. Only an arm's hit sends the impact message from here.
void zyvCubeObjActive::OnHit(zyvActor* hitter, __KZVECTOR* position, const __KZVECTOR* vector) {
  if (hitter == nullptr || position == nullptr || vector == nullptr || m_nState == CUBE_EXPLODING) return;
  if (CubeRocketArm* arm = AsRocketArm(hitter)) {
    if (!arm->IsFlying()) return;
    // Set before the test below, because CreditedToLocalPlayer judges the credited player.
    m_pOwner = arm->ArmOwner();
    MatchCharacter* owner = AsMatchCharacter(m_pOwner);
    if (CreditedToLocalPlayer() && owner != nullptr && Sender() != nullptr) {
      Sender()->SendCubeImpact(owner->GetPlayerId(), static_cast<BYTE>(NetKey()), static_cast<WORD>(NetId()),
                               position->x, position->y, position->z, vector->x, vector->y, vector->z);
    }
  } else if (AsMatchCharacter(hitter) != nullptr) {
    m_pOwner = hitter;
  }
  if (m_pWorld == nullptr) return;
  m_vVelocity = Vec3();
  // Back to the cell's centre, since FireBeam starts the beam from m_vPosition.
  m_vTarget = CellCentre();
  SetPosition(m_vTarget.x, m_vTarget.y, m_vTarget.z);
  SetAnimation(CUBE_MOTION_CRACK, 1, 0, 1);
  Light(true);
}

void zyvCubeObjActive::Push(zyvActor* pusher, const __KZVECTOR&, const __KZVECTOR&) {
  if (pusher == nullptr || m_nState == CUBE_EXPLODING) return;
  zyvActor* by = pusher;
  if (CubeRocketArm* arm = AsRocketArm(pusher)) {
    if (!arm->IsFlying()) return;
    by = arm->ArmOwner();
  }
  m_pOwner = by;
  // The local player's own push coming back updates the credit but must not restart the fuse.
  if (m_pWorld != nullptr && by == m_pWorld->m_pLocalPlayer) return;
  m_vVelocity = Vec3();
  SetAnimation(CUBE_MOTION_CRACK, 1, 0, 1);
  Light(m_Kind.lit_on_network_push != 0);
}

void zyvCubeObjActive::TakeHit(zyvActor*) {
  SetAnimation(CUBE_MOTION_CRACK, 1, 0, 1);
  Light(true);
  // The beam that follows is credited to no player.
  m_pOwner = nullptr;
}

void zyvCubeObjActive::StepIdle(float seconds) {
  if (m_nState != m_Kind.idle_state) return;
  const INT slot = StepCubeIdleCycle(m_Kind.idle, &m_nCyclePos, &m_fBlinkTimer, seconds);
  if (slot >= 0) ShowSlot(slot);
}

void zyvCubeObjActive::StepBeamLook(float seconds) {
  if (m_Kind.beam_cycle && m_nState == CUBE_EXPLODING) {
    m_fBeamTextureTimer += seconds;
    if (m_fBeamTextureTimer >= kBeamCycleStep) {
      m_fBeamTextureTimer = 0.0f;
      // Steps 4, 5, 6, 7 and back to 4; an index outside that range also enters at 4.
      ShowSlot(m_nBlinkIndex >= 7 || m_nBlinkIndex < 4 ? 4 : m_nBlinkIndex + 1);
    }
  }
  if (m_Kind.beam_blink && m_pBeam != nullptr && m_pBeam->m_bActive) {
    m_fBeamTextureTimer += seconds;
    if (m_fBeamTextureTimer >= kBeamBlinkStep) {
      m_fBeamTextureTimer = 0.0f;
      ShowSlot(m_nBlinkIndex == 2 ? 3 : 2);
    }
  }
}

// The caller has checked m_pWorld and m_pBeam, which are used here without a test.
void zyvCubeObjActive::FireBeam() {
  m_nState = CUBE_EXPLODING;
  m_nCellInfo = static_cast<DWORD>(m_pWorld->GetCubeCellInfo(this, &m_vPosition));
  // One byte per parameter, highest first: 0x01020304 passes 1, 2, 3, 4.
  m_pBeam->SetParams(static_cast<int>(m_nCellInfo >> 24 & 0xFFu), static_cast<int>(m_nCellInfo >> 16 & 0xFFu),
                     static_cast<int>(m_nCellInfo >> 8 & 0xFFu), static_cast<int>(m_nCellInfo & 0xFFu));
  m_pBeam->m_nBeamKind = m_Kind.beam_mode;
  // Also marks the effects as started, so that a reset makes them anew.
  WakeEffects();
  m_pBeam->Fire(m_vPosition.x, m_vPosition.y, m_vPosition.z);
  m_pBeam->SetWorld(m_pWorld);
  m_pBeam->m_pCredited = m_pOwner;
  if (m_Kind.beam_slot >= 0) ShowSlot(m_Kind.beam_slot);
  m_fBreakTime = 0.0f;
  m_fBeamTextureTimer = 0.0f;
  if (m_Kind.reset_on_return) {
    m_fBlinkTimer = 0.0f;
    m_nBlinkIndex = 4;
  }
}

int zyvCubeObjActive::Update(float seconds) {
  if (m_pWorld == nullptr) return 0;
  StepIdle(seconds);
  if (m_bLoose) {
    // Comes down like a plain cube and stands in the cell it lands in.
    Vec3 n = m_vPosition;
    StepFall(seconds, &n);
    PlaceInCell(n, false);
  }
  if (m_pBeam != nullptr) m_pBeam->Update(seconds);
  StepBeamLook(seconds);
  // Tested after the beam's update, so m_bActive is current, and before the fuse, so a beam fired
  // this frame is first judged on the next.
  if (m_nState == CUBE_EXPLODING && (m_pBeam == nullptr || !m_pBeam->m_bActive)) {
    m_nState = m_Kind.idle_state;
    if (m_Kind.reset_on_return) {
      m_fBlinkTimer = 0.0f;
      m_nCyclePos = 0;
      ShowSlot(0);
    }
  }
  if (m_nState == CUBE_BREAKING) {
    // With frames of 0.2 s the sum runs 0.2, 0.4, 0.6, and the third frame fires.
    m_fBreakTime += seconds;
    if (m_fBreakTime >= kFuse && m_pBeam != nullptr) FireBeam();
  }
  if (m_pMesh != nullptr && MotionEnded()) SetAnimation(CUBE_MOTION_IDLE, 1, 0, 1);
  // Goes past zyvCubeObj::Update, so the plain cube's slide and break steps don't run.
  return zyvDynamicObject::Update(seconds);
}

zyvCubeObjBomb2::zyvCubeObjBomb2() : zyvCubeObjActive(kBombCubeKind) {}

zyvCubeObjBomb2::~zyvCubeObjBomb2() { m_nChainIndex = 0; }

// Leaves m_pOwner untouched, so the beam goes to whoever already held the credit.
void zyvCubeObjBomb2::Detonate() {
  if (m_nState != CUBE_EXPLODING) Light(true);
}

zyvCubeObjScale::zyvCubeObjScale() : zyvCubeObjActive(kScaleCubeKind) {}
zyvCubeObjShrink::zyvCubeObjShrink() : zyvCubeObjActive(kShrinkCubeKind) {}
zyvCubeObjIce::zyvCubeObjIce() : zyvCubeObjActive(kIceCubeKind) {}
zyvCubeObjTran::zyvCubeObjTran() : zyvCubeObjActive(kTranCubeKind) {}
