// The screens the parts make, entered in the module manager's factory table at start.
#pragma once

void RegisterScreens();
