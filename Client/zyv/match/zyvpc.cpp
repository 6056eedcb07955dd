/*
 * Holds the basic parts of the match's player character: construction, access to the match's
 * shared objects, and small queries and setters on its state. The setters mostly store values that
 * the per-frame code acts on later.
 */
#include "match/zyvpc.h"

#include "avatar/accessorymodels.h"
#include "avatar/avatarmodel.h"
#include "avatar/changecharacter.h"
#include "match/matchworld.h"
#include "match/pcoutlet.h"

zyvPC::zyvPC() : zyvPC(0) {}

zyvPC::zyvPC(INT player_id) : MatchCharacter(player_id), m_pOutlet(GameCharacterOutlet()) {}

zyvPC::~zyvPC() { FreeBody(); }

MatchHudBoard* zyvPC::Board() const { return m_pMatchWorld != nullptr ? m_pMatchWorld->m_pMatchHud : nullptr; }

AimTarget* zyvPC::Aim() const { return m_pMatchWorld != nullptr ? m_pMatchWorld->m_pAimTarget : nullptr; }

RocketArmLink* zyvPC::ArmLink() const { return m_pMatchWorld != nullptr ? m_pMatchWorld->m_pRocketArmLink : nullptr; }

int zyvPC::IsKindOf(const ClassInfo* target) const { return classzyvPC.IsA(target); }

void zyvPC::SetAbilities(const AbilityRecord& record) { m_Ability = record; }

void zyvPC::AddArmSlot(const ArmSlot& slot) { m_ArmSlots.push_back(slot); }

// The value is stored unclamped; at zero or below the down state is only requested, so the change
// itself is left to the state machine.
void zyvPC::SetHp(float hp) {
  m_fHp = hp;
  if (hp <= 0.0f) RequestState(PC_STATE_DOWN, 0);
}

void zyvPC::ShowStatusPicture(int kind, float show, float fade, int max_alpha) {
  m_nStatusKind = kind;
  m_fStatusShow = show;
  m_fStatusFade = fade;
  m_nStatusAlphaMax = max_alpha;
  m_nStatusAlpha = 0;
  m_fStatusTime = 0.0f;
}

// Both scaling windows exclude their ends: a scale time of 1.5 or 115.5 protects the character,
// while 0, 2 or 50 does not.
int zyvPC::IsInvulnerable() const {
  const bool growing = m_fScaleTime > 0.0f && m_fScaleTime < 2.0f;
  const bool shrinking_back = m_fScaleTime > 115.0f && m_fScaleTime < 116.0f;
  return m_fDownTime > 0.0f || growing || shrinking_back || m_nState == PC_STATE_DOWN || m_bFlattened != 0 ||
                 m_nSpecialState == 2
             ? 1
             : 0;
}

int zyvPC::IsMotionDone(DWORD index) const {
  if (m_pMesh == nullptr || m_pMesh->m_pAnimation == nullptr) return 0;
  const __VYRVANANIMATION* animation = m_pMesh->m_pAnimation;
  if (index >= animation->unit_count) return 0;
  const __VYRVANUNIT& unit = animation->units[index];
  if (unit.loop) return 0;
  // A unit running from 10 to 30 is done at 30 but not at 29.9; a time before the start also
  // counts as done.
  return unit.time < unit.start || unit.time >= unit.end ? 1 : 0;
}

zyvActor* zyvPC::FormBody() {
  if (m_nBodyForm == 1 && m_pFormBody1 != nullptr) return m_pFormBody1;
  if (m_nBodyForm == 2 && m_pFormBody2 != nullptr) return m_pFormBody2;
  // Also reached when the form's body was not loaded, so callers never get null.
  return this;
}

void zyvPC::Parts(zyvActor* out[PC_PART_COUNT]) const {
  out[0] = m_pHand;
  out[1] = m_pBag;
  out[2] = m_pAvatar;
  out[3] = m_pHelmet;
  out[4] = m_pGoggle;
}
