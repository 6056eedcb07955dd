/*
 * Reads the shop's price list for the screen: which entries become cells, which price and period a
 * cell or the buy window starts with, and which price id a chosen period has. The other functions
 * work out balances, the recipient's name, result pictures and model kinds. Everything is computed
 * from the arguments, with no state kept. The list is expected to hold an item's entries side by
 * side, because cells and period options are counted from neighbouring entries.
 */
#include "shop/shopcatalogue.h"

#include <algorithm>
#include <cstring>

#include "avatar/itemcodes.h"

namespace {

// A 7-day option is preselected in the buy window, except for this item.
const int kWeekDays = 7;
const int kNoWeekPreselection = 11015;
// The longest recipient the present request carries, its terminating zero aside.
const size_t kRecipientBytes = 19;
// Boxes are the category after the use items; codes past it have no model in the shop.
const int kLastBoxIndex = 19999;

// Keeps a received count within the list, so a negative or too large one cannot lead to an index
// outside it.
int ListedCount(const std::vector<ShopPriceEntry>& list, int count) {
  return std::max(0, std::min(count, static_cast<int>(list.size())));
}

}  // namespace

std::vector<ShopCellSource> ShopCellsFromList(const std::vector<ShopPriceEntry>& list, int count) {
  std::vector<ShopCellSource> cells;
  const int listed = ListedCount(list, count);
  for (int i = 0; i < listed && static_cast<int>(cells.size()) < kShopCells; ++i) {
    const ShopPriceEntry& entry = list[i];
    // Only neighbours are compared: codes 11001, 11001, 11002 fill two cells, the first with the
    // price of the first 11001 entry.
    if (i > 0 && list[i - 1].itemCode == entry.itemCode) continue;
    cells.push_back(ShopCellSource{ItemIndexOfCode(entry.itemCode), entry.price, entry.listValue, entry.basePriceId,
                                   entry.days, entry.priceKind});
  }
  return cells;
}

// For real money the item's first entry counts. Otherwise it is the first entry with a period, or
// the last one if none has any: days 0, 0, 7 give the third entry. -1 means the code is not
// listed.
int CellPriceEntry(const std::vector<ShopPriceEntry>& list, int code, int kind) {
  int shown = -1;
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].itemCode != code) continue;
    if (kind == kPriceRealMoney) return static_cast<int>(i);
    shown = static_cast<int>(i);
    if (list[i].days != 0) break;
  }
  return shown;
}

int FirstEntryOf(const std::vector<ShopPriceEntry>& list, int count, int code) {
  const int listed = ListedCount(list, count);
  for (int i = 0; i < listed; ++i)
    if (list[i].itemCode == code) return i;
  return -1;
}

int OptionEntryIndex(const std::vector<ShopPriceEntry>& list, int first, int option) {
  const long long size = static_cast<long long>(list.size());
  if (first < 0 || first >= size) return -1;
  // The sum is made in 64 bits so that a large option cannot overflow. In a list of 10 with first
  // 8, option 1 gives 9, while option 5 falls back to 8.
  const long long chosen = static_cast<long long>(first) + option;
  return chosen >= 0 && chosen < size ? static_cast<int>(chosen) : first;
}

int PreselectedOption(const std::vector<ShopPriceEntry>& list, int code) {
  int option = 0;
  int dated = 0;
  for (const ShopPriceEntry& entry : list) {
    if (entry.itemCode != code) continue;
    if (entry.days == 0) {
      option = 0;
      continue;
    }
    // Options count only entries with a period: days 1, 7, 30 preselect option 1. An undated entry
    // sets the choice back to 0 but not the count.
    if (entry.days == kWeekDays && code != kNoWeekPreselection) option = dated;
    ++dated;
  }
  return option;
}

int ShopPriceIdOf(int base, int option) {
  // Three items' longer periods were numbered after the list had grown.
  switch (base) {
    case 1081:
    case 1082:
    case 1083:
      // Each of the three bases takes two ids for options 1 and 2: 1081 gives 1174 and 1175, 1082
      // gives 1176 and 1177, 1083 gives 1178 and 1179. Option 3 of 1143 follows with 1180.
      if (option != 0) return static_cast<int>(2LL * base - 1081 + 92 + option);
      break;
    case 1143:
      if (option == 3) return base + 34 + option;
      break;
    default:
      break;
  }
  return static_cast<int>(static_cast<long long>(base) + option);
}

int ShownBalance(LONGLONG balance) { return static_cast<int>(static_cast<DWORD>(balance & 0xFFFFFFFFLL)); }

// Subtracting as unsigned wraps where a signed overflow would be undefined. A balance of 100 and a
// price of 150 show -50.
int BalanceAfter(LONGLONG balance, int price) {
  return ShownBalance(static_cast<LONGLONG>(static_cast<unsigned long long>(balance) - static_cast<long long>(price)));
}

std::string PresentRecipient(const char* typed) {
  std::string name;
  if (typed == nullptr) return name;
  const size_t length = strnlen(typed, kRecipientBytes + 1);
  size_t at = 0;
  while (at < length) {
    // A CP949 lead byte starts a two-byte character.
    const size_t width = static_cast<unsigned char>(typed[at]) >= 0x81 ? 2 : 1;
    // A character that does not fit whole is left out: after 18 single bytes, a two-byte one would
    // need 20, so the name ends at 18.
    if (at + width > kRecipientBytes || at + width > length) break;
    at += width;
  }
  name.assign(typed, at);
  return name;
}

bool ResultPictureCell(int resultCode, __KZRECT* cell) {
  LONG top = -1, left = 0;
  switch (resultCode) {
    case 25:
      top = 0;
      break;
    case 17:
      top = 200;
      break;
    case 20:
      top = 400;
      break;
    case 21:
    case 4101:
    case 4102:
    case 4103:
    case 4104:
    case 4105:
      top = 600;
      break;
    case 26:
      top = 800;
      break;
    case 9:
    case 2101:
    case 2102:
    case 2104:
    case 2105:
    case 2106:
    case 2107:
    case 2108:
    case 2109:
    case 2110:
      left = 500;
      top = 400;
      break;
    default:
      // An unknown code leaves the caller's cell untouched.
      return false;
  }
  *cell = __KZRECT{left, top, left + 350, top + 200};
  return true;
}

ShopModelKind ShopModelOf(int itemIndex) {
  const int code = ItemCodeOfIndex(itemIndex);
  // Both checks come before the category, so an item without a mesh path has no model whatever its
  // category.
  if (itemIndex > kLastBoxIndex || ItemMeshPath(code).empty()) return SHOP_MODEL_NONE;
  switch (ItemCategoryOf(code)) {
    case ITEM_AVATAR:
      return SHOP_MODEL_AVATAR;
    case ITEM_MECHRO:
      return SHOP_MODEL_MECHRO;
    case ITEM_FONT:
      return SHOP_MODEL_FONT;
    case ITEM_USE:
      return SHOP_MODEL_USE;
    case ITEM_BOX:
      return SHOP_MODEL_BOX;
    case ITEM_NONE:
      return SHOP_MODEL_NONE;
    default:
      return SHOP_MODEL_ITEM;
  }
}
