// The screens the parts make, entered in the module manager's factory table at start,
// and the messenger panel the result screen and the tutorial carry, made by the front-end.
#pragma once

void RegisterScreens();
// Withdraws what RegisterScreens gave the screens beside the factory table.
void UnregisterScreens();
