// The tooltip's controls on a device: built hidden, placed and filled by a show, the
// font item's description in its own face font, the turning preview in the view, drawn
// and released.
#include <gtest/gtest.h>

#include <string>

#include "shell/texttable.h"
#include "shell/uicmodelview.h"
#include "shop/zyvtooltip.h"
#include "testsupport/screenbench.h"

namespace {

// One item's texts are found by its code plus an offset: 14002 is the name, 24002 (10000 more) its
// grade, and 47002 (30000 more than 17002) the description of a font item. The price line takes a
// leading text, the price and the days.
const char kTexts[] =
    "[itemname]\n"
    "14002=Red cap\n"
    "24002=5\n"
    "47002=Drawn in its font\n"
    "[ToolTip]\n"
    "PricePerDay=%s%d / %d days\n";

// A control without text reads as empty. The line break at the end of a label's text is kept, so
// the expected strings carry it.
std::u16string Text(const zyvUIComponent* control) {
  return control->m_strText.text != nullptr ? std::u16string(control->m_strText.text) : u"";
}

using ToolTipControls = ScreenBench;

TEST_F(ToolTipControls, AShowPlacesAndFillsTheControlsAndTheViewDraws) {
  // Declared before the tooltips, which hold pointers to them, and so destroyed after them. The
  // test compares only their addresses.
  FontResource face[5], verdana12, verdana13;
  host_.faceFonts = {&face[0], &face[1], &face[2], &face[3], &face[4]};
  host_.verdana12 = &verdana12;
  host_.verdana13 = &verdana13;
  TextTable items, tips;
  // The size leaves out the zero that ends the literal.
  ASSERT_EQ(items.LoadSectionFrom(kTexts, sizeof(kTexts) - 1, "itemname"), 1);
  ASSERT_EQ(tips.LoadSectionFrom(kTexts, sizeof(kTexts) - 1, "ToolTip"), 1);

  ShopToolTip shop;
  ASSERT_EQ(shop.Create(&host_), 1);
  EXPECT_EQ(shop.LineLabel()->m_pFont, &verdana12) << "the shop's line is in the 12-pixel font";
  shop.SetTexts(&items, &tips);
  ShopRecords prices;
  InventoryRecords owned;
  ShopPriceEntry price = {};
  price.itemCode = 14002;
  price.priceKind = 102;
  price.price = 40;
  price.days = 7;
  prices.shopPriceList = {price};
  // Show takes the item index, one less than the code, so 14001 finds the texts and the price of
  // 14002.
  shop.Show(0, 14001, prices, owned);
  EXPECT_EQ(shop.Panel()->m_fX, 208);
  EXPECT_EQ(shop.Panel()->m_fY, 150);
  // The labels are placed from the panel's corner, 45 to the right for the name and 150 for the
  // line.
  EXPECT_EQ(shop.NameLabel()->m_fX, 208 + 45);
  EXPECT_EQ(Text(shop.NameLabel()), u"Red cap\n");
  EXPECT_EQ(Text(shop.LineLabel()), u"40 / 7 days\n");
  EXPECT_EQ(shop.LineLabel()->m_fX, 208 + 150);
  // Grade 5's cell, in the 256 x 512 panel picture.
  EXPECT_FLOAT_EQ(shop.GradeIcon()->m_fUV[0], 100.0f / 256);
  EXPECT_FLOAT_EQ(shop.GradeIcon()->m_fUV[1], 411.0f / 512);
  ASSERT_NE(shop.Preview()->GetModel(0), nullptr) << "the helmet item turns in the view";
  EXPECT_EQ(shop.Preview()->GetModel(1), nullptr);

  // Depth factors: the flat controls 925 units ahead, the preview halfway.
  const struct {
    const char* what;
    const zyvUIComponent* control;
    float depth;
  } depths[] = {{"panel", shop.Panel(), 1.0f},
                {"grade", shop.GradeIcon(), 1.0f},
                {"name", shop.NameLabel(), 1.0f},
                {"line", shop.LineLabel(), 1.0f},
                {"preview", shop.Preview(), 0.5f}};
  for (const auto& d : depths) EXPECT_FLOAT_EQ(d.control->m_fDepth, d.depth) << d.what;
  EXPECT_FLOAT_EQ(shop.Panel()->m_vCorner[2], 925.0f) << "the shop's panel is flat 3D";
  // Half of the panel's 925 units, as its depth factor of 0.5 says.
  EXPECT_FLOAT_EQ(shop.Preview()->m_vCorner[2], 462.5f);

  ASSERT_TRUE(VYRBeginRender());
  shop.Render(0.016f);
  EXPECT_TRUE(VYREndRender());
  shop.Release();
  // Release clears the pointers to the controls, so a released tooltip can be told by its null
  // panel.
  EXPECT_EQ(shop.Panel(), nullptr);

  InventoryToolTip inventory;
  ASSERT_EQ(inventory.Create(&host_), 1);
  EXPECT_EQ(inventory.LineLabel()->m_pFont, &verdana13) << "the inventory's line is in the 13-pixel font";
  inventory.SetTexts(&items, &tips);
  // Index 17001 is code 17002, whose description stands under 47002 and is set in the face font it
  // describes.
  inventory.Show(3, 17001, prices, owned);
  EXPECT_EQ(inventory.FirstTextLabel()->m_pFont, &face[2]) << "font item 17002 in face font 2";
  EXPECT_EQ(Text(inventory.FirstTextLabel()), u"Drawn in its font\n");
  // Hidden by hand, so that the second Show starts from a closed tooltip.
  inventory.visible = 0;
  inventory.Show(3, 17005, prices, owned);
  // An item without a face font falls back to the inventory's usual one, so the label must not
  // keep face font 2 from the show before.
  EXPECT_EQ(inventory.FirstTextLabel()->m_pFont, &verdana13) << "17006 has no font of its own";
  EXPECT_EQ(inventory.Preview()->GetModel(0), nullptr) << "and no model";
}

}  // namespace
