/*
 * Loads and draws a sky with a turning cloud layer over it, and runs a smoke puff that restarts
 * for as long as it is updated. A sky index becomes an archive stem, the stem becomes two archive
 * names, and each archive fills one actor. The smoke is a sprite emitter with a single kept child:
 * its constructor sets the child's values before Create uses them, and Update fires the same puff
 * again and again.
 */
#include "fx/zyvsky.h"

#include <algorithm>
#include <new>
#include <string>

#include "fx/meshsprite.h"
#include "kzzga.h"
#include "shell/roomvalues.h"
#include "vyr.h"

namespace {

const char kSkyFolder[] = ".\\Meshs\\Sky\\";
const char kSkyMesh[] = ".\\Meshs\\Sky\\map1_sky01.vmh";
const char kCloudMesh[] = ".\\Meshs\\Sky\\map1_sky02.vmh";
constexpr float kCloudTurn = 0.03f;  // radians a second
constexpr DWORD kCloudAlpha = 230;
constexpr int kLessEqual = 4;     // D3DCMP_LESSEQUAL
constexpr int kGreaterEqual = 7;  // D3DCMP_GREATEREQUAL

const char* const kPushSkies[] = {"M_spc01", "M_ghost01", "M_treasure"};
const char* const kMapSkies[] = {"M_spc01", "M_treasure", "M_ghost01", "M_ice01", "M_toy"};
constexpr int kMapsPerSky = 3;

bool IsPushGame() { return g_pfnRoomGameKind != nullptr && g_pfnRoomGameKind() == ROOM_GAME_KIND_PUSH; }

}  // namespace

const char* SkyArchiveStem(int index, int push_game, int tutorial) {
  index = std::max(index, 0);
  // Push indices 0 and 1 both give the first entry, 2 the second, 3 and above the third. Push
  // games are tested before the tutorial.
  if (push_game) return kPushSkies[std::min(index != 0 ? index - 1 : 0, 2)];
  if (tutorial) return "tutorial";
  // Three indices share a sky: 4 / 3 = 1 gives "M_treasure", and 12 and above give "M_toy".
  return kMapSkies[std::min(index / kMapsPerSky, 4)];
}

// ---- SkyLayers ----

SkyLayers::SkyLayers() {
  m_pCloud = new (std::nothrow) zyvActor();
  m_pSky = new (std::nothrow) zyvActor();
}

SkyLayers::~SkyLayers() {
  delete m_pCloud;
  delete m_pSky;
}

void SkyLayers::LoadFrom(const char* sky_archive, const char* cloud_archive) {
  if (m_pSky == nullptr || m_pCloud == nullptr) return;
  __KZZGA* archive = nullptr;
  KZOpenZGA(&archive, sky_archive);
  m_pSky->LoadMesh(archive, kSkyMesh, kSkyFolder);
  KZCloseZGA(archive);
  archive = nullptr;
  KZOpenZGA(&archive, cloud_archive);
  m_pCloud->LoadMesh(archive, kCloudMesh, kSkyFolder);
  KZCloseZGA(archive);
  m_pSky->m_anState[0] = 1;  // the state word the actor's Release clears
}

void SkyLayers::Load(int index) {
  // m_bTutorial is read here, so it has to be set before Load.
  const std::string stem = std::string(kSkyFolder) + SkyArchiveStem(index, IsPushGame(), m_bTutorial);
  LoadFrom((stem + "_sky.zga").c_str(), (stem + "_cloud.zga").c_str());
}

void SkyLayers::LoadMap1() { LoadFrom(".\\Meshs\\Sky\\map1_sky.zga", ".\\Meshs\\Sky\\map1_cloud.zga"); }

void SkyLayers::Update(float seconds) {
  // A full turn takes about 209 seconds.
  m_vCloudRotation.y += seconds * kCloudTurn;
  if (m_pCloud != nullptr) m_pCloud->SetRotation(m_vCloudRotation.x, m_vCloudRotation.y, m_vCloudRotation.z);
}

void SkyLayers::Render(float seconds) {
  if (m_pSky == nullptr || m_pCloud == nullptr) return;
  VYRTurnAlphaBlend(1);
  VYRTurnAlphaTestCmp(0, 1, kGreaterEqual);
  VYRTurnAlphaTest(0);
  // The sky goes first, as the cloud is blended over it.
  m_pSky->Draw(seconds, nullptr);
  // The cloud shows where its picture is thin.
  VYRTurnAlphaBlendTransparent(kCloudAlpha);
  VYRTurnAlphaTestCmp(1, kCloudAlpha, kLessEqual);
  m_pCloud->Draw(seconds, nullptr);
  // Puts the comparison back, so less-or-equal does not stay set for later draws.
  VYRTurnAlphaTestCmp(0, 1, kGreaterEqual);
  VYRTurnAlphaBlend(0);
}

void SkyLayers::Release() {
  if (m_pSky != nullptr) m_pSky->Release();
  if (m_pCloud != nullptr) m_pCloud->Release();
}

// ---- VolcanoSmokeFx ----

VolcanoSmokeFx::VolcanoSmokeFx() {
  m_fSpawnInterval = 1.5f;
  m_bBillboard = 1;
  m_fChildFps = 0.0f;
  m_fChildLife = 1.5f;
  m_fChildGrow = 0.5f;
  m_nChildAlpha = 180;
  m_nChildAlphaRef = 5;
  m_nChildFadeMode = 3;
  // Keeps the puff in the list when its life ends, so Fire can restart it; it also makes the puff
  // start out finished.
  m_bKeep = 1;
  m_vScale = Vec3(1.0f, 1.0f, 1.0f);
  m_pszMeshFile = ".\\Effects\\MAP1_S_smoke.vmh";
  m_pszMeshArchive = ".\\Effects\\MAP1_S_smoke.zga";
  m_pszTextureArchive = ".\\Effects\\MAP1_S_smoke.zga";
  // Last, because Create reads the settings above.
  Create();
}

zyvActor* VolcanoSmokeFx::Create() {
  zyvActor::Create();
  AnimatedSprite* puff = NewMeshSprite("zyvSpriteFx", m_pszMeshArchive, m_pszMeshFile);
  if (puff == nullptr) return this;
  puff->SetScale(m_vScale.x, m_vScale.y, m_vScale.z);
  // With no archive and a frame rate of 0 no texture script is loaded; only the life and the start
  // state matter.
  puff->Setup(nullptr, nullptr, m_fChildFps, m_fChildLife, m_bKeep);
  TakeChildSettings(*this, puff);
  m_vChildren.push_back(puff);
  return this;
}

void VolcanoSmokeFx::SetChildDrift(float dx, float dy, float dz, float distance) {
  for (AnimatedSprite* child : m_vChildren) {
    child->m_vDrift = Vec3(dx, dy, dz);
    child->m_fDriftDistance = distance;
  }
}

int VolcanoSmokeFx::Update(float seconds) {
  // Fires on the first update, when nothing is active yet, and then each time the interval has
  // passed.
  if (!m_bActive || m_fIntervalTimer >= m_fSpawnInterval) {
    Fire(m_vPosition.x, m_vPosition.y, m_vPosition.z, m_vRotation.x, m_vRotation.y, m_vRotation.z);
    // Drift times distance is the whole way: 2 * 6, about 12 units up in one life.
    SetChildDrift(0.0f, 2.0f, 0.0f, 6.0f);  // the puff rises over its life
    m_fIntervalTimer = 0.0f;
  }
  return zyvSpriteFx::Update(seconds);
}
