// A fingerprint of what a match world's resets must bring back: every cube's cell,
// position, state, flags, wake bit and the cell index's answer for its cell; each
// character's state machine, place, gauges, statuses and arms, and where each arm flew;
// the item bar's slots, the items and hammers there are, and the 100-ton blocks' states.
// One hash per part, so a difference names the part it is in.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "match/eventgroup.h"
#include "match/itemmanager.h"
#include "match/itemslotbar.h"
#include "match/specialattack.h"
#include "match/zyvcube.h"
#include "match/zyvpc.h"
#include "match/zyvrocketarm.h"

class MatchFingerprint {
 public:
  enum Part { kCubes, kCharacters, kItems, kBlocks, kHud, kParts };

  void AddCubes(const CubeField& field) {
    Add(kCubes, field.m_Cubes.size());
    Add(kCubes, field.m_bChain);
    Add(kCubes, field.m_nChainNext);
    Add(kCubes, field.m_nCubeCount);
    for (size_t slot = 0; slot < field.m_Cubes.size(); ++slot) {
      const zyvCubeObj* cube = field.m_Cubes[slot];
      AddVector(kCubes, cube->m_vPosition);
      AddVector(kCubes, cube->m_vScale);
      AddVector(kCubes, cube->m_vVelocity);
      for (INT value : {static_cast<INT>(cube->m_nLayer), cube->m_nCell, cube->m_nState, cube->m_bDisabled,
                        cube->m_bLoose, cube->m_bPending, cube->m_bPushed, static_cast<INT>(cube->m_nMotion)})
        Add(kCubes, value);
      Add(kCubes, cube->m_pOwner != nullptr);
      Add(kCubes, field.IsAwake(static_cast<INT>(slot)));
      // The index's answer for the cube's cell: the first cube standing there.
      const zyvCubeObj* first = const_cast<CubeField&>(field).FindAt(cube->m_nCell, cube->m_nLayer, nullptr);
      Add(kCubes, first != nullptr ? first->m_nFieldSlot : -1);
    }
  }

  void AddCharacter(const zyvPC& pc) {
    for (INT value : {pc.m_nState,        pc.m_nRequestedState, pc.m_nPendingMoveBits, pc.m_nPrevState,
                      pc.m_nSpecialState, pc.m_bGrown,          pc.m_bShrunk,          pc.m_bZoom,
                      pc.m_nBodyForm,     pc.m_bFlattened,      pc.m_bInvisible,       pc.m_bShield,
                      pc.m_nSpecialGauge, pc.m_nArmSlot,        pc.m_nArmType,         pc.m_nWeapon,
                      pc.m_nRounds,       pc.m_nVolley,         pc.m_bReloading,       pc.m_nMoveFlags,
                      pc.m_bRadarAlert,   pc.m_nTeamCount1,     pc.m_nTeamCount2,      pc.m_bContact})
      Add(kCharacters, value);
    for (float value : {pc.m_fHp, pc.m_fHpBase, pc.m_fBp, pc.m_fSpeedFactor, pc.m_fScaleTime, pc.m_fDownTime,
                        pc.m_fShotTimer, pc.m_fAimPitch})
      Add(kCharacters, value);
    AddVector(kCharacters, pc.m_vPosition);
    AddVector(kCharacters, pc.m_vRotation);
    AddVector(kCharacters, pc.m_vScale);
    AddVector(kCharacters, pc.m_vMove);
    Add(kCharacters, pc.m_ArmSlots.size());
    for (const ArmSlot& slot : pc.m_ArmSlots) {
      Add(kCharacters, slot.nWeapon);
      Add(kCharacters, slot.nKeptRounds);
      Add(kCharacters, slot.nUnlimited);
    }
    Add(kCharacters, pc.m_RocketArms.size());
    for (const zyvRocketArm* arm : pc.m_RocketArms) {
      Add(kCharacters, arm->m_bIdle);
      Add(kCharacters, arm->m_nKind);
      Add(kCharacters, arm->m_nWeapon);
      AddVector(kCharacters, arm->m_vPos);
      Add(kCharacters, arm->m_fFlown);
    }
  }

  void AddItems(const ItemSlotBar& bar, const ItemManager& items, const SpecialAttackManager& attacks) {
    for (INT i = 0; i < ITEM_SLOTS; ++i) {
      Add(kItems, bar.m_nSlotKind[i]);
      Add(kItems, bar.m_nSlotId[i]);
    }
    Add(kItems, bar.m_nSlotCount);
    Add(kItems, items.m_Items.size());
    Add(kItems, attacks.m_vecHammers.size());
  }

  void AddBlocks(const EventGroup& blocks) {
    Add(kBlocks, blocks.m_Events.size());
    for (const zyvEventObj* block : blocks.m_Events) {
      for (INT value : {block->m_nState, block->m_nCrack, block->m_nOwnerId, block->m_bArmed}) Add(kBlocks, value);
    }
  }

  template <typename Value>
  void Add(Part part, const Value& value) {
    static_assert(std::is_trivially_copyable<Value>::value, "hashed by its bytes");
    unsigned char bytes[sizeof(Value)];
    std::memcpy(bytes, &value, sizeof bytes);
    for (unsigned char byte : bytes) m_Hash[part] = (m_Hash[part] ^ byte) * 1099511628211ull;
  }
  void AddVector(Part part, const __KZVECTOR& v) {
    Add(part, v.x);
    Add(part, v.y);
    Add(part, v.z);
  }

  // The parts whose hashes differ, named on standard error; true when none does.
  bool Matches(const MatchFingerprint& other) const {
    static const char* const kNames[kParts] = {"cubes", "characters", "items", "blocks", "HUD board's values"};
    bool same = true;
    for (int part = 0; part < kParts; ++part) {
      if (m_Hash[part] == other.m_Hash[part]) continue;
      std::fprintf(stderr, "the %s differ from the loaded world\n", kNames[part]);
      same = false;
    }
    return same;
  }

 private:
  std::uint64_t m_Hash[kParts] = {14695981039346656037ull, 14695981039346656037ull, 14695981039346656037ull,
                                  14695981039346656037ull, 14695981039346656037ull};
};
