// The shop's rules over a server's price list and a typed recipient: any page count,
// any rows (codes, kinds, prices, days), any option and any bytes as the recipient give
// cells, prices and names within the list and the 19-byte field, never a read past them;
// a cell's item index gives back its code, whatever the code.
#include <climits>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

#include "avatar/itemcodes.h"
#include "shop/shopcatalogue.h"

namespace {

const size_t kRowBytes = 4 * 6;

INT Word(const uint8_t* at) {
  INT value;
  std::memcpy(&value, at, sizeof(value));
  return value;
}

// Half the rows take codes near a few items, so runs and repeats occur; a quarter the
// edges of the 32-bit range and of the item ranges; the rest any code.
INT RowCode(const uint8_t* row) {
  static const INT kEdges[] = {INT_MIN, INT_MIN + 1, INT_MIN + 12000, INT_MIN + 15000, -1,     0,
                               1,       11001,       12000,           12001,           12050,  15001,
                               19999,   20000,       INT_MAX - 12000, INT_MAX - 1,     INT_MAX};
  switch (row[0] >> 6) {
    case 0:
    case 1:
      return 14001 + row[0] % 4;
    case 2:
      return kEdges[row[0] % std::size(kEdges)];
    default:
      return Word(row + 20);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 6) return 0;
  const int count = data[0];
  const int option = static_cast<int8_t>(data[1]);
  const INT balance = Word(data + 2);
  std::vector<ShopPriceEntry> list;
  size_t at = 6;
  for (; at + kRowBytes <= size && list.size() < 255; at += kRowBytes) {
    ShopPriceEntry entry = {};
    entry.itemCode = RowCode(data + at);
    entry.basePriceId = Word(data + at + 4);
    entry.priceKind = 100 + data[at + 8] % 4;
    entry.price = Word(data + at + 12);
    entry.days = data[at + 16] % 3 == 0 ? 0 : data[at + 17];
    list.push_back(entry);
  }
  for (const ShopCellSource& cell : ShopCellsFromList(list, count)) {
    const int code = ItemCodeOfIndex(cell.itemIndex);
    if (cell.itemIndex >= 0 && FirstEntryOf(list, count, code) < 0) __builtin_trap();
    ShopModelOf(cell.itemIndex);
    const int shown = CellPriceEntry(list, code, cell.kind);
    if (shown >= static_cast<int>(list.size())) __builtin_trap();
    const int first = FirstEntryOf(list, count, code);
    const int chosen = OptionEntryIndex(list, first, option);
    if (chosen >= static_cast<int>(list.size())) __builtin_trap();
    if (chosen >= 0) BalanceAfter(static_cast<LONGLONG>(balance) * 256, list[chosen].price);
    PreselectedOption(list, code);
    ShopPriceIdOf(cell.basePriceId, option);
  }
  std::vector<char> typed(data + 6, data + size);
  typed.push_back(0);
  if (PresentRecipient(typed.data()).size() > 19) __builtin_trap();
  return 0;
}
