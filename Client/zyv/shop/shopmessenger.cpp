/*
 * One process-wide pointer picks who makes the embedded messenger window; each MakeShopMessenger
 * call goes through the maker set last, and the pointer never holds null.
 */
#include "shop/shopmessenger.h"

#include "frontend/messengerhost.h"
#include "frontend/zyvmessenger.h"

namespace {

MessengerWindow* MakeFrontEndMessenger() { return static_cast<MessengerWindow*>(MakeEmbeddedMessenger()); }

ShopMessengerMaker g_pfnMakeMessenger = MakeFrontEndMessenger;

}  // namespace

void SetShopMessengerMaker(ShopMessengerMaker maker) {
  g_pfnMakeMessenger = maker != nullptr ? maker : MakeFrontEndMessenger;
}

MessengerWindow* MakeShopMessenger() { return g_pfnMakeMessenger(); }
