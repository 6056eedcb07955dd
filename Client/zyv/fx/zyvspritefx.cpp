/*
 * Plays short-lived textured meshes and manages them in an emitter. A child gets its mesh first,
 * then Setup records the mesh scale, loads the texture script and sets the life; Update advances
 * growth, texture and drift until the life ends, and Render fades it. The emitter either spawns
 * new children or restarts its first one, then on each update places, turns and steps them.
 * m_bKeep chooses between the two ways: kept children wait finished for Fire, others start at once
 * and are deleted when done. The emitter updates its children only while m_bActive is set.
 */
#include "fx/zyvspritefx.h"

#include <cmath>
#include <cstring>
#include <new>

#include "kzzga.h"
#include "shell/cameracontroller.h"
#include "shell/cameraresource.h"
#include "vyr.h"

namespace {

constexpr int kGreaterEqual = 7;  // D3DCMP_GREATEREQUAL
constexpr DWORD kFileNameSize = 260;
const char kFrameFolder[] = ".\\Effects\\";
const char kDefaultMeshArchive[] = ".\\Effects\\runtrail.zga";

bool IsZero(const __KZVECTOR& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

}  // namespace

// ---- AnimatedSprite ----

VYRIANIMTEXTURE* AnimatedSprite::AnimTexture() const {
  if (m_pTexture == nullptr || m_pTexture->m_pHandle == nullptr) return nullptr;
  auto* texture = static_cast<VYRIANIMTEXTURE*>(m_pTexture->m_pHandle);
  // Other kinds of texture give null, so callers must check the result.
  return texture->header.subset == VYRSUBSET_ANIMATION_TEXTURE ? texture : nullptr;
}

bool AnimatedSprite::HasRunningTexture() const {
  const VYRIANIMTEXTURE* texture = AnimTexture();
  // A script at 1 frame a second or less is not advanced by time; StepFrame can still move it on
  // by hand.
  return texture != nullptr && texture->frames_per_second > 1.0f;
}

void AnimatedSprite::BindTexture() { SetDiffuseTexture(m_pTexture != nullptr ? m_pTexture->m_pHandle : nullptr); }

int AnimatedSprite::LoadTexture(__KZZGA* archive, const char* file, int loop) {
  char name[kFileNameSize] = {};
  // Copies at most 259 characters, so the zeroed last one always ends the name.
  if (file != nullptr) strncpy(name, file, kFileNameSize - 1);
  // The old texture goes before the new one is tried, so a failed load leaves the sprite with
  // none.
  if (m_pTexture != nullptr) m_pTexture->Release();
  m_pTexture = nullptr;
  auto* holder = new (std::nothrow) TextureResource();
  if (holder == nullptr) return 0;
  if (!VYRLoadAnimTextureEx(&holder->m_pHandle, archive, name, kFrameFolder) || !holder->Create()) {
    holder->Release();
    return 0;
  }
  m_pTexture = holder;
  AnimTexture()->loop = loop;
  return 1;
}

int AnimatedSprite::Setup(__KZZGA* archive, const char* texture_file, float fps, float life, int start_finished) {
  zyvActor::Create();
  if (m_pTexture != nullptr) m_pTexture->Release();
  m_pTexture = new (std::nothrow) TextureResource();
  // Needs the mesh loaded already; without a model the base scale stays as it was.
  if (Model() != nullptr) m_pMesh->GetScale(&m_vSpriteScale);
  int loaded = 1;
  // Having no script to load counts as success.
  if (archive != nullptr && fps > 0.0f) loaded = LoadTexture(archive, texture_file, 0);
  if (loaded && fps > 0.0f) {
    if (VYRIANIMTEXTURE* texture = AnimTexture()) {
      texture->frames_per_second = fps;
      texture->loop = 0;  // play once and hold the last frame
    }
    BindTexture();
  }
  // A sprite whose script failed still runs its life, so its emitter can end it.
  m_fLife = life;
  m_bFinished = start_finished;
  m_fElapsed = 0.0f;
  return loaded;
}

void AnimatedSprite::Start(float px, float py, float pz, float rx, float ry, float rz) {
  SetRotation(rx, ry, rz);
  SetPosition(px, py, pz);
  m_fElapsed = 0.0f;
  m_bFinished = 0;
  if (HasRunningTexture()) {
    // A texture that has played to its last frame would otherwise stay there on a restart.
    AnimTexture()->position = 0.0f;
    BindTexture();
  }
}

void AnimatedSprite::Stop() {
  m_bFinished = 1;
  m_fElapsed = 0.0f;
}

void AnimatedSprite::StepFrame() {
  VYRIANIMTEXTURE* texture = AnimTexture();
  if (texture == nullptr) return;
  // Position 2.4 goes to 3; at the last frame a texture that does not loop stays put.
  if (texture->position < texture->last_frame)
    texture->position = std::floor(texture->position) + 1.0f;
  else if (texture->loop)
    texture->position = 0.0f;
  // Passes no time, so only the step above moves the position.
  VYRAnimTextureUpdate(texture, 0.0f);
}

int AnimatedSprite::Release() {
  if (m_pTexture != nullptr) m_pTexture->Release();
  m_pTexture = nullptr;
  return zyvActor::Release();
}

int AnimatedSprite::Update(float seconds) {
  m_fElapsed += seconds;
  if (m_bFinished) return 0;
  // Growth and drift are spread over a life; an unlimited one has neither.
  if (m_fGrow != 0.0f && m_fLife > 0.0f) {
    if (VYRDEPICTFIELDS* node = Model() != nullptr ? m_pMesh->Node() : nullptr) {
      // Worked out from the scale at setup, not the current one, so growth does not compound. With
      // grow 0.5 and life 1.5, 0.75 s gives a factor of 1.25.
      const float f = 1.0f + m_fGrow * m_fElapsed / m_fLife;
      node->local._11 = f * m_vSpriteScale.x;
      node->local._22 = f * m_vSpriteScale.y;
      node->local._33 = f * m_vSpriteScale.z;
    }
  }
  if (HasRunningTexture()) VYRAnimTextureUpdate(AnimTexture(), seconds);
  if (!IsZero(m_vDrift) && m_fLife > 0.0f) {
    // The share of the distance due this frame: 0.1 s of a 1.5 s life with distance 6 is 0.4. It
    // multiplies the drift vector as it stands, so a longer vector goes further.
    const float d = seconds / m_fLife * m_fDriftDistance;
    SetPosition(m_vPosition.x + m_vDrift.x * d, m_vPosition.y + m_vDrift.y * d, m_vPosition.z + m_vDrift.z * d);
  }
  // A life of 0 or less never ends here; such a sprite runs until Stop.
  if (m_fLife > 0.0f && m_fElapsed >= m_fLife) {
    m_bFinished = 1;
    m_fElapsed = 0.0f;
  }
  // The frame that ends the life still returns 1; the next returns 0.
  return 1;
}

int AnimatedSprite::Render(float seconds) {
  if (m_bFinished) return 0;
  // Modes above 9 count as mode 0.
  const int mode = m_nFadeMode > 9 ? 0 : m_nFadeMode;
  const int alpha = FadeAlpha(mode, static_cast<int>(m_nAlpha), m_fElapsed, m_fLife);
  if (HasRunningTexture()) BindTexture();
  VYRTurnAlphaBlend(1);
  // A fully opaque sprite in mode 0 drops only pixels of alpha 0; any other uses its own alpha
  // reference and the faded alpha.
  if (mode == 0 && alpha == 255) {
    VYRTurnAlphaTestCmp(1, 1, kGreaterEqual);
  } else {
    VYRTurnAlphaTestCmp(1, static_cast<DWORD>(m_nAlphaRef) & 0xFFu, kGreaterEqual);
    VYRTurnAlphaBlendTransparent(static_cast<DWORD>(alpha));
  }
  const int drawn = Draw(seconds, nullptr);
  // Puts full opacity back and turns test and blending off, so the fade does not carry over to the
  // next draw.
  VYRTurnAlphaBlendTransparent(255);
  VYRTurnAlphaTest(0);
  VYRTurnAlphaBlend(0);
  return drawn;
}

// ---- zyvSpriteFx ----

void zyvSpriteFx::SetFiles(const char* mesh_file, const char* texture_file) {
  zyvActor::Create();
  m_pszMeshFile = mesh_file;
  m_pszTextureFile = texture_file;
}

AnimatedSprite* zyvSpriteFx::Spawn(WideString texture_archive, float px, float py, float pz, float rx, float ry,
                                   float rz) {
  // The timer advances only in Update, so with an interval set, calls are refused until enough
  // updates have run.
  if (m_fSpawnInterval > 0.0f && m_fIntervalTimer < m_fSpawnInterval) return nullptr;
  auto* child = new (std::nothrow) AnimatedSprite();
  if (child == nullptr) return nullptr;
  child->SetName("zyvSpriteFx");

  __KZZGA* archive = nullptr;
  KZOpenZGA(&archive, m_pszMeshArchive != nullptr ? m_pszMeshArchive : kDefaultMeshArchive);
  // Has to come before Setup, which reads the mesh's scale as the base for growth.
  child->LoadMesh(archive, m_pszMeshFile, kFrameFolder);
  KZCloseZGA(archive);
  // A billboard needs no rotation here, as Update turns it to the camera.
  if (!m_bBillboard) child->SetRotation(rx, ry, rz);
  child->SetPosition(px, py, pz);

  archive = nullptr;
  KZOpenZGA(&archive,
            m_pszTextureArchive != nullptr ? m_pszTextureArchive : texture_archive.UpdateAnsi(texture_archive.text));
  child->SetScale(m_vScale.x, m_vScale.y, m_vScale.z);
  // m_bKeep is passed as the start state: a kept child begins finished and hidden until Fire.
  child->Setup(archive, m_pszTextureFile, m_fChildFps, m_fChildLife, m_bKeep);
  KZCloseZGA(archive);

  child->m_fGrow = m_fChildGrow;
  child->m_nFadeMode = m_nChildFadeMode;
  child->m_nAlphaRef = m_nChildAlphaRef;
  child->m_nAlpha = static_cast<DWORD>(m_nChildAlpha);
  // From here the list owns the child; ClearChildren or the end of its life in Update deletes it.
  m_vChildren.push_back(child);
  return child;
}

AnimatedSprite* zyvSpriteFx::Fire(float px, float py, float pz, float rx, float ry, float rz) {
  if (m_vChildren.empty()) return nullptr;
  AnimatedSprite* first = m_vChildren.front();
  first->SetScale(m_vScale.x, m_vScale.y, m_vScale.z);
  if (!m_bBillboard) first->SetRotation(rx, ry, rz);
  first->SetPosition(px, py, pz);
  // Start sets the rotation for billboards too. Update then replaces x and y with the camera's
  // angles, while rz stays as the roll.
  first->Start(px, py, pz, rx, ry, rz);
  m_bActive = 1;
  return first;
}

Vec3 zyvSpriteFx::CarryPosition() const {
  Vec3 place, angles;
  m_pParent->GetDrawnPosition(&place);
  m_pParent->GetDrawnRotation(&angles);
  // A parent with a model is followed by its mesh's place and rotation instead of the drawn ones.
  // The parent must not be null here.
  if (m_pParent->Model() != nullptr) {
    m_pParent->m_pMesh->GetPosition(&place);
    m_pParent->m_pMesh->GetRotation(&angles);
  }
  __KZMATRIX turn;
  MatrixRotationYawPitchRoll(&turn, &angles);
  __KZVECTOR offset;
  // Turned as a direction, without translation, so an offset to one side of the parent stays on
  // that side as it turns.
  Vec3TransformNormal(&offset, &m_vPositionOffset, &turn);
  return Vec3(place.x + offset.x, place.y + offset.y, place.z + offset.z);
}

int zyvSpriteFx::Update(float seconds) {
  if (!m_bActive) return 0;
  const bool facing = m_bBillboard && m_pCameraController != nullptr && m_pCameraController->m_pCamera != nullptr;
  Vec3 view;
  if (facing) m_pCameraController->m_pCamera->GetAngles(&view);
  // Restarts on the update after the interval was passed: with 0.1 and steps of 0.04 the timer
  // reads 0.04, 0.08, 0.12, 0.04.
  if (m_fIntervalTimer > m_fSpawnInterval) m_fIntervalTimer = 0.0f;
  m_fIntervalTimer += seconds;
  const Vec3 carry = m_pParent != nullptr ? CarryPosition() : Vec3();

  bool live = false;
  for (size_t i = 0; i < m_vChildren.size();) {
    AnimatedSprite* child = m_vChildren[i];
    // Read before the child is stepped, so the emitter stays active for one more update after its
    // last child finishes.
    if (!child->m_bFinished) live = true;
    if (facing) {
      child->SetRotation(view.x, view.y, child->m_vRotation.z);
    }
    // Set anew on every update, so a carried child's drift does not add up.
    if (m_pParent != nullptr) child->SetPosition(carry.x, carry.y, carry.z);
    child->Update(seconds);
    if (child->m_bFinished && !m_bKeep) {
      child->Release();
      delete child;
      m_vChildren.erase(m_vChildren.begin() + static_cast<std::ptrdiff_t>(i));
      // Skips the increment, since the next child has moved into this index.
      continue;
    }
    ++i;
  }
  m_bActive = live ? 1 : 0;
  return 1;
}

int zyvSpriteFx::Render(float seconds) {
  int drawn = 0;
  for (AnimatedSprite* child : m_vChildren)
    if (!child->m_bFinished) drawn += child->Render(seconds) ? 1 : 0;
  return drawn;
}

void zyvSpriteFx::ClearChildren() {
  for (AnimatedSprite* child : m_vChildren) {
    child->Release();
    delete child;
  }
  m_vChildren.clear();
}

int zyvSpriteFx::Release() {
  // The children are deleted before the base release; the camera controller and the parent are
  // only forgotten, as they belong to others.
  ClearChildren();
  m_pCameraController = nullptr;
  m_pParent = nullptr;
  return zyvActor::Release();
}
