// The shop's rules over the price list the protocol client keeps for the current page:
// which entries make the five cells, which entry a cell's price line shows, the period
// preselected in the buy window, the price id the server receives, the balance after a
// purchase, the present's recipient as sent and the result pictures. Plain functions,
// so they hold for any list a server sends.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "net/shoprecords.h"
#include "vyrdef.h"

const int kShopCells = 5;
const INT kPriceUndecided = 100;  // the item can be neither bought nor given
const INT kPriceRealMoney = 102;  // paid from the real-money balance

// One cell as the list fills it: the first entry of a run of one item code.
struct ShopCellSource {
  int itemIndex;  // item code - 1 (ItemIndexOfCode)
  int price;
  int value;
  int basePriceId;
  int days;
  int kind;
};

// The cells of a page: one per run of consecutive entries of one code, at most five,
// from the first `count` entries (the page's entry count, never past the list).
std::vector<ShopCellSource> ShopCellsFromList(const std::vector<ShopPriceEntry>& list, int count);

// The entry a cell's price line shows for item code `code` of kind `kind`: the first
// entry with days, else the item's last entry; a kind-102 item shows its first entry.
// -1 when the list has no entry of the code.
int CellPriceEntry(const std::vector<ShopPriceEntry>& list, int code, int kind);

// The index of the first entry of `code` among the first `count` entries, or -1.
int FirstEntryOf(const std::vector<ShopPriceEntry>& list, int count, int code);

// Entry `first` + `option` when it lies in the list, else entry `first`; -1 when `first`
// is not an entry of the list.
int OptionEntryIndex(const std::vector<ShopPriceEntry>& list, int first, int option);

// The option the buy window preselects for `code`: among the code's entries in list
// order, the last 7-day entry counted by the dated entries before it; an unlimited entry
// sets it back to 0. Item 11015 never preselects its 7-day option.
int PreselectedOption(const std::vector<ShopPriceEntry>& list, int code);

// The server's price id for base price id `base` and period option `option`.
int ShopPriceIdOf(int base, int option);

// A balance less a price, worked out in 64 bits and shown as its low 32 bits.
int BalanceAfter(LONGLONG balance, int price);
// The low 32 bits of a balance, as the screens show it with "%d".
int ShownBalance(LONGLONG balance);

// The recipient as sent: at most 19 bytes of the typed 8-bit text, cut before a
// double-byte character that would not fit whole.
std::string PresentRecipient(const char* typed);

// The result picture's cell for a result code; false for a code without a picture.
bool ResultPictureCell(int resultCode, __KZRECT* cell);

// The model a cell and the buy window show for an item index.
enum ShopModelKind : int {
  SHOP_MODEL_NONE = 0,
  SHOP_MODEL_AVATAR,
  SHOP_MODEL_MECHRO,
  SHOP_MODEL_ITEM,  // punch, helmet, goggles, bag
  SHOP_MODEL_FONT,  // the four font items
  SHOP_MODEL_USE,   // use.vmh
  SHOP_MODEL_BOX,   // box.vmh
};
ShopModelKind ShopModelOf(int itemIndex);
