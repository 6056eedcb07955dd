// Items on the character: what each reported item kind changes, and what the server's end
// of a lasting item takes back.
#include <gtest/gtest.h>

#include "fx/zyvmesheffect.h"
#include "fx/zyvshieldfx.h"
#include "match/matchworld.h"
#include "match/zyvcube.h"
#include "match/zyvpc.h"

namespace {

// Applies item kinds to a zyvPC through ApplyItem and ends them through EndItem, then compares
// energies, status flags, effects and state requests with a table. Each row builds its own
// character, so nothing carries over on it, while the cube field and match world outlive the rows
// of the first test. The first and third numbers of this record are the levels that kind 0 (HP to
// 320) and kind 1 (BP to 410) charge to.
const AbilityRecord kAbility = {320.0f, 100.0f, 410.0f, 0};

// A character part-way through its energies, with its ability record.
void Worn(zyvPC* pc) {
  pc->SetAbilities(kAbility);
  // Written after SetAbilities so that a row starts at exactly 100 and 50, both below the record's
  // 320 and 410, and a charge shows as a change.
  pc->m_fHp = 100.0f;
  pc->m_fBp = 50.0f;
}

struct ItemRow {
  INT kind;
  float hp;
  float bp;
  INT invisible;
  INT bomb_chain;
};

TEST(PcItems, EachKindChangesOnlyWhatItIsFor) {
  // Kinds 3 and 9 start the shield and the disguise, statuses of their own.
  const ItemRow rows[] = {
      {-1, 100.0f, 50.0f, 0, 0}, {0, 320.0f, 50.0f, 0, 0},  {1, 100.0f, 410.0f, 0, 0}, {2, 100.0f, 50.0f, 1, 0},
      {4, 100.0f, 50.0f, 0, 0},  {5, 100.0f, 50.0f, 0, 0},  {6, 100.0f, 50.0f, 0, 0},  {7, 100.0f, 50.0f, 0, 0},
      {8, 100.0f, 50.0f, 0, 0},  {10, 100.0f, 50.0f, 0, 0}, {12, 100.0f, 50.0f, 0, 1}, {13, 100.0f, 50.0f, 0, 0},
  };
  CubeField field;
  MatchWorld world;
  world.m_pCubeField = &field;
  for (const ItemRow& row : rows) {
    zyvPC pc;
    pc.m_pMatchWorld = &world;
    Worn(&pc);
    // The field is shared by the rows, so it is cleared by hand: otherwise row 13 would still see
    // the chain set by row 12, with a pointer to that row's destroyed character.
    field.m_bChain = 0;
    field.m_pChainPlayer = nullptr;
    pc.ApplyItem(row.kind);
    EXPECT_EQ(pc.m_fHp, row.hp) << "kind " << row.kind;
    EXPECT_EQ(pc.m_fBp, row.bp) << "kind " << row.kind;
    EXPECT_EQ(pc.m_bInvisible, row.invisible) << "kind " << row.kind;
    EXPECT_EQ(field.m_bChain, row.bomb_chain) << "kind " << row.kind;
    EXPECT_EQ(field.m_pChainPlayer, row.bomb_chain ? static_cast<zyvActor*>(&pc) : nullptr)
        << "the chain is credited to the user, kind " << row.kind;
    EXPECT_EQ(pc.m_nRequestedState, PC_STATE_NONE) << "kind " << row.kind;
  }
  field.Release();

  zyvPC pc;
  pc.ApplyItem(12);
  EXPECT_EQ(pc.m_nRequestedState, PC_STATE_NONE) << "a bomb cube in a match without a cube field does nothing";
}

TEST(PcItems, AnHpChargeWithoutAbilityHpSendsTheCharacterDown) {
  zyvPC pc;
  pc.SetAbilities(AbilityRecord{0.0f, 100.0f, 410.0f, 0});
  pc.ApplyItem(0);
  // The charge sets HP to the record's value rather than adding to it, here 0, and an HP of 0
  // requests the down state.
  EXPECT_EQ(pc.m_fHp, 0.0f);
  EXPECT_EQ(pc.m_nRequestedState, PC_STATE_DOWN);
  EXPECT_EQ(pc.m_bSyncPending, 1);

  zyvPC down;
  down.SetAbilities(AbilityRecord{-5.0f, 100.0f, 410.0f, 0});
  down.m_nState = PC_STATE_DOWN;
  down.ApplyItem(0);
  // The record's HP is taken over unclamped, so -5 stays -5.
  EXPECT_EQ(down.m_fHp, -5.0f);
  EXPECT_EQ(down.m_nRequestedState, PC_STATE_NONE) << "already down: nothing requested";
  EXPECT_EQ(down.m_bSyncPending, 0);
}

// Expected values after EndItem. All four start at 1, so a 0 marks what that kind takes back: kind
// 3 clears both the shield status and its effect.
struct EndRow {
  INT kind;
  INT invisible;
  INT shield;
  INT shield_shown;
  INT cube_shown;
};

TEST(PcItems, TheEndOfAnItemTakesBackOnlyItsOwnStatus) {
  const EndRow rows[] = {
      {-1, 1, 1, 1, 1}, {0, 1, 1, 1, 1}, {2, 0, 1, 1, 1},  {3, 1, 0, 0, 1},
      {4, 1, 1, 1, 1},  {9, 1, 1, 1, 0}, {10, 1, 1, 1, 1}, {13, 1, 1, 1, 1},
  };
  for (const EndRow& row : rows) {
    zyvPC pc;
    pc.m_pShieldFx = new ShieldFx();
    pc.m_pCubeMesh = new zyvMeshEffect();
    pc.m_bInvisible = pc.m_bShield = 1;
    pc.m_pShieldFx->m_bVisible = pc.m_pCubeMesh->m_bVisible = 1;
    pc.EndItem(row.kind);
    EXPECT_EQ(pc.m_bInvisible, row.invisible) << "kind " << row.kind;
    EXPECT_EQ(pc.m_bShield, row.shield) << "kind " << row.kind;
    EXPECT_EQ(pc.m_pShieldFx->m_bVisible, row.shield_shown) << "kind " << row.kind;
    EXPECT_EQ(pc.m_pCubeMesh->m_bVisible, row.cube_shown) << "kind " << row.kind;
  }

  zyvPC bare;
  bare.m_bShield = 1;
  bare.EndItem(3);
  // Neither effect was given to this character, so kind 9 only has to get past the missing cube
  // mesh.
  bare.EndItem(9);
  EXPECT_EQ(bare.m_bShield, 0) << "a missing shield effect is skipped, the status still ends";
}

}  // namespace
