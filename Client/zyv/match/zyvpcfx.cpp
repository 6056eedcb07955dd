// The character's own effects driven from its values: the status picture's fade and the
// pick-up flash.
#include "fx/zyvitemeffect.h"
#include "match/pcoverlayrules.h"
#include "match/zyvpc.h"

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
  m_pPickupFx->Fire(m_vPosition.x + place.x, m_vPosition.y + place.y, m_vPosition.z + place.z, m_vRotation.x,
                    m_vRotation.y, m_vRotation.z);
}
