// The models of the shop's cells and of its buy window, of the inventory's cells and of
// its present panel, by item index: an avatar with its
// head, a mechro with its hands, an item model, a font item, a use item or a box; and
// the avatar cells' motions while idle and while hovered.
#pragma once

class zyvUICModelView;

enum ShopModelPlace : int {
  SHOP_PLACE_CELL = 0,
  SHOP_PLACE_BUY_WINDOW = 1,
  SHOP_PLACE_INVENTORY_CELL = 2,
  SHOP_PLACE_PRESENT_PANEL = 3,
};

// Empties the view and loads the item's model for the place; an item without a model
// leaves the view empty. Returns the number of models the view holds.
int LoadShopModel(zyvUICModelView* view, int itemIndex, ShopModelPlace place);

// The avatar cell motions of avatar model number `avatar`; -1 for none.
int AvatarIdleMotion(int avatar);
int AvatarHoverMotion(int avatar, int* loop);
// The motion played once the pointer has left; a hover motion that ends in a loop
// continues with `then` (-1 none).
int AvatarHoverFollowUp(int avatar);
int AvatarIdleAfterHover(int avatar);

// Items 14900 to 15900 (the goggles) dip and rise while hovered instead of turning, and
// go back to rest when the pointer leaves: one range for both, so none stays lowered.
bool ShopModelDips(int itemIndex);
