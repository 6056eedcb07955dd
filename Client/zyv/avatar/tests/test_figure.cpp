// A dressed figure as the screens dress it: the body with its motion set, the avatar
// with its face, helmet, goggles, back item and the hand holding a weapon, each part
// hung on the body's or the avatar's frames, drawn and checked pixel by pixel.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>

#include "avatar/accessorymodels.h"
#include "avatar/avatarmodel.h"
#include "avatar/partloading.h"
#include "figure_scene.h"
#include "shell/uicmodelview.h"

namespace {

// Where the figure stands, in front of the default camera.
constexpr float kX = 0.0f, kY = -0.375f, kZ = 2.25f;

class FigureTest : public FigureSceneTest {
 protected:
  void SetUp() override {
    FigureSceneTest::SetUp();
    // The body advances its mesh in its update, as the player character does.
    body_ = std::make_unique<zyvActor>();
    ASSERT_EQ(LoadPartMesh(body_.get(), BodyArchive, CharacterMeshPath(BodyMeshName(3).c_str()).c_str()), 1);
    ASSERT_EQ(LoadPartMotion(body_.get(), BodyMotionSets[0].archive, BodyMotionSets[0].file), 1);
    body_->Create();
    avatar_ = std::make_unique<AvatarModel>();
    avatar_->LoadWithMotion(2, AvatarMotionSets[0].archive, AvatarMotionSets[0].file);
    helmet_ = std::make_unique<HelmetModel>();
    helmet_->LoadVariant(5, 1);
    goggles_ = std::make_unique<GoggleModel>();
    goggles_->Load(2);
    bag_ = std::make_unique<BagModel>();
    bag_->Load(9);
    hand_ = std::make_unique<HandModel>();
    hand_->LoadWithMotionSet(3, 0);
    hand_->SelectWeapon(6, 3);
    for (zyvActor* part : Parts()) {
      part->SetPosition(kX, kY, kZ);
      part->SetRotation(0, 0, 0);
      part->SetAnimation(1, 0, 1, 1);
    }
    // Hung as the room and the shop hang them: the hand as a child of the body's head,
    // the others by their frames' offsets.
    zyvUICModelView view;
    view.AttachPart(body_.get(), "Head", hand_.get(), "Head", 1);
    view.AttachPart(body_.get(), "Head", avatar_.get(), "avatar_Bip01", 0);
    view.AttachPart(avatar_.get(), "avatar_Bip01_HeadNub", helmet_.get(), "avatar_Bone01", 0);
    view.AttachPart(avatar_.get(), "avatar_Bip01_HeadNub", goggles_.get(), "item_Gogul_Bone01", 0);
    view.AttachPart(body_.get(), "Head", bag_.get(), "item_back_Bone01", 0);
  }
  // The parts go before the body whose frames they hang on, all before the device.
  void TearDown() override {
    hand_.reset();
    bag_.reset();
    goggles_.reset();
    helmet_.reset();
    avatar_.reset();
    body_.reset();
    FigureSceneTest::TearDown();
  }

  std::vector<zyvActor*> Parts() const {
    return {body_.get(), avatar_.get(), helmet_.get(), goggles_.get(), bag_.get(), hand_.get()};
  }
  void Draw() { DrawScene({body_.get(), avatar_.get(), helmet_.get(), goggles_.get(), bag_.get(), hand_.get()}); }
  // The pixel of a point given in the figure's own space.
  static D3DCOLOR At(float x, float y, float z) { return PixelAt(kX + x, kY + y, kZ + z); }

  std::unique_ptr<zyvActor> body_;
  std::unique_ptr<AvatarModel> avatar_;
  std::unique_ptr<HelmetModel> helmet_;
  std::unique_ptr<GoggleModel> goggles_;
  std::unique_ptr<BagModel> bag_;
  std::unique_ptr<HandModel> hand_;
};

TEST_F(FigureTest, EveryPartShowsOnItsFrame) {
  Draw();
  SaveShot("figure_dressed");
  struct Case {
    const char* what;
    float x, y, z;
    D3DCOLOR expected;
  };
  const Case cases[] = {
      {"body", 0.0f, 0.2f, -0.15f, PaintOf(*body_, "eggro05_idle01_body.vmh")},
      {"avatar's head", 0.1325f, 0.475f, -0.15f, PaintOf(*avatar_, "avatar03_idle01.vmh")},
      {"helmet", 0.0f, 0.75f, -0.175f, PaintOf(*helmet_, "s_helmet001.vmh")},
      {"goggles", 0.0f, 0.575f, -0.18f, PaintOf(*goggles_, "CH_Gogul003.vmh")},
      {"back item", 0.275f, 0.325f, 0.1625f, PaintOf(*bag_, "bag13.vmh")},
      {"left fist", -0.25f, 0.15f, -0.06f, PaintOf(*hand_, "hand_L")},
      {"weapon", 0.3f, 0.15f, -0.3f, PaintOf(*hand_, "Punch_Auto.vmh")},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.expected, 0u) << c.what << " has its mesh";
    const D3DCOLOR pixel = At(c.x, c.y, c.z);
    EXPECT_TRUE(Near(pixel, c.expected)) << c.what << ": " << std::hex << pixel << " for " << c.expected;
  }
  for (size_t i = 1; i < std::size(cases); ++i)
    EXPECT_NE(cases[i].expected, cases[i - 1].expected) << "every part is told apart by its tint";
}

TEST_F(FigureTest, TheFaceShowsTheExpressionsPicture) {
  avatar_->SetFaceExpression(1, 9);
  Draw();
  const D3DCOLOR crying = At(0.0f, 0.525f, -0.165f);
  avatar_->SetFaceExpression(1, 2);
  Draw();
  SaveShot("figure_smiling");
  const D3DCOLOR smiling = At(0.0f, 0.525f, -0.165f);
  EXPECT_FALSE(Near(crying, smiling)) << std::hex << crying << " " << smiling;
  EXPECT_FALSE(Near(smiling, 0xFF000000u));
  EXPECT_FALSE(Near(smiling, PaintOf(*avatar_, "avatar03_idle01.vmh"))) << "the face is not the head";
}

TEST_F(FigureTest, ThePartsFollowTheBodysHead) {
  Draw();
  const D3DCOLOR helmet = PaintOf(*helmet_, "s_helmet001.vmh");
  ASSERT_TRUE(Near(At(0.0f, 0.75f, -0.175f), helmet));
  // The head nods up by a quarter unit, as a motion would move it.
  __VYRVMHFRAME* head = zyvActor::MeshFindFrame(body_->Model(), "Head");
  ASSERT_NE(head, nullptr);
  head->local._42 += 0.25f;
  Draw();
  SaveShot("figure_head_raised");
  EXPECT_TRUE(Near(At(0.0f, 1.0f, -0.175f), helmet)) << "the helmet rides on the head";
  EXPECT_TRUE(Near(At(-0.25f, 0.4f, -0.06f), PaintOf(*hand_, "hand_L"))) << "the hand hangs from the head";
  EXPECT_TRUE(Near(At(0.275f, 0.575f, 0.1625f), PaintOf(*bag_, "bag13.vmh"))) << "the back item too";
  EXPECT_TRUE(Near(At(0.0f, 0.2f, -0.15f), PaintOf(*body_, "eggro05_idle01_body.vmh"))) << "the body stays";
}

}  // namespace
