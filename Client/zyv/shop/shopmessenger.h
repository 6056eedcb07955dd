// The messenger window the shop, the inventory and the bean factory embed. The
// front-end's maker unless another is set (a test's); null sets the front-end's back.
#pragma once

class MessengerWindow;

typedef MessengerWindow* (*ShopMessengerMaker)();
void SetShopMessengerMaker(ShopMessengerMaker maker);
// Makes the window and runs its Create; null when it cannot be made.
MessengerWindow* MakeShopMessenger();
