/*
 * Switches between two states of one effect, a still block of ice and a one-time breaking with a
 * frost ring. Start picks the state, places the matching mesh and plays its sound; Update and
 * Render then branch on m_nMode. Create makes the three parts all together or not at all, so a
 * test of m_pIce answers for the other two. The breaking is timed by the broken mesh's own
 * animation, whose end clears the active flags.
 */
#include "fx/zyvfreezefx.h"

#include <new>

#include "fx/meshsprite.h"
#include "kzzga.h"
#include "shell/soundmanager.h"

namespace {

const char kMeshArchive[] = ".\\Effects\\q_e_icemesh.zga";
const char kMotionArchive[] = ".\\Effects\\q_e_icemesh_any.zga";
const char kEffectFolder[] = ".\\Effects\\";
const char kBrokenMesh[] = ".\\Effects\\q_e_icebroken.vmh";
const char kBrokenMotion[] = ".\\Effects\\q_e_icebroken.van";
const char kRingMesh[] = ".\\Effects\\q_e_iceline.vmh";

// The ice block of each body variant that has one of its own.
const struct {
  int variant;
  const char* mesh;
  const char* motion;
} kBlocks[] = {{0, ".\\Effects\\q_e_icemesh.vmh", ".\\Effects\\q_e_ice_motions.van"},
               {2, ".\\Effects\\q_u_icemesh.vmh", ".\\Effects\\q_u_ice_motions.van"}};

// Mesh and motion lie in two archives, opened one after the other. The handle is set back to null
// between them so the second open does not begin with the closed one.
void LoadPart(zyvMeshEffect* part, const char* mesh, const char* motion) {
  __KZZGA* archive = nullptr;
  KZOpenZGA(&archive, kMeshArchive);
  part->LoadMesh(archive, mesh, kEffectFolder);
  KZCloseZGA(archive);
  archive = nullptr;
  KZOpenZGA(&archive, kMotionArchive);
  part->LoadAnimation(archive, motion, 0);
  KZCloseZGA(archive);
}

void PlaySound(int id, const Vec3& at) {
  if (g_pSoundManager != nullptr) g_pSoundManager->Play(id, &at, nullptr, 0);
}

}  // namespace

// ---- IceLineFx ----

IceLineFx::IceLineFx() {
  m_fSpawnInterval = 0.0f;
  m_fChildFps = 0.0f;
  m_bBillboard = 1;
  m_nChildAlphaRef = 1;
  m_fChildLife = 0.5f;
  m_bKeep = 1;
  m_nChildAlpha = 255;
  // With mode 7 of FadeAlpha the alpha runs from 255 down to 180 at the end of the half second,
  // since cos(pi/4) is about 0.71.
  m_fChildGrow = 6.0f;
  m_nChildFadeMode = 7;  // cos(t x pi/4)
  m_pszMeshFile = kRingMesh;
  m_pszMeshArchive = kMeshArchive;
  m_vScale = Vec3(1.0f, 1.0f, 1.0f);
}

// The settings are read when this is called, so they must be in place before it. The offset of
// half a unit upward is set on the emitter, not on the child.
void IceLineFx::AddSprite() {
  AnimatedSprite* child = NewMeshSprite("zyvFreezeSprite", m_pszMeshArchive, m_pszMeshFile);
  if (child == nullptr) return;
  child->Setup(nullptr, nullptr, m_fChildFps, m_fChildLife, m_bKeep);
  child->SetScale(m_vScale.x, m_vScale.y, m_vScale.z);
  TakeChildSettings(*this, child);
  SetPositionOffset(0.0f, 0.5f, 0.0f);
  m_vChildren.push_back(child);
}

// ---- zyvFreezeFx ----

zyvFreezeFx::~zyvFreezeFx() { DeleteParts(); }

int zyvFreezeFx::IsKindOf(const ClassInfo* target) const { return classzyvFreezeFx.IsA(target); }

// Clearing the pointers lets this run repeatedly: Release calls it, and the destructor then
// deletes only nulls.
void zyvFreezeFx::DeleteParts() {
  delete m_pIce;
  delete m_pBrokenIce;
  delete m_pFrostRing;
  m_pIce = m_pBrokenIce = nullptr;
  m_pFrostRing = nullptr;
}

zyvActor* zyvFreezeFx::Create() {
  DeleteParts();
  m_pIce = new (std::nothrow) zyvMeshEffect();
  m_pBrokenIce = new (std::nothrow) zyvMeshEffect();
  m_pFrostRing = new (std::nothrow) IceLineFx();
  if (m_pIce == nullptr || m_pBrokenIce == nullptr || m_pFrostRing == nullptr) {
    DeleteParts();
    return this;
  }
  // The first block belongs to variant 0, the initial m_nVariant, so a first Start with variant 0
  // loads nothing more.
  LoadPart(m_pIce, kBlocks[0].mesh, kBlocks[0].motion);
  LoadPart(m_pBrokenIce, kBrokenMesh, kBrokenMotion);
  m_pFrostRing->AddSprite();
  m_pFrostRing->m_fIntervalTimer = 0.0f;
  m_pFrostRing->m_bActive = 0;
  if (g_pSoundManager != nullptr) {
    g_pSoundManager->Load(FREEZE_SOUND_HOLD, 0, 0, 0);
    g_pSoundManager->Load(FREEZE_SOUND_BREAK, 0, 0, 0);
  }
  return this;
}

int zyvFreezeFx::Release() {
  if (m_pIce != nullptr) m_pIce->Release();
  if (m_pBrokenIce != nullptr) m_pBrokenIce->Release();
  if (m_pFrostRing != nullptr) m_pFrostRing->Release();
  DeleteParts();
  return zyvActor::Release();
}

// After variant 2, a Start with variant 1 finds no row and the ice keeps the mesh of 2, though
// m_nVariant becomes 1; going back to 2 loads that block again.
void zyvFreezeFx::LoadBlock(int variant) {
  if (m_pIce == nullptr) return;
  for (const auto& block : kBlocks)
    if (block.variant == variant) LoadPart(m_pIce, block.mesh, block.motion);
}

void zyvFreezeFx::Place(zyvMeshEffect* part, float px, float py, float pz, float rx, float ry, float rz) {
  // Zero direction, life, speed and distance mean no flight and no time limit. Launch also writes
  // to the node's local matrix, so the scale is set after it.
  part->Launch(px, py, pz, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
  part->SetScale(1.0f, 1.0f, 1.0f);
  part->SetRotation(rx, ry, rz);
  part->SetAnimation(0, 1, 0, 1);
}

void zyvFreezeFx::Start(float px, float py, float pz, float rx, float ry, float rz, int mode, int variant) {
  m_nMode = mode;
  m_bActive = 1;
  // The block is exchanged before Place, so that position, turn and animation are applied to the
  // new mesh.
  if (variant != m_nVariant) {
    m_nVariant = variant;
    LoadBlock(variant);
  }
  if (m_pIce == nullptr) return;  // never created
  const Vec3 at(px, py, pz);
  if (mode == FREEZE_HOLD) {
    Place(m_pIce, px, py, pz, rx, ry, rz);
    PlaySound(FREEZE_SOUND_HOLD, at);
  } else if (mode == FREEZE_BREAK) {
    Place(m_pBrokenIce, px, py, pz, rx, ry, rz);
    PlaySound(FREEZE_SOUND_BREAK, at);
    m_pFrostRing->Fire(px, py, pz, rx, ry, rz);
  }
}

void zyvFreezeFx::SetPosition(float x, float y, float z) {
  m_vPosition = Vec3(x, y, z);
  if (m_pIce != nullptr) m_pIce->SetPosition(x, y, z);
  if (m_pBrokenIce != nullptr) m_pBrokenIce->SetPosition(x, y, z);
  if (m_pFrostRing != nullptr) m_pFrostRing->SetPosition(x, y, z);
}

void zyvFreezeFx::SetBaseScale(float x, float y, float z) {
  m_vScale = m_vBaseScale = Vec3(x, y, z);
  if (m_pIce == nullptr || m_pBrokenIce == nullptr) return;
  m_pIce->SetBaseScale(x, y, z);
  m_pBrokenIce->SetBaseScale(x, y, z);
  if (m_pFrostRing != nullptr) m_pFrostRing->SetBaseScale(x, y, z);
}

void zyvFreezeFx::SetCamera(CameraController* camera) {
  // The camera is not stored in this class, so a call before Create has no effect.
  if (m_pFrostRing != nullptr) m_pFrostRing->m_pCameraController = camera;
}

int zyvFreezeFx::Update(float seconds) {
  if (!m_bActive || m_pIce == nullptr) return 0;
  if (m_nMode == FREEZE_HOLD) {
    // Repeating the call that Place made keeps the motion from advancing. In break mode it is made
    // once, and the motion runs on.
    m_pIce->SetAnimation(0, 1, 0, 1);  // held at the start of its motion
  } else if (m_nMode == FREEZE_BREAK) {
    if (m_pFrostRing->m_bActive) m_pFrostRing->Update(seconds);
    if (m_pBrokenIce->m_pMesh != nullptr && m_pBrokenIce->m_pMesh->IsAnimationOutside()) {
      m_bActive = 0;
      m_pFrostRing->m_bActive = 0;
      m_pFrostRing->m_fIntervalTimer = 0.0f;
    }
  }
  return 1;
}

int zyvFreezeFx::Render(float seconds) {
  if (m_pIce == nullptr) return 0;
  if (m_nMode == FREEZE_HOLD) return m_pIce->Render(seconds);
  if (m_nMode != FREEZE_BREAK) return 0;
  int drawn = 0;
  // The ring's active flag also decides whether the broken ice is drawn; Update clears it when the
  // breaking motion is over.
  if (m_pFrostRing->m_bActive) drawn += m_pBrokenIce->Render(seconds);
  return drawn + m_pFrostRing->Render(seconds);
}
