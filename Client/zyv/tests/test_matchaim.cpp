// The aim cross and the arms on the play bench, clicked and rolled as a player gives them:
// basic shots one after another never spread the cross past its bound and it is back at
// rest once the arm's interval they restart has passed; the first slot's arm fires as
// itself from the start; the wheel steps over a slot the server left empty, either way.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "match/armtables.h"
#include "match/zyvtarget.h"
#include "net/messagelist.h"
#include "testsupport/match_play_bench.h"

namespace {

// The cross's largest picture: the volley picture grown by the four hits of the longest
// volley. Anything larger covers the robot and the board.
constexpr float kCrossBound = 1000.0f;
// Game seconds the volley picture takes to return to its size once a shot's play is over.
constexpr float kVolleyReturn = 0.4f;

std::vector<const TweenSprite*> ShownPictures(const AimTarget& aim) {
  std::vector<const TweenSprite*> shown;
  for (const CursorSet& set : aim.m_Sets) {
    if (set.bActive == 0) continue;
    for (const TweenSprite* sprite : set.apSprites)
      if (sprite != nullptr && sprite->m_bShown != 0) shown.push_back(sprite);
  }
  return shown;
}

float CrossSpread(const AimTarget& aim) {
  float widest = 0.0f;
  for (const TweenSprite* sprite : ShownPictures(aim))
    widest = std::max({widest, sprite->m_Size.current[0], sprite->m_Size.current[1]});
  return widest;
}

// No shot playing and no hit on the cross: what is shown stands still, no larger than
// its own size.
bool CrossAtRest(const AimTarget& aim) {
  if (aim.m_nPhase != AIM_IDLE && aim.m_nPhase != AIM_AIMING) return false;
  if (aim.m_nHits != 0) return false;
  const std::vector<const TweenSprite*> shown = ShownPictures(aim);
  return !shown.empty() && std::all_of(shown.begin(), shown.end(), [](const TweenSprite* sprite) {
    return sprite->Settled() && sprite->m_Size.current[0] <= sprite->m_Size.base[0] &&
           sprite->m_Size.current[1] <= sprite->m_Size.base[1];
  });
}

class MatchAim : public MatchPlayBench {
 protected:
  void SetUp() override {
    MatchPlayBench::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(AwaitPlay());
    CentrePointer();
  }
  AimTarget& Aim() const { return *screen_->m_World.m_pAimTarget; }
  size_t Sent(int id) { return servers_.Received(StandInServers::kGame, id); }
  // Frames until the arm of slot index `slot` is held, as the server's answer makes it.
  bool ChangesTo(INT slot) {
    return WaitUntil([&] {
      Frame();
      return Player()->m_nArmSlot == slot;
    });
  }
  // Frames until another arm may be asked for.
  bool ArmChangeAllowed() {
    return PlayUntil([&] { return Player()->IsArmBlocked(Player()->m_nArmSlot + 1) == 0; }, kSettleBudget);
  }
};

TEST_F(MatchAim, BasicShotsKeepTheCrossWithinItsBoundAndItComesBackToRest) {
  ASSERT_TRUE(CrossAtRest(Aim())) << "at rest before the first shot";
  ASSERT_NE(Player()->SelectedArm(), nullptr);
  // A basic shot restarts the arm's wait: the cross plays a shot over the arm's interval.
  const float reset = Player()->SelectedArm()->fInterval + kVolleyReturn;
  for (int shots : {1, 3, 10}) {
    SCOPED_TRACE(std::to_string(shots) + " basic shots");
    const size_t fired = Sent(MSG_FIRE);
    float widest = 0.0f;
    INT most_hits = 0;
    const auto watch = [&] {
      widest = std::max(widest, CrossSpread(Aim()));
      most_hits = std::max(most_hits, Aim().m_nHits);
    };
    for (int shot = 0; shot < shots; ++shot) {
      ASSERT_TRUE(PlayUntil([&] { return Player()->CanFire(1) != 0; }, 5.0f));
      Click(SDL_BUTTON_RIGHT, watch);
    }
    EXPECT_TRUE(WaitUntil([&] { return Sent(MSG_FIRE) == fired + static_cast<size_t>(shots); })) << "every click fired";
    SaveShot("aim_after_" + std::to_string(shots) + "_basic_shots");
    EXPECT_TRUE(PlayUntil(
        [&] {
          watch();
          return CrossAtRest(Aim());
        },
        reset + 2 * kFrame))
        << "back at rest after the last shot; " << Aim().m_nHits << " hits, phase " << Aim().m_nPhase;
    EXPECT_LE(widest, kCrossBound);
    EXPECT_LE(most_hits, 1) << "each shot's hit is off the cross before the next";
    SaveShot("aim_at_rest_after_" + std::to_string(shots) + "_basic_shots");
  }
}

// The first slot holds weapon 13001, a four-shot arm: the first click fires it and its
// three extra shots, each a fist of its kind, without an arm change first.
TEST_F(MatchAim, TheFirstSlotsArmFiresAsItselfFromTheStart) {
  ASSERT_EQ(Player()->m_nArmSlot, 0);
  ASSERT_EQ(Player()->m_ArmSlots.at(0).nWeapon, 1);
  const INT type = ArmTypeOfWeapon(0);
  ASSERT_TRUE(PlayUntil([&] { return Player()->CanFire(0) != 0; }, 10.0f));
  const size_t fired = Sent(MSG_FIRE);
  std::set<const zyvRocketArm*> flying;
  int launches = 0;
  std::vector<INT> kinds;
  const auto watch = [&] {
    for (const zyvRocketArm* arm : Player()->m_RocketArms) {
      if (arm->m_bIdle != 0) {
        flying.erase(arm);
      } else if (flying.insert(arm).second) {
        ++launches;
        kinds.push_back(arm->m_nKind);
      }
    }
  };
  Click(SDL_BUTTON_LEFT, watch);
  const float volley = ArmVolleyDue(type, ArmVolleyShots(type) - 1, Player()->m_ArmSlots[0].fInterval);
  for (float played = 0; played < volley + 0.5f; played += kFrame) Frames(1, watch);
  const int shots = 1 + ArmVolleyShots(type);
  EXPECT_EQ(launches, shots) << "the shot and its volley";
  EXPECT_EQ(kinds, std::vector<INT>(static_cast<size_t>(shots), type - 1)) << "each fist of the arm's kind";
  EXPECT_TRUE(WaitUntil([&] { return Sent(MSG_FIRE) == fired + static_cast<size_t>(shots); }))
      << "the others are told of each";
  SaveShot("aim_first_arm_fired");
}

// The server equips arms in the first and third slots and leaves the second empty (the
// empty item code 12999 in the player's record).
class MatchAimEmptyMiddleSlot : public MatchAim {
 protected:
  std::string ScriptFolder() const override {
    const std::string folder = MatchAim::ScriptFolder();
    const std::filesystem::path script = std::filesystem::path(folder) / "game.script";
    std::stringstream text;
    text << std::ifstream(script).rdbuf();
    std::string lines = text.str();
    const std::string::size_type record = lines.find("on 8000 send 8155 i32:4242");
    const std::string::size_type second = lines.find("i32:13002", record);
    if (record != std::string::npos && second != std::string::npos && second < lines.find('\n', record))
      lines.replace(second, 9, "i32:12999");
    std::ofstream(script) << lines;
    return folder;
  }
};

TEST_F(MatchAimEmptyMiddleSlot, TheWheelStepsOverTheEmptySlotBothWays) {
  ASSERT_EQ(Player()->m_ArmSlots.size(), 3u);
  ASSERT_LT(Player()->m_ArmSlots[1].nWeapon, 0) << "the middle slot is empty";
  for (int direction : {1, -1}) {
    SCOPED_TRACE("wheel " + std::to_string(direction));
    ASSERT_TRUE(ArmChangeAllowed());
    Wheel(direction);
    EXPECT_TRUE(ChangesTo(2)) << "from the first slot to the third";
    ASSERT_TRUE(ArmChangeAllowed());
    Wheel(direction);
    EXPECT_TRUE(ChangesTo(0)) << "from the third slot back to the first";
  }
}

}  // namespace
