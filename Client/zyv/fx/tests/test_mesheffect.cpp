// Mesh effect runs: life and range, the clock of hidden and finished effects, the
// flight against the shell's world query with stand-in providers, and the scale
// switches and following on a loaded mesh.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "fx/zyvitemeffect.h"
#include "fx/zyvmesheffect.h"
#include "fx/zyvspritefx.h"
#include "kzzga.h"
#include "shell/worldquery.h"
#include "testsupport/engine_scene.h"
#include "testsupport/stand_ins.h"

namespace {

void ExpectMeshVector(const __KZVECTOR& v, float x, float y, float z) {
  EXPECT_NEAR(v.x, x, 1e-5f);
  EXPECT_NEAR(v.y, y, 1e-5f);
  EXPECT_NEAR(v.z, z, 1e-5f);
}

struct MeshHit {
  zyvActor* hitter;
  __KZVECTOR position;
  __KZVECTOR direction;
};

// A provider that reports itself when it is solid (never to itself as the mover),
// and records what it was asked and told.
template <const ClassInfo& Record>
class Recorder : public StandIn<Record> {
 public:
  zyvActor* CollisionTest(zyvActor* mover, __KZVECTOR*, float size, __KZVECTOR* out_normal, void* extra) override {
    movers.push_back(mover);
    codes.push_back(static_cast<INT>(reinterpret_cast<intptr_t>(extra)));
    last_size = size;
    EXPECT_EQ(out_normal, nullptr);
    return solid && mover != this ? this : nullptr;
  }
  void OnHit(zyvActor* hitter, __KZVECTOR* position, const __KZVECTOR* direction) override {
    hits.push_back({hitter, *position, *direction});
  }

  bool solid = false;
  std::vector<zyvActor*> movers;
  std::vector<INT> codes;
  float last_size = 0.0f;
  std::vector<MeshHit> hits;
};

TEST(MeshEffectRun, StartsVisibleAndOpaqueAndLaunchArmsARun) {
  zyvMeshEffect effect;
  EXPECT_EQ(effect.m_bVisible, 1);
  EXPECT_EQ(effect.m_nAlpha, 255u);
  EXPECT_FLOAT_EQ(effect.m_fScale, 1.0f);
  EXPECT_TRUE(effect.IsKindOf(&classzyvEffect));
  EXPECT_FALSE(effect.IsKindOf(&classzyvPC));
  effect.m_bFinished = 1;
  effect.m_fTravelled = 4.0f;
  effect.Launch(1, 2, 3, 0, 0, 3, 2.0f, 5.0f, 7.0f);
  EXPECT_EQ(effect.m_bFinished, 0);
  ExpectMeshVector(effect.m_vPosition, 1, 2, 3);
  ExpectMeshVector(effect.m_vDirection, 0, 0, 1);
  for (const Vec3& slot : effect.m_avTrail) ExpectMeshVector(slot, 1, 2, 3);
  EXPECT_FLOAT_EQ(effect.m_fLife, 2.0f);
  EXPECT_FLOAT_EQ(effect.m_fSpeed, 5.0f);
  EXPECT_FLOAT_EQ(effect.m_fMaxDistance, 7.0f);
  EXPECT_FLOAT_EQ(effect.m_fTravelled, 4.0f) << "a launch leaves the distance flown";
}

TEST(EffectClasses, SpritesAnswerAsTheirRegisteredBases) {
  zyvMeshEffect mesh_effect;
  AnimatedSprite sprite;
  zyvSpriteFx emitter;
  EXPECT_TRUE(mesh_effect.IsKindOf(&classzyvMeshEffect));
  EXPECT_TRUE(sprite.IsKindOf(&classzyvEffect));
  EXPECT_FALSE(sprite.IsKindOf(&classzyvMeshEffect));
  EXPECT_TRUE(emitter.IsKindOf(&classzyvActor));
  EXPECT_FALSE(emitter.IsKindOf(&classzyvEffect));
}

TEST(MeshEffectRun, AStillLaunchEndsByItsLifeAlone) {
  zyvMeshEffect effect;
  effect.SetScaleAnim(0.25f, 2.0f, 2, 1.0f, 1, 1, 1);
  effect.Launch(1, 2, 3, 0, 0, 0, 1.0f, 5.0f, 0.0f);
  for (int i = 0; i < 3; ++i) effect.Update(0.25f);
  EXPECT_EQ(effect.m_bFinished, 0);
  ExpectMeshVector(effect.m_vPosition, 1, 2, 3);
  effect.Update(0.25f);
  EXPECT_EQ(effect.m_bFinished, 1);
  EXPECT_FLOAT_EQ(effect.m_fElapsed, 0.0f);
  EXPECT_FLOAT_EQ(effect.m_fScale, 0.25f) << "the run ends at the scale minimum";
  // A finished effect keeps its clock, and with a life it ends again and again.
  effect.Update(0.5f);
  EXPECT_FLOAT_EQ(effect.m_fElapsed, 0.5f);
  EXPECT_EQ(effect.m_bFinished, 1);
}

TEST(MeshEffectRun, WithoutLifeOrRangeItNeverEnds) {
  zyvMeshEffect effect;
  effect.Launch(0, 0, 0, 1, 0, 0, 0.0f, 2.0f, 0.0f);
  for (int i = 0; i < 500; ++i) effect.Update(0.1f);
  EXPECT_EQ(effect.m_bFinished, 0);
  EXPECT_NEAR(effect.m_vPosition.x, 100.0f, 1e-2f);
}

// Each step goes on from where the effect is: its offset, in its position already, is not
// added again.
TEST(MeshEffectRun, AFlightWithAnOffsetStepsByItsSpeedAlone) {
  zyvMeshEffect effect;
  effect.SetPositionOffset(0, 1, 0);
  effect.Launch(0, 1, 0, 1, 0, 0, 0.0f, 2.0f, 0.0f);
  for (int i = 1; i <= 4; ++i) {
    effect.Update(0.5f);
    ExpectMeshVector(effect.m_vPosition, static_cast<float>(i), 1, 0);
  }
}

TEST(MeshEffectRun, ARangeEndsTheFlight) {
  zyvMeshEffect effect;
  effect.Launch(0, 0, 0, 0, 0, -2, 0.0f, 2.0f, 1.0f);
  effect.Update(0.25f);
  EXPECT_EQ(effect.m_bFinished, 0);
  effect.Update(0.25f);
  EXPECT_EQ(effect.m_bFinished, 1);
  ExpectMeshVector(effect.m_vPosition, 0, 0, -1);
  ExpectMeshVector(effect.m_vDirection, 0, 0, 0);
  EXPECT_FLOAT_EQ(effect.m_fTravelled, 0.0f);
}

TEST(MeshEffectRun, AHiddenEffectKeepsItsClockSoItsFadeGoesOnFromTheLaterTime) {
  zyvMeshEffect effect;
  effect.SetAlpha(0, 200, 1);
  effect.Launch(0, 0, 0, 0, 0, 0, 2.0f, 0.0f, 0.0f);
  effect.m_bVisible = 0;
  effect.Update(1.0f);
  EXPECT_EQ(effect.Render(0.0f), 0) << "nothing is drawn while hidden";
  effect.m_bVisible = 1;
  EXPECT_EQ(effect.CurrentAlpha(), 100);
  effect.m_bVisible = 0;
  effect.Update(1.5f);
  EXPECT_EQ(effect.m_bFinished, 0) << "a hidden effect does not end its run";
  effect.m_bVisible = 1;
  effect.Update(0.0f);
  EXPECT_EQ(effect.m_bFinished, 1);
}

class MeshEffectFlight : public ::testing::Test {
 protected:
  void SetUp() override { world_.Init(nullptr, nullptr, &field_, nullptr, &player_, nullptr, nullptr); }
  void TearDown() override { world_.Close(); }

  Recorder<classzyvPC> player_;
  Recorder<classzyvCubeObj> field_;
  WorldQuery world_;
  zyvMeshEffect effect_;
};

TEST_F(MeshEffectFlight, APlayerIsToldOnceAndTheEffectResets) {
  player_.solid = true;
  effect_.m_pWorld = &world_;
  effect_.SetScaleAnim(0.5f, 2.0f, 2, 1.0f, 1, 1, 1);
  effect_.Launch(0, 1, 0, 1, 0, 0, 5.0f, 4.0f, 0.0f);
  effect_.Update(0.25f);
  ASSERT_EQ(player_.hits.size(), 1u);
  EXPECT_EQ(player_.hits[0].hitter, &effect_);
  ExpectMeshVector(player_.hits[0].position, 1, 1, 0);
  ExpectMeshVector(player_.hits[0].direction, 1, 0, 0);
  EXPECT_FLOAT_EQ(player_.last_size, 0.75f);
  EXPECT_EQ(effect_.m_bFinished, 1);
  ExpectMeshVector(effect_.m_vPosition, 1, 1, 0);
  EXPECT_FLOAT_EQ(effect_.m_fElapsed, 0.0f);
  ExpectMeshVector(effect_.m_vDirection, 0, 0, 0);
  EXPECT_FLOAT_EQ(effect_.m_fScale, 0.5f);
  for (const Vec3& slot : effect_.m_avTrail) ExpectMeshVector(slot, 0, 0, 0);
  EXPECT_EQ(effect_.m_nTrailIndex, 0);
  effect_.Update(0.25f);
  EXPECT_EQ(player_.hits.size(), 1u) << "a stopped effect asks no more";
}

TEST_F(MeshEffectFlight, AnyOtherActorStopsItSilently) {
  field_.solid = true;
  effect_.m_pWorld = &world_;
  effect_.Launch(0, 0, 0, 0, 0, 1, 5.0f, 4.0f, 0.0f);
  effect_.Update(0.25f);
  EXPECT_TRUE(field_.hits.empty());
  EXPECT_TRUE(player_.hits.empty());
  EXPECT_EQ(effect_.m_bFinished, 1);
  ExpectMeshVector(effect_.m_vPosition, 0, 0, 1);
}

TEST_F(MeshEffectFlight, TheOwnerIsLeftOutAndTheTrailFillsWithoutAHit) {
  player_.solid = true;
  effect_.m_pWorld = &world_;
  effect_.m_pOwner = &player_;
  effect_.Launch(0, 0, 0, 0, 0, 1, 0.0f, 1.0f, 0.0f);
  for (int i = 1; i <= 6; ++i) effect_.Update(1.0f);
  EXPECT_TRUE(player_.hits.empty()) << "the player launched it";
  for (zyvActor* mover : player_.movers) EXPECT_EQ(mover, &player_);
  EXPECT_EQ(effect_.m_bFinished, 0);
  // Six steps in a ring of five: the sixth is in the first slot.
  const float expected_z[5] = {6, 2, 3, 4, 5};
  for (int i = 0; i < 5; ++i) ExpectMeshVector(effect_.m_avTrail[i], 0, 0, expected_z[i]);
  EXPECT_EQ(effect_.m_nTrailIndex, 1);
}

TEST_F(MeshEffectFlight, TheDirectionCodeReachesTheQuery) {
  effect_.m_pWorld = &world_;
  const struct {
    float dx, dz;
    INT code;
  } cases[] = {{-1, 0, 3}, {1, 0, 4}, {0, -1, 2}, {0, 1, 1}};
  for (const auto& c : cases) {
    field_.codes.clear();
    effect_.Launch(0, 0, 0, c.dx, 0, c.dz, 0.0f, 1.0f, 0.0f);
    effect_.Update(0.1f);
    ASSERT_EQ(field_.codes.size(), 1u);
    EXPECT_EQ(field_.codes[0], c.code) << c.dx << ", " << c.dz;
  }
}

TEST_F(MeshEffectFlight, WithoutAWorldTheTrailIsNotWritten) {
  effect_.Launch(1, 2, 3, 1, 0, 0, 0.0f, 1.0f, 0.0f);
  for (int i = 0; i < 3; ++i) effect_.Update(1.0f);
  ExpectMeshVector(effect_.m_vPosition, 4, 2, 3);
  for (const Vec3& slot : effect_.m_avTrail) ExpectMeshVector(slot, 1, 2, 3);
  EXPECT_TRUE(field_.movers.empty());
}

class MeshEffectOnMesh : public EngineSceneTest {
 protected:
  void SetUp() override {
    EngineSceneTest::SetUp();
    __KZZGA* archive = nullptr;
    ASSERT_EQ(KZOpenZGA(&archive, ".\\Effects\\DamageFX.zga"), 1);
    effect_ = std::make_unique<zyvMeshEffect>();
    ASSERT_EQ(effect_->LoadMesh(archive, ".\\Effects\\Ef_plane.vmh", ".\\Effects\\"), 1);
    KZCloseZGA(archive);
  }
  void TearDown() override {
    effect_.reset();
    EngineSceneTest::TearDown();
  }
  VYRDEPICTFIELDS& Node() { return *effect_->m_pMesh->Node(); }

  // Loads the plane into `effect` anew: its node starts over, unplaced, unturned and
  // unscaled.
  static void LoadPlane(zyvMeshEffect* effect) {
    __KZZGA* archive = nullptr;
    ASSERT_EQ(KZOpenZGA(&archive, ".\\Effects\\DamageFX.zga"), 1);
    ASSERT_EQ(effect->LoadMesh(archive, ".\\Effects\\Ef_plane.vmh", ".\\Effects\\"), 1);
    KZCloseZGA(archive);
  }

  std::unique_ptr<zyvMeshEffect> effect_;
};

TEST_F(MeshEffectOnMesh, ModeZeroForcesTheSwitchedAxesWhileTheOthersKeepTheLaunchScale) {
  effect_->SetScaleAnim(0.5f, 2.0f, 0, 1.0f, 1, 0, 1);
  effect_->Launch(0, 0, 0, 0, 0, 0, 10.0f, 0.0f, 0.0f);
  EXPECT_FLOAT_EQ(Node().local._22, 0.5f);
  for (int i = 0; i < 3; ++i) {
    effect_->Update(0.1f);
    EXPECT_FLOAT_EQ(Node().local._11, 1.0f);
    EXPECT_FLOAT_EQ(Node().local._22, 0.5f);
    EXPECT_FLOAT_EQ(Node().local._33, 1.0f);
  }
}

// A base scale (a grown or shrunk owner's) lifts the axes the curve drives by the base
// every frame, and leaves the other axes at what they show, frame after frame.
TEST_F(MeshEffectOnMesh, ABaseScaleNeverPilesUpOnTheAxesTheCurveLeavesAlone) {
  struct Row {
    float base;
    int mode;
    float axis_x, axis_y, axis_z;
  } const rows[] = {
      {2.0f, 0, 0, 0, 0},    // the disguise cube of a grown character: no axis driven
      {-0.65f, 0, 0, 0, 0},  // ... of a shrunk one
      {2.0f, 0, 1, 0, 1},    // mode 0 drives x and z to 1 over the base
      {-0.65f, 1, 0, 1, 0},  // a growing curve on y only
      {0.3f, 3, 1, 1, 0},    // a ping-pong curve on x and y
  };
  for (const Row& row : rows) {
    effect_ = std::make_unique<zyvMeshEffect>();
    __KZZGA* archive = nullptr;
    ASSERT_EQ(KZOpenZGA(&archive, ".\\Effects\\DamageFX.zga"), 1);
    ASSERT_EQ(effect_->LoadMesh(archive, ".\\Effects\\Ef_plane.vmh", ".\\Effects\\"), 1);
    KZCloseZGA(archive);
    effect_->SetScaleAnim(0.5f, 2.0f, row.mode, 1.0f, row.axis_x, row.axis_y, row.axis_z);
    effect_->SetBaseScale(row.base, row.base, row.base);
    effect_->SetScale(1.0f, 1.0f, 1.0f);  // shown at the base and one
    const float shown = row.base + 1.0f;
    for (int frame = 0; frame < 6; ++frame) {
      effect_->Update(0.1f);
      const float driven = row.base + effect_->m_fScale;
      const float axes[3] = {row.axis_x, row.axis_y, row.axis_z};
      const float got[3] = {Node().local._11, Node().local._22, Node().local._33};
      const float kept[3] = {effect_->m_vScale.x, effect_->m_vScale.y, effect_->m_vScale.z};
      for (int axis = 0; axis < 3; ++axis) {
        const float want = axes[axis] != 0.0f ? driven : shown;
        EXPECT_NEAR(got[axis], want, 1e-5f)
            << "base " << row.base << " mode " << row.mode << " axis " << axis << " frame " << frame;
        EXPECT_NEAR(kept[axis], want, 1e-5f) << "base " << row.base << " mode " << row.mode << " axis " << axis;
      }
    }
  }
}

TEST_F(MeshEffectOnMesh, FollowsItsTargetWhileNotFlying) {
  zyvActor target;
  target.SetPosition(3, 4, 5);
  effect_->m_pFollow = &target;
  effect_->Launch(0, 0, 0, 0, 0, 0, 0.0f, 0.0f, 0.0f);
  effect_->Update(0.1f);
  ExpectMeshVector(Node().position, 3, 4, 5);
  effect_->Launch(0, 0, 0, 1, 0, 0, 0.0f, 1.0f, 0.0f);
  effect_->Update(1.0f);
  ExpectMeshVector(effect_->m_vPosition, 1, 0, 0);  // a flight does not follow
}

// An update leaves the node of a mesh loaded anew where the effect stands, as large as it
// is and, for an item's glow, turned to the camera, though neither the effect nor what it
// follows changed since the last update.
TEST_F(MeshEffectOnMesh, AMeshLoadedAnewIsPlacedScaledAndTurnedAgainByTheNextUpdate) {
  zyvActor target;
  target.SetPosition(3, 4, 5);
  zyvItemEffect glow;
  for (zyvMeshEffect* effect : {static_cast<zyvMeshEffect*>(effect_.get()), static_cast<zyvMeshEffect*>(&glow)}) {
    SCOPED_TRACE(effect == &glow ? "glow" : "effect");
    LoadPlane(effect);
    effect->m_pFollow = &target;
    effect->SetScaleAnim(0.5f, 2.0f, 0, 1.0f, 1, 1, 1);
    effect->SetBaseScale(2, 2, 2);
    effect->Update(0.1f);
    LoadPlane(effect);
    effect->Update(0.1f);
    const VYRDEPICTFIELDS& node = *effect->m_pMesh->Node();
    ExpectMeshVector(node.position, 3, 4, 5);
    ExpectMeshVector(__KZVECTOR{node.world._41, node.world._42, node.world._43}, 3, 4, 5);
    ExpectMeshVector(__KZVECTOR{node.local._11, node.local._22, node.local._33}, 3, 3, 3);
  }
  ExpectMeshVector(glow.m_pMesh->Node()->second_vector, 0, 3.14159265f, 0);
}

}  // namespace
