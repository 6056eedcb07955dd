/*
 * Ties each module id to the function that creates its screen, so a screen can be made from its id
 * alone, and hands over the maker of the messenger window. RegisterScreens must run before one of
 * these ids is first looked up.
 */
#include "screens.h"

#include "frontend/messengerhost.h"
#include "frontend/zyvavatarselect.h"
#include "frontend/zyvintro.h"
#include "frontend/zyvintrobi.h"
#include "frontend/zyvlobby.h"
#include "frontend/zyvroom.h"
#include "frontend/zyvwebpicture.h"
#include "gamescreen/gamescene.h"
#include "hud/tutorialscene.h"
#include "hud/zyvresultscene.h"
#include "screen/basemodule.h"
#include "shell/module.h"
#include "shop/zyvbeanfactory.h"
#include "shop/zyvinventory.h"
#include "shop/zyvshop.h"

namespace {

// A program that brings its own screens for an id (the start-up test program) keeps them.
void RegisterUnlessSet(int id, ModuleFactory factory) {
  if (FindModuleFactory(id) == nullptr) RegisterModuleFactory(id, factory);
}

}  // namespace

void RegisterScreens() {
  // Only the splash and intro give way to an earlier entry, so a program with its own must
  // register them before this call.
  RegisterUnlessSet(MODULE_SPLASH, CreateSplashScene);
  RegisterUnlessSet(MODULE_INTRO, CreateIntroScene);
  RegisterModuleFactory(MODULE_LOBBY, CreateLobbyScene);
  RegisterModuleFactory(MODULE_ROOM, CreateRoomScene);
  RegisterModuleFactory(MODULE_GAME, CreateGameScene);
  RegisterModuleFactory(MODULE_RESULT, CreateResultScene);
  RegisterModuleFactory(MODULE_TUTORIAL, CreateTutorialScene);
  RegisterModuleFactory(MODULE_AVATAR_SELECT, CreateAvatarSelectScene);
  RegisterModuleFactory(MODULE_AVATAR_PHOTO, CreateAvatarPhotoScene);
  RegisterModuleFactory(MODULE_SHOP, CreateShopScene);
  RegisterModuleFactory(MODULE_INVENTORY, CreateInventoryScene);
  RegisterModuleFactory(MODULE_FACTORY, CreateBeanFactoryScene);
  SetMessengerMaker(MakeEmbeddedMessenger);
}

// Clears only the messenger maker; the factory entries stay in the table.
void UnregisterScreens() { SetMessengerMaker(nullptr); }
