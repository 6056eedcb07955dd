// The shop's rules over a page's price list, without a device: the cells a list makes,
// the entry a price line shows, the preselected period, the price id, the balance after
// a purchase, the present's recipient, the result pictures and the models by item.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shop/shopcatalogue.h"
#include "shop/shopmodels.h"

namespace {

// Checks the shop's rules as plain function calls on small hand-made lists, with no device or
// server. Entry builds one price line; its defaults are a price of 100, kind 103 and base price id
// 500, so a test spells out only the values it depends on. CellCodes reduces the resulting cells
// to item codes. Most tests walk a table of inputs and expected answers, and several rules return
// an index into the whole list, with -1 for no match.
ShopPriceEntry Entry(int code, int days, int price = 100, int kind = 103, int base = 500) {
  ShopPriceEntry entry = {};
  entry.itemCode = code;
  entry.days = days;
  entry.price = price;
  entry.priceKind = kind;
  entry.basePriceId = base;
  return entry;
}

// Cells hold the item index, which is the code minus 1, so 1 is added back. The count is passed on
// unchanged, which lets a test give one that disagrees with the list.
std::vector<int> CellCodes(const std::vector<ShopPriceEntry>& list, int count) {
  std::vector<int> codes;
  for (const ShopCellSource& cell : ShopCellsFromList(list, count)) codes.push_back(cell.itemIndex + 1);
  return codes;
}

// Only neighbours are merged: 14001, 14001, 14002, 14001 makes three cells, and the last 14001
// gets its own. The first entry has a price and base id of its own, so taking the values from the
// second would show up as 100 and 500.
TEST(ShopCells, OnlyConsecutiveEntriesOfOneItemShareACell) {
  const std::vector<ShopPriceEntry> list = {Entry(14001, 1, 10, 103, 601), Entry(14001, 7), Entry(14002, 0),
                                            Entry(14001, 30)};
  EXPECT_EQ(CellCodes(list, 4), (std::vector<int>{14001, 14002, 14001}));
  const std::vector<ShopCellSource> cells = ShopCellsFromList(list, 4);
  EXPECT_EQ(cells[0].itemIndex, 14000);
  EXPECT_EQ(cells[0].price, 10) << "a cell keeps its first entry's values";
  EXPECT_EQ(cells[0].basePriceId, 601);
  EXPECT_EQ(cells[0].days, 1);
}

// The count is limited by the list's real length and a negative one counts as empty. Six different
// items with a count of 40 still give five cells.
TEST(ShopCells, APageShowsAtMostFiveItemsAndNeverReadsPastTheList) {
  std::vector<ShopPriceEntry> list;
  for (int i = 0; i < 6; ++i) list.push_back(Entry(13001 + i, 0));
  EXPECT_EQ(CellCodes(list, 6), (std::vector<int>{13001, 13002, 13003, 13004, 13005}));
  // The page count is the server's: a count past the list, 0 or 255 entries.
  EXPECT_EQ(CellCodes(list, 40).size(), 5u);
  EXPECT_TRUE(CellCodes(list, 0).empty());
  EXPECT_TRUE(CellCodes(list, -3).empty());
  std::vector<ShopPriceEntry> full;
  // Each item gets 60 entries with periods of 1 to 60 days, and the fifth gets the remaining 15.
  // The fifth cell therefore appears only if the walk goes past entry 240.
  for (int i = 0; i < 255; ++i) full.push_back(Entry(11001 + i / 60, 1 + i % 60));
  EXPECT_EQ(CellCodes(full, 255), (std::vector<int>{11001, 11002, 11003, 11004, 11005}));
  EXPECT_TRUE(CellCodes({}, 255).empty());
}

// For kind 103 the first entry with a period wins, and without one the last unlimited entry does.
// For kind 102 the item's first entry is taken whatever its period. The answer is a position in
// the whole list, so an entry of another item in front still counts: 14001 after one 13001 gives
// 1.
TEST(ShopCells, ThePriceLineShowsTheFirstDatedEntryOrTheLastUnlimitedOne) {
  const struct {
    const char* what;
    std::vector<ShopPriceEntry> list;
    int kind;
    int shown;
  } cases[] = {
      {"only unlimited: the last", {Entry(14001, 0, 10), Entry(14001, 0, 20)}, 103, 1},
      {"a dated entry: the first dated", {Entry(14001, 0), Entry(14001, 7), Entry(14001, 30)}, 103, 1},
      {"dated first", {Entry(14001, 1), Entry(14001, 0)}, 103, 0},
      {"real money: the first entry", {Entry(14001, 0, 10, 102), Entry(14001, 7, 20, 102)}, 102, 0},
      {"other items are passed over", {Entry(13001, 3), Entry(14001, 0)}, 103, 1},
      {"no entry of the item", {Entry(13001, 3)}, 103, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(CellPriceEntry(c.list, 14001, c.kind), c.shown) << c.what;
}

// Normally the id is the base plus the option, as in 700 + 4 = 704. Some options have ids
// elsewhere because the sum would run into another item's: 1081 with option 1 would give 1082,
// itself a base, so it is 1174. The exception can concern a single option: base 1143 gives 1145
// for option 2 but 1180 for option 3.
TEST(ShopPrices, PriceIdsOfTheRenumberedItems) {
  const struct {
    int base, option, id;
  } cases[] = {{1081, 0, 1081}, {1081, 1, 1174}, {1081, 2, 1175}, {1082, 0, 1082}, {1082, 1, 1176}, {1083, 0, 1083},
               {1083, 2, 1179}, {1143, 3, 1180}, {1143, 2, 1145}, {1143, 0, 1143}, {700, 0, 700},   {700, 4, 704}};
  for (const auto& c : cases)
    EXPECT_EQ(ShopPriceIdOf(c.base, c.option), c.id) << "base " << c.base << " option " << c.option;
}

// The answer is the place of the 7-day entry among the item's dated entries. With 1, 7, 30 that is
// 1; with unlimited, 7, 30 it is 0. Used as an offset from the item's first entry, the 1 for
// unlimited, 1, 7 lands on the 1-day entry. An unlimited entry after the week gives 0, as does a
// list without a week.
TEST(ShopPrices, TheWeekIsPreselectedCountingOnlyDatedEntries) {
  const int code = 14001;
  const struct {
    const char* what;
    std::vector<int> days;
    int code;
    int option;
  } cases[] = {
      {"1, 7, 30 days", {1, 7, 30}, code, 1},  {"unlimited, 7, 30", {0, 7, 30}, code, 0},
      {"1, 7, unlimited", {1, 7, 0}, code, 0}, {"unlimited, 1, 7: the 1-day item", {0, 1, 7}, code, 1},
      {"no week", {1, 30}, code, 0},           {"item 11015 never", {1, 7, 30}, 11015, 0},
  };
  for (const auto& c : cases) {
    // Another item's 7-day entry comes first in each list, so a search that forgot to compare
    // codes would fail.
    std::vector<ShopPriceEntry> list = {Entry(13001, 7)};
    for (int days : c.days) list.push_back(Entry(c.code, days));
    EXPECT_EQ(PreselectedOption(list, c.code), c.option) << c.what;
  }
}

// FirstEntryOf searches only as far as the count and the list's end. OptionEntryIndex adds the
// option to that position and returns to the first entry when the sum leaves the list: 1 + 1 gives
// 2, but 1 + 2 gives 1 again. The largest int checks that the sum does not overflow into a valid
// index. Without a first entry the answer is -1.
TEST(ShopPrices, AnOptionPastTheListFallsBackToTheItemsFirstEntry) {
  const std::vector<ShopPriceEntry> list = {Entry(13001, 0), Entry(14001, 1), Entry(14001, 7)};
  EXPECT_EQ(FirstEntryOf(list, 3, 14001), 1);
  EXPECT_EQ(FirstEntryOf(list, 1, 14001), -1) << "only the page's entries count";
  EXPECT_EQ(FirstEntryOf(list, 99, 14001), 1);
  EXPECT_EQ(OptionEntryIndex(list, 1, 1), 2);
  EXPECT_EQ(OptionEntryIndex(list, 1, 2), 1);
  EXPECT_EQ(OptionEntryIndex(list, 1, 0x7FFFFFFF), 1);
  EXPECT_EQ(OptionEntryIndex(list, 1, -1), 0) << "the entry before stays inside the list";
  EXPECT_EQ(OptionEntryIndex(list, 1, -5), 1);
  EXPECT_EQ(OptionEntryIndex(list, -1, 0), -1);
  EXPECT_EQ(OptionEntryIndex({}, 0, 0), -1);
}

// The subtraction is done on the full balance and only the result is cut to 32 bits. So 3000000000
// shows as -1294967296, and taking -1 from 0x7FFFFFFF gives the lowest int instead of overflowing
// in the calculation.
TEST(ShopPrices, BalancesAreWorkedOutIn64BitsAndShownByTheirLow32) {
  const long long kHigh = 1LL << 32;
  EXPECT_EQ(ShownBalance(5000), 5000);
  EXPECT_EQ(ShownBalance(3000000000LL), static_cast<int>(3000000000LL - kHigh));
  EXPECT_EQ(ShownBalance(kHigh + 7), 7);
  EXPECT_EQ(BalanceAfter(5000, 300), 4700);
  EXPECT_EQ(BalanceAfter(kHigh + 10, 30), -20) << "the low word of 2^32 - 20";
  EXPECT_EQ(BalanceAfter(100, 300), -200);
  EXPECT_EQ(BalanceAfter(0x7FFFFFFFLL, -1), static_cast<int>(0x80000000u));
}

// The limit counts bytes, and a double-byte character is kept whole or dropped. Twelve of them are
// 24 bytes; nine fit in 18, and the 19th byte would be half of the tenth. After one letter, nine
// fill the 19 bytes exactly; after two, only eight fit, making 18.
TEST(ShopPresents, TheRecipientIsCutToWholeCharactersWithin19Bytes) {
  const std::string hangul = "\xB0\xA1";  // one CP949 character
  std::string twelve;
  for (int i = 0; i < 12; ++i) twelve += hangul;
  const struct {
    const char* what;
    std::string typed;
    std::string sent;
  } cases[] = {
      {"25 letters", "abcdefghijklmnopqrstuvwxy", "abcdefghijklmnopqrs"},
      {"double-byte only: nine of twelve", twelve, twelve.substr(0, 18)},
      {"a letter, then double-byte: nineteen bytes", "a" + twelve, "a" + twelve.substr(0, 18)},
      {"two letters, then double-byte: a half is dropped", "ab" + twelve, "ab" + twelve.substr(0, 16)},
      {"a lone lead byte at the end", "abc\xB0", "abc"},
      {"short", "Pal", "Pal"},
      {"empty", "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(PresentRecipient(c.typed.c_str()), c.sent) << c.what;
  // A null pointer is treated as an empty name.
  EXPECT_EQ(PresentRecipient(nullptr), "");
}

// Several codes share a picture, such as 9, 2101 and 2110, but the codes between them need not
// have one: 2103 shows nothing.
TEST(ShopResults, TheResultPicturesByCode) {
  const struct {
    int code;
    bool shown;
    __KZRECT cell;
  } cases[] = {{25, true, {0, 0, 350, 200}},
               {17, true, {0, 200, 350, 400}},
               {26, true, {0, 800, 350, 1000}},
               {9, true, {500, 400, 850, 600}},
               {2101, true, {500, 400, 850, 600}},
               {2103, false, {}},
               {2110, true, {500, 400, 850, 600}},
               {20, true, {0, 400, 350, 600}},
               {21, true, {0, 600, 350, 800}},
               {4105, true, {0, 600, 350, 800}},
               {4106, false, {}},
               {8, false, {}},
               {16, false, {}},
               {0, false, {}}};
  for (const auto& c : cases) {
    // Starts with values no picture uses, so a call that reports success without filling the cell
    // fails the checks below.
    __KZRECT cell = {-1, -1, -1, -1};
    ASSERT_EQ(ResultPictureCell(c.code, &cell), c.shown) << c.code;
    // Without a picture only the return value is checked, not what the call leaves in the cell.
    if (!c.shown) continue;
    EXPECT_EQ(cell.left, c.cell.left) << c.code;
    EXPECT_EQ(cell.top, c.cell.top) << c.code;
    EXPECT_EQ(cell.right, c.cell.right) << c.code;
    EXPECT_EQ(cell.bottom, c.cell.bottom) << c.code;
  }
}

// The table lists item codes while ShopModelOf takes the index, one less. Most rows sit at the
// edge of a range: 13001 has no model but 13002 does, fonts end at 17004, and 20000 is the last
// box.
TEST(ShopModels, TheModelOfEachItemRange) {
  const struct {
    int code;
    ShopModelKind kind;
  } cases[] = {{11001, SHOP_MODEL_AVATAR}, {12001, SHOP_MODEL_MECHRO}, {13002, SHOP_MODEL_ITEM},
               {13001, SHOP_MODEL_NONE},   {16001, SHOP_MODEL_ITEM},   {17002, SHOP_MODEL_FONT},
               {17004, SHOP_MODEL_FONT},   {17005, SHOP_MODEL_NONE},   {18005, SHOP_MODEL_USE},
               {19001, SHOP_MODEL_BOX},    {20000, SHOP_MODEL_BOX},    {20001, SHOP_MODEL_NONE},
               {25000, SHOP_MODEL_NONE},   {11000, SHOP_MODEL_NONE},   {1, SHOP_MODEL_NONE}};
  for (const auto& c : cases) EXPECT_EQ(ShopModelOf(c.code - 1), c.kind) << c.code;
  // An index far above or below the item ranges must give no model.
  EXPECT_EQ(ShopModelOf(0x7FFFFFFF), SHOP_MODEL_NONE);
  EXPECT_EQ(ShopModelOf(-5), SHOP_MODEL_NONE);
}

// The hover's dip and the rest after it take the same range, both ends included.
TEST(ShopModels, ItemsFrom14900To15900DipWhileHovered) {
  // These are indexes passed on as they are, not codes to be lowered by 1 as in the model test
  // above.
  const struct {
    int index;
    bool dips;
  } cases[] = {{14899, false}, {14900, true}, {15000, true}, {15900, true}, {15901, false}, {12000, false}};
  for (const auto& c : cases) EXPECT_EQ(ShopModelDips(c.index), c.dips) << c.index;
}

}  // namespace
