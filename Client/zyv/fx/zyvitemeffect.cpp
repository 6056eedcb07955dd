/*
 * Drives three separate effects: a mesh that keeps turning towards the camera, a one-sprite flash,
 * and an icon moved along a timed path. The two sprite emitters take their files and look from
 * their constructors, make one child in SetFiles and restart that child on each use. For the icon,
 * Show chooses the texture, Fire resets the clock and Update turns the clock into height and scale
 * through ItemIconPath. Mesh height and sound state come from small helpers that accept a missing
 * model or sound manager.
 */
#include "fx/zyvitemeffect.h"

#include <cmath>
#include <new>

#include "fx/fxmath.h"
#include "kzzga.h"
#include "shell/cameracontroller.h"
#include "shell/cameraresource.h"
#include "shell/soundmanager.h"
#include "vyr.h"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr char kFrameFolder[] = ".\\Effects\\";
constexpr char kPickupArchive[] = ".\\Effects\\ItemPickup.zga";
constexpr char kUseArchive[] = ".\\Effects\\ItemUseFx.zga";
constexpr int kNotEqual = 6;  // D3DCMP_NOTEQUAL

const char* const kItemUsePictures[ITEM_USE_PICTURES] = {
    ".\\Effects\\HpUp.vxt",      ".\\Effects\\BpUp.vxt",       ".\\Effects\\Hide.vxt",     ".\\Effects\\Shield.vxt",
    ".\\Effects\\TransCube.vxt", ".\\Effects\\FlatShield.vxt", ".\\Effects\\DropCube.vxt", ".\\Effects\\BombCube.vxt"};

// The vertical scale of an actor's depict, 1 without one.
float VerticalScale(const zyvActor* actor) {
  if (actor == nullptr || actor->Model() == nullptr) return 1.0f;
  Vec3 scale;
  actor->m_pMesh->GetScale(&scale);
  return scale.y;
}

// The scan includes m_nLastUsed itself. A slot counts only when it has the id and is loaded, so a
// slot still without its sound gives 0.
int SoundLoaded(int id) {
  if (g_pSoundManager == nullptr || g_pSoundManager->m_pSlots == nullptr) return 0;
  for (int i = 0; i <= g_pSoundManager->m_nLastUsed; ++i) {
    const SoundSlot& slot = g_pSoundManager->m_pSlots[i];
    if (slot.nId == id && slot.bLoaded) return 1;
  }
  return 0;
}

}  // namespace

int LoadAnimTextureResource(TextureResource* holder, __KZZGA* archive, const char* file) {
  // Create runs only after the load has succeeded, because && stops at the first failure.
  return VYRLoadAnimTextureEx(&holder->m_pHandle, archive, file, kFrameFolder) && holder->Create();
}

// ---- zyvItemEffect ----

void zyvItemEffect::Show(const char*, const char*, const char*) {
  zyvActor::Create();
  m_bVisible = 1;
  SetScale(1, 1, 1);
}

void zyvItemEffect::Setup(float ox, float oy, float oz, float life) {
  // Without a follow target the glow stays where it is and only the offset changes.
  if (m_pFollow != nullptr) {
    m_vPosition = m_pFollow->m_vPosition;
    SetPosition(m_vPosition.x, m_vPosition.y, m_vPosition.z);
  }
  SetPositionOffset(ox, oy, oz);
  SetScale(1, 1, 1);
  SetAnimation(0, 1, 1, 1);
  m_bVisible = 1;
  SetAlpha(0, 245, 3);
  m_fLife = life;
  m_bFinished = 0;
  m_fElapsed = 0.0f;
  m_fClock = 0.0f;
}

int zyvItemEffect::Update(float seconds) {
  if (!m_bVisible) return 0;
  m_fClock += seconds;
  const Vec3 angles = m_vRotation;
  // The half turn brings the mesh's front round to the viewer: a camera yaw of 0.5 gives about
  // 3.64. Pitch and roll stay as they were.
  float yaw = kPi;
  if (m_pCameraController != nullptr && m_pCameraController->m_pCamera != nullptr) {
    Vec3 view;
    m_pCameraController->m_pCamera->GetAngles(&view);
    yaw += view.y;
  }
  // The rotation is set only when the actor or its node shows another one, so a still camera
  // causes no repeated work. The base Update afterwards handles follow target and life.
  if (!TurnedTo(Vec3(angles.x, yaw, angles.z))) SetRotation(angles.x, yaw, angles.z);
  return zyvMeshEffect::Update(seconds);
}

int zyvItemEffect::Render(float seconds) {
  // Drawn while visible even after its run: the fade is not applied here.
  if (!m_bVisible) return 0;
  VYRTurnCulling(1);
  // Not-equal against reference 0 drops just the pixels with alpha 0, so faint edges of the glow
  // are still blended.
  VYRTurnAlphaTestCmp(1, 0, kNotEqual);
  VYRTurnAlphaBlend(1);
  VYRTurnAlphaBlendTransparent(255);
  const int drawn = Draw(seconds, nullptr);
  VYRTurnAlphaBlendTransparent(255);
  VYRTurnAlphaBlend(0);
  VYRTurnCulling(3);
  return drawn;
}

// ---- zyvItemPickupFx ----

zyvItemPickupFx::zyvItemPickupFx() {
  m_fSpawnInterval = 0.0f;
  m_bBillboard = 1;
  m_fChildFps = 14.0f;
  m_fChildLife = 0.5f;
  m_fChildGrow = 2.0f;
  m_nChildAlpha = 255;
  m_nChildAlphaRef = 10;
  m_nChildFadeMode = 7;
  m_bKeep = 1;
  m_vScale = Vec3(1, 1, 1);
  m_pszMeshFile = ".\\Effects\\plane_1m.vmh";
  m_pszTextureFile = ".\\Effects\\ItemPickup.vxt";
  m_pszMeshArchive = m_pszTextureArchive = kPickupArchive;
}

void zyvItemPickupFx::SetFiles(const char*, const char*) {
  if (AnimatedSprite* flash = Spawn(WideString(), 0, 0, 0, 0, 0, 0)) flash->SetName("zyvItemPickupFx");
  SetPositionOffset(0, 0.8f, 0.5f);
}

void zyvItemPickupFx::PlaySound() {
  if (g_pSoundManager != nullptr) g_pSoundManager->Play(ITEM_PICKUP_SOUND, nullptr, nullptr, 0);
}

void zyvItemPickupFx::PlaySoundAtParent() {
  // SoundLoaded gives 0 for a null manager too, which is why the next line can use the pointer
  // without its own test.
  if (m_pParent == nullptr || !SoundLoaded(ITEM_PICKUP_SOUND)) return;
  g_pSoundManager->Play(ITEM_PICKUP_SOUND, &m_pParent->m_vPosition, nullptr, 0);
}

// ---- zyvItemUseFx ----

int ItemIconPath(float t, float parent_scale, float life, IconPathStep* step) {
  // Three phases: rise, hold, rise again. At parent scale 1 and life 0.9 the height goes from 1.3
  // to 1.5 by 0.2 s, stays there until 0.6 s and ends at 1.8. Past `life` the step is left
  // unwritten and 0 returned.
  if (t <= 0.2f) {
    *step = {t + 1.3f * parent_scale, 0.0f};
  } else if (t <= 0.6f) {
    // The icon swells and shrinks during the hold: from 0.5 to 1 by 0.35 s, full size until 0.45
    // s, back to 0.5 at 0.6 s. At t = 0.525 it is 0.75.
    float k = 1.0f;
    if (t <= 0.35f)
      k = 0.5f + 0.5f * (t - 0.2f) / 0.15f;
    else if (t > 0.45f)
      k = 0.5f + 0.5f * (1.0f - (t - 0.45f) / 0.15f);
    *step = {1.5f, k};
  } else if (t <= life) {
    *step = {(t - 0.6f) + 1.5f * parent_scale, 0.5f};
  } else {
    return 0;
  }
  return 1;
}

zyvItemUseFx::zyvItemUseFx() {
  m_bBillboard = 1;
  m_fChildFps = 1.0f;
  // Also the end of the path, since Update passes it to ItemIconPath; changing it lengthens or
  // shortens the last phase. Fade mode 3 reaches alpha 0 at the same moment.
  m_fChildLife = 0.9f;
  m_fChildGrow = 0.0f;
  m_nChildAlpha = 255;
  m_nChildAlphaRef = 1;
  m_nChildFadeMode = 3;
  m_bKeep = 1;
  m_vScale = Vec3(0.5f, 0.5f, 0.5f);
  m_pszMeshFile = ".\\Effects\\item_icon.vmh";
  m_pszTextureFile = kItemUsePictures[0];
  m_pszMeshArchive = m_pszTextureArchive = kUseArchive;
}

void zyvItemUseFx::SetFiles(const char*, const char*) {
  if (AnimatedSprite* icon = Spawn(WideString(), 0, 0, 0, 0, 0, 0)) icon->SetName("zyvItemUseFx");
  __KZZGA* archive = nullptr;
  KZOpenZGA(&archive, kUseArchive);
  for (const char* file : kItemUsePictures) {
    auto* holder = new (std::nothrow) TextureResource();
    if (holder == nullptr) continue;
    // The holder is added even when its load fails, so the pictures after it keep their table
    // indexes.
    LoadAnimTextureResource(holder, archive, file);
    m_vPictures.push_back(holder);
  }
  KZCloseZGA(archive);
}

int zyvItemUseFx::Release() {
  for (TextureResource* picture : m_vPictures) picture->Release();
  m_vPictures.clear();
  return zyvSpriteFx::Release();
}

void zyvItemUseFx::Show(unsigned int index, float px, float py, float pz, float rx, float ry, float rz) {
  // Only the table's pictures exist.
  if (index >= ITEM_USE_PICTURES || index >= m_vPictures.size() || m_vChildren.empty()) return;
  // The texture is exchanged before Fire restarts the sprite, so the new run begins with the right
  // picture.
  m_vChildren.front()->SetDiffuseTexture(m_vPictures[index]->GetHandle());
  Fire(px, py, pz, rx, ry, rz);
}

AnimatedSprite* zyvItemUseFx::Fire(float px, float py, float pz, float rx, float ry, float rz) {
  if (m_vChildren.empty()) return nullptr;
  AnimatedSprite* icon = m_vChildren.front();
  __KZMATRIX turn;
  // The third row of the matrix points opposite to the facing: with all angles 0 the icon stands
  // one unit towards negative z. With a parent set, this place lasts only until the next Update.
  MatrixFromEulerAngles(&turn, rx, ry + kPi, rz);
  const Vec3 place(px + turn._31, py + turn._32 + 1.7f * VerticalScale(this), pz + turn._33);
  icon->SetScale(m_vScale.x, m_vScale.y, m_vScale.z);
  icon->Start(place.x, place.y, place.z, rx, ry, rz);
  icon->m_nAlpha = static_cast<DWORD>(m_nChildAlpha);
  icon->m_nAlphaRef = m_nChildAlphaRef;
  icon->m_nFadeMode = m_nChildFadeMode;
  m_fClock = 0.0f;
  m_bActive = 1;
  return icon;
}

int zyvItemUseFx::Update(float seconds) {
  if (!m_bActive) return 0;
  // The base runs first, so the path's position and scale are the last ones written in the frame.
  zyvSpriteFx::Update(seconds);
  m_fClock += seconds;
  if (m_pParent == nullptr || m_vChildren.empty()) return 1;
  AnimatedSprite* icon = m_vChildren.front();
  IconPathStep step{};
  if (!ItemIconPath(m_fClock, VerticalScale(m_pParent), m_fChildLife, &step)) return 1;
  const Vec3& p = m_pParent->m_vPosition;
  icon->SetPosition(p.x, p.y + step.height, p.z);
  // The first phase gives 0, so the icon keeps the 0.5 set in Fire, the same size at which the
  // second phase begins.
  if (step.scale != 0.0f) icon->SetScale(step.scale, step.scale, step.scale);
  return 1;
}
