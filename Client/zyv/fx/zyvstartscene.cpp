/*
 * Plays two start-of-match effects. The scene owns a pair of meshes that exist together or not at
 * all: Create loads them hidden, Start places and shows one, Update moves both by one shared
 * clock, and Render draws them. Only the UFO start zeroes that clock and stores the hover point,
 * so the UFO has to start before the laser. Release comes before destruction, because the
 * destructor deletes the parts without releasing them. The start effect keeps a burst sprite and
 * takes its finished state from it.
 */
#include "fx/zyvstartscene.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "fx/meshsprite.h"
#include "kzzga.h"

namespace {

constexpr float kPi = 3.14159265358979f;
const char kArchive[] = ".\\Effects\\startufo.zga";
const char kEffectFolder[] = ".\\Effects\\";
constexpr float kHoverHeight = 5.0f;
constexpr float kApproach = 1.5f;  // seconds to the hover point
constexpr float kLaserLife = 100.0f;
constexpr float kLaserHeight = 6.5f;

}  // namespace

Vec3 UfoApproachOffset(float clock, const Vec3& to_centre, const Vec3& sideways) {
  const float c = 0.5f - 0.5f * std::sin(clock * 0.66f * 1.57f);
  const float w = 3.0f * (std::cos(clock * 0.66f * 6.28f) - 1.0f);
  return Vec3(to_centre.x * c + sideways.x * w, to_centre.y * c + sideways.y * w, to_centre.z * c + sideways.z * w);
}

float LaserHeightScale(float clock) {
  if (clock < 4.0f) return 1.0f;
  // At 4.25 s the scale is 0.75; from 5 s on it stays at 0 however long the clock runs.
  return std::max(1.0f - (clock - 4.0f), 0.0f);  // gone, not turned inside out
}

// ---- zyvStartScene ----

zyvStartScene::~zyvStartScene() { DeleteParts(); }

void zyvStartScene::DeleteParts() {
  delete m_pUfo;
  delete m_pLaser;
  m_pUfo = m_pLaser = nullptr;
}

zyvActor* zyvStartScene::Create() {
  DeleteParts();
  m_pUfo = new (std::nothrow) zyvMeshEffect();
  m_pLaser = new (std::nothrow) zyvMeshEffect();
  // One failed allocation drops the other part too, so the rest of the class can treat the pair as
  // one. The caller still gets this object, only without parts.
  if (m_pUfo == nullptr || m_pLaser == nullptr) {
    DeleteParts();
    return this;
  }
  __KZZGA* archive = nullptr;
  KZOpenZGA(&archive, kArchive);
  m_pUfo->LoadMesh(archive, ".\\Effects\\ufo.vmh", kEffectFolder);
  m_pLaser->LoadMesh(archive, ".\\Effects\\ufolazer.vmh", kEffectFolder);
  m_pLaser->LoadAnimation(archive, ".\\Effects\\ufolazer.van", 0);
  KZCloseZGA(archive);
  m_pUfo->m_bVisible = 0;
  m_pLaser->m_bVisible = 0;
  return this;
}

int zyvStartScene::Release() {
  // The parts are released while their pointers are still valid; DeleteParts then nulls them,
  // which leaves the destructor nothing to delete.
  for (zyvMeshEffect* part : {m_pUfo, m_pLaser})
    if (part != nullptr) part->Release();
  DeleteParts();
  return zyvActor::Release();
}

void zyvStartScene::Start(float x, float, float z, float, float, float, int kind) {
  if (m_pUfo == nullptr || m_pLaser == nullptr) return;
  if (kind == START_SCENE_UFO) {
    m_vHover = Vec3(x, kHoverHeight, z);
    m_pUfo->Launch(m_vHover.x, m_vHover.y, m_vHover.z, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    // A hover point of (10, 5, 0) gives (-10, 26, 0) here, and the sideways direction comes out as
    // (0, 0, 1).
    m_vToCentre = Vec3(-m_vHover.x, kStartSceneCentreHeight - m_vHover.y, -m_vHover.z);
    // Across the approach: hover point x (0, 31, 0); zero under the centre.
    m_vSideways = Vec3(-kStartSceneCentreHeight * m_vHover.z, 0.0f, kStartSceneCentreHeight * m_vHover.x);
    m_vSideways.Normalize();
    m_pUfo->SetScale(1.0f, 1.0f, 1.0f);
    m_pUfo->SetPositionOffset(m_vToCentre.x, m_vToCentre.y, m_vToCentre.z);
    m_pUfo->m_bVisible = 1;
    m_fClock = 0.0f;
  } else if (kind == START_SCENE_LASER) {
    // The laser takes the hover point of the last UFO start, not the x and z passed in, and leaves
    // the clock alone, so its shrinking is timed from the UFO's start.
    m_pLaser->Launch(m_vHover.x, m_vHover.y, m_vHover.z, 0.0f, 0.0f, 0.0f, kLaserLife, 0.0f, 0.0f);
    m_pLaser->SetScale(1.0f, kLaserHeight, 1.0f);
    m_pLaser->m_bVisible = 1;
    m_pLaser->SetAnimation(0, 1, 1, 1);
  }
}

int zyvStartScene::GetState(int kind) const {
  switch (kind) {
    case START_SCENE_RUNNING:
      return m_bRunning;
    case START_SCENE_UFO:
      return m_pUfo != nullptr ? m_pUfo->m_bVisible : 0;
    case START_SCENE_LASER:
      return m_pLaser != nullptr ? m_pLaser->m_bVisible : 0;
    default:
      return 0;
  }
}

void zyvStartScene::SetVisible(int kind, int visible) {
  if (kind == START_SCENE_RUNNING) m_bRunning = visible;
  if ((kind == START_SCENE_RUNNING || kind == START_SCENE_UFO) && m_pUfo != nullptr) m_pUfo->m_bVisible = visible;
  if ((kind == START_SCENE_RUNNING || kind == START_SCENE_LASER) && m_pLaser != nullptr) m_pLaser->m_bVisible = visible;
}

void zyvStartScene::SetFollow(zyvActor* target) {
  if (m_pUfo != nullptr) m_pUfo->m_pFollow = target;
  if (m_pLaser != nullptr) m_pLaser->m_pFollow = target;
}

int zyvStartScene::Update(float seconds) {
  if (m_pUfo == nullptr || m_pLaser == nullptr) return 0;
  m_fClock += seconds;
  if (m_fClock <= kApproach) {
    const Vec3 offset = UfoApproachOffset(m_fClock, m_vToCentre, m_vSideways);
    m_pUfo->SetPositionOffset(offset.x, offset.y, offset.z);
  } else {
    // Set to exactly zero, since the approach curve only comes close to it at 1.5 s.
    m_pUfo->SetPositionOffset(0.0f, 0.0f, 0.0f);
    m_vRotation.y += seconds * 2.0f * kPi;  // one turn a second
    m_pUfo->SetRotation(m_vRotation.x, m_vRotation.y, m_vRotation.z);
  }
  m_pUfo->Update(seconds);
  if (m_fClock >= 4.0f) m_pLaser->SetScale(1.0f, LaserHeightScale(m_fClock), 1.0f);
  // Flipped once per Update, so the flicker follows the frame rate and not the clock.
  m_bBlink = !m_bBlink;
  m_pLaser->Update(seconds);
  return 1;
}

int zyvStartScene::Render(float seconds) {
  if (m_pUfo == nullptr || m_pLaser == nullptr) return 0;
  int drawn = m_pUfo->Render(seconds);
  if (m_bBlink) drawn += m_pLaser->Render(seconds);
  return drawn;
}

// ---- zyvStartEffect ----

zyvStartEffect::zyvStartEffect() {
  m_bBillboard = 1;
  m_fSpawnInterval = 0.0f;
  m_fChildFps = 13.0f;
  m_fChildLife = 2.0f;
  m_fChildGrow = 80.0f;
  m_nChildAlpha = 255;
  m_nChildAlphaRef = 10;
  m_nChildFadeMode = 3;
  m_bKeep = 0;
  m_pszMeshFile = ".\\Effects\\plane_1m.vmh";
  m_pszTextureFile = ".\\Effects\\StartEffect.vxt";
  m_pszMeshArchive = ".\\Effects\\StartOut.zga";
  m_pszTextureArchive = ".\\Effects\\StartOut.zga";
  m_vScale = Vec3(0.1f, 0.1f, 0.1f);
}

void zyvStartEffect::SetFiles(const char*, const char*) {
  AnimatedSprite* burst =
      NewMeshSprite("", m_pszMeshArchive != nullptr ? m_pszMeshArchive : ".\\Effects\\runtrail.zga", m_pszMeshFile);
  if (burst == nullptr) return;
  __KZZGA* archive = nullptr;
  KZOpenZGA(&archive, m_pszTextureArchive);
  burst->SetScale(m_vScale.x, m_vScale.y, m_vScale.z);
  burst->Setup(archive, m_pszTextureFile, m_fChildFps, m_fChildLife, 0);
  KZCloseZGA(archive);
  TakeChildSettings(*this, burst);
  m_vChildren.push_back(burst);
}

int zyvStartEffect::Render(float seconds) {
  const int drawn = zyvSpriteFx::Render(seconds);
  // Read after the base class has rendered, so a child that finishes during this call ends the
  // effect at once. An empty list leaves the flag as it was.
  if (!m_vChildren.empty() && m_vChildren.front()->m_bFinished) m_bFinished = 1;
  return drawn;
}
