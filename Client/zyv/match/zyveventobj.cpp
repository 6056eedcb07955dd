/*
 * Runs a heavy block through cracking, rising, crashing and recovering. OnHit, for local hits, and
 * Trigger, for a player id and count handed in, both set m_nCrack and start the hit motion; Update
 * then reads that count each frame. Below kEventFallCrack the block just returns to idle, and from
 * there on StepFall drives the states until recovery sets the count back to 0. Load has to succeed
 * first, since it provides the mesh, motions, textures, timer and effect that the steps use.
 */
#include "match/zyveventobj.h"

#include <cmath>
#include <cstring>
#include <new>

#include "fx/zyvcube100t.h"
#include "kzzga.h"
#include "match/matchworld.h"
#include "match/pcoutlet.h"
#include "match/zyvpc.h"
#include "net/matchsender.h"
#include "shell/cameracontroller.h"
#include "shell/classinfo.h"
#include "shell/worldquery.h"

namespace {

constexpr char kArchive[] = ".\\StaticObjects\\cube_100t.zga";
constexpr char kFolder[] = ".\\StaticObjects\\";
constexpr char kMesh[] = ".\\StaticObjects\\cube_100t_idle.vmh";
constexpr char kMotions[] = ".\\StaticObjects\\cube_100t_motions.van";
// Indexed by the crack count, so slot 0 is the whole block.
const char* const kTextures[EVENT_CRACK_TEXTURES] = {
    ".\\StaticObjects\\CUBE_100T_01.jpg", ".\\StaticObjects\\CUBE_100T_02.jpg", ".\\StaticObjects\\CUBE_100T_03.jpg"};
const char* const kFrameNames[EVENT_OBJECT_FRAMES] = {
    "EventObject_100t_p01", "EventObject_100t_p02", "EventObject_100t_p03", "EventObject_100t_p04",
    "EventObject_100t_p05", "EventObject_100t_p06", "EventObject_100t_p07", "EventObject_100t_p08",
    "EventObject_100t_p09", "EventObject_100t_p10", "EventObject_100t_p11", "EventObject_100t_p12"};

// Motions of the block's mesh.
enum : DWORD { kMotionIdle = 0, kMotionHit = 1, kMotionRise = 2, kMotionCrash = 3, kMotionRecover = 4 };

constexpr double kCrashHold = 3.0;  // seconds on the ground before the block recovers

// Players are told apart by their object names; an object is its own player too.
bool SamePlayer(const zyvActor* a, const zyvActor* b) {
  // Null matches nothing, not even another null: a hit without a known player never counts, even
  // when there is no local player.
  if (a == nullptr || b == nullptr) return false;
  // Two different objects with empty names are not taken for the same player.
  return a == b || (a->m_szName[0] != '\0' && strcmp(a->m_szName, b->m_szName) == 0);
}

zyvActor* LocalPlayer(const MatchWorld* world) { return world != nullptr ? world->m_pLocalPlayer : nullptr; }

INT LocalPlayerId(const MatchWorld* world) {
  const zyvPC* local = world != nullptr ? world->m_pLocalPlayer : nullptr;
  return local != nullptr ? local->GetPlayerId() : 0;
}

}  // namespace

const char* EventObjectFrameName(INT index) {
  return index >= 0 && index < EVENT_OBJECT_FRAMES ? kFrameNames[index] : nullptr;
}

// Each angle comes from terms of the rotation matrix that the quaternion stands for, so it has to
// be of unit length. A quarter turn about x, (0.7071, 0, 0, 0.7071), gives x = atan2(1, 0) = pi/2,
// y = atan2(0, 1) = 0 and z = asin(0) = 0.
Vec3 EventObjectAngles(const float q[4]) {
  const float x = std::atan2(2 * q[1] * q[2] + 2 * q[0] * q[3], 1 - 2 * q[0] * q[0] - 2 * q[2] * q[2]);
  const float y = std::atan2(2 * q[1] * q[3] - 2 * q[0] * q[2], 1 - 2 * q[1] * q[1] - 2 * q[2] * q[2]);
  // Rounding may carry the sine a hair past 1.
  float sine = 2 * q[2] * q[3] + 2 * q[0] * q[1];
  // asin returns NaN outside -1 to 1, which would spoil the block's rotation.
  sine = sine > 1.0f ? 1.0f : (sine < -1.0f ? -1.0f : sine);
  return Vec3(x, y, std::asin(sine));
}

zyvEventObj::zyvEventObj() : m_pOutlet(GameCharacterOutlet()) {}

// Release nulls each timer, effect and texture pointer after freeing it, so running it again here
// after an explicit Release frees none of them twice.
zyvEventObj::~zyvEventObj() { zyvEventObj::Release(); }

int zyvEventObj::IsKindOf(const ClassInfo* target) const { return classzyvEventObj.IsA(target); }

void zyvEventObj::LoadFiles() {
  __KZZGA* archive = nullptr;
  KZOpenZGA(&archive, kArchive);
  LoadMesh(archive, kMesh, kFolder);
  LoadAnimation(archive, kMotions, 0);
  for (int i = 0; i < EVENT_CRACK_TEXTURES; ++i) VYRLoadTexture(&m_pTextures[i], archive, kTextures[i], 0);
  KZCloseZGA(archive);
}

int zyvEventObj::Load(INT index, __VYRVMHMODEL* map_model) {
  const char* frame_name = EventObjectFrameName(index);
  const __VYRVMHFRAME* frame =
      map_model != nullptr && frame_name != nullptr ? MeshFindFrame(map_model, frame_name) : nullptr;
  // Checked before anything is loaded or created, so a failed Load leaves no timer, effect or
  // texture behind.
  if (frame == nullptr) return 0;
  LoadFiles();
  SetPosition(frame->rest_position.x, frame->rest_position.y, frame->rest_position.z);
  const Vec3 angles = EventObjectAngles(frame->rest_rotation);
  SetRotation(angles.x, angles.y, angles.z);
  m_pOutlet->LoadSound(kSoundHundredTon);
  m_nState = EVENT_IDLE;
  SetAnimation(kMotionIdle, 0, 1, 1);
  KZCreateTimer(&m_hTimer);
  // The block works without its effect: a failed allocation leaves null, and each later use checks
  // for that.
  m_pEffect = new (std::nothrow) Cube100tEffect();
  if (m_pEffect != nullptr) {
    m_pEffect->Create();
    m_pEffect->SetFollow(this);
  }
  zyvActor::Create();
  return 1;
}

int zyvEventObj::Release() {
  if (m_hTimer != nullptr) KZCloseTimer(m_hTimer);
  m_hTimer = nullptr;
  if (m_pEffect != nullptr) {
    m_pEffect->Release();
    delete m_pEffect;
    m_pEffect = nullptr;
  }
  for (void*& texture : m_pTextures) {
    if (texture != nullptr) VYRCloseTexture(texture);
    texture = nullptr;
  }
  return zyvActor::Release();
}

// Counts outside 0 to 2 leave the present texture alone. At the third crack the block therefore
// keeps the texture it already shows.
void zyvEventObj::ShowCrackTexture(INT crack) {
  if (crack >= 0 && crack < EVENT_CRACK_TEXTURES && m_pTextures[crack] != nullptr)
    SetDiffuseTexture(m_pTextures[crack]);
}

void zyvEventObj::ShowHit() {
  m_nState = EVENT_HIT;
  SetAnimation(kMotionHit, 1, 0, 1);
  ShowCrackTexture(m_nCrack);
}

// The arming lasts for one call, whoever the hitter is. An armed block takes the hitter itself as
// the player; otherwise the hitter's owner is the one compared with the local player.
void zyvEventObj::OnHit(zyvActor* hitter, __KZVECTOR*, const __KZVECTOR*) {
  // Only the local player's hits count: its own use of dropCube arms the block, its
  // punches and arms hit it as their owner's.
  const bool armed = m_bArmed != 0;
  m_bArmed = 0;
  zyvActor* player = armed ? hitter : (hitter != nullptr ? hitter->m_pOwner : nullptr);
  if (!SamePlayer(player, LocalPlayer(m_pMatchWorld))) return;
  // Counts of 0, 1 and 2 before the hit become 1, 2 and 3, and each is sent and shown. From 3 on
  // the fall is under way: the count still climbs, but nothing is sent and the running motion is
  // not disturbed.
  const INT before = m_nCrack++;
  if (before >= kEventFallCrack) return;
  if (m_pMatchWorld != nullptr && m_pMatchWorld->m_pSender != nullptr)
    m_pMatchWorld->m_pSender->SendMsg8161(static_cast<BYTE>(m_nSeq), static_cast<BYTE>(m_nCrack));
  m_nOwnerId = LocalPlayerId(m_pMatchWorld);
  ShowHit();
}

// Sets the count it is given instead of adding to it, and sends no message, so a shared hit is not
// echoed back. A crack of 3 makes the next Update enter StepFall.
void zyvEventObj::Trigger(INT player_id, INT crack) {
  m_nCrack = crack;
  m_nOwnerId = player_id;
  if (crack < 0 || crack > kEventFallCrack) return;
  ShowHit();
}

void zyvEventObj::ResetToLoaded() {
  m_bArmed = 0;
  m_nCrack = 0;
  m_nOwnerId = 0;
  m_nState = EVENT_IDLE;
  SetAnimation(kMotionIdle, 0, 1, 1);
  ShowCrackTexture(0);
  if (m_hTimer != nullptr) {
    KZTimerStop(m_hTimer);
    KZTimerReset(m_hTimer);
  }
  if (m_pEffect != nullptr) m_pEffect->Stop();
}

bool zyvEventObj::MotionEnded() const {
  // Without its motions the block would never move on.
  if (m_pMesh == nullptr || m_pMesh->Animation() == nullptr) return true;
  return m_pMesh->IsAnimationOutside() != 0;
}

void zyvEventObj::RestartTimer() {
  if (m_hTimer == nullptr) return;
  KZTimerStop(m_hTimer);
  KZTimerReset(m_hTimer);
  KZTimerStart(m_hTimer);
}

// Moves at most one state per call, from hit through rising, crashed and recovering to idle. Three
// of the waits end with the motion; the crashed one ends by the timer.
void zyvEventObj::StepFall() {
  switch (m_nState) {
    case EVENT_HIT:
      if (!MotionEnded()) return;
      m_nState = EVENT_RISING;
      SetAnimation(kMotionRise, 1, 0, 1);
      RestartTimer();
      if (m_pEffect != nullptr) m_pEffect->Trigger(CUBE100T_WIND, 0, 0, 0);
      return;
    case EVENT_RISING:
      if (!MotionEnded()) return;
      m_nState = EVENT_CRASHED;
      if (g_pCamera != nullptr) g_pCamera->StartShake(0.1f, -0.1f, 1.0f, 10);
      SetAnimation(kMotionCrash, 0, 1, 1);
      m_pOutlet->PlaySound(kSoundHundredTon, m_vPosition);
      // Restarted at the impact so that the 3 seconds on the ground leave out the time spent
      // rising.
      RestartTimer();
      if (m_pEffect != nullptr) {
        m_pEffect->Trigger(CUBE100T_CRACK, 0, -14.99f, 0);
        m_pEffect->Trigger(CUBE100T_CLOUD, 0, -15.0f, 0);
      }
      return;
    case EVENT_CRASHED:
      if (m_hTimer == nullptr || KZTimerGetTime(m_hTimer) < kCrashHold) return;
      KZTimerReset(m_hTimer);
      KZTimerStop(m_hTimer);
      m_nState = EVENT_RECOVERING;
      SetAnimation(kMotionRecover, 1, 0, 1);
      return;
    case EVENT_RECOVERING:
      if (!MotionEnded()) return;
      // Clearing the count hands the block back to the plain branch of Update and lets OnHit count
      // from the first crack again.
      m_nCrack = 0;
      m_nState = EVENT_IDLE;
      SetAnimation(kMotionIdle, 0, 1, 1);
      ShowCrackTexture(0);
      return;
    default:
      return;
  }
}

int zyvEventObj::Update(float seconds) {
  // The effect gets its camera before the state step and is updated after it, so anything StepFall
  // triggers is already part of this frame's effect update.
  if (m_pEffect != nullptr) m_pEffect->SetTarget(g_pCamera);
  if (m_nCrack < kEventFallCrack) {
    // The idle check keeps the idle motion from being started afresh every frame. The crack
    // texture is left as it is, so damage stays visible between hits.
    if (m_nState != EVENT_IDLE && MotionEnded()) {
      m_nState = EVENT_IDLE;
      SetAnimation(kMotionIdle, 0, 1, 1);
    }
  } else {
    StepFall();
  }
  if (m_pEffect != nullptr) m_pEffect->Update(seconds);
  return zyvActor::Update(seconds);
}

// The mover and the size play no part: a single point is tested against the mesh. out_normal is
// written only when something was hit.
zyvActor* zyvEventObj::CollisionTest(zyvActor*, __KZVECTOR* position, float, __KZVECTOR* out_normal, void*) {
  if (m_nState != EVENT_RISING || position == nullptr || Model() == nullptr) return nullptr;
  __KZVECTOR normal{};
  if (VYRVMHGetCollisionFrame(Model(), position, &normal) == nullptr) return nullptr;
  if (out_normal != nullptr) *out_normal = normal;
  return this;
}
