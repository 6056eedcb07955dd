// The character's draw passes, called by the game scene: the character pass, the effect
// pass, the rocket arms with the punch and the status picture, and the HP bar of a remote
// character; and the local character's start of the match under the start signs.
#include <algorithm>

#include "fx/zyvchickenfx.h"
#include "fx/zyvdasheffect.h"
#include "fx/zyveggshadow.h"
#include "fx/zyvfirepunchfx.h"
#include "fx/zyvfreezefx.h"
#include "fx/zyvitemeffect.h"
#include "fx/zyvpunchef.h"
#include "fx/zyvshieldfx.h"
#include "fx/zyvstartscene.h"
#include "fx/zyvstaticspritefx.h"
#include "fx/zyvtransformfx.h"
#include "match/matchworld.h"
#include "match/pcgauge.h"
#include "match/pcoverlayrules.h"
#include "match/zyvpc.h"
#include "match/zyvrocketarm.h"
#include "shell/cameracontroller.h"
#include "shell/primitiveresource.h"
#include "shell/resourceobject.h"
#include "shell/uicomponent.h"
#include "vyr.h"

namespace {

const int kOpaque = 255;
const D3DCOLOR kWhite = 0xFFFFFFFFu;
// While the match is awaited the camera looks down from high with a narrow view.
const float kWaitCameraHeight = 7.0f;
const float kWaitFov = 0.5f;
const float kStartSignHalfWidth = 256.0f;
const float kStartSignHalfHeight = 64.0f;
// The character shows faintly once it falls out of the craft; the sign fades meanwhile.
const float kStartBodyFrom = 1.5f;
const int kStartBodyAlpha = 150;
const float kStartSignFade = 0.5f;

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

// ---- the start of the match and the character pass ----

void zyvPC::ShowStartSign(INT picture, float half_width, float half_height) {
  TextureResource* sign = m_pTex[PC_TEX_START + picture];
  if (sign != nullptr) m_pStartQuad->SetTexture(sign->GetHandle());
  __KZRECT client{};
  VYRGetClientRect(&client);
  const int centre_x = (client.left + client.right) / 2, centre_y = (client.top + client.bottom) / 2;
  m_pStartQuad->SetRect2D(centre_x - static_cast<int>(half_width), centre_y - static_cast<int>(half_height),
                          centre_x + static_cast<int>(half_width), centre_y + static_cast<int>(half_height), 0.0f,
                          kWhite);
}

int zyvPC::RunStartSequence(float seconds) {
  if (m_pStartQuad == nullptr) return 1;
  if (m_nState == PC_STATE_ENTERING && m_nRequestedState != PC_STATE_START_POSE) {
    if (m_pCamera != nullptr) {
      m_pCamera->m_fDistanceExtra = kWaitCameraHeight;
      m_pCamera->SetFov(kWaitFov, 1);
    }
    ShowStartSign(PcWaitingPicture(m_fStateTime), kStartSignHalfWidth, kStartSignHalfHeight);
  } else if (m_nState == PC_STATE_START_POSE) {
    m_fStartTime += seconds;
    m_fStartTime2 += seconds;
    const PcStartSign sign = PcStartSignAt(m_fStartTime2);
    ShowStartSign(sign.picture, sign.half_width, sign.half_height);
    RunDrop(PcStartDropAt(m_fStartTime));
  }
  if (m_pStartUfo != nullptr) m_pStartUfo->Update(seconds);
  return 1;
}

void zyvPC::RunDrop(const PcStartDrop& drop) {
  if (drop.craft && m_pStartUfo != nullptr) StartCraftAndBeam();
  if (m_pCamera != nullptr) {
    if (drop.set_camera_height) m_pCamera->m_fDistanceExtra = drop.camera_height;
    if (drop.set_fov) m_pCamera->SetFov(drop.fov, 1);
  }
  if (drop.set_height) {
    const __KZVECTOR at{m_vPosition.x, drop.height, m_vPosition.z};
    PlaceAll(at, at, 0);
  }
}

// The craft flies in again over the character as it falls out: the craft's clock, which
// the beam shrinks by in its fifth second, then counts from the fall rather than from the
// load, however long the match was awaited. The craft's start does not mark it running;
// it is marked here so that it starts once. The beam hangs from the craft's hover point.
void zyvPC::StartCraftAndBeam() {
  const Vec3 facing = Facing();
  if (m_pStartUfo->GetState(START_SCENE_RUNNING) == 0) {
    m_pStartUfo->Start(m_vPosition.x, m_vPosition.y, m_vPosition.z, facing.x, facing.y, facing.z, START_SCENE_UFO);
    m_pStartUfo->m_bRunning = 1;
  }
  if (m_pStartUfo->GetState(START_SCENE_LASER) == 0) {
    m_pStartUfo->Start(m_vPosition.x, m_vPosition.y, m_vPosition.z, facing.x, facing.y, facing.z, START_SCENE_LASER);
  }
}

void zyvPC::DrawBodyAndParts(float seconds) {
  Draw(seconds, nullptr);
  zyvActor* parts[PC_PART_COUNT];
  Parts(parts);
  for (zyvActor* part : parts) {
    if (part != nullptr) part->Draw(seconds, nullptr);
  }
}

void zyvPC::RenderStart(float seconds) {
  if (m_fStartTime > kStartBodyFrom) {
    SetAlphaBlendState(1, kStartBodyAlpha);
    VYRTurnAlphaTestCmp(1, kStartBodyAlpha, D3DCMP_GREATEREQUAL);
    DrawBodyAndParts(seconds);
    VYRTurnAlphaTest(0);
    SetAlphaBlendState(0, kOpaque);
  }
  if (m_pStartUfo != nullptr) m_pStartUfo->Render(seconds);
  SetScreenFlatTransform();
  VYRTurnAlphaTest(1);
  if (m_nState == PC_STATE_START_POSE) {
    const float fade = std::max(0.0f, 1.0f - kStartSignFade * m_fStartTime2);
    SetAlphaBlendState(1, static_cast<int>(fade * kOpaque));
  }
  m_pStartQuad->Render();
  VYRTurnAlphaTest(0);
  SetAlphaBlendState(0, kOpaque);
}

bool zyvPC::NameTagInFront() const {
  if (m_pCamera == nullptr) return false;
  float screen[2];
  m_pCamera->ProjectToScreen(screen, HeadPoint());
  return screen[0] != 0.0f || screen[1] != 0.0f;
}

void zyvPC::RenderOverlay(float seconds) {
  if (m_bInactive != 0) return;
  // An observer's own character is not in play.
  if (m_bLocal != 0 && m_pMatchWorld != nullptr && m_pMatchWorld->m_bObserver != 0) return;
  const bool starting = m_nState == PC_STATE_ENTERING || m_nState == PC_STATE_START_POSE;
  if (m_bLocal != 0 && starting && m_pStartQuad != nullptr && m_pStartQuad->Primitive() != nullptr) {
    RenderStart(seconds);
    return;
  }
  if (m_bLocal == 0 && m_pNameTag != nullptr && m_pNameTag->IsVisible() && NameTagInFront()) {
    m_pNameTag->Render(seconds);
  }
  if (m_pSpriteFx != nullptr) m_pSpriteFx->RenderAll(seconds);
  if (starting) return;
  INT alpha = kOpaque;
  const PcBodyShow show = BodyShow(&alpha);
  SetAlphaBlendState(alpha < kOpaque ? 1 : 0, alpha);
  if (show == PC_BODY_TESTED) VYRTurnAlphaTest(1);
  if (show == PC_BODY_FORM_ONLY) FormBody()->Draw(seconds, nullptr);
  if (show == PC_BODY_BLENDED || show == PC_BODY_TESTED) DrawBodyAndParts(seconds);
  VYRTurnAlphaTest(0);
  SetAlphaBlendState(0, kOpaque);
  if (m_pRunSmoke != nullptr) m_pRunSmoke->Render(seconds);
}

PcBodyShow zyvPC::BodyShow(INT* alpha) const {
  *alpha = m_fDownTime > 0.0f ? PcBlinkAlpha(m_fDownTime) : kOpaque;
  PcBodyLook look = {};
  look.enabled = 1;
  look.frozen = IsFrozen() ? 1 : 0;
  look.chicken = IsChicken() ? 1 : 0;
  look.body_form = m_nBodyForm;
  look.spin_time = m_fSpinTime;
  look.invisible = m_bInvisible;
  look.local = m_bLocal;
  look.start_view = m_bStartViewDone;
  look.state_time = m_fStateTime;
  look.flash = m_bFlash;
  look.flash_time = m_fFlashTime;
  look.flash_length = m_fFlashLength;
  INT body_alpha = kOpaque;
  const PcBodyShow show = PcBodyShowFor(look, &body_alpha);
  if (show == PC_BODY_BLENDED) *alpha = body_alpha;
  return show;
}
