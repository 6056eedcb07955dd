// The bench of the player character's key, arm and input tests: a character that was
// never loaded (no body, no parts, no effects unless a test gives one), an outlet that
// records its sounds and messages, and a HUD board that records its calls.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character_hud.h"
#include "fx/zyvchickenfx.h"
#include "fx/zyvfreezefx.h"
#include "fx/zyvmesheffect.h"
#include "match/matchworld.h"
#include "match/pcoutlet.h"
#include "match/zyvpc.h"
#include "match/zyvrocketarm.h"

// What a character sent, as one line ("8048 1", "8100 3", ...).
class RecordingOutlet : public CharacterOutlet {
 public:
  void LoadSound(int) override {}
  void PlaySound(int id, const __KZVECTOR&) override { played.push_back(id); }
  void StopSound(int id) override { stopped.push_back(id); }
  int IsSoundPlaying(int) override { return 0; }
  void BroadcastState(INT, INT state, INT, INT bits, const __KZVECTOR&) override {
    Sent("8035 " + std::to_string(state) + " " + std::to_string(bits));
  }
  void SendRevival(const __KZVECTOR&) override { Sent("8090"); }
  INT RoomMode() override { return room_mode; }
  void SendBoost(BYTE on) override { Sent("8048 " + std::to_string(on)); }
  void SendArmRequest(BYTE slot) override { Sent("8100 " + std::to_string(slot)); }
  void SendFire(const __KZVECTOR& at, float pitch, float yaw, float roll, INT basic) override {
    fire = {at.x, at.y, at.z, pitch, yaw, roll};
    Sent("8042 " + std::to_string(basic));
  }
  void SendDisguiseEnd() override { Sent("8139"); }
  void SendZoom(BYTE on) override { Sent("8193 " + std::to_string(on)); }
  void SendSpecialRequest() override { Sent("8201 2"); }
  void SendItemUse(INT id) override { Sent("8094 " + std::to_string(id)); }
  void SendFlattened(INT attacker, INT victim, INT cause) override {
    Sent("8117 " + std::to_string(attacker) + " " + std::to_string(victim) + " " + std::to_string(cause));
  }
  void SendInvisibleFlatten() override { Sent("8098"); }
  void SendRadar(BYTE on) override { Sent("8119 " + std::to_string(on)); }
  void SendHitResult(INT kind, INT attacker) override {
    Sent("8122 " + std::to_string(kind) + " " + std::to_string(attacker));
  }
  void ClearOpponentAttachedFlags() override {}
  INT RoomKind() override { return room_kind; }

  void Sent(const std::string& line) { messages.push_back(line); }

  std::vector<int> played;
  std::vector<int> stopped;
  std::vector<std::string> messages;
  std::vector<float> fire;  // position, pitch, yaw, roll of the last 8042
  INT room_mode = 0;
  INT room_kind = 1;
};

class RecordingHud : public CharacterHud {
 public:
  struct ArmSlotCall {
    INT load, unlimited, slot;
    float value;
    INT rounds;
  };
  struct ArmTimerCall {
    INT rounds, unlimited;
    float interval;
  };
  void ShowPiece(INT) override {}
  void PickRandomTip() override {}
  void ShowModeWidgets(INT, float) override {}
  void SetSlotRect(INT, INT) override {}
  void SetArmSlot(INT load, INT unlimited, INT slot, float value, INT rounds) override {
    armSlots.push_back({load, unlimited, slot, value, rounds});
  }
  void SetArmTimer(INT rounds, INT unlimited, float interval) override {
    armTimers.push_back({rounds, unlimited, interval});
  }
  void SetSlotsVisible(INT show) override { slotsVisible.push_back(show); }
  void ResetCounter(INT flag) override { counters.push_back(flag); }
  void SetSpecialGauge(INT, INT) override {}

  std::vector<INT> counters;  // the ice warning's resets
  std::vector<ArmSlotCall> armSlots;
  std::vector<ArmTimerCall> armTimers;
  std::vector<INT> slotsVisible;
};

// An arm slot with the values the tests vary.
inline ArmSlot MakeArmSlot(INT weapon, float interval, INT kept, INT max_rounds = 30, INT unlimited = 0,
                           INT arm_class = 0) {
  ArmSlot slot{};
  slot.nWeapon = weapon;
  slot.fInterval = interval;
  slot.nMaxRounds = max_rounds;
  slot.nLoadRounds = 10;
  slot.fHudValue = interval;
  slot.fSpeed = 150.0f;
  slot.nKeptRounds = kept;
  slot.nUnlimited = unlimited;
  slot.nClass = arm_class;
  return slot;
}

// Effects a test lends a character to put it in a status; they stay the test's.
struct LentStatus {
  void Freeze(zyvPC& pc) {
    freeze.m_bActive = 1;
    pc.m_pFreezeFx = &freeze;
  }
  void Chicken(zyvPC& pc) {
    chicken.m_bActive = 1;
    pc.m_pChickenFx = &chicken;
  }
  void Disguise(zyvPC& pc) { pc.m_pCubeMesh = &cube; }
  static void TakeBack(zyvPC& pc) {
    pc.m_pFreezeFx = nullptr;
    pc.m_pChickenFx = nullptr;
    pc.m_pCubeMesh = nullptr;
  }

  zyvFreezeFx freeze;
  zyvChickenFx chicken;
  zyvMeshEffect cube;
};

// A character of its own for one row of a table, local, with its own outlet, in the
// bench's match world.
struct RowPc {
  explicit RowPc(MatchWorld* world) {
    pc.m_pOutlet = &outlet;
    pc.m_bLocal = 1;
    pc.m_pMatchWorld = world;
  }
  RecordingOutlet outlet;  // outlives the character, whose release stops its sounds
  zyvPC pc;
};

// A fresh local character with the recording outlet and HUD; fixtures derive from it
// over the test base they need (plain, or an engine scene for the rocket arms).
template <class Base = ::testing::Test>
class PcBenchOn : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    pc.m_pOutlet = &outlet;
    pc.m_bLocal = 1;
    world.m_pMatchHud = &hud;
    pc.m_pMatchWorld = &world;
  }
  void TearDown() override {
    // The effects and parts a test lent the character are the test's own.
    LentStatus::TakeBack(pc);
    pc.m_pDashFx = nullptr;
    pc.m_pHand = nullptr;
    for (zyvRocketArm* arm : pc.m_RocketArms) {
      arm->Close();
      delete arm;
    }
    pc.m_RocketArms.clear();
    pc.m_BulletMeshes.Release();
    Base::TearDown();
  }

  RecordingOutlet outlet;
  RecordingHud hud;
  MatchWorld world;
  LentStatus lent;
  zyvPC pc;
};

using PcBench = PcBenchOn<>;
