// A loaded character turned half a turn by its own offset, as every character in a match
// is: whatever places or re-offsets the body or its models keeps one heading, the one the
// body had, on the body, its five part models and its two transformation bodies.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "avatar/accessorymodels.h"
#include "avatar/avatarmodel.h"
#include "avatar/changecharacter.h"
#include "avatar/tests/figure_scene.h"
#include "match/pcoutlet.h"
#include "match/zyvpc.h"
#include "shell/worldquery.h"

namespace {

constexpr float kHeading = 1.0f;  // the body's yaw, its offset of pi included

float DrawnYaw(const zyvActor* actor) {
  Vec3 angles;
  actor->m_pMesh->GetRotation(&angles);
  return angles.y;
}

// `a` - `b` brought into (-pi, pi].
float AngleBetween(float a, float b) { return std::remainder(a - b, 2.0f * static_cast<float>(M_PI)); }

class PcHeading : public FigureSceneTest {
 protected:
  void SetUp() override {
    FigureSceneTest::SetUp();
    world_.Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    pc_ = std::make_unique<zyvPC>(7);
    pc_->m_pOutlet = &silent_;
    pc_->m_pWorld = &world_;
    pc_->m_bLocal = 1;
    const INT look[PC_LOOK_COUNT] = {10, 3, 2, 3, 5, 0, 0};
    std::copy(look, look + PC_LOOK_COUNT, pc_->m_nLook);
    pc_->AddArmSlot({3, 10, 0.5f, 1, 30, 10, 0.5f, 150.0f, 10, 0, 1});
    pc_->AddArmSlot({5, 10, 0.5f, 1, 20, 5, 0.5f, 150.0f, 5, 0, 2});
    pc_->Load();
    pc_->SetRotationOffset(0.0f, static_cast<float>(M_PI), 0.0f);
    pc_->TurnTo(Vec3(0.0f, kHeading, 0.0f));
  }
  void TearDown() override {
    pc_->Release();
    pc_.reset();
    world_.Close();
    FigureSceneTest::TearDown();
  }
  // The body's heading is `kHeading`, and drawn so unless a spin turns it; its models are
  // drawn with the body's heading, and the transformation bodies take it.
  void ExpectOneHeading(bool spinning, float heading) {
    const zyvPC& pc = *pc_;
    EXPECT_NEAR(AngleBetween(pc.m_vRotation.y, heading), 0.0f, 0.01f) << "the body's heading";
    const float drawn = DrawnYaw(&pc);
    if (!spinning) EXPECT_NEAR(AngleBetween(drawn, heading), 0.0f, 0.01f) << "the body drawn";
    const zyvActor* models[] = {pc.m_pHand, pc.m_pBag, pc.m_pAvatar, pc.m_pHelmet, pc.m_pGoggle};
    for (const zyvActor* model : models) EXPECT_NEAR(AngleBetween(DrawnYaw(model), drawn), 0.0f, 0.01f) << "a part";
    for (const zyvActor* body : {pc.m_pFormBody1, pc.m_pFormBody2})
      EXPECT_NEAR(AngleBetween(body->m_vRotation.y, heading), 0.0f, 0.01f) << "a transformation body";
  }

  CharacterOutlet silent_;
  WorldQuery world_;
  std::unique_ptr<zyvPC> pc_;
};

}  // namespace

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
      // The other players' pose message turns a remote character as zyvActor does, its
      // offset added to the heading sent.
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
