// The part models on the data kit's figure: which member each load takes, what a bad
// index leaves, weapon changes without files, the face's blink and expressions on the
// application clock, and which models advance their mesh each frame.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>

#include "avatar/accessorymodels.h"
#include "avatar/avatarmodel.h"
#include "figure_scene.h"
#include "scratch_folder.h"

namespace {

using Loader = std::function<std::unique_ptr<zyvCharacter>()>;

// Turns a load on a concrete model type into a Loader that answers by the base type, so one case
// table can mix avatars, helmets, bags, goggles and hands.
template <typename Model>
Loader Loads(std::function<void(Model&)> load) {
  // The load is captured by copy because the Loader outlives this call. Each run makes a fresh
  // model, so no case sees what another one left behind.
  return [load] {
    auto model = std::make_unique<Model>();
    load(*model);
    return std::unique_ptr<zyvCharacter>(std::move(model));
  };
}

using PartModelsTest = FigureSceneTest;

// Checks the index arithmetic of the loads by the mesh each one ends up showing. Helmets need the
// most care: avatar and item helmets share one list, and an item variant counts one lower in it
// than Load does.
TEST_F(PartModelsTest, EachLoadTakesItsTablesEntry) {
  struct Case {
    const char* what;
    Loader load;
    const char* member;
  };
  // Item variant 0 shows the same mesh as avatar helmet 14, the last entry before the item
  // helmets, while Load with item 0 shows the first item helmet. Hands 48 and 49 sit on either
  // side of the border between hand bodies and weapons.
  const Case cases[] = {
      {"avatar 9", Loads<AvatarModel>([](AvatarModel& m) { m.Load(9); }), "n_avatar03_idle01.vmh"},
      {"avatar 14 with set T", Loads<AvatarModel>([](AvatarModel& m) {
         m.LoadWithMotion(14, AvatarMotionSets[1].archive, AvatarMotionSets[1].file);
       }),
       "S_CH004_idle01.vmh"},
      {"helmet variant (0, item)", Loads<HelmetModel>([](HelmetModel& m) { m.LoadVariant(0, 1); }), "S_CH004_Hat.vmh"},
      {"helmet variant (8, item)", Loads<HelmetModel>([](HelmetModel& m) { m.LoadVariant(8, 1); }), "helmet05.vmh"},
      {"helmet variant (3, avatar)", Loads<HelmetModel>([](HelmetModel& m) { m.LoadVariant(3, 0); }), "helmet04.vmh"},
      {"helmet (0, item)", Loads<HelmetModel>([](HelmetModel& m) { m.Load(0, 0, 0, 1); }), "helmet01.vmh"},
      {"helmet (14, avatar)", Loads<HelmetModel>([](HelmetModel& m) { m.Load(14, 0, 0, 0); }), "S_CH004_Hat.vmh"},
      {"item helmet 34 with motion", Loads<HelmetModel>([](HelmetModel& m) { m.LoadItemWithMotion(34, 0); }),
       "item_helmet003.vmh"},
      {"bag 9", Loads<BagModel>([](BagModel& m) { m.Load(9); }), "bag13.vmh"},
      {"bag 14", Loads<BagModel>([](BagModel& m) { m.Load(14); }), "bag15.vmh"},
      {"bag 3, room form", Loads<BagModel>([](BagModel& m) { m.LoadWithMotion(3, 7, 7); }), "bag05.vmh"},
      {"goggles 1", Loads<GoggleModel>([](GoggleModel& m) { m.LoadWithMotion(1, 0, 0); }), "CH_Gogul001.vmh"},
      {"hand 12, screens' form",
       Loads<HandModel>([](HandModel& m) { m.Load(12, HandMotionSets[0].archive, HandMotionSets[0].file); }),
       "GM_idle01_hand.vmh"},
      {"hand 48, set N", Loads<HandModel>([](HandModel& m) { m.LoadWithMotionSet(48, 0); }), "Real013_idle01_hand.vmh"},
      {"hand 49, set S", Loads<HandModel>([](HandModel& m) { m.LoadWithMotionSet(49, 2); }), "Punch_Volley.vmh"},
  };
  for (const Case& c : cases) {
    std::unique_ptr<zyvCharacter> model = c.load();
    EXPECT_TRUE(Shows(*model, c.member)) << c.what;
  }
}

// Load and LoadItemWithMotion store the index they are given, while LoadVariant swaps the mesh and
// leaves the index. After LoadVariant(9, 0) the mesh is that of avatar helmet 9, but m_nIndex
// still says 5, so the index doesn't always tell which mesh is shown.
TEST_F(PartModelsTest, TheHelmetKeepsOnlyTheIndexItWasToldToKeep) {
  HelmetModel helmet;
  helmet.Load(5, 0, 0, 1);
  EXPECT_EQ(helmet.m_nIndex, 5);
  helmet.LoadVariant(9, 0);
  EXPECT_EQ(helmet.m_nIndex, 5) << "LoadVariant leaves the index";
  EXPECT_TRUE(Shows(helmet, "n_helmet03.vmh"));
  // A mark that a run of Create would wipe; finding it intact after the load shows that this load
  // keeps the actor's movement.
  helmet.m_vMove = Vec3(1, 0, 1);
  helmet.LoadItemWithMotion(30, 0);
  EXPECT_EQ(helmet.m_nIndex, 30);
  EXPECT_TRUE(Shows(helmet, "Item_Hat_Santa.vmh"));
  ASSERT_NE(helmet.m_pMesh->Animation(), nullptr) << "an item index past the avatar motions still gets the motion";
  EXPECT_GE(helmet.m_pMesh->Animation()->unit_count, 91u);
  EXPECT_FLOAT_EQ(helmet.m_vMove.x, 1.0f) << "no Create";
}

// A bad index must drop the part shown before, not keep it. Each case therefore loads a good index
// first; without that, a null model could just mean that nothing had ever been loaded.
TEST_F(PartModelsTest, AnIndexOutsideItsTableLeavesThePartEmpty) {
  struct Case {
    const char* what;
    Loader load;
  };
  // Puts hand 3 in place before the bad load runs, for the same reason as the paired loads in the
  // table.
  auto hand_then = [](std::function<void(HandModel&)> bad) {
    return Loads<HandModel>([bad](HandModel& m) {
      m.LoadWithMotionSet(3, 0);
      bad(m);
    });
  };
  // Most of the indexes are the first one past their table or -1. The two item helmet limits
  // differ, 36 for LoadVariant and 35 for Load, because the variant counts one lower: 14 + 36 and
  // 15 + 35 both give 50, the length of the joint helmet list. INT_MIN must stay out of range as
  // well, whatever offset is added to it.
  const Case cases[] = {
      {"avatar 15", Loads<AvatarModel>([](AvatarModel& m) { m.Load(0), m.Load(15); })},
      {"avatar -1", Loads<AvatarModel>([](AvatarModel& m) { m.Load(0), m.Reload(-1, 0); })},
      {"helmet variant (36, item)",
       Loads<HelmetModel>([](HelmetModel& m) { m.Load(0, 0, 0, 0), m.LoadVariant(36, 1); })},
      {"helmet variant (INT_MIN, item)",
       Loads<HelmetModel>([](HelmetModel& m) { m.Load(0, 0, 0, 0), m.LoadVariant(INT_MIN, 1); })},
      {"helmet variant (15, avatar)",
       Loads<HelmetModel>([](HelmetModel& m) { m.Load(0, 0, 0, 0), m.LoadVariant(15, 0); })},
      {"helmet (35, item)", Loads<HelmetModel>([](HelmetModel& m) { m.Load(0, 0, 0, 0), m.Load(35, 0, 0, 1); })},
      {"item helmet -1", Loads<HelmetModel>([](HelmetModel& m) { m.Load(0, 0, 0, 0), m.LoadItemWithMotion(-1, 0); })},
      {"bag 53", Loads<BagModel>([](BagModel& m) { m.Load(0), m.Load(53); })},
      {"goggles 5", Loads<GoggleModel>([](GoggleModel& m) { m.Load(0), m.Load(5); })},
      {"hand 89, screens' form", hand_then([](HandModel& m) { m.Load(89, nullptr, nullptr); })},
      {"hand 89", hand_then([](HandModel& m) { m.LoadWithMotionSet(89, 0); })},
      {"hand -1", hand_then([](HandModel& m) { m.LoadWithMotionSet(-1, 1); })},
  };
  for (const Case& c : cases) {
    std::unique_ptr<zyvCharacter> model = c.load();
    EXPECT_EQ(model->Model(), nullptr) << c.what;
    // An empty part stays in use by its owner, so updating it must do no harm and drawing it must
    // answer 0.
    model->Update(0.1f);
    EXPECT_EQ(model->Draw(0.1f, nullptr), 0) << c.what;
  }
}

// With no avatar there are no pictures, so the expression has nothing to answer, yet the mode is
// stored before or regardless of that. A caller can't take a null answer to mean that the state is
// unchanged.
TEST_F(PartModelsTest, AnAvatarWithABadIndexAnswersNoFace) {
  AvatarModel avatar;
  avatar.Load(15);
  EXPECT_EQ(avatar.SetFaceExpression(1, 9), nullptr);
  EXPECT_EQ(avatar.m_nFaceMode, 1) << "the mode is kept all the same";
  for (const TextureResource& face : avatar.m_FaceTex) EXPECT_EQ(face.GetHandle(), nullptr);
}

// Loading a hand also fills m_Parts with the meshes and motions that SelectWeapon later switches
// between. The test loads first, then moves to an empty folder, where a switch that went back to
// the disk would find nothing.
TEST_F(PartModelsTest, WeaponChangesReadNoFile) {
  HandModel hand;
  hand.LoadWithMotionSet(5, 1);
  ASSERT_TRUE(Shows(hand, "eggro07_idle01_hand.vmh"));
  ScratchFolder empty(ScratchFolder::kEnter);  // nothing of the game can be read from here

  hand.SelectWeapon(3, 0);
  EXPECT_EQ(hand.m_nIndex, 3);
  EXPECT_TRUE(Shows(hand, "P_ice.vmh"));
  ASSERT_NE(hand.m_pMesh->Animation(), nullptr) << "the weapon's motion comes along";
  EXPECT_GE(hand.m_pMesh->Animation()->unit_count, 91u);
  hand.SetAnimation(1, 0, 1, 1);
  hand.Update(0.1f);

  // The numbers just outside 0 to 40. Unlike a load with a bad index, which empties the hand, a
  // bad selection changes neither the index nor the mesh.
  for (int bad : {-1, 41}) {
    hand.SelectWeapon(bad, 0);
    EXPECT_EQ(hand.m_nIndex, 3) << bad;
    EXPECT_TRUE(Shows(hand, "P_ice.vmh")) << bad << " keeps the current mesh";
  }
  // The last weapon; its file is called weapon41, so a file's number can't be taken for the
  // weapon's number.
  hand.SelectWeapon(40, 0);
  EXPECT_TRUE(Shows(hand, "weapon41.vmh"));
  hand.SelectWeapon(0, 0);
  EXPECT_TRUE(Shows(hand, "eggro07_idle01_hand.vmh")) << "part 0 is the hand body again";
  hand.Update(0.1f);
  hand.Release();
  for (const zyvActor& part : hand.m_Parts) EXPECT_NE(part.Model(), nullptr) << "Release keeps the parts' meshes";
}

// Set 3 is one past the last set. The body is still loaded and only the motion is absent, for the
// hand as well as for its parts, so code that reads Animation() must allow for null.
TEST_F(PartModelsTest, AHandWithoutAMotionSetShowsItsBodyWithoutMotion) {
  HandModel hand;
  hand.LoadWithMotionSet(0, 3);
  EXPECT_TRUE(Shows(hand, "eggro01_idle01_hand.vmh"));
  EXPECT_EQ(hand.m_pMesh->Animation(), nullptr);
  for (const zyvActor& part : hand.m_Parts) EXPECT_EQ(part.m_pMesh->Animation(), nullptr);
}

TEST_F(PartModelsTest, OnlyTheAvatarHelmetAndHandAdvanceTheirMeshEachFrame) {
  AvatarModel avatar;
  avatar.Load(2);
  HelmetModel helmet;
  helmet.LoadItemWithMotion(3, 0);
  HandModel hand;
  hand.LoadWithMotionSet(2, 0);
  BagModel bag;
  bag.Load(1);
  GoggleModel goggles;
  goggles.Load(2);
  struct Case {
    const char* what;
    zyvCharacter* model;
    int advances;
  };
  const Case cases[] = {
      {"avatar", &avatar, 1}, {"helmet", &helmet, 1}, {"hand", &hand, 1}, {"bag", &bag, 0}, {"goggles", &goggles, 0}};
  for (const Case& c : cases) {
    // Cleared first so that the value read below comes from this one Update and not from the load.
    c.model->m_pMesh->m_bUpdated = 0;
    c.model->Update(0.1f);
    EXPECT_EQ(c.model->m_pMesh->m_bUpdated, c.advances) << c.what;
  }
}

// The face on the application clock.
class AvatarFaceTest : public FigureSceneTest {
 protected:
  // The base goes first because the avatar's load needs the device. If the face frame is missing,
  // the fatal assertion keeps the test body from running, so Shown() can use the frame unchecked.
  void SetUp() override {
    FigureSceneTest::SetUp();
    // Near the clock's start the differences of its values are exact.
    clock_.time = 0.2;
    avatar_.Load(10);
    ASSERT_NE(avatar_.m_pFaceFrame, nullptr);
  }
  // The model goes before the device it lives on.
  void TearDown() override {
    holder_.reset();
    FigureSceneTest::TearDown();
  }
  // The picture the face frame's material shows.
  void* Shown() const { return avatar_.m_pModel->resources[avatar_.m_pFaceFrame->resource_index].textures[0]; }
  void* Row(int row) const { return avatar_.m_FaceTex[row].GetHandle(); }
  // The update gets a step of zero, so a change of face can only come from the clock.
  void At(double time) {
    clock_.time = time;
    avatar_.Update(0.0f);
  }

  // Held by pointer so that TearDown can destroy it early; a plain member would live until after
  // the device is closed. It is constructed before SetUp runs, so construction has to work without
  // a device.
  std::unique_ptr<AvatarModel> holder_ = std::make_unique<AvatarModel>();
  AvatarModel& avatar_ = *holder_;
};

TEST_F(AvatarFaceTest, LoadsItsFaceFrameAndTenPictures) {
  EXPECT_STREQ(avatar_.m_pFaceFrame->name, "S_CH003_Face");
  EXPECT_EQ(avatar_.m_nAvatar, 10);
  EXPECT_EQ(avatar_.m_nBlinkStart, 0u);
  for (int row = 0; row < FACE_ROW_COUNT; ++row) EXPECT_NE(Row(row), nullptr) << row;
  // Neighbouring rows must differ, which would show a picture loaded into two slots in a row.
  for (int row = 1; row < FACE_ROW_COUNT; ++row) EXPECT_NE(Row(row), Row(row - 1)) << row;
  avatar_.m_fTurn = 0.5f;
  EXPECT_EQ(avatar_.Release(), 0);
  for (int row = 0; row < FACE_ROW_COUNT; ++row) EXPECT_EQ(Row(row), nullptr) << "slot 3 closes the faces";
  EXPECT_FLOAT_EQ(avatar_.m_fTurn, 0.5f) << "and resets only the actor's fields";
}

// The picture follows the time since m_nBlinkStart: FACE_EYEMOTION below 0.3 s, FACE_PLAIN from
// there to below 0.6 s, then no change until the cycle is renewed. Renewal sets the start to the
// whole second and leaves the picture alone for that update. At 3.7 the start goes from 1 straight
// to 3, so skipped cycles aren't made up, and 3.2 then counts as 0.2 s into the cycle.
TEST_F(AvatarFaceTest, BlinksForTheFirstTenthsOfEverySecond) {
  struct Step {
    double time;
    int row;  // -1: the face stays as it was
    DWORD start;
  };
  const Step steps[] = {{0.2, FACE_EYEMOTION, 0},
                        {0.3, FACE_PLAIN, 0},
                        {0.59, FACE_PLAIN, 0},
                        {0.05, FACE_EYEMOTION, 0},
                        {0.6, -1, 0},
                        {0.9, -1, 0},
                        {1.05, -1, 1},
                        {1.1, FACE_EYEMOTION, 1},
                        {1.45, FACE_PLAIN, 1},
                        {3.7, -1, 3},
                        {3.2, FACE_EYEMOTION, 3}};
  for (const Step& step : steps) {
    // Read before the clock moves, since a step with row -1 is compared with whatever the previous
    // step left; the steps depend on their order.
    void* before = Shown();
    At(step.time);
    EXPECT_EQ(Shown(), step.row < 0 ? before : Row(step.row)) << "at " << step.time;
    EXPECT_EQ(avatar_.m_nBlinkStart, step.start) << "at " << step.time;
  }
}

TEST_F(AvatarFaceTest, AHeldExpressionStopsTheBlinkingUntilModeZero) {
  EXPECT_EQ(avatar_.SetFaceExpression(1, 9), Row(FACE_CRY));
  EXPECT_EQ(avatar_.m_nFaceMode, 1);
  // One time in the blink, one in the plain stretch and one past the renewal; none of them may
  // replace the held face.
  for (double time : {0.1, 0.4, 1.1}) {
    At(time);
    EXPECT_EQ(Shown(), Row(FACE_CRY)) << "at " << time;
  }
  // Type 9 gives the crying face only with a mode; with mode 0 it falls back to the plain one.
  EXPECT_EQ(avatar_.SetFaceExpression(0, 9), Row(FACE_PLAIN));
  At(2.1);  // renews the cycle
  At(2.2);
  EXPECT_EQ(Shown(), Row(FACE_EYEMOTION)) << "blinking again";
}

// Type 12 shows the scale face in either mode, and the mode decides how long it stays. With mode 0
// it outlasts 0.6 s, where the blink writes nothing, and goes at the next time that does write.
// With mode 1 it stays even at 0.25 s, inside the blink.
TEST_F(AvatarFaceTest, APassingScaleFaceLastsUntilTheNextBlink) {
  At(0.4);
  EXPECT_EQ(avatar_.SetFaceExpression(0, 12), Row(FACE_SCALE));
  EXPECT_EQ(Shown(), Row(FACE_SCALE));
  At(0.6);
  EXPECT_EQ(Shown(), Row(FACE_SCALE)) << "the step at exactly 0.6 s changes nothing";
  At(0.2);
  EXPECT_EQ(Shown(), Row(FACE_EYEMOTION));
  EXPECT_EQ(avatar_.SetFaceExpression(1, 12), Row(FACE_SCALE));
  At(0.25);
  EXPECT_EQ(Shown(), Row(FACE_SCALE)) << "held with a mode";
  EXPECT_EQ(avatar_.SetFaceExpression(1, 14), Row(FACE_FIRE));
}

// The face frame and m_pModel point into the loaded mesh, so a reload must renew both; left as
// they were, they would still refer to the previous model. The last step proves it by blinking on
// the new one.
TEST_F(AvatarFaceTest, AReloadMovesTheFaceToTheNewModel) {
  avatar_.m_nActionLock = 7;
  avatar_.Reload(8, 42);
  EXPECT_EQ(avatar_.m_nReloadTag, 42);
  EXPECT_EQ(avatar_.m_nAvatar, 8);
  EXPECT_EQ(avatar_.m_nActionLock, 7) << "a reload runs no Create";
  EXPECT_TRUE(Shows(avatar_, "n_avatar01_idle01.vmh"));
  ASSERT_NE(avatar_.m_pFaceFrame, nullptr);
  EXPECT_EQ(avatar_.m_pModel, avatar_.Model());
  EXPECT_STREQ(avatar_.m_pFaceFrame->name, "N_CH001_Face");
  At(0.1);
  EXPECT_EQ(Shown(), Row(FACE_EYEMOTION));
}

// The two points differ only in x, so the second misses because of its distance to the side. A hit
// answers the avatar itself.
TEST_F(AvatarFaceTest, HitTestMeetsTheHeadOnly) {
  avatar_.SetPosition(0, 0, 0);
  avatar_.Update(0.0f);
  __KZVECTOR head = {0.0f, 0.15f, 0.0f};
  __KZVECTOR far_away = {10.0f, 0.15f, 0.0f};
  EXPECT_EQ(avatar_.HitTest(nullptr, &head, 0.1f, nullptr), &avatar_);
  EXPECT_EQ(avatar_.HitTest(nullptr, &far_away, 0.1f, nullptr), nullptr);
}

}  // namespace
