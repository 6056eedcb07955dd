/*
 * Plays a puff of smoke and then puts a chicken mesh in its place. Create builds both parts, Start
 * fires the puff and hides the chicken, and Update counts the delay, shows the chicken and moves
 * it from its one-shot motions to the idle motion. The delay is counted only while the puff is
 * active, so the puff's run of 1.5 s has to stay longer than CHICKEN_SHOW_DELAY. The puff starts
 * its first cloud in Fire and the other two from its own Update, at offsets that depend on the
 * camera. Both parts exist or neither does, and many checks rely on that.
 */
#include "fx/zyvchickenfx.h"

#include <new>

#include "fx/meshsprite.h"
#include "kzzga.h"
#include "shell/cameracontroller.h"
#include "shell/cameraresource.h"
#include "shell/soundmanager.h"
#include "vyr.h"

namespace {

const char kMeshArchive[] = ".\\Effects\\ch_e_mesh.zga";
const char kMotionArchive[] = ".\\Effects\\ch_e_motions.zga";
const char kEffectFolder[] = ".\\Effects\\";
const char kChickenMesh[] = ".\\Effects\\ch_e_mesh.vmh";
const char kChickenMotions[] = ".\\Effects\\ch_e_mesh_motions.van";
const char kCloudMesh[] = ".\\Effects\\ch_e_cloud.vmh";

constexpr float kCloudScale = 0.5f;
constexpr float kCloudLife = 0.8f;
// The values are indices into the motion archive's animation set, and CurrentMotion is compared
// with them, so they have to match the order in that set.
enum ChickenMotion { MOTION_APPEAR = 0, MOTION_IDLE = 1, MOTION_REACTION = 2 };

// Turns a camera-space offset into world space. The vector is transformed as a normal, so only the
// rotation applies and its length stays the same.
Vec3 CameraRelative(const Vec3& view, const Vec3& offset) {
  __KZMATRIX turn;
  MatrixRotationYawPitchRoll(&turn, &view);
  Vec3 out;
  Vec3TransformNormal(&out, &offset, &turn);
  return out;
}

Vec3 Sum(const Vec3& a, const Vec3& b) { return Vec3(a.x + b.x, a.y + b.y, a.z + b.z); }

void PlaySound(int id, const Vec3& at) {
  if (g_pSoundManager != nullptr) g_pSoundManager->Play(id, &at, nullptr, 0);
}

}  // namespace

Vec3 PuffOffsetUp(const Vec3& view) { return CameraRelative(view, Vec3(0.0f, 0.12f, -0.015f)); }

Vec3 PuffOffsetSide(const Vec3& view) { return CameraRelative(view, Vec3(0.35f, 0.0f, -0.01f)); }

// ---- zyvExploFx ----

zyvExploFx::zyvExploFx() {
  m_fSpawnInterval = 0.0f;
  m_bBillboard = 1;
  m_fChildFps = 1.0f;
  m_bKeep = 1;
  m_nChildAlpha = 255;
  m_fChildLife = 1.5f;  // the length of a run
  m_nChildAlphaRef = 0;
  m_nChildFadeMode = 3;
  m_fChildGrow = 1.0f;
  m_vScale = Vec3(0.5f, 0.5f, 0.5f);
}

// Appends to the child list, so it is meant to be called once for each emitter: Update starts the
// later clouds only when the list holds exactly EXPLO_CLOUDS children. A cloud that can't be made
// is skipped, and the puff then shows its first cloud only.
void zyvExploFx::SetFiles(const char*, const char*) {
  for (int i = 0; i < EXPLO_CLOUDS; ++i) {
    AnimatedSprite* cloud = NewMeshSprite("zyvExploFx_Cloud", kMeshArchive, kCloudMesh);
    if (cloud == nullptr) continue;
    cloud->SetScale(kCloudScale, kCloudScale, kCloudScale);
    cloud->Setup(nullptr, nullptr, 0.0f, kCloudLife, m_bKeep);
    TakeChildSettings(*this, cloud);  // grow 1.0, cosine fade-out
    m_vChildren.push_back(cloud);
  }
}

Vec3 zyvExploFx::ViewAngles() const {
  Vec3 view;  // a puff fired before its camera is set runs with zero angles
  if (m_pCameraController != nullptr && m_pCameraController->m_pCamera != nullptr)
    m_pCameraController->m_pCamera->GetAngles(&view);
  return view;
}

// Starts cloud 0 at once, even if it is still running, and sets the timer to zero so that Update
// starts the other two. The position is stored without the offset because StartCloud adds a
// different one for each cloud.
AnimatedSprite* zyvExploFx::Fire(float px, float py, float pz, float rx, float ry, float rz) {
  if (!m_vChildren.empty()) {
    AnimatedSprite* first = m_vChildren[0];
    const Vec3 at = Sum(Vec3(px, py, pz), PuffOffsetUp(ViewAngles()));
    first->SetScale(m_vScale.x, m_vScale.y, m_vScale.z);
    first->Start(at.x, at.y, at.z, rx, ry, rz);
  }
  m_fTimer = 0.0f;
  m_vPosition = Vec3(px, py, pz);
  m_bActive = 1;
  return nullptr;
}

// Update makes sure that the index exists and that the cloud has finished before it calls this.
// The camera angles are read at that moment, so each cloud fits the view at its own start.
void zyvExploFx::StartCloud(size_t index, const Vec3& offset) {
  AnimatedSprite* cloud = m_vChildren[index];
  const Vec3 at = Sum(m_vPosition, offset);
  cloud->SetScale(m_vScale.x, m_vScale.y, m_vScale.z);
  cloud->Start(at.x, at.y, at.z, 0.0f, 0.0f, 0.0f);
}

int zyvExploFx::Update(float seconds) {
  if (!m_bActive) return 0;
  m_fTimer += seconds;
  // The two time windows overlap, and the finished flags keep them apart. At 0.12 s cloud 1
  // starts; at 0.16 s it is still running, so the first test fails and cloud 2 gets its turn. With
  // a life of 0.8 s neither can start twice in one puff.
  if (m_vChildren.size() == EXPLO_CLOUDS) {
    // A cloud still running from an earlier puff is left to run.
    if (m_fTimer > 0.1f && m_fTimer < 0.2f && m_vChildren[1]->m_bFinished)
      StartCloud(1, PuffOffsetSide(ViewAngles()));
    else if (m_fTimer > 0.15f && m_fTimer < 0.25f && m_vChildren[2]->m_bFinished)
      StartCloud(2, PuffOffsetUp(ViewAngles()));
  }
  // The last cloud starts before 0.25 s and lives 0.8 s, so it is over by about 1.05 s, well
  // within the run of 1.5 s.
  if (m_fChildLife <= m_fTimer) m_bActive = 0;
  return zyvSpriteFx::Update(seconds);
}

// Depth writing is off so that the clouds don't cut into each other or hide what is drawn after
// them. It is switched on again afterwards, whatever it was before.
int zyvExploFx::Render(float seconds) {
  VYRTurnZWrite(0);
  const int drawn = zyvSpriteFx::Render(seconds);
  VYRTurnZWrite(1);
  return drawn;
}

// ---- zyvChickenFx ----

zyvChickenFx::~zyvChickenFx() { DeleteParts(); }

int zyvChickenFx::IsKindOf(const ClassInfo* target) const { return classzyvChickenFx.IsA(target); }

void zyvChickenFx::DeleteParts() {
  delete m_pChicken;
  delete m_pPuff;
  m_pChicken = nullptr;
  m_pPuff = nullptr;
}

zyvActor* zyvChickenFx::Create() {
  DeleteParts();
  m_pChicken = new (std::nothrow) zyvMeshEffect();
  m_pPuff = new (std::nothrow) zyvExploFx();
  // If one allocation fails, the other part is deleted too. Later code can therefore test one
  // pointer and use both. The caller gets `this` in either case.
  if (m_pChicken == nullptr || m_pPuff == nullptr) {
    DeleteParts();
    return this;
  }
  __KZZGA* archive = nullptr;
  KZOpenZGA(&archive, kMeshArchive);
  m_pChicken->LoadMesh(archive, kChickenMesh, kEffectFolder);
  KZCloseZGA(archive);
  archive = nullptr;
  KZOpenZGA(&archive, kMotionArchive);
  m_pChicken->LoadAnimation(archive, kChickenMotions, 0);
  KZCloseZGA(archive);
  m_pChicken->m_bVisible = 0;
  m_pPuff->SetFiles(nullptr, nullptr);
  m_pPuff->m_fIntervalTimer = 0.0f;
  m_pPuff->m_bActive = 0;
  if (g_pSoundManager != nullptr) {
    g_pSoundManager->Load(CHICKEN_SOUND_PUFF, 0, 0, 0);
    g_pSoundManager->Load(CHICKEN_SOUND_REACTION, 0, 0, 0);
  }
  return this;
}

int zyvChickenFx::Release() {
  if (m_pChicken != nullptr) m_pChicken->Release();
  if (m_pPuff != nullptr) m_pPuff->Release();
  DeleteParts();
  return zyvActor::Release();
}

void zyvChickenFx::Start(float px, float py, float pz, float rx, float ry, float rz) {
  m_fTimer = 0.0f;
  m_bActive = 1;
  if (m_pPuff == nullptr) return;  // never created
  m_pPuff->SetPosition(px, py, pz);
  m_pPuff->SetRotation(rx, ry, rz);
  // The scale has to be set before Fire, which copies it to the first cloud. It replaces the 0.5
  // from the constructor.
  m_pPuff->SetScale(1.0f, 1.0f, 1.0f);
  m_pPuff->Fire(px, py, pz, rx, ry, rz);
  // With no direction and no speed the chicken stays where it is put. Its rotation, scale and
  // visibility are set after Launch so that these values are the ones that count.
  m_pChicken->Launch(px, py, pz, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
  m_pChicken->SetRotation(rx, ry, rz);
  m_pChicken->SetScale(1.0f, 1.0f, 1.0f);
  m_pChicken->m_bVisible = 0;
  PlaySound(CHICKEN_SOUND_PUFF, Vec3(px, py, pz));
}

void zyvChickenFx::SetPosition(float x, float y, float z) {
  if (m_pPuff != nullptr) m_pPuff->SetPosition(x, y, z);
  if (m_pChicken != nullptr) m_pChicken->SetPosition(x, y, z);
}

// The scale is also kept here because Update hands it to the chicken again at the moment it is
// shown.
void zyvChickenFx::SetBaseScale(float x, float y, float z) {
  m_vScale = m_vBaseScale = Vec3(x, y, z);
  if (m_pPuff != nullptr) m_pPuff->SetBaseScale(x, y, z);
  if (m_pChicken != nullptr) m_pChicken->SetBaseScale(x, y, z);
}

void zyvChickenFx::SetCamera(CameraController* camera) {
  if (m_pPuff != nullptr) m_pPuff->m_pCameraController = camera;
}

// Needs a chicken; both callers check that first. The -1 for a missing mesh or animation equals
// none of the motions.
int zyvChickenFx::CurrentMotion() const {
  const MeshResource* mesh = m_pChicken->m_pMesh;
  if (mesh == nullptr || mesh->m_pAnimation == nullptr) return -1;
  return static_cast<int>(mesh->m_pAnimation->current_index);
}

void zyvChickenFx::React(float px, float py, float pz) {
  if (m_pChicken == nullptr) return;
  const int motion = CurrentMotion();
  if (motion == MOTION_APPEAR || motion == MOTION_REACTION) return;
  m_pChicken->SetAnimation(MOTION_REACTION, 1, 0, 1);
  PlaySound(CHICKEN_SOUND_REACTION, Vec3(px, py, pz));
}

int zyvChickenFx::Update(float seconds) {
  if (!m_bActive || m_pChicken == nullptr) return 0;
  if (m_pPuff->m_bActive) {
    // Once the chicken is visible this block can't show it again, although the puff goes on for a
    // while. The timer then starts again from zero.
    m_fTimer += seconds;
    m_pPuff->Update(seconds);
    if (m_fTimer >= CHICKEN_SHOW_DELAY && !m_pChicken->m_bVisible) {
      m_pChicken->SetBaseScale(m_vBaseScale.x, m_vBaseScale.y, m_vBaseScale.z);
      m_pChicken->m_bVisible = 1;
      m_pChicken->SetAnimation(MOTION_APPEAR, 1, 0, 1);
      m_fTimer = 0.0f;
    }
  }
  if (m_pChicken->m_bVisible) {
    const int motion = CurrentMotion();
    const bool over = m_pChicken->m_pMesh != nullptr && m_pChicken->m_pMesh->IsAnimationOutside();
    // Only the two one-shot motions lead to idle; idle itself is left alone, so it isn't
    // restarted.
    if ((motion == MOTION_REACTION || motion == MOTION_APPEAR) && over) m_pChicken->SetAnimation(MOTION_IDLE, 0, 1, 1);
  }
  return 1;
}

// The chicken is drawn first because the puff writes no depth: drawn later, the chicken would
// paint over clouds that stand in front of it.
int zyvChickenFx::Render(float seconds) {
  if (!m_bActive || m_pChicken == nullptr) return 0;
  int drawn = 0;
  if (m_pChicken->m_bVisible) drawn += m_pChicken->Render(seconds);
  if (m_pPuff->m_bActive) drawn += m_pPuff->Render(seconds);
  return drawn;
}
