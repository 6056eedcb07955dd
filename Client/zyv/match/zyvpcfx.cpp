// The character's own effects driven from its values: the status picture's fade and the
// pick-up flash, the name tag and the HP bar over the head.
#include "fx/zyvitemeffect.h"
#include "match/pcgauge.h"
#include "match/pcoverlayrules.h"
#include "match/teammark.h"
#include "match/zyvpc.h"
#include "shell/cameracontroller.h"
#include "shell/meshresource.h"
#include "shell/uicomponent.h"

namespace {

const D3DCOLOR kNameTagOwnSide = 0xFFFAFAFF;
const D3DCOLOR kNameTagOtherSide = 0xFFFF0000;
const D3DCOLOR kNameTagOutlineColour = 0xFF000000;
const int kNameTagOutline = 2;
// The head point: the model's radius and a little more over the feet, in the body's scale.
const float kHeadLift = 0.4f;
const float kNameTagAboveHead = 30.0f;
const float kGaugeAboveHead = 0.01f;

}  // namespace

void zyvPC::UpdateStatusPicture(float seconds) {
  if (m_fStatusShow == 0.0f) return;
  m_fStatusTime += seconds;
  m_nStatusAlpha = PcStatusAlpha(m_fStatusTime, m_fStatusFade, m_nStatusAlphaMax);
  if (m_fStatusTime >= m_fStatusShow) m_fStatusShow = 0.0f;
}

void zyvPC::PlacePickupEffect() {
  if (m_pPickupFx == nullptr || m_nState == PC_STATE_DOWN) return;
  const PcPickupPlace place = PcPickupPlaceFor(m_nState, m_bGrown, m_bShrunk);
  m_pPickupFx->SetScale(place.scale, place.scale, place.scale);
  const Vec3 facing = Facing();
  m_pPickupFx->Fire(m_vPosition.x + place.x, m_vPosition.y + place.y, m_vPosition.z + place.z, facing.x, facing.y,
                    facing.z);
}

// The name tag reads in near-white for the player's own side and in red otherwise, always
// outlined in black; the team mark and the HP bar show only with the red name.
void zyvPC::SetNameTag(const char* text, INT team, INT flag) {
  if (m_pNameTag == nullptr) return;
  const WideString name(text);
  m_pNameTag->SetWrappedText(name.text, 1);
  const D3DCOLOR colour = flag != 0 ? kNameTagOwnSide : kNameTagOtherSide;
  m_pNameTag->SetFont(m_pNameTag->m_pFont, colour, kNameTagOutline, m_pNameTag->m_dwFontFlags);
  m_pNameTag->m_dwEffectColor = kNameTagOutlineColour;
  const INT shown = flag != 0 ? 0 : 1;
  if (m_pTeamMark != nullptr) {
    m_pTeamMark->m_bVisible = shown;
    if (shown) m_pTeamMark->ShowTeam(team);
  }
  if (m_pGauge != nullptr) {
    m_pGauge->m_bVisible = shown;
    if (shown) m_pGauge->SetTeam(team);
  }
}

__KZVECTOR zyvPC::HeadPoint() const {
  const float radius = m_pMesh != nullptr ? m_pMesh->GetBoundingRadius() : 0.0f;
  return __KZVECTOR{m_vPosition.x, m_vPosition.y + m_vScale.y * (kHeadLift + radius), m_vPosition.z};
}

void zyvPC::PlaceNameTag() {
  const bool tag = m_pNameTag != nullptr && m_pNameTag->IsVisible() && m_pCamera != nullptr;
  const bool gauge = m_pGauge != nullptr && m_pGauge->m_bVisible != 0 && m_bInvisible == 0;
  if (!tag && !gauge) return;
  const __KZVECTOR head = HeadPoint();
  if (tag) {
    float screen[2];
    m_pCamera->ProjectToScreen(screen, head);
    // Behind the camera the tag stays where it was.
    if (screen[0] != 0.0f || screen[1] != 0.0f) {
      m_pNameTag->SetPosition(screen[0] - m_pNameTag->m_fWidth / 2.0f,
                              screen[1] - m_pNameTag->m_fHeight - kNameTagAboveHead);
    }
  }
  if (gauge) {
    m_pGauge->Place(head.x, head.y + kGaugeAboveHead, head.z, m_fHp, m_fHpBase);
  }
}
