// A loaded character goes back to as loaded whatever the match's messages did to it:
// its state machine, place, gauges, statuses, arms and rocket arms (the fingerprint of
// the character just loaded); and it keeps one heading on its body and models whatever
// places them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "avatar/accessorymodels.h"
#include "avatar/avatarmodel.h"
#include "avatar/changecharacter.h"
#include "avatar/tests/figure_scene.h"
#include "match/matchrules.h"
#include "match/matchworld.h"
#include "match/matchworldlink.h"
#include "match/pcoutlet.h"
#include "match/zyvpc.h"
#include "match/zyvrocketarm.h"
#include "net/gameclient.h"
#include "shell/worldquery.h"
#include "testsupport/match_fingerprint.h"

namespace {

constexpr float kResetFrame = 1.0f / 30.0f;
// The item kinds of the item messages.
constexpr INT kInvisibilityItem = 2;
constexpr INT kShieldItem = 3;

class PcReset : public FigureSceneTest {
 protected:
  void SetUp() override {
    FigureSceneTest::SetUp();
    world_.Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    LoadCharacter(PC_ROCKET_ARM_POOL);
  }
  void TearDown() override {
    ReleaseCharacter();
    world_.Close();
    FigureSceneTest::TearDown();
  }
  // The character loaded anew, making `rocket_arms` arms before its first shot.
  void LoadCharacter(size_t rocket_arms) {
    ReleaseCharacter();
    pc_ = std::make_unique<zyvPC>(7);
    pc_->m_pOutlet = &silent_;
    pc_->m_pWorld = &world_;
    pc_->m_bLocal = 1;
    pc_->m_nRocketArmPool = rocket_arms;
    const INT look[PC_LOOK_COUNT] = {10, 3, 2, 3, 5, 0, 0};
    std::copy(look, look + PC_LOOK_COUNT, pc_->m_nLook);
    pc_->SetAbilities({400.0f, 120.0f, 300.0f, 2});
    pc_->AddArmSlot({3, 10, 0.5f, 1, 30, 10, 0.5f, 150.0f, 10, 0, 1});
    pc_->AddArmSlot({5, 10, 0.5f, 1, 20, 5, 0.5f, 150.0f, 5, 0, 2});
    pc_->Load();
  }
  void ReleaseCharacter() {
    if (pc_ != nullptr) pc_->Release();
    pc_.reset();
  }
  MatchFingerprint Fingerprint() const {
    MatchFingerprint fingerprint;
    fingerprint.AddCharacter(*pc_);
    return fingerprint;
  }
  // The frames of the motions, the state machine and the rocket arms.
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      pc_->zyvActor::Update(kResetFrame);
      pc_->UpdateState(kResetFrame);
      for (zyvRocketArm* arm : pc_->m_RocketArms) arm->Update(kResetFrame);
    }
  }

  CharacterOutlet silent_;
  WorldQuery world_;
  std::unique_ptr<zyvPC> pc_;
};

constexpr float kHeading = 1.0f;  // where the body faces: its yaw and its offset of pi

float DrawnYaw(const zyvActor* actor) {
  Vec3 angles;
  actor->m_pMesh->GetRotation(&angles);
  return angles.y;
}

// `a` - `b` brought into (-pi, pi].
float AngleBetween(float a, float b) { return std::remainder(a - b, 2.0f * static_cast<float>(M_PI)); }

// The loaded character turned half a turn by its own offset, as every character in a
// match is.
class PcHeading : public PcReset {
 protected:
  void SetUp() override {
    PcReset::SetUp();
    pc_->SetRotationOffset(0.0f, static_cast<float>(M_PI), 0.0f);
    pc_->SetRotation(0.0f, kHeading - static_cast<float>(M_PI), 0.0f);
  }
  // The body's heading is `kHeading`, and drawn so unless a spin turns it; its models are
  // drawn with the body's heading, and the transformation bodies take it.
  void ExpectOneHeading(bool spinning, float heading) {
    const zyvPC& pc = *pc_;
    EXPECT_NEAR(AngleBetween(pc.Facing().y, heading), 0.0f, 0.01f) << "the body's heading";
    const float drawn = DrawnYaw(&pc);
    if (!spinning) EXPECT_NEAR(AngleBetween(drawn, heading), 0.0f, 0.01f) << "the body drawn";
    const zyvActor* models[] = {pc.m_pHand, pc.m_pBag, pc.m_pAvatar, pc.m_pHelmet, pc.m_pGoggle};
    for (const zyvActor* model : models) EXPECT_NEAR(AngleBetween(DrawnYaw(model), drawn), 0.0f, 0.01f) << "a part";
    for (const zyvActor* body : {pc.m_pFormBody1, pc.m_pFormBody2})
      EXPECT_NEAR(AngleBetween(body->m_vRotation.y, heading), 0.0f, 0.01f) << "a transformation body";
  }
};

}  // namespace

TEST_F(PcReset, TheCharacterGoesBackToAsLoadedWhateverTheMessagesDid) {
  const MatchFingerprint loaded = Fingerprint();
  zyvPC& pc = *pc_;
  const INT held = pc.m_pHand->m_nIndex;
  const struct {
    const char* what;
    std::function<void()> change;
  } cases[] = {
      {"knocked down", [&] { pc.SetHp(0.0f); }},
      {"grown", [&] { pc.SetScale(1, 1); }},
      {"shrunk", [&] { pc.SetScale(2, 1); }},
      {"in the big form", [&] { pc.SetTransform(1, 1); }},
      {"shielded and invisible",
       [&] {
         pc.ApplyItem(kShieldItem);
         pc.ApplyItem(kInvisibilityItem);
       }},
      {"another arm, more ammunition and a volley beyond the rocket arms' pool",
       [&] {
         pc.ChangeArm(5, 1);
         pc.AddAmmo(7);
         const float launch[6] = {0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f};
         for (int i = 0; i < PC_ROCKET_ARM_POOL + 2; ++i) pc.FireRocketArm(launch, 1);
       }},
      {"moved by a remote report",
       [&] { pc.ApplyRemoteMove(PC_STATE_IDLE, PC_STATE_MOVING, 0, PC_MOVE_FORWARD, 4.0f, 1.0f, -3.0f); }},
      {"in a special attack with a full gauge",
       [&] {
         pc.SetSpecialGauge(150);
         pc.SetSpecialAttackState(2);
       }},
      {"placed and turned elsewhere",
       [&] {
         pc.SetPosition(12.0f, 3.0f, -8.0f);
         pc.SetRotation(0.0f, 1.5f, 0.0f);
         pc.SetHpBase(900.0f);
         pc.SetAbilityFactor(2.0f);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    Frames(20);
    EXPECT_FALSE(Fingerprint().Matches(loaded)) << "the change changed nothing";
    pc.ResetToLoaded();
    EXPECT_TRUE(Fingerprint().Matches(loaded));
    EXPECT_EQ(pc.m_pHand->m_nIndex, held) << "the first slot's weapon in hand again";
  }
}

// The rocket arms a character makes at its load stay through a reset, however many it
// was made with, and the arms a volley added beyond them go.
TEST_F(PcReset, TheLoadedRocketArmsStayAndAVolleysOwnGo) {
  for (size_t rocket_arms : {size_t{PC_ROCKET_ARM_POOL}, size_t{PC_ROCKET_ARM_POOL + 4}}) {
    SCOPED_TRACE(rocket_arms);
    LoadCharacter(rocket_arms);
    zyvPC& pc = *pc_;
    ASSERT_EQ(pc.m_RocketArms.size(), rocket_arms);
    const std::vector<zyvRocketArm*> loaded = pc.m_RocketArms;
    const MatchFingerprint as_loaded = Fingerprint();
    const float launch[6] = {0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    for (size_t i = 0; i < rocket_arms + 2; ++i) pc.FireRocketArm(launch, 1);
    EXPECT_EQ(pc.m_RocketArms.size(), rocket_arms + 2) << "every arm flies: the volley adds two";
    pc.ResetToLoaded();
    EXPECT_EQ(pc.m_RocketArms, loaded);
    EXPECT_TRUE(Fingerprint().Matches(as_loaded));
  }
}

// Whatever places or re-offsets the body or its models keeps one heading, the one the body
// had, on the body, its five part models and its two transformation bodies.
TEST_F(PcHeading, WhatPlacesTheBodyOrItsModelsKeepsItsOneHeading) {
  zyvPC& pc = *pc_;
  const struct {
    const char* what;
    bool spinning;
    float heading;
    std::function<void()> change;
  } cases[] = {
      {"the arm changed", false, kHeading, [&] { pc.ChangeArm(5, 1); }},
      {"the arm changed in the transformation's spin", true, kHeading,
       [&] {
         pc.SetTransform(1, 2);
         pc.UpdateSpin(0.2f);
         pc.ChangeArm(3, 0);
       }},
      {"the spin run out", false, kHeading,
       [&] {
         for (int frame = 0; frame < 40; ++frame) pc.UpdateSpin(1.0f / 30.0f);
       }},
      {"the transformation ended", false, kHeading, [&] { pc.SetTransform(0, 0); }},
      // The other players' pose message turns a remote character: its offset is added to
      // the heading sent.
      {"turned by a pose message", false, kHeading + 0.5f,
       [&] { static_cast<MatchCharacter&>(pc).SetRotation(0.0f, kHeading + 0.5f - static_cast<float>(M_PI), 0.0f); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    pc.UpdateSpin(0.0f);
    ExpectOneHeading(c.spinning, c.heading);
  }
}

// Another player's character, turned by his pose messages through the match's rules: its
// models turn with it.
TEST_F(PcHeading, ARemoteCharactersModelsTurnWithItsPoseMessages) {
  zyvPC& pc = *pc_;
  pc.m_bLocal = 0;
  MatchWorld world;
  world.m_vRemotePlayers = {&pc};
  MatchWorldLink link(world);
  GameClient client(nullptr);
  MatchRules rules(link, client.Session(), client.Match());
  for (const float heading : {kHeading + 0.5f, kHeading - 2.0f, kHeading}) {
    SCOPED_TRACE(heading);
    // The message's heading is where the sender faces and one more half turn, which the
    // receiver's offset makes whole.
    const float sent = heading + static_cast<float>(M_PI);
    rules.OnPeerPlace({pc.GetPlayerId(), 1.0f, 2.0f, 3.0f, sent, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(pc.m_vPosition.x + pc.m_vPosition.y * 10 + pc.m_vPosition.z * 100, 321.0f);
    pc.UpdateSpin(0.0f);  // the frame's step, which turns the transformation bodies
    ExpectOneHeading(false, heading);
  }
  world.m_vRemotePlayers.clear();
}
