// The shop's rules over a server's price list and a typed recipient: any page count,
// any rows (codes, kinds, prices, days), any option and any bytes as the recipient give
// cells, prices and names within the list and the 19-byte field, never a read past them.
#include <cstdint>
#include <cstring>
#include <vector>

#include "shop/shopcatalogue.h"

namespace {

const size_t kRowBytes = 4 * 5;

INT Word(const uint8_t* at) {
  INT value;
  std::memcpy(&value, at, sizeof(value));
  return value;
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
    // Codes near a few items so runs and repeats occur.
    entry.itemCode = 14001 + data[at] % 4;
    entry.basePriceId = Word(data + at + 4);
    entry.priceKind = 100 + data[at + 8] % 4;
    entry.price = Word(data + at + 12);
    entry.days = data[at + 16] % 3 == 0 ? 0 : data[at + 17];
    list.push_back(entry);
  }
  for (const ShopCellSource& cell : ShopCellsFromList(list, count)) {
    const int code = cell.itemIndex + 1;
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
