#include "screens.h"

#include "hud/tutorialscene.h"
#include "hud/zyvresultscene.h"
#include "shell/module.h"

void RegisterScreens() {
  RegisterModuleFactory(MODULE_RESULT, CreateResultScene);
  RegisterModuleFactory(MODULE_TUTORIAL, CreateTutorialScene);
}
