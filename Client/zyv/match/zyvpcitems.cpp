// Items taking effect on the character once the server reports their use, and the
// server ending the ones that last.
#include "fx/zyvitemeffect.h"
#include "fx/zyvmesheffect.h"
#include "fx/zyvshieldfx.h"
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
};

// The picture rises with the character while it is in the air.
const float kItemPictureAirLift = 0.5f;

bool InTheAir(INT state) { return state >= PC_STATE_BOOST_START && state <= PC_STATE_LANDING; }

}  // namespace

void zyvPC::ShowItemPicture(unsigned int picture) {
  if (m_pItemUseFx == nullptr) return;
  const float lift = InTheAir(m_nState) ? kItemPictureAirLift : 0.0f;
  m_pItemUseFx->Show(picture, m_vPosition.x, m_vPosition.y + lift, m_vPosition.z, m_vRotation.x, m_vRotation.y,
                     m_vRotation.z);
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
    case ITEM_BOMB_CUBE:
      if (g_pCubeField != nullptr) g_pCubeField->StartBombChain(nullptr, this);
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
