// The item tooltip's content: the item texts, the grade cell, the shop's price line and
// the inventory's period line at a fixed local time, the purchase periods, the font of
// a font item's description, and a show that only the first of several fills.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "shell/texttable.h"
#include "shop/zyvtooltip.h"
#include "win32/bxplatform.h"

namespace {

// Null is turned into an empty string here, since a std::u16string must not be built from a null
// pointer.
std::u16string Text(const WideString& text) { return text.text != nullptr ? std::u16string(text.text) : u""; }

// One text holds both sections. An item's texts are keyed by offsets from its code: 14002 is the
// name, 24002 the grade, 44002 the first text and 54002 the second. A bar inside a text becomes a
// line break.
const char kTooltipTexts[] =
    "[itemname]\n"
    "14002=Red cap\n"
    "24002=5\n"
    "44002=Warm|and red\n"
    "54002=Special cap\n"
    "17006=Odd font\n"
    "[ToolTip]\n"
    "PricePerDay=%s%d coins / %d days \n"
    "PricePerInfinity=%s%d coins forever \n"
    "Period=%d days %d hours\n"
    "PeriodEnd=Expired\n"
    "Infinity=Unlimited\n";

class ToolTipTexts : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(items_.LoadSectionFrom(kTooltipTexts, sizeof(kTooltipTexts) - 1, "itemname"), 1);
    ASSERT_EQ(tips_.LoadSectionFrom(kTooltipTexts, sizeof(kTooltipTexts) - 1, "ToolTip"), 1);
    // Monday 10:30 on 2026-12-14.
    SYSTEMTIME now = {};
    now.wYear = 2026;
    now.wMonth = 12;
    now.wDay = 14;
    now.wHour = 10;
    now.wMinute = 30;
    BxTestSetLocalTime(&now);
  }
  void TearDown() override { BxTestSetLocalTime(nullptr); }

  // days 0 stands for a purchase without end and picks the forever text.
  static ShopPriceEntry Price(INT code, INT kind, INT price, INT days) {
    ShopPriceEntry entry = {};
    entry.itemCode = code;
    entry.priceKind = kind;
    entry.price = price;
    entry.days = days;
    return entry;
  }
  // purchase and state go into the first byte of their arrays. The record starts zeroed and the
  // copy stops one short of the field, so expiry ends in a zero whatever its length.
  static OwnedItem Owned(INT code, const char* expiry, BYTE purchase = 0, BYTE state = 0) {
    OwnedItem item = {};
    item.itemCode = code;
    item.itemBytes[0] = purchase;
    std::strncpy(item.expiry, expiry, sizeof(item.expiry) - 1);
    item.stateBytes[0] = state;
    return item;
  }

  TextTable items_;
  TextTable tips_;
};

// Each text comes back with a line feed added. Item 14003 has no entry under any of its keys and
// gives empty texts and grade 0; a null table gives grade 0 as well.
TEST_F(ToolTipTexts, ContentComesFromTheItemTextsAndAMissingItemIsEmpty) {
  ToolTipContent content = ItemToolTip::FillContent(14002, &items_);
  EXPECT_EQ(Text(content.name), u"Red cap\n");
  EXPECT_EQ(content.grade, 5);
  EXPECT_EQ(Text(content.firstText), u"Warm\nand red\n");
  EXPECT_EQ(Text(content.secondText), u"Special cap\n");
  ToolTipContent copy = content;
  EXPECT_EQ(Text(copy.firstText), Text(content.firstText));

  ToolTipContent none = ItemToolTip::FillContent(14003, &items_);
  EXPECT_TRUE(none.name.IsEmpty());
  EXPECT_EQ(none.grade, 0);
  EXPECT_TRUE(none.firstText.IsEmpty());
  EXPECT_EQ(ItemToolTip::FillContent(14002, nullptr).grade, 0);
}

// Days and hours are subtracted apart, without the minutes, and an hour not later than the present
// one borrows a day. From the 14th at 10 to the 15th at 10 that makes 0 days 24 hours, and to 9 on
// the same day -1 days 23 hours. Up to 2028-03-01 it is 365 + 18 + 31 + 29 = 443 days.
TEST_F(ToolTipTexts, PeriodLines) {
  struct Case {
    const char* what;
    OwnedItem item;
    std::u16string expected;
  };
  const Case cases[] = {
      {"unlimited", Owned(14002, "9999-12-31 23:59"), u"Unlimited\n"},
      {"empty expiry", Owned(14002, ""), u"Unlimited\n"},
      {"next day, earlier hour", Owned(14002, "2026-12-15 10:00"), u"0 days 24 hours\n"},
      {"next day, later hour", Owned(14002, "2026-12-15 11:00"), u"1 days 1 hours\n"},
      {"same day, earlier hour", Owned(14002, "2026-12-14 09:00"), u"-1 days 23 hours\n"},
      {"across the year and a leap day", Owned(14002, "2028-03-01 12:00"), u"443 days 2 hours\n"},
      {"month out of range", Owned(14002, "2026-99-14 12:00"), u"31 days 2 hours\n"},
      {"expired", Owned(14002, "2026-12-15 10:00", 8, 2), u"Expired\n"},
      {"purchased", Owned(14002, "2026-12-15 10:00", 8, 0), u"Purchased item."},
      {"another code", Owned(14003, "9999-12-31 23:59"), u""},
  };
  // The bytes 8 and 2 together read as expired, 8 and 0 as purchased. "Purchased item." has no
  // entry in the text table, so it is the code's own wording and has no line feed.
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    EXPECT_EQ(Text(ItemToolTip::FormatPeriodLine(14002, {test.item}, &tips_)), test.expected);
  }
  EXPECT_EQ(
      Text(ItemToolTip::FormatPeriodLine(14002, {Owned(14002, "9999-01-01 00:00"), Owned(14002, "", 0, 2)}, &tips_)),
      u"Unlimited\n")
      << "the first item of the code counts";
}

// The entry for 14005 stands between two of 14002's and is passed over, while the others keep
// their list order.
TEST_F(ToolTipTexts, PriceLinesListEveryOptionInOrder) {
  const std::vector<ShopPriceEntry> prices = {Price(14002, 102, 100, 7), Price(14005, 102, 1, 1),
                                              Price(14002, 102, 300, 30), Price(14002, 102, 900, 0)};
  EXPECT_EQ(Text(ItemToolTip::FormatPriceLine(14002, prices, &tips_)),
            u"100 coins / 7 days \n300 coins / 30 days \n900 coins forever \n");
  EXPECT_EQ(Text(ItemToolTip::FormatPriceLine(14003, prices, &tips_)), u"");

  std::vector<ShopPriceEntry> many(40, Price(14002, 102, 5, 1));
  std::u16string expected;
  for (int i = 0; i < 40; ++i) expected += u"5 coins / 1 days \n";
  EXPECT_EQ(Text(ItemToolTip::FormatPriceLine(14002, many, &tips_)), expected) << "the line grows past any buffer";
}

// Kind 102 gives the first price kind and 103 the second. The display mode does not follow from
// the price kind alone: items 2 and 4 both have none, yet only item 2, with its entry of kind 100,
// gets icons.
TEST_F(ToolTipTexts, PriceKindsAndDisplayModes) {
  const std::vector<ShopPriceEntry> prices = {Price(1, 101, 0, 0), Price(1, 103, 0, 0), Price(2, 100, 0, 0),
                                              Price(2, 102, 0, 0), Price(3, 102, 0, 0)};
  EXPECT_EQ(ItemToolTip::GetPriceKind(1, prices), PRICE_KIND_SECOND) << "other kinds are passed over";
  EXPECT_EQ(ItemToolTip::GetPriceKind(2, prices), PRICE_KIND_NONE) << "kind 100 stops the walk";
  EXPECT_EQ(ItemToolTip::GetPriceKind(3, prices), PRICE_KIND_FIRST);
  EXPECT_EQ(ItemToolTip::GetPriceKind(4, prices), PRICE_KIND_NONE);
  EXPECT_EQ(ItemToolTip::GetDisplayMode(2, prices), TOOLTIP_ICONS);
  EXPECT_EQ(ItemToolTip::GetDisplayMode(1, prices), TOOLTIP_PREVIEW);
  EXPECT_EQ(ItemToolTip::GetDisplayMode(4, prices), TOOLTIP_PREVIEW);
}

TEST_F(ToolTipTexts, PurchasePeriodsFromTheAnswersTwoDates) {
  ShopRecords shop;
  std::strcpy(shop.purchaseText1, "2026-12-15 11:00");
  std::strcpy(shop.purchaseText2, "9999-12-31 00:00");
  WideString first, second;
  ItemToolTip::FormatPurchasePeriods(shop, &tips_, first, second);
  EXPECT_EQ(Text(first), u"1 days 1 hours\n");
  EXPECT_EQ(Text(second), u"Unlimited\n");

  // 24 digits and no terminator: read within the record, and a year of that many digits
  // is held to six, so the count stays a plain number.
  std::memset(shop.purchaseText1, '9', sizeof(shop.purchaseText1));
  ItemToolTip::FormatPurchasePeriods(shop, &tips_, first, second);
  EXPECT_EQ(Text(first), u"364501804 days 14 hours\n");
}

// Cells are 31 pixels square. Grades 1, 5, 8 and 12 each begin a row, 31 lower than the last: 380,
// 411, 442, 473. Grade 14 stands two cells right of 12, at 100 + 62 = 162. Grade 0 gives a
// rectangle of no size.
TEST(ToolTipGrades, EachGradeItsCellAndAboveFourteenTheLastOne) {
  struct Case {
    int grade;
    __KZRECT expected;
  };
  const Case cases[] = {
      {0, {100, 380, 100, 380}},  {1, {100, 380, 131, 411}},  {5, {100, 411, 131, 442}},  {8, {100, 442, 131, 473}},
      {12, {100, 473, 131, 504}}, {14, {162, 473, 193, 504}}, {15, {162, 473, 193, 504}},
  };
  // One rectangle serves all the cases, so each call has to set all four sides or the last case's
  // values show through.
  __KZRECT rect = {1, 2, 3, 4};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.grade);
    ItemToolTip::GradeRect(test.grade, &rect);
    EXPECT_EQ(rect.left, test.expected.left);
    EXPECT_EQ(rect.top, test.expected.top);
    EXPECT_EQ(rect.right, test.expected.right);
    EXPECT_EQ(rect.bottom, test.expected.bottom);
  }
  __KZRECT kept = {7, 8, 9, 10};
  ItemToolTip::GradeRect(-1, &kept);
  EXPECT_EQ(kept.left, 7);
}

// Show takes a code one below the item's: 14001 shows 14002. The first argument chooses the place,
// 403 for 1 in the shop and 561 for 4 in the inventory. While visible is 1 a further Show keeps
// item and place, so visible must be cleared before another item can appear.
TEST_F(ToolTipTexts, AShowFillsOnceUntilHidden) {
  ShopToolTip shop;
  shop.SetTexts(&items_, &tips_);
  ShopRecords prices;
  InventoryRecords owned;
  // 14005 is listed under kind 100, which gives icons and no price line.
  prices.shopPriceList = {Price(14002, 102, 100, 7), Price(14005, 100, 1, 0)};
  shop.Show(1, 14001, prices, owned);
  EXPECT_EQ(shop.visible, 1);
  EXPECT_EQ(shop.m_fX, 403);
  EXPECT_EQ(shop.m_fY, 150);
  EXPECT_EQ(shop.m_nCode, 14002);
  EXPECT_EQ(shop.displayMode, TOOLTIP_PREVIEW);
  EXPECT_EQ(shop.m_GradeRect.top, 411);
  EXPECT_EQ(Text(shop.m_LineText), u"100 coins / 7 days \n");
  EXPECT_EQ(shop.m_dwLineColor, D3DCOLOR_ARGB(255, 230, 200, 30));

  shop.Show(2, 14004, prices, owned);
  EXPECT_EQ(shop.m_nCode, 14002) << "a visible tooltip keeps its item";
  EXPECT_EQ(shop.m_fX, 403);

  shop.visible = 0;
  shop.Show(7, 14004, prices, owned);
  EXPECT_EQ(shop.m_nCode, 14005);
  EXPECT_EQ(shop.m_fX, 0);
  EXPECT_EQ(shop.displayMode, TOOLTIP_ICONS);
  EXPECT_EQ(Text(shop.m_LineText), u"");
  EXPECT_EQ(shop.m_GradeRect.right, 100) << "no grade text: the empty cell";

  // The inventory's line comes from the owned item's expiry, although the price list still holds
  // an entry for 14002.
  InventoryToolTip inventory;
  inventory.SetTexts(&items_, &tips_);
  owned.itemList = {Owned(14002, "2026-12-15 11:00")};
  inventory.Show(4, 14001, prices, owned);
  EXPECT_EQ(inventory.m_fX, 561);
  EXPECT_EQ(Text(inventory.m_LineText), u"1 days 1 hours\n");
  EXPECT_EQ(inventory.m_dwLineColor, D3DCOLOR_ARGB(255, 80, 200, 80));
}

// 17001 and 17004 give fonts 1 and 4; 17005, the next code, already falls back to the tooltip's
// own font, as does an item of another kind.
TEST(ToolTipFonts, OnlyTheListedFontItemsDrawTheirDescriptionInTheirFont) {
  EXPECT_EQ(ItemToolTip::FirstTextFont(17001), 1);
  EXPECT_EQ(ItemToolTip::FirstTextFont(17004), 4);
  EXPECT_EQ(ItemToolTip::FirstTextFont(17005), TOOLTIP_OWN_FONT);
  EXPECT_EQ(ItemToolTip::FirstTextFont(17006), TOOLTIP_OWN_FONT);
  EXPECT_EQ(ItemToolTip::FirstTextFont(14002), TOOLTIP_OWN_FONT);
}

}  // namespace
