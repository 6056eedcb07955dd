/*
 * Draws two mesh effects with culling and depth writes off: a spinning dome and a short pop. The
 * dome keeps two mesh holders and points the base class's m_pMesh at one of them, so the shield
 * holder must be back in place before the base releases anything. The pop runs on its own clock:
 * Start resets it, Update turns the time into scale and alpha.
 */
#include "fx/zyvshieldfx.h"

#include <cmath>
#include <new>

#include "shell/meshresource.h"
#include "vyr.h"

namespace {

constexpr char kAntiShieldMesh[] = ".\\Effects\\anti_shield.vmh";
constexpr char kFolder[] = ".\\Effects\\";
constexpr float kTurnPerSecond = 2.0f * 3.14159265358979f;

// Culling off and no depth writes around the mesh effect's draw.
int RenderSeeThrough(zyvMeshEffect* effect, float seconds) {
  VYRTurnCulling(1);
  VYRTurnZWrite(0);
  // The qualified call skips virtual dispatch; a plain Render would come back here without end.
  const int drawn = effect->zyvMeshEffect::Render(seconds);
  VYRTurnZWrite(1);
  VYRTurnCulling(3);
  return drawn;
}

}  // namespace

// ---- ShieldFx ----

ShieldFx::~ShieldFx() {
  RestoreShieldMesh();
  if (m_pAntiShieldMesh != nullptr) m_pAntiShieldMesh->Release();
}

int ShieldFx::IsKindOf(const ClassInfo* target) const { return classzyvMeshEffect.IsA(target); }

void ShieldFx::RestoreShieldMesh() {
  if (m_pShieldMesh != nullptr) m_pMesh = m_pShieldMesh;
}

int ShieldFx::Load(__KZZGA* archive) {
  // Whatever m_pMesh holds now is remembered as the shield, so the shield must be loaded first.
  m_pShieldMesh = m_pMesh;
  if (m_pAntiShieldMesh != nullptr) m_pAntiShieldMesh->Release();
  m_pAntiShieldMesh = nullptr;
  if (!MeshResource::Create(&m_pAntiShieldMesh)) return 0;
  m_pAntiShieldMesh->Create();
  return m_pAntiShieldMesh->LoadMesh(archive, kAntiShieldMesh, kFolder, 0);
}

void ShieldFx::ShowKind(float ox, float oy, float oz, int kind) {
  // Only kind 1 is the anti-shield; every other kind shows the shield. The look first, so
  // the placement reaches the model drawn.
  MeshResource* look = kind == 1 ? m_pAntiShieldMesh : m_pShieldMesh;
  // A look that failed to load leaves the current mesh in place.
  if (look != nullptr) m_pMesh = look;
  if (m_pFollow != nullptr) SetPosition(m_pFollow->m_vPosition.x, m_pFollow->m_vPosition.y, m_pFollow->m_vPosition.z);
  SetPositionOffset(ox, oy, oz);
  m_bVisible = 1;
}

int ShieldFx::Update(float seconds) {
  if (!m_bVisible) return 0;
  // One full turn a second: 0.25 s adds about 1.57 radians.
  const float yaw = m_vRotation.y + seconds * kTurnPerSecond;
  SetRotation(m_vRotation.x, yaw, m_vRotation.z);
  return zyvMeshEffect::Update(seconds);
}

int ShieldFx::Render(float seconds) { return m_bVisible ? RenderSeeThrough(this, seconds) : 0; }

int ShieldFx::Release() {
  RestoreShieldMesh();
  const int result = zyvMeshEffect::Release();
  if (m_pAntiShieldMesh != nullptr) m_pAntiShieldMesh->Release();
  m_pAntiShieldMesh = nullptr;
  m_pShieldMesh = nullptr;
  return result;
}

// ---- PopFx ----

int PopShapeAt(float t, PopShape* shape) {
  // Stretches up to t = 0.1, where the factors reach 1.5, 4 and 1.5, the values held afterwards,
  // so nothing jumps. Alpha falls from 0.2 s on: t = 0.3 gives about 65.
  if (t <= 0.1f) {
    *shape = {1 + 5 * t, 1 + 30 * t, 1 + 5 * t, 255};
    return 1;
  }
  if (t <= POP_TIME) {
    const int alpha = t <= 0.2f ? 255 : static_cast<int>(std::trunc(255 - (t - 0.2f) * 1900));
    *shape = {1.5f, 4.0f, 1.5f, alpha};
    return 1;
  }
  shape->alpha = 0;
  return 0;
}

int PopFx::IsKindOf(const ClassInfo* target) const { return classzyvMeshEffect.IsA(target); }

void PopFx::Start() {
  m_bVisible = 1;
  if (m_pOwner != nullptr) {
    Vec3 at, scale;
    m_pOwner->GetPosition(&at);
    m_pOwner->GetScale(&scale);
    SetPosition(at.x, at.y, at.z);
    SetScale(scale.x, scale.y, scale.z);
  }
  m_fClock = 0.0f;
  m_bFinished = 0;
}

int PopFx::Update(float seconds) {
  if (m_bVisible) {
    m_fClock += seconds;
    PopShape shape{};
    if (PopShapeAt(m_fClock, &shape)) {
      Vec3 s(1, 1, 1);
      if (m_pOwner != nullptr) m_pOwner->GetScale(&s);
      SetScale(s.x * shape.sx, s.y * shape.sy, s.z * shape.sz);
    } else {
      // The pop stays visible once finished; the alpha of 0 set below hides it.
      m_bFinished = 1;
    }
    SetAlpha(0, shape.alpha, 0);
  }
  return zyvMeshEffect::Update(seconds);
}

int PopFx::Render(float seconds) { return RenderSeeThrough(this, seconds); }
