// The character's draw passes, called by the game scene: the effect pass, the rocket arms
// with the punch and the status picture, and the HP bar of a remote character.
#include "fx/zyvchickenfx.h"
#include "fx/zyvdasheffect.h"
#include "fx/zyveggshadow.h"
#include "fx/zyvfirepunchfx.h"
#include "fx/zyvfreezefx.h"
#include "fx/zyvitemeffect.h"
#include "fx/zyvpunchef.h"
#include "fx/zyvshieldfx.h"
#include "fx/zyvstartscene.h"
#include "fx/zyvtransformfx.h"
#include "match/pcgauge.h"
#include "match/zyvpc.h"
#include "match/zyvrocketarm.h"
#include "shell/primitiveresource.h"
#include "shell/resourceobject.h"

namespace {

const int kOpaque = 255;

}  // namespace

void zyvPC::RenderEffects(float seconds) {
  if (m_pStartFx != nullptr && m_pStartFx->m_bFinished == 0) m_pStartFx->Render(seconds);
  if (m_pPickupFx != nullptr) m_pPickupFx->Render(seconds);
  if (m_pShadow != nullptr && m_bInvisible == 0) m_pShadow->Render(seconds);
  if (m_pDashFx != nullptr && m_pDashFx->IsActive()) m_pDashFx->Render(seconds);
  if (m_pTransformFx != nullptr && m_pTransformFx->m_bActive != 0) m_pTransformFx->Render(seconds);
  if (m_pShieldFx != nullptr) m_pShieldFx->Render(seconds);
  if (m_pCubeMesh != nullptr) m_pCubeMesh->Render(seconds);
  if (m_pFreezeFx != nullptr && m_pFreezeFx->m_bActive != 0) m_pFreezeFx->Render(seconds);
  if (m_pChickenFx != nullptr && m_pChickenFx->m_bActive != 0) m_pChickenFx->Render(seconds);
  if (m_pFireFx != nullptr && m_pFireFx->m_bActive != 0) m_pFireFx->Render(seconds);
  if (m_pPopFx != nullptr) m_pPopFx->Render(seconds);
  if (m_pItemUseFx != nullptr) m_pItemUseFx->Render(seconds);
}

void zyvPC::RenderArmsAndStatus(float seconds) {
  if (m_bInactive != 0) return;
  if (m_nState != PC_STATE_START_POSE) {
    for (zyvRocketArm* arm : m_RocketArms) arm->Render(seconds);
    if (m_pPunchFx != nullptr) m_pPunchFx->Render(seconds);
  }
  if (m_pStatusQuad == nullptr || m_pStatusQuad->Primitive() == nullptr || m_fStatusShow == 0.0f) return;
  const INT picture = m_nStatusKind == 1 ? PC_TEX_DEAD : PC_TEX_REACTION;
  if (m_pTex[picture] == nullptr) return;
  SetScreenFlatTransform();
  m_pStatusQuad->SetTexture(m_pTex[picture]->GetHandle());
  SetAlphaBlendState(1, m_nStatusAlpha);
  m_pStatusQuad->Render();
  SetAlphaBlendState(0, kOpaque);
}

void zyvPC::RenderGauge(float seconds) {
  if (m_bLocal != 0 || m_pGauge == nullptr || m_pGauge->m_bVisible == 0 || m_bInvisible != 0) return;
  m_pGauge->Render(seconds);
}
