#include "screens.h"

#include "frontend/messengerhost.h"
#include "frontend/zyvroom.h"
#include "hud/embeddedmessenger.h"
#include "hud/tutorialscene.h"
#include "hud/zyvresultscene.h"
#include "shell/module.h"

namespace {

const EmbeddedMessengerHooks kMessengerHooks = {MakeEmbeddedMessenger,   EmbeddedMessengerOnEvent,
                                                EmbeddedMessengerOnNetEvent, EmbeddedMessengerUpdate,
                                                EmbeddedMessengerRender, EmbeddedMessengerClose};

}  // namespace

void RegisterScreens() {
  RegisterModuleFactory(MODULE_ROOM, CreateRoomScene);
  RegisterModuleFactory(MODULE_RESULT, CreateResultScene);
  RegisterModuleFactory(MODULE_TUTORIAL, CreateTutorialScene);
  SetEmbeddedMessengerHooks(&kMessengerHooks);
}

void UnregisterScreens() { SetEmbeddedMessengerHooks(nullptr); }
