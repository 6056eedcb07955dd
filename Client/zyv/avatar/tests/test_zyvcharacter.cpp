// The character bases: the class chain, the motion state Create clears, the walking
// motion chosen from the move vector, and an update that leaves the mesh alone.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "avatar/accessorymodels.h"
#include "avatar/avatarmodel.h"
#include "avatar/changecharacter.h"
#include "avatar/partloading.h"
#include "avatar/parttables.h"

namespace {

TEST(CharacterBases, AnswerAsTheirRegisteredClasses) {
  // Held as zyvActor pointers, so both IsKindOf and the destructors are reached through virtual
  // calls, as for any actor in a mixed list.
  std::vector<std::unique_ptr<zyvActor>> figures;
  figures.push_back(std::make_unique<zyvCharacter>());
  figures.push_back(std::make_unique<AvatarModel>());
  figures.push_back(std::make_unique<HelmetModel>());
  figures.push_back(std::make_unique<BagModel>());
  figures.push_back(std::make_unique<GoggleModel>());
  figures.push_back(std::make_unique<HandModel>());
  figures.push_back(std::make_unique<ChangeCharacter>());
  figures.push_back(std::make_unique<PlainCharacter>());
  for (const auto& figure : figures) {
    EXPECT_TRUE(figure->IsKindOf(&classzyvCharacter));
    EXPECT_TRUE(figure->IsKindOf(&classzyvDynamicObject));
    EXPECT_TRUE(figure->IsKindOf(&classzyvActor));
    EXPECT_FALSE(figure->IsKindOf(&classzyvPC)) << "part models are not registered classes of their own";
  }
  // The figures are destroyed here so that the objects made below ask the class records
  // afterwards.
  figures.clear();
  zyvDynamicObject mover;
  EXPECT_TRUE(mover.IsKindOf(&classzyvActor));
  EXPECT_FALSE(mover.IsKindOf(&classzyvCharacter));
  EXPECT_EQ(mover.CollisionTest(nullptr, nullptr, 1.0f, nullptr, nullptr), nullptr);
  zyvCharacter after;
  EXPECT_TRUE(after.IsKindOf(&classzyvActor)) << "destroying figures leaves the registry as it was";
  PlainCharacter plain;
  EXPECT_EQ(plain.m_nValue, 0);
}

// Every motion field first gets a value other than its default; otherwise a field that Create
// forgot to clear would go unnoticed. Release comes before Create so that the kept state can be
// seen in between.
TEST(CharacterBases, CreateClearsTheMotionStateAndResetKeepsIt) {
  zyvCharacter figure;
  figure.m_nActionLock = 1;
  figure.m_fJumpTime = 0.5f;
  figure.m_fJumpHeight = 2.0f;
  figure.m_vMove = Vec3(1, 0, -1);
  figure.m_fTurn = 0.25f;
  figure.m_nMoveFlags = 0x41;
  figure.SetPosition(1, 2, 3);
  EXPECT_EQ(figure.Release(), 0);
  EXPECT_EQ(figure.m_nActionLock, 1) << "Reset clears only the actor's motion fields";
  EXPECT_FLOAT_EQ(figure.m_vPosition.x, 0.0f);
  // Create runs down the whole chain of bases and hands back the object itself as a zyvActor
  // pointer.
  EXPECT_EQ(figure.Create(), &figure);
  EXPECT_EQ(figure.m_nActionLock, 0);
  EXPECT_FLOAT_EQ(figure.m_fJumpTime, 0.0f);
  EXPECT_FLOAT_EQ(figure.m_fJumpHeight, 0.0f);
  EXPECT_FLOAT_EQ(figure.m_vMove.x, 0.0f);
  EXPECT_FLOAT_EQ(figure.m_vMove.z, 0.0f);
  EXPECT_FLOAT_EQ(figure.m_fTurn, 0.0f);
  EXPECT_EQ(figure.m_nMoveFlags, 0);
}

// Gives each test a fresh figure with the first body motion set. No part mesh is loaded, as the
// tests look only at the motion data. A fatal failure in SetUp keeps the test body from running
// without motions.
class MoveMotionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(LoadPartMotion(&figure_, BodyMotionSets[0].archive, BodyMotionSets[0].file), 1);
    ASSERT_GE(figure_.m_pMesh->Animation()->unit_count, 91u);
  }
  DWORD Current() const { return figure_.m_pMesh->Animation()->current_index; }

  zyvCharacter figure_;
};

TEST_F(MoveMotionTest, SidewaysFirstThenForwardsOrBackwards) {
  struct Case {
    float x, z;
    DWORD expected;
  };
  // Index 1 is none of the walking motions, which are 2 to 5, so finding it afterwards proves that
  // nothing was selected.
  const DWORD kRunning = 1;
  // On a diagonal the z sign decides: (-1, 1) gives 2, not 3. The row with -0.001 shows that there
  // is no dead zone, as any value other than zero counts.
  const Case cases[] = {{0, 0, kRunning}, {-1, 0, 3}, {1, 0, 4}, {0, 1, 2},      {0, -1, 5},
                        {-1, 1, 2},       {1, -1, 5}, {1, 1, 2}, {-0.001f, 0, 3}};
  for (const Case& c : cases) {
    // Starts every row from the same motion, so the choice made by the row before cannot pass for
    // this one's.
    figure_.SetAnimation(kRunning, 0, 1, 1);
    __VYRVANUNIT* running = figure_.m_pMesh->Animation()->current;
    // A marker time: it survives only if the motion is not set again, which the index alone could
    // not show.
    running->time = 1234.0f;
    figure_.m_vMove = Vec3(c.x, 0, c.z);
    figure_.SelectMoveAnimation();
    EXPECT_EQ(Current(), c.expected) << "move (" << c.x << ", " << c.z << ")";
    __VYRVANUNIT* chosen = figure_.m_pMesh->Animation()->current;
    if (c.expected == kRunning) {
      EXPECT_FLOAT_EQ(chosen->time, 1234.0f) << "a zero vector leaves the running motion alone";
    } else {
      EXPECT_FLOAT_EQ(chosen->time, 0.0f) << "the chosen motion starts again";
      EXPECT_EQ(chosen->loop, 1u);
    }
  }
}

TEST_F(MoveMotionTest, TheCharacterUpdateLeavesTheMeshAlone) {
  figure_.SetAnimation(1, 0, 1, 1);
  EXPECT_EQ(figure_.Update(0.5f), 0);
  EXPECT_FLOAT_EQ(figure_.m_pMesh->Animation()->current->time, 0.0f);
  EXPECT_EQ(figure_.m_pMesh->m_bUpdated, 0);
  // The qualified name bypasses the virtual call, so this reaches the actor's update on the same
  // object that ignored Update above.
  figure_.zyvActor::Update(0.5f);
  EXPECT_GT(figure_.m_pMesh->Animation()->current->time, 0.0f) << "the actor's update does advance it";
}

}  // namespace
