// The screens' view of the program: what the host reads from the application, and its
// answers when there is none.
#include <gtest/gtest.h>

#include <string>

#include "gameapplication.h"
#include "screenhost.h"
#include "shell/texttable.h"

namespace {

int g_nMade = 0;
class ShopScreen : public Module {
 public:
  ShopScreen() : Module(MODULE_SHOP, "Shop") {}
  int Create() override { return ++g_nMade, 1; }
  int Close() override { return 0; }
  int Update() override { return 1; }
  int Render() override { return 1; }
};

class ScreenHostOnApplication : public ::testing::Test {
 protected:
  GameScreenHost host_;
};

TEST_F(ScreenHostOnApplication, TheApplicationsValuesAndItsScreenChange) {
  GameApplication app;
  FontResource font;
  app.mainFont = &font;
  app.elapsed = 0.25f;
  EXPECT_EQ(host_.MainFont(), &font);
  EXPECT_FLOAT_EQ(host_.Elapsed(), 0.25f);
  app.mainFont = nullptr;

  RegisterModuleFactory(MODULE_SHOP, MakeModule<ShopScreen>);
  EXPECT_EQ(host_.ChangeModule(MODULE_SHOP, 1), 0) << "no module manager yet";
  app.moduleManager = ModuleManager::GetInstance();
  EXPECT_EQ(host_.ChangeModule(MODULE_INVENTORY, 1), 0) << "no screen for that id";
  EXPECT_EQ(host_.ChangeModule(MODULE_SHOP, 1), 1);
  EXPECT_EQ(g_nMade, 1);
  ASSERT_NE(app.moduleManager->next, nullptr);
  EXPECT_EQ(app.moduleManager->next->m_dwTypeId, static_cast<DWORD>(MODULE_SHOP));
  EXPECT_EQ(app.currentModuleId, MODULE_SHOP);
  app.moduleManager->ReleaseAll();
  ModuleManager::FreeInstance();
  app.moduleManager = nullptr;
  RegisterModuleFactory(MODULE_SHOP, nullptr);
}

TEST_F(ScreenHostOnApplication, TheFontsTablesAndEditWindowAreTheApplications) {
  GameApplication app;
  FontResource face[2], bubble[2], verdana[3];
  app.faceFonts = {&face[0], &face[1]};
  app.faceFontsBold = {&bubble[0], &bubble[1]};
  app.font11Bold = &verdana[0];
  app.font12Bold = &verdana[1];
  app.mainFont = &verdana[2];
  app.editWindow = reinterpret_cast<HWND>(0x1234);
  struct {
    const char* what;
    FontResource* got;
    FontResource* expected;
  } fonts[] = {
      {"face 0", host_.FaceFont(0), &face[0]},
      {"face 1", host_.FaceFont(1), &face[1]},
      {"face 2", host_.FaceFont(2), nullptr},
      {"face -1", host_.FaceFont(-1), nullptr},
      {"bubble 1", host_.BubbleFont(1), &bubble[1]},
      {"bubble 2", host_.BubbleFont(2), nullptr},
      {"verdana 11", host_.VerdanaFont(11), &verdana[0]},
      {"verdana 12", host_.VerdanaFont(12), &verdana[1]},
      {"verdana 13", host_.VerdanaFont(13), &verdana[2]},
      {"verdana 14", host_.VerdanaFont(14), nullptr},
  };
  for (const auto& font : fonts) EXPECT_EQ(font.got, font.expected) << font.what;
  EXPECT_EQ(host_.EditWindow(), app.editWindow);
  TextTable tooltips;
  PhotoPartFlags photo;
  g_pTooltipTexts = &tooltips;
  g_pPhotoPartFlags = &photo;
  EXPECT_EQ(host_.TooltipTexts(), &tooltips);
  EXPECT_EQ(host_.PhotoParts(), &photo);
  g_pTooltipTexts = nullptr;
  g_pPhotoPartFlags = nullptr;
  app.faceFonts.clear();
  app.faceFontsBold.clear();
  app.font11Bold = app.font12Bold = app.mainFont = nullptr;
  app.editWindow = nullptr;
}

TEST_F(ScreenHostOnApplication, TheRoomLeftFlagIsTheHostsOwn) {
  host_.roomLeft = 1;
  EXPECT_EQ(host_.RoomLeft(), 1);
  host_.ClearRoomLeft();
  EXPECT_EQ(host_.RoomLeft(), 0);
}

TEST(ScreenHost, TheEditWindowIsEmptiedAndFocused) {
  ASSERT_TRUE(VYRCreate(0));
  ASSERT_TRUE(VYRCreateWindowFrame(u"host test", 1, 320, 200, nullptr, nullptr, 0));
  GameApplication app;
  GameScreenHost host;
  host.FocusEditWindow();  // no edit window yet: nothing happens
  app.editWindow =
      CreateWindowExW(0, u"Edit", nullptr, WS_CHILD, 10, 10, 200, 20, VYRGetHWND(), nullptr, nullptr, nullptr);
  ASSERT_NE(app.editWindow, nullptr);
  SetWindowTextW(app.editWindow, u"typed before");
  SetFocus(VYRGetHWND());
  host.FocusEditWindow();
  WCHAR text[32] = {u'x'};
  EXPECT_EQ(GetWindowTextW(app.editWindow, text, 32), 0);
  EXPECT_EQ(text[0], u'\0');
  EXPECT_EQ(GetFocus(), app.editWindow);
  DestroyWindow(app.editWindow);
  VYRClose();
}

TEST(ScreenHost, WithoutApplicationEveryAnswerIsEmpty) {
  GameScreenHost host;
  EXPECT_EQ(host.MainFont(), nullptr);
  EXPECT_EQ(host.Elapsed(), 0.0f);
  EXPECT_EQ(host.ChangeModule(MODULE_LOBBY, 1), 0);
  host.FocusEditWindow();
  EXPECT_EQ(host.FaceFont(0), nullptr);
  EXPECT_EQ(host.BubbleFont(0), nullptr);
  EXPECT_EQ(host.VerdanaFont(13), nullptr);
  EXPECT_EQ(host.EditWindow(), nullptr);
  WideString text(u"a text"), rest;
  EXPECT_EQ(host.SplitTextAtWidth(text, 0, 1, rest), 0);
}

}  // namespace
