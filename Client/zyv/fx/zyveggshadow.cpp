/*
 * Three effects built on sprites that are made once and then reused: a shadow blob under an actor,
 * the puffs behind a runner, and a single puff fired on demand. The shadow reads its parent's
 * place, turn, scale and animation each frame and derives its opacity and size from them. The run
 * smoke holds a pool: Spawn starts a finished puff, Update ages the running ones and turns them to
 * the camera, and Render draws them. The shadow and the single puff take their file names from
 * members when SetFiles runs, so changed names must be set before that call.
 */
#include "fx/zyveggshadow.h"

#include <cmath>
#include <cstdlib>

#include "fx/fxmath.h"
#include "fx/meshsprite.h"
#include "kzzga.h"
#include "shell/cameracontroller.h"
#include "shell/cameraresource.h"
#include "vyr.h"
#include "vyrvan.h"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kPulse = 0.3f;  // seconds of one size pulse while jumping

// The puffs of the run.
const char kRunArchive[] = ".\\Effects\\runtrail.zga";
constexpr float kSmokeSide = 0.15f;
constexpr float kSmokeRaise = 0.3f;

// The animation the actor's model plays, or -1.
int PlayedMotion(const zyvActor* actor) {
  // Without a mesh or an animation the answer is -1, which ShadowSize treats as no change of size.
  if (actor->m_pMesh == nullptr || actor->m_pMesh->Animation() == nullptr) return -1;
  return static_cast<int>(actor->m_pMesh->Animation()->current_index);
}

}  // namespace

// Fades with height: 2 units up gives 255 - 100 = 155, and at 5.2 the sum is -5, which is raised
// to 0.
int ShadowAlpha(float height) {
  const int a = 255 - static_cast<int>(50.0f * height);
  return a < 0 ? 0 : a;
}

// Motions 6 to 8 widen the shadow with height, so 2 units add 0.6. Motions 2 to 5 pulse with the
// timer: 0.1 s adds 0.066 and 0.2 s adds 0.018. Any other motion adds nothing.
bool ShadowSize(int motion, float height, float timer, float* addend) {
  if (motion >= 6 && motion <= 8) {
    *addend = 0.3f * height;
  } else if (motion >= 2 && motion <= 5) {
    // *addend is not written here; the caller must then leave the blob at the scale it had.
    if (timer >= kPulse) return false;
    *addend = timer < 0.15f ? 0.66f * timer : 0.15f - 0.66f * timer;
  } else {
    *addend = 0.0f;
  }
  return true;
}

// ---- zyvEggShadow ----

zyvEggShadow::zyvEggShadow() {
  m_fSpawnInterval = 0.0f;
  m_bBillboard = 0;
  m_nChildAlpha = 255;
  m_fChildFps = 1.0f;
  m_nChildAlphaRef = 0;
  m_nChildFadeMode = 0;
  m_fChildLife = 0.2f;
  m_pszMeshFile = ".\\Effects\\shadow.vmh";
  m_bKeep = 1;
  m_vScale = Vec3(1.0f, 1.0f, 1.0f);
  m_pszMeshArchive = ".\\Effects\\Shadow.zga";
  m_pszTextureArchive = ".\\Effects\\Shadow.zga";
}

// Both arguments are ignored in favour of the members. If the sprite can't be made, the child list
// stays as it was and Update has no blob to place.
void zyvEggShadow::SetFiles(const char*, const char*) {
  AnimatedSprite* blob = NewMeshSprite("zyvEggShadow", m_pszMeshArchive, m_pszMeshFile);
  if (blob == nullptr) return;
  // Lifts the blob a little off height zero, where Update puts it, so that it does not lie exactly
  // in the plane of a floor there.
  blob->SetPositionOffset(0.0f, 0.001f, -0.0f);
  m_vChildren.push_back(blob);
}

int zyvEggShadow::Update(float seconds) {
  zyvSpriteFx::Update(seconds);
  m_fTimer += seconds;
  Vec3 place, turn, forward, scale(1.0f, 1.0f, 1.0f);
  int motion = -1;
  if (m_pParent != nullptr) {
    m_pParent->GetPosition(&place);
    m_pParent->GetDrawnRotation(&turn);
    m_pParent->GetForward(&forward);
    if (m_pParent->Model() != nullptr) m_pParent->m_pMesh->GetScale(&scale);
    motion = PlayedMotion(m_pParent);
  }
  // The parent's height drives only opacity and size; the blob itself stays at height 0, moved 0.1
  // along the parent's forward direction.
  m_nChildAlpha = ShadowAlpha(place.y);
  for (AnimatedSprite* blob : m_vChildren) {
    float addend = 0.0f;
    if (ShadowSize(motion, place.y, m_fTimer, &addend))
      blob->SetScale(scale.x + addend, scale.y + addend, scale.z + addend);
    blob->m_nFadeMode = m_nChildFadeMode;
    blob->m_nAlphaRef = m_nChildAlphaRef;
    blob->m_nAlpha = static_cast<DWORD>(m_nChildAlpha);
    blob->SetPosition(place.x + 0.1f * forward.x, 0.0f, place.z + 0.1f * forward.z);
    blob->SetRotation(turn.x, turn.y, turn.z);
  }
  m_bActive = 1;
  // Wraps after the loop, so the frame that passes the pulse's end still sees the full time and
  // keeps its scale. The timer runs in every motion, so a jump can begin partway through a pulse.
  if (m_fTimer >= kPulse) m_fTimer = 0.0f;
  return 1;
}

// ---- RunSmokeFx ----

INT RunSmokeFx::s_bSideFlag = 0;

zyvActor* RunSmokeFx::Create() {
  m_fSpawnInterval = 0.18f;
  for (int i = 0; i < RUN_SMOKE_PUFFS; ++i) {
    AnimatedSprite* puff = NewMeshSprite("zyvRocketSmoke", kRunArchive, ".\\Effects\\CH1_run01_smoke01.vmh");
    // A puff that can't be made is skipped, which leaves a smaller pool, not a failed Create.
    if (puff == nullptr) continue;
    __KZZGA* archive = nullptr;
    KZOpenZGA(&archive, kRunArchive);
    puff->SetScale(1.0f, 1.0f, 1.0f);
    puff->Setup(archive, ".\\Effects\\runsmoke.vxt", 1.0f, 1.5f, 1);
    KZCloseZGA(archive);
    puff->m_fGrow = 1.8f;
    puff->m_nAlpha = 255;
    puff->m_nAlphaRef = 1;
    puff->m_nFadeMode = 3;
    m_vPuffs.push_back(puff);
  }
  return this;
}

// The pool owns its puffs: each is released, then deleted, and the list is emptied so that no dead
// pointer remains.
int RunSmokeFx::Release() {
  for (AnimatedSprite* puff : m_vPuffs) {
    puff->Release();
    delete puff;
  }
  m_vPuffs.clear();
  return zyvActor::Release();
}

void RunSmokeFx::SetCamera(CameraController* camera) { m_pCameraController = camera; }

void RunSmokeFx::Spawn(float px, float py, float pz, float rx, float ry, float rz, float sx, float sy, float sz) {
  // Callers may ask more often than puffs are due: m_fTimer, advanced in Update, must first reach
  // the 0.18 s interval. It is cleared only when a puff starts, so a call that finds no free puff
  // can be repeated at once.
  if (!m_bEnabled || m_fSpawnInterval > m_fTimer) return;
  __KZMATRIX turn;
  MatrixFromEulerAngles(&turn, rx, ry + kPi, rz);
  // The offset is sideways in the runner's own frame, then turned with it, and changes sign with
  // s_bSideFlag so that successive puffs alternate sides.
  const __KZVECTOR side{(s_bSideFlag ? -kSmokeSide : kSmokeSide) * sx, 0.0f, 0.0f};
  __KZVECTOR offset;
  Vec3TransformNormal(&offset, &side, &turn);

  auto free = m_vPuffs.begin();
  while (free != m_vPuffs.end() && !(*free)->m_bFinished) ++free;
  if (free == m_vPuffs.end()) return;  // all ten in the air: the next leaves when one lands
  // Keep the pointer before erasing, since erase invalidates the iterator. Moving the puff to the
  // back keeps the list in order of launch.
  AnimatedSprite* puff = *free;
  m_vPuffs.erase(free);
  m_vPuffs.push_back(puff);

  // Spreads the offset by 1.0 to 1.9, so at sx = 1 the puff leaves 0.15 to 0.285 from the middle.
  // The size factor f below varies from 1.8 down to 1.21.
  const float w = 1.0f + static_cast<float>(rand() % 10) / 10.0f;
  const Vec3 place(px + offset.x * w, py + offset.y * w + kSmokeRaise * sy, pz + offset.z * w);
  const float f = 1.8f - static_cast<float>(rand() % 60) / 100.0f;
  puff->SetBaseScale(sx * f, sy * f, sz * f);
  puff->m_vSpriteScale = Vec3(sx * f, sy * f, sz * f);  // what its growth multiplies
  puff->SetPosition(place.x, place.y, place.z);
  puff->Start(place.x, place.y, place.z, rx, ry, rz);
  // The flag is static, so all runners share it and a puff from one also switches the side for the
  // next.
  s_bSideFlag = !s_bSideFlag;
  m_fTimer = 0.0f;
}

int RunSmokeFx::Update(float seconds) {
  Vec3 view;
  if (m_pCameraController != nullptr && m_pCameraController->m_pCamera != nullptr)
    m_pCameraController->m_pCamera->GetAngles(&view);
  m_fTimer += seconds;
  for (AnimatedSprite* puff : m_vPuffs) {
    if (puff->m_bFinished) continue;
    if (m_pCameraController != nullptr) {
      // Only the turn about y follows the camera; the other two angles stay as Start was given
      // them or as the sprite has them.
      puff->SetRotation(puff->m_vRotation.x, view.y, puff->m_vRotation.z);
    }
    puff->Update(seconds);
  }
  return 1;
}

// Returns how many puffs drew something. Depth writing is off while they draw and is switched on
// afterwards, even when none was drawn.
int RunSmokeFx::Render(float seconds) {
  VYRTurnZWrite(0);
  int drawn = 0;
  for (AnimatedSprite* puff : m_vPuffs)
    if (!puff->m_bFinished) drawn += puff->Render(seconds) ? 1 : 0;
  VYRTurnZWrite(1);
  return drawn;
}

// ---- RocketSmokeFx ----

RocketSmokeFx::RocketSmokeFx() {
  m_fChildFps = 14.0f;
  m_bBillboard = 0;
  m_nChildAlpha = 255;
  m_nChildAlphaRef = 10;
  m_fChildLife = 0.5f;
  m_bKeep = 1;
  m_fChildGrow = 0.0f;
  m_nChildFadeMode = 3;
  m_vScale = Vec3(1.0f, 1.0f, 1.0f);
  m_pszMeshFile = ".\\Effects\\p_effect01.vmh";
  m_pszTextureFile = ".\\Effects\\PunchFx.vxt";
  m_pszMeshArchive = ".\\Effects\\PunchEffect.zga";
  m_pszTextureArchive = ".\\Effects\\PunchEffect.zga";
}

// Makes the one puff that Fire reuses. Mesh and texture have separate archive members, so either
// can be changed alone.
void RocketSmokeFx::SetFiles(const char*, const char*) {
  AnimatedSprite* puff = NewMeshSprite("zyvRocketSmoke", m_pszMeshArchive, m_pszMeshFile);
  if (puff == nullptr) return;
  __KZZGA* archive = nullptr;
  KZOpenZGA(&archive, m_pszTextureArchive);
  puff->SetScale(m_vScale.x, m_vScale.y, m_vScale.z);
  puff->Setup(archive, m_pszTextureFile, m_fChildFps, m_fChildLife, m_bKeep);
  KZCloseZGA(archive);
  TakeChildSettings(*this, puff);
  m_vChildren.push_back(puff);
}

// Restarts the same puff each time, so firing while it still plays begins it again instead of
// adding another. The scale is read afresh on each call. Null means SetFiles has not supplied a
// puff; otherwise the returned sprite stays in the child list and is not the caller's to delete.
AnimatedSprite* RocketSmokeFx::Fire(float px, float py, float pz, float rx, float ry, float rz) {
  if (m_vChildren.empty()) return nullptr;
  AnimatedSprite* puff = m_vChildren.front();
  puff->SetScale(m_vScale.x, m_vScale.y, m_vScale.z);
  puff->Start(px, py, pz, rx, ry, rz);
  m_bActive = 1;
  return puff;
}
