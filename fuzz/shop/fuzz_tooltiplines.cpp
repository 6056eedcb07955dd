// The tooltip's period lines read the date texts the server sends in the item list and
// in the purchase answer: any bytes in those fields (no terminator, no separators, huge
// numbers) give a text and never a read past the record or an overflow.
#include <cstdint>
#include <cstring>
#include <vector>

#include "shell/texttable.h"
#include "shop/zyvtooltip.h"

namespace {

const char kTexts[] =
    "[ToolTip]\n"
    "Period=%d days %d hours\n"
    "PeriodEnd=Expired\n"
    "Infinity=Unlimited\n";

const TextTable& Tips() {
  static TextTable* tips = [] {
    auto* table = new TextTable();
    table->LoadSectionFrom(kTexts, sizeof(kTexts) - 1, "ToolTip");
    return table;
  }();
  return *tips;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  OwnedItem item = {};
  item.itemCode = 14002;
  const size_t fields = sizeof(item.itemBytes) + sizeof(item.expiry) + sizeof(item.stateBytes);
  if (size < fields) return 0;
  memcpy(item.itemBytes, data, sizeof(item.itemBytes));
  memcpy(item.expiry, data + sizeof(item.itemBytes), sizeof(item.expiry));
  memcpy(item.stateBytes, data + sizeof(item.itemBytes) + sizeof(item.expiry), sizeof(item.stateBytes));
  ItemToolTip::FormatPeriodLine(14002, std::vector<OwnedItem>{item}, &Tips());

  ShopRecords shop;
  memcpy(shop.purchaseText1, item.expiry, sizeof(shop.purchaseText1));
  const size_t rest = size - fields;
  memcpy(shop.purchaseText2, data + fields, rest < sizeof(shop.purchaseText2) ? rest : sizeof(shop.purchaseText2));
  WideString first, second;
  ItemToolTip::FormatPurchasePeriods(shop, &Tips(), first, second);
  return 0;
}
