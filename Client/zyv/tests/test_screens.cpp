// The start-up registration: the splash and the intro where the program set no screen of
// its own, the result screen and the tutorial book in the factory table carrying the
// front-end's messenger panel, until the program withdraws it; the avatar selection and
// the shop are made by their factories.
#include <gtest/gtest.h>

#include "frontend/messengerhost.h"
#include "frontend/zyvavatarselect.h"
#include "frontend/zyvintro.h"
#include "frontend/zyvintrobi.h"
#include "hud/tutorialscene.h"
#include "screens.h"
#include "shell/module.h"
#include "testsupport/screenbench.h"

namespace {

class StartUpScreens : public ScreenBench {
 protected:
  // The program's start-up, not the bench, gives the screens their messenger.
  void SetUp() override {
    ScreenBench::SetUp();
    SetMessengerMaker(nullptr);
  }
  void TearDown() override {
    UnregisterScreens();
    ScreenBench::TearDown();
  }
};

TEST_F(StartUpScreens, TheTutorialBookCarriesTheFrontEndsMessengerUntilItIsWithdrawn) {
  RegisterScreens();
  ASSERT_NE(GetMessengerMaker(), nullptr);
  auto* book = static_cast<TutorialScene*>(CreateTutorialScene());
  ASSERT_NE(book, nullptr);
  EXPECT_NE(HostedMessenger(*book), nullptr) << "the front-end made the panel";
  host_.elapsed = 0.016f;
  EXPECT_TRUE(RunFrame(book));
  book->Release();

  UnregisterScreens();
  EXPECT_EQ(GetMessengerMaker(), nullptr);
  book = static_cast<TutorialScene*>(CreateTutorialScene());
  ASSERT_NE(book, nullptr);
  EXPECT_EQ(book->messenger, nullptr);
  book->Release();
}

TEST_F(StartUpScreens, TheAvatarSelectionIsMadeByItsFactory) {
  RegisterScreens();
  const ModuleFactory factory = FindModuleFactory(MODULE_AVATAR_SELECT);
  ASSERT_NE(factory, nullptr);
  Module* screen = factory();
  ASSERT_NE(screen, nullptr);
  EXPECT_NE(dynamic_cast<AvatarSelectScene*>(screen), nullptr);
  screen->Release();
}

Module* OwnIntro() { return nullptr; }

TEST_F(StartUpScreens, TheSplashAndTheIntroComeWhereTheProgramSetNoScreenOfItsOwn) {
  RegisterModuleFactory(MODULE_INTRO, OwnIntro);
  RegisterScreens();
  EXPECT_EQ(FindModuleFactory(MODULE_SPLASH), &CreateSplashScene);
  EXPECT_EQ(FindModuleFactory(MODULE_INTRO), &OwnIntro) << "a screen the program brought stays";
}

TEST_F(StartUpScreens, TheShopIsInTheFactoryTable) {
  RegisterScreens();
  const ModuleFactory factory = FindModuleFactory(MODULE_SHOP);
  ASSERT_NE(factory, nullptr);
  Module* shop = factory();
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(shop->m_dwTypeId, static_cast<DWORD>(MODULE_SHOP));
  shop->Release();
}

}  // namespace
