// The screens the parts make, entered in the module manager's factory table at start,
// and the maker of the messenger window the screens carry, the front-end's.
#pragma once

void RegisterScreens();
// Withdraws what RegisterScreens gave the screens beside the factory table.
void UnregisterScreens();
