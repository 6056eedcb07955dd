/*
 * Keeps an item turning with its glow and reports who took it. Setup clones the glow from a shared
 * template, and Update and Render pass each frame on to it. Holds answers whether a point touches
 * the item, while OnPickUp marks it as taken and sends message 8092; the object itself stays until
 * its owner releases it.
 */
#include "match/zyvitemobj.h"

#include <new>

#include "fx/zyvitemeffect.h"
#include "net/matchsender.h"
#include "shell/cameracontroller.h"
#include "shell/classinfo.h"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kSpinPerSecond = kPi / 2.0f;
constexpr float kHalfWidth = 0.5f;
constexpr float kHalfHeight = 1.4f;

// Who ran over the item, as message 8092 reports it.
constexpr BYTE kTakenByPlayer = 0;
constexpr BYTE kTakenByCube = 1;

bool StrictlyWithin(float value, float centre, float half) { return centre - half < value && value < centre + half; }

}  // namespace

bool IsItemTypeWithoutObject(INT type) { return type >= 5 && type <= 7; }

zyvItemObj::~zyvItemObj() { delete m_pGlow; }

int zyvItemObj::IsKindOf(const ClassInfo* target) const { return classzyvItemObj.IsA(target); }

int zyvItemObj::Release() {
  if (m_pGlow != nullptr) {
    m_pGlow->Release();
    delete m_pGlow;
    m_pGlow = nullptr;
  }
  return zyvActor::Release();
}

void zyvItemObj::Setup(INT type, const zyvItemEffect* light) {
  // Applies the position the item already holds, so m_vPosition has to be filled in before Setup
  // is called.
  SetPosition(m_vPosition.x, m_vPosition.y, m_vPosition.z);
  SetRotation(0, 0, 0);
  m_nType = type;
  if (light == nullptr) return;
  m_pGlow = new (std::nothrow) zyvItemEffect();
  if (m_pGlow == nullptr) return;
  m_pGlow->SetName("zyvItemEffect");
  // Mesh and animation are cloned from the template's loaded ones, so the item reads no files of
  // its own.
  if (light->Model() != nullptr && m_pGlow->m_pMesh != nullptr) {
    m_pGlow->m_pMesh->CloneMesh(light->Model(), light->m_pMesh->m_strMeshFile.c_str());
    if (light->m_pMesh->Animation() != nullptr)
      m_pGlow->m_pMesh->CloneAnimation(light->m_pMesh->Animation(), light->m_pMesh->m_strAnimFile.c_str());
  }
  m_pGlow->m_pFollow = this;
  m_pGlow->m_pCameraController = g_pCamera;
  m_pGlow->Show(nullptr, nullptr, nullptr);
  m_pGlow->Setup(0, 0, 0, 0);
}

int zyvItemObj::Update(float seconds) {
  float yaw = m_vRotationOffset.y + seconds * kSpinPerSecond;
  // A full turn takes 4 seconds. Going back to 0 drops the small excess of the last frame and
  // keeps the angle from growing without end.
  if (yaw >= 2.0f * kPi) yaw = 0.0f;
  SetRotationOffset(m_vRotationOffset.x, yaw, m_vRotationOffset.z);
  if (m_pGlow != nullptr) m_pGlow->Update(seconds);
  return 1;
}

int zyvItemObj::Render(float seconds) {
  VYRTurnAlphaBlend(1);
  VYRTurnAlphaTest(1);
  const int drawn = Draw(seconds, nullptr);
  // Both modes are switched off again before the glow draws, so it starts without the item's
  // settings.
  VYRTurnAlphaBlend(0);
  VYRTurnAlphaTest(0);
  if (m_pGlow != nullptr) m_pGlow->Render(seconds);
  return drawn;
}

// The box is 1 wide in x and z and 2.8 high, centred on the item, with its faces excluded: a point
// 1.4 above the centre is outside, one 1.39 above is inside.
bool zyvItemObj::Holds(float x, float y, float z) const {
  return StrictlyWithin(x, m_vPosition.x, kHalfWidth) && StrictlyWithin(z, m_vPosition.z, kHalfWidth) &&
         StrictlyWithin(y, m_vPosition.y, kHalfHeight);
}

void zyvItemObj::OnPickUp(zyvActor* by, const __KZVECTOR&, const __KZVECTOR&) {
  // Set before the checks below, so the item counts as taken even when nothing can be sent.
  m_bDisabled = 1;
  if (by == nullptr || m_pSender == nullptr) return;
  if (by->IsKindOf(&classzyvPC)) {
    if (m_nItemId != 0) m_pSender->SendMsg8092(m_nItemId, kTakenByPlayer);
  } else if (by->IsKindOf(&classzyvCubeObj)) {
    m_pSender->SendMsg8092(m_nItemId, kTakenByCube);
  }
}
