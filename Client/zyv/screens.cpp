#include "screens.h"

#include "frontend/messengerhost.h"
#include "hud/embeddedmessenger.h"
#include "hud/tutorialscene.h"
#include "hud/zyvresultscene.h"
#include "shell/module.h"
#include "shop/zyvshop.h"

namespace {

const EmbeddedMessengerHooks kMessengerHooks = {MakeEmbeddedMessenger,   EmbeddedMessengerOnEvent,
                                                EmbeddedMessengerOnNetEvent, EmbeddedMessengerUpdate,
                                                EmbeddedMessengerRender, EmbeddedMessengerClose};

}  // namespace

void RegisterScreens() {
  RegisterModuleFactory(MODULE_RESULT, CreateResultScene);
  RegisterModuleFactory(MODULE_TUTORIAL, CreateTutorialScene);
  RegisterModuleFactory(MODULE_SHOP, CreateShopScene);
  SetEmbeddedMessengerHooks(&kMessengerHooks);
}

void UnregisterScreens() { SetEmbeddedMessengerHooks(nullptr); }
