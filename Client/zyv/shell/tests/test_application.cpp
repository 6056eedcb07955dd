// The application base: the keyboard and mouse state its event step keeps, and the
// engine it made being closed when it goes.
#include <gtest/gtest.h>

#include "shell/application.h"

namespace {

class SmallApplication : public Application {
 public:
  const StartConfig* GetConfig() override { return &config; }
  int OnCreate() override {
    ++creates;
    return 1;
  }
  StartConfig config = {0, 0, 1, u"application test", 320, 240, nullptr, nullptr, 0, 0, 0, 0, 0};
  int creates = 0;
};

TEST(Application, KeysPressesAndDragsFollowTheEvents) {
  SmallApplication app;
  app.OnEvent({WM_KEYDOWN, 0x41 << 16, 0, 0, 0});
  EXPECT_EQ(app.keyDown[0x41], 1);
  app.keyHit[0x41] = 1;
  app.OnEvent({WM_KEYUP, 0x41 << 16, 0, 0, 0});
  EXPECT_EQ(app.keyDown[0x41], 0);
  EXPECT_EQ(app.keyHit[0x41], 0);

  app.OnEvent({WM_LBUTTONDOWN, 100, 50, 0, 0});
  app.OnEvent({WM_RBUTTONDOWN, 7, 7, 0, 0});
  app.OnEvent({WM_MBUTTONDOWN, 10, 20, 0, 0});
  // Left and middle held: their drags are measured from their presses, which move along.
  app.OnEvent({WM_MOUSEMOVE, 130, 40, 0, 0x01 | 0x10});
  EXPECT_EQ(app.mouseX, 130);
  EXPECT_EQ(app.mouseY, 40);
  EXPECT_EQ(app.leftDragX, 30);
  EXPECT_EQ(app.leftDragY, -10);
  EXPECT_EQ(app.middleDragX, 120);
  EXPECT_EQ(app.middleDragY, 20);
  EXPECT_EQ(app.leftPressX, 130);
  EXPECT_EQ(app.middlePressY, 40);
  EXPECT_EQ(app.rightPressX, 7) << "a button not held keeps its press";
  EXPECT_EQ(app.rightDragX, 0);
  app.OnEvent({WM_MOUSEMOVE, 135, 45, 0, 0x01});
  EXPECT_EQ(app.leftDragX, 5);
  EXPECT_EQ(app.leftDragY, 5);
  EXPECT_EQ(app.middleDragX, 120);
}

TEST(Application, OneDestroyedWithItsEngineOpenClosesTheEngine) {
  SmallApplication* app = new SmallApplication();
  ASSERT_TRUE(app->Create(0, nullptr, 0));
  EXPECT_EQ(app->creates, 1);
  EXPECT_EQ(app->engineCreated, 1);
  // The engine's close calls back after the application has let go of itself.
  delete app;
  EXPECT_EQ(Application::GetInstance(), nullptr);
  EXPECT_EQ(VYRGetHWND(), nullptr) << "the engine is closed";
}

}  // namespace
