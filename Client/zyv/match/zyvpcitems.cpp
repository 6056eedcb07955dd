// Items taking effect on the character once the server reports their use, and the
// server ending the ones that last.
#include "avatar/avatarmodel.h"
#include "fx/zyvitemeffect.h"
#include "fx/zyvmesheffect.h"
#include "fx/zyvshieldfx.h"
#include "match/eventgroup.h"
#include "match/matchworld.h"
#include "match/zyvcube.h"
#include "match/zyvpc.h"

namespace {

enum ItemKind : INT {
  ITEM_HP_CHARGE = 0,
  ITEM_BP_CHARGE = 1,
  ITEM_INVISIBILITY = 2,
  ITEM_SHIELD = 3,
  ITEM_CUBE_DISGUISE = 9,
  ITEM_DROP_CUBE = 11,
  ITEM_BOMB_CUBE = 12,
};

// The item-use pictures.
enum ItemPicture : unsigned int {
  ITEM_PICTURE_HP_UP = 0,
  ITEM_PICTURE_BP_UP = 1,
  ITEM_PICTURE_HIDE = 2,
  ITEM_PICTURE_SHIELD = 3,
};

// The picture rises with the character while it is in the air.
const float kItemPictureAirLift = 0.5f;
// The shield sits over the body, higher over a grown one; the disguise cube likewise.
const float kShieldLift = 0.5f, kGrownShieldLift = 1.5f;
const float kCubeLift = 1.0f, kGrownCubeLift = 3.0f;
const DWORD kMotionCubeDisguise = 72;
// An event object dropped by the drop-cube item cracks as far as this.
const INT kDropCubeCrack = 2;

bool InTheAir(INT state) { return state >= PC_STATE_BOOST_START && state <= PC_STATE_LANDING; }

}  // namespace

void zyvPC::ShowItemPicture(unsigned int picture) {
  if (m_pItemUseFx == nullptr) return;
  const float lift = InTheAir(m_nState) ? kItemPictureAirLift : 0.0f;
  const Vec3 facing = Facing();
  m_pItemUseFx->Show(picture, m_vPosition.x, m_vPosition.y + lift, m_vPosition.z, facing.x, facing.y, facing.z);
}

void zyvPC::ApplyItem(INT kind) {
  switch (kind) {
    case ITEM_HP_CHARGE:
      RefillHp();
      break;
    case ITEM_BP_CHARGE:
      RefillBp();
      break;
    case ITEM_INVISIBILITY:
      SetInvisible(1);
      break;
    case ITEM_SHIELD:
      SetShield(1, 0);
      break;
    case ITEM_CUBE_DISGUISE:
      SetCubeDisguise(1);
      break;
    case ITEM_DROP_CUBE:
      if (m_pMatchWorld != nullptr && m_pMatchWorld->m_pEventGroup != nullptr)
        m_pMatchWorld->m_pEventGroup->DropAll(this, kDropCubeCrack);
      break;
    case ITEM_BOMB_CUBE:
      if (m_pMatchWorld != nullptr && m_pMatchWorld->m_pCubeField != nullptr)
        m_pMatchWorld->m_pCubeField->StartBombChain(nullptr, this);
      break;
    default:
      break;
  }
}

void zyvPC::EndItem(INT kind) {
  switch (kind) {
    case ITEM_INVISIBILITY:
      m_bInvisible = 0;
      break;
    case ITEM_SHIELD:
      m_bShield = 0;
      if (m_pShieldFx != nullptr) m_pShieldFx->m_bVisible = 0;
      break;
    case ITEM_CUBE_DISGUISE:
      if (m_pCubeMesh != nullptr) m_pCubeMesh->m_bVisible = 0;
      break;
    default:
      break;
  }
}

// A charge takes the character to its ability's HP, even when that is none at all: the
// character then goes down as a contact would send it.
void zyvPC::RefillHp() {
  ShowItemPicture(ITEM_PICTURE_HP_UP);
  m_fHp = m_Ability.fHp;
  if (m_fHp > 0.0f || m_nState == PC_STATE_DOWN) return;
  m_nRequestedState = PC_STATE_DOWN;
  m_bSyncPending = 1;
}

void zyvPC::RefillBp() {
  ShowItemPicture(ITEM_PICTURE_BP_UP);
  m_fBp = m_Ability.fBooster;
}

void zyvPC::SetInvisible(INT on) {
  if (on != 0) ShowItemPicture(ITEM_PICTURE_HIDE);
  m_bInvisible = on;
}

// A grown or shrunk character's shield and disguise are scaled to its body; a normal one's
// keep their own size.
float zyvPC::StatusBaseScale() const { return m_bGrown || m_bShrunk ? m_vScale.y - 1.0f : 0.0f; }

void zyvPC::SetShield(INT on, INT kind) {
  if (on != 1) {
    m_bShield = 0;
    if (m_pShieldFx != nullptr) m_pShieldFx->m_bVisible = 0;
    return;
  }
  if (kind == 0) ShowItemPicture(ITEM_PICTURE_SHIELD);
  m_bShield = 1;
  if (m_pShieldFx == nullptr) return;
  const float base = StatusBaseScale();
  m_pShieldFx->SetBaseScale(base, base, base);
  m_pShieldFx->SetPosition(m_vPosition.x, m_vPosition.y, m_vPosition.z);
  m_pShieldFx->ShowKind(0.0f, m_bGrown ? kGrownShieldLift : kShieldLift, 0.0f, kind);
}

void zyvPC::SetCubeDisguise(INT on) {
  if (m_pCubeMesh == nullptr) return;
  if (on != 1) {
    m_pCubeMesh->m_bVisible = 0;
    return;
  }
  const float base = StatusBaseScale();
  m_pCubeMesh->SetBaseScale(base, base, base);
  // The base alone would leave a normal-sized character's cube at size 0: one more on top
  // makes it the body's size.
  m_pCubeMesh->SetScale(1.0f, 1.0f, 1.0f);
  m_pCubeMesh->SetPosition(m_vPosition.x, m_vPosition.y + (m_bGrown ? kGrownCubeLift : kCubeLift), m_vPosition.z);
  m_pCubeMesh->m_bVisible = 1;
  PlayOnBodyAvatarHand(kMotionCubeDisguise);
  PlayMotion(m_pHelmet, kMotionCubeDisguise, 0);
  CancelDashForStatus(true);
}
