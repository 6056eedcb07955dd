// The shop's and the inventory's robot: which parts a dressing or a try-on chooses, the
// turn a drag gives and the spring-back that undoes it, and the dressed robot drawn
// with every part on its frame.
#include <gtest/gtest.h>

#include <cmath>

#include "avatar/tests/figure_scene.h"
#include "shop/previewrobot.h"

namespace {

const float kPi = 3.14159265358979f;

UserProfile Own() {
  UserProfile own;
  own.avatarValue = 3;  // avatar model 2
  own.mechroIndex = 4;  // mechro model 3
  own.helmetCode = 0;
  own.gogglesCode = 0;
  own.bagCode = 16010;
  own.bagValue = 10;
  return own;
}

class PreviewRobotTest : public FigureSceneTest {
 protected:
  void TearDown() override {
    robot_.reset();
    FigureSceneTest::TearDown();
  }
  float Yaw(zyvActor* part) {
    __KZVECTOR rotation{};
    part->m_pMesh->GetRotation(&rotation);
    return rotation.y;
  }
  std::unique_ptr<PreviewRobot> robot_ = std::make_unique<PreviewRobot>();
};

TEST_F(PreviewRobotTest, TryOnsAddUpAndTheOwnEquipmentResetsThem) {
  PreviewRobot& robot = *robot_;
  const UserProfile own = Own();
  struct Step {
    const char* what;
    int item;
    int body, hand, avatar, helmet, goggle, bag;
  };
  const Step steps[] = {
      {"own equipment", PREVIEW_OWN_EQUIPMENT, 3, 3, 2, 0, 0, 10},
      {"a helmet", 14004, 3, 3, 2, 5, 0, 10},
      {"goggles", 15002, 3, 3, 2, 5, 3, 10},
      {"an avatar: its own head again, the goggles kept", 11000, 3, 3, 0, 0, 3, 10},
      {"a punch: its hand model", 13004, 3, 52, 0, 0, 3, 10},
      {"a mechro: its hands too", 12005, 5, 5, 0, 0, 3, 10},
      {"a bag", 16000, 5, 5, 0, 0, 3, 1},
      {"a font item changes nothing", 17000, 5, 5, 0, 0, 3, 1},
      {"a code without a category changes nothing", 5, 5, 5, 0, 0, 3, 1},
      {"own equipment again", PREVIEW_OWN_EQUIPMENT, 3, 3, 2, 0, 0, 10},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    robot.m_bPreviewChanged = 0;
    robot.DressPreview(step.item, own);
    EXPECT_EQ(robot.m_bPreviewChanged, 1);
    EXPECT_EQ(robot.m_nDressedItem, step.item);
    EXPECT_EQ(robot.m_nPartBody, step.body);
    EXPECT_EQ(robot.m_nPartHand, step.hand);
    EXPECT_EQ(robot.m_nPartAvatar, step.avatar);
    EXPECT_EQ(robot.m_nPartHelmet, step.helmet);
    EXPECT_EQ(robot.m_nPartGoggle, step.goggle);
    EXPECT_EQ(robot.m_nPartBag, step.bag);
  }
  robot.m_bPreviewChanged = 0;
  robot.DressPreview(PREVIEW_OWN_EQUIPMENT, own);
  EXPECT_EQ(robot.m_bPreviewChanged, 0) << "dressed in the own equipment already";
  EXPECT_STREQ(robot.Body()->m_szName, "Eggro");
  EXPECT_STREQ(robot.Hand()->m_szName, "EggroHand");
}

TEST_F(PreviewRobotTest, ADragTurnsTheRobotAndTheSpringBackUndoesTheKeptTurn) {
  PreviewRobot& robot = *robot_;
  robot.DressPreview(PREVIEW_OWN_EQUIPMENT, Own());
  ASSERT_NE(robot.Body()->Model(), nullptr) << "the data kit's body";
  const float start = Yaw(robot.Body());

  robot.DragTo(500, 0);
  EXPECT_FLOAT_EQ(Yaw(robot.Body()), start) << "no drag yet";
  robot.BeginDrag(100, 50);
  robot.DragTo(1100, 60);
  EXPECT_NEAR(Yaw(robot.Body()), start - 3.125f * kPi, 1e-4);
  EXPECT_NEAR(Yaw(robot.Avatar()), start - 3.125f * kPi, 1e-4);
  EXPECT_NEAR(Yaw(robot.Bag()), start - 3.125f * kPi, 1e-4) << "the worn bag turns too";
  EXPECT_NEAR(robot.m_fSpringBack, 1.125f * kPi, 1e-4) << "kept within two pi";
  EXPECT_EQ(robot.m_fDragLastX, 1100);
  EXPECT_EQ(robot.m_fDragLastY, 60);

  robot.SpringBack(0.1f);
  EXPECT_NEAR(Yaw(robot.Body()), start - 3.125f * kPi, 1e-4) << "no spring-back while dragging";
  robot.EndDrag();
  int steps = 0;
  while (robot.m_fSpringBack != 0 && steps < 100) {
    robot.SpringBack(0.05f);
    ++steps;
  }
  EXPECT_EQ(steps, 5) << "1.125 pi at 5 pi a second";
  EXPECT_EQ(robot.m_fSpringBack, 0.0f) << "ends exactly at 0";
  EXPECT_NEAR(Yaw(robot.Body()), start - 2 * kPi, 1e-4);
  EXPECT_NEAR(Yaw(robot.Head()), start - 2 * kPi, 1e-4);
}

TEST_F(PreviewRobotTest, WithoutModelsTheTurnStartsFromTheFallbackRotations) {
  PreviewRobot& robot = *robot_;  // never dressed: no models
  robot.BeginDrag(0, 0);
  robot.DragTo(-320, 0);
  EXPECT_NEAR(robot.m_fSpringBack, -kPi, 1e-5);
  robot.EndDrag();
  robot.SpringBack(1.0f);
  EXPECT_EQ(robot.m_fSpringBack, 0.0f);
}

}  // namespace
