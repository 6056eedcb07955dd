// Animated sprites and their emitter on the engine: spawning within the interval,
// keeping and replaying children, growth, billboards, carrying with a parent, and
// children finishing in any order (under the leak tracker and AddressSanitizer).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "fx/zyvspritefx.h"
#include "fx_fixtures.h"
#include "scratch_folder.h"
#include "shell/cameracontroller.h"
#include "shell/cameraresource.h"
#include "testsupport/engine_scene.h"

namespace {

// Drives one emitter frame by frame and reads back its child list and the state of the children.
// The fixture starts the engine, enters a scratch folder holding the sprite archive and then
// prepares the emitter; teardown undoes this in reverse, so the emitter is released while the
// engine is still up. A test sets the emitter's fields, calls Spawn for children and, where one is
// to be placed or replayed, Fire, then moves time on with Update.
class EmitterTest : public EngineSceneTest {
 protected:
  void SetUp() override {
    EngineSceneTest::SetUp();
    scratch_ = std::make_unique<ScratchFolder>(ScratchFolder::kEnter);
    scratch_->Write("Effects/sprites.zga", SpriteArchive());
    emitter_ = std::make_unique<zyvSpriteFx>();
    emitter_->m_pszMeshArchive = kSpriteArchive;
    emitter_->m_pszTextureArchive = kSpriteArchive;
    emitter_->m_fChildFps = 8.0f;
    emitter_->m_fChildLife = 10.0f;
    emitter_->SetFiles(kSpritePlane, kSpark);
    emitter_->SetScale(1.5f, 1.5f, 1.5f);
  }
  void TearDown() override {
    emitter_->Release();
    emitter_.reset();
    scratch_.reset();
    EngineSceneTest::TearDown();
  }
  AnimatedSprite* Spawn() { return emitter_->Spawn(WideString(), 0, 0, 0, 0.1f, 0.2f, 0.7f); }

  std::unique_ptr<ScratchFolder> scratch_;
  std::unique_ptr<zyvSpriteFx> emitter_;
};

TEST_F(EmitterTest, AChildComesWhenTheTimerReachesTheIntervalAndUntilItIsReset) {
  // A first child keeps the emitter live, so its timer runs.
  ASSERT_NE(Spawn(), nullptr);
  emitter_->m_bActive = 1;
  emitter_->m_fSpawnInterval = 0.5f;
  std::vector<int> spawned;
  // The timer stands at 0, 0.25, 0.5, 0.75, 0.25, 0.5, 0.75 and 0.25 when Spawn is called in the
  // eight frames, so frames 3, 4, 6 and 7 give a child. A spawn does not rewind it, which is why
  // children come in pairs here.
  for (int frame = 1; frame <= 8; ++frame) {
    if (Spawn() != nullptr) spawned.push_back(frame);
    emitter_->Update(0.25f);
  }
  // The timer reaches 0.5 after two frames and is reset once it is above it.
  EXPECT_EQ(spawned, (std::vector<int>{3, 4, 6, 7}));
  ASSERT_EQ(emitter_->m_vChildren.size(), 5u);
  AnimatedSprite* child = emitter_->m_vChildren[0];
  EXPECT_STREQ(child->m_szName, "zyvSpriteFx");
  ASSERT_NE(child->AnimTexture(), nullptr);
  EXPECT_FLOAT_EQ(child->AnimTexture()->frames_per_second, 8.0f);
  EXPECT_EQ(child->AnimTexture()->loop, 0) << "a child plays its texture once";
}

TEST_F(EmitterTest, AKeepingEmitterTurnsInactiveAndFireReplaysItsChildFromTheFirstFrame) {
  emitter_->m_bKeep = 1;
  emitter_->m_fChildLife = 0.5f;
  AnimatedSprite* child = Spawn();
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->m_bFinished, 1) << "children of a keeping emitter start still";
  EXPECT_EQ(emitter_->Fire(1, 2, 3, 0, 0, 0), child);
  EXPECT_EQ(emitter_->m_bActive, 1);
  // Two frames reach the 0.5 s life, time for 4 texture frames at 8 a second. The emitter gets one
  // more update to find its child finished and turn inactive.
  for (int i = 0; i < 2; ++i) emitter_->Update(0.25f);
  EXPECT_EQ(child->m_bFinished, 1);
  EXPECT_GT(child->AnimTexture()->position, 2.0f);
  emitter_->Update(0.25f);
  EXPECT_EQ(emitter_->m_bActive, 0);
  ASSERT_EQ(emitter_->m_vChildren.size(), 1u) << "kept for the next run";
  EXPECT_EQ(emitter_->Fire(4, 5, 6, 0, 0, 0), child);
  EXPECT_EQ(emitter_->m_bActive, 1);
  EXPECT_EQ(child->m_bFinished, 0);
  EXPECT_FLOAT_EQ(child->AnimTexture()->position, 0.0f);
  EXPECT_FLOAT_EQ(child->m_vPosition.x, 4.0f);
}

TEST_F(EmitterTest, GrowTwoEndsAtThreeTimesTheBaseScale) {
  emitter_->m_bKeep = 1;
  emitter_->m_fChildLife = 1.0f;
  emitter_->m_fChildGrow = 2.0f;
  AnimatedSprite* child = Spawn();
  emitter_->Fire(0, 0, 0, 0, 0, 0);
  // A reference, so each check reads the matrix of the latest update. Fire gave no rotation, which
  // leaves plain scale on the diagonal: (1 + 2 * 0.5) * 1.5 = 3 half way and (1 + 2) * 1.5 = 4.5
  // at the end.
  const VYRDEPICTFIELDS& node = *child->m_pMesh->Node();
  emitter_->Update(0.5f);
  EXPECT_NEAR(node.local._11, 2.0f * 1.5f, 1e-5f);
  emitter_->Update(0.5f);
  EXPECT_NEAR(node.local._11, 3.0f * 1.5f, 1e-5f);
  EXPECT_NEAR(node.local._22, 3.0f * 1.5f, 1e-5f);
  EXPECT_EQ(child->m_bFinished, 1);
}

TEST_F(EmitterTest, ABillboardChildKeepsItsRollWhileFacingTheCamera) {
  CameraController camera;
  camera.Init();
  camera.m_pCamera->m_fPitch = 0.3f;
  camera.m_pCamera->m_fYaw = 1.2f;
  emitter_->m_bBillboard = 1;
  emitter_->m_pCameraController = &camera;
  emitter_->m_bKeep = 1;
  AnimatedSprite* child = Spawn();
  emitter_->Fire(0, 0, 0, 0.1f, 0.2f, 0.7f);
  // The camera's pitch and yaw replace the 0.1 and 0.2 given to Fire. A second frame shows that
  // the roll is neither lost nor added up.
  for (int i = 0; i < 2; ++i) {
    emitter_->Update(0.1f);
    EXPECT_FLOAT_EQ(child->m_vRotation.x, 0.3f);
    EXPECT_FLOAT_EQ(child->m_vRotation.y, 1.2f);
    EXPECT_FLOAT_EQ(child->m_vRotation.z, 0.7f);
  }
  // The camera is a local and dies before TearDown releases the emitter, so the pointer is cleared
  // first.
  emitter_->m_pCameraController = nullptr;
}

TEST_F(EmitterTest, ChildrenAreCarriedWithTheParentAndTheTurnedOffset) {
  zyvActor parent;
  parent.SetPosition(1, 2, 3);
  parent.SetRotation(0, 3.14159265f / 2, 0);
  emitter_->m_pParent = &parent;
  // The parent's quarter turn about y takes the offset (0, 0, 1) to (1, 0, 0); added to (1, 2, 3)
  // that gives (2, 2, 3).
  emitter_->SetPositionOffset(0, 0, 1);
  emitter_->m_bActive = 1;
  AnimatedSprite* child = Spawn();
  emitter_->Update(0.1f);
  EXPECT_NEAR(child->m_vPosition.x, 2.0f, 1e-5f);
  EXPECT_NEAR(child->m_vPosition.y, 2.0f, 1e-5f);
  EXPECT_NEAR(child->m_vPosition.z, 3.0f, 1e-5f);
}

TEST_F(EmitterTest, ChildrenFinishingInAnyOrderAreEachDeletedOnce) {
  emitter_->m_bActive = 1;
  // The shortest life stands in the middle of the list, so a removal must neither skip nor reorder
  // the children behind it. Each life is set before its Spawn, where the child takes it over.
  const float lives[3] = {0.75f, 0.25f, 0.5f};
  AnimatedSprite* children[3];
  for (int i = 0; i < 3; ++i) {
    emitter_->m_fChildLife = lives[i];
    children[i] = Spawn();
  }
  emitter_->m_fChildLife = 0.0f;
  AnimatedSprite* endless = Spawn();
  emitter_->Update(0.25f);
  EXPECT_EQ(emitter_->m_vChildren, (std::vector<AnimatedSprite*>{children[0], children[2], endless}));
  emitter_->Update(0.25f);
  EXPECT_EQ(emitter_->m_vChildren, (std::vector<AnimatedSprite*>{children[0], endless}));
  emitter_->Update(0.25f);
  EXPECT_EQ(emitter_->m_vChildren, (std::vector<AnimatedSprite*>{endless}));
  for (int i = 0; i < 20; ++i) emitter_->Update(0.25f);
  EXPECT_EQ(emitter_->m_vChildren.size(), 1u) << "a life of 0 never ends";
  EXPECT_EQ(emitter_->m_bActive, 1);
}

TEST_F(EmitterTest, AChildWhoseScriptIsBrokenStillEndsAndIsDeleted) {
  // Spawn reads the file name when called, so changing it after SetUp is enough to break the load.
  emitter_->m_pszTextureFile = ".\\Effects\\missing.vxt";
  emitter_->m_fChildLife = 0.5f;
  emitter_->m_bActive = 1;
  AnimatedSprite* child = Spawn();
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->m_pTexture, nullptr);
  EXPECT_FLOAT_EQ(child->m_fLife, 0.5f);
  for (int i = 0; i < 2; ++i) emitter_->Update(0.25f);
  EXPECT_TRUE(emitter_->m_vChildren.empty());
  emitter_->Update(0.25f);
  EXPECT_EQ(emitter_->m_bActive, 0);
}

TEST_F(EmitterTest, FireWithoutAChildAndClearingTheChildren) {
  // Fire replays a child that exists and makes none, so it gives null before the first Spawn and
  // again after ClearChildren.
  EXPECT_EQ(emitter_->Fire(0, 0, 0, 0, 0, 0), nullptr);
  EXPECT_EQ(emitter_->m_bActive, 0);
  Spawn();
  Spawn();
  emitter_->ClearChildren();
  EXPECT_TRUE(emitter_->m_vChildren.empty());
  EXPECT_EQ(emitter_->Fire(0, 0, 0, 0, 0, 0), nullptr);
}

TEST_F(EmitterTest, StepFrameShowsTheNextFrameAndWrapsOnlyWhenLooping) {
  AnimatedSprite* child = Spawn();
  VYRIANIMTEXTURE* texture = child->AnimTexture();
  ASSERT_NE(texture, nullptr);
  std::vector<float> positions;
  // The clip has four frames, 0 to 3. Without looping the fourth and fifth steps stay at 3; with
  // loop set, the next step goes from 3 to 0.
  for (int i = 0; i < 5; ++i) {
    child->StepFrame();
    positions.push_back(texture->position);
  }
  EXPECT_EQ(positions, (std::vector<float>{1, 2, 3, 3, 3}));
  texture->loop = 1;
  child->StepFrame();
  EXPECT_FLOAT_EQ(texture->position, 0.0f);
}

}  // namespace
