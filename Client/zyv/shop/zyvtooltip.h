// The item tooltip the shop and the inventory show while the pointer rests on an item
// cell: the item's name, grade icon and two descriptions from the "itemname" texts, and a
// line below them, the rental prices in the shop and the remaining period in the
// inventory. Show fills it once; it keeps what it shows until the owner hides it.
#pragma once

#include <windows.h>

#include <vector>

#include "d3d9types.h"
#include "net/shoprecords.h"
#include "shell/widestring.h"
#include "vyrdef.h"

class TextTable;
class zyvUICModelView;

// The texts of one item.
struct ToolTipContent {
  WideString name;
  int grade = 0;
  WideString firstText;
  WideString secondText;
};

enum ToolTipDisplay : int {
  TOOLTIP_ICONS = 0,
  TOOLTIP_PREVIEW = 2,
};

// The shop's price kinds of an item: none, or one of two line colours.
enum ToolTipPriceKind : int {
  PRICE_KIND_NONE = 0,
  PRICE_KIND_FIRST = 1,
  PRICE_KIND_SECOND = 2,
};

// The first description's font: the tooltip's own, or a face font of the application.
#define TOOLTIP_OWN_FONT (-1)
#define TOOLTIP_TOP 150

class ItemToolTip {
 public:
  ItemToolTip();
  virtual ~ItemToolTip();

  // The item texts ("itemname" loaded) and the shared "ToolTip" texts; both borrowed.
  void SetTexts(const TextTable* itemTexts, const TextTable* tooltipTexts);
  // Unless visible, shows item index `itemIndex` (code itemIndex + 1) at the point of the
  // cell column and fills it from the stores; a visible tooltip ignores further shows.
  void Show(int column, int itemIndex, const ShopStores& stores);

  static ToolTipContent FillContent(int code, const TextTable* itemTexts);
  static int GetDisplayMode(int code, const std::vector<ShopPriceEntry>& prices);
  static int GetPriceKind(int code, const std::vector<ShopPriceEntry>& prices);
  // Every rental option of the item in one line, in list order.
  static WideString FormatPriceLine(int code, const std::vector<ShopPriceEntry>& prices, const TextTable* tooltipTexts);
  // The first owned item of the code: expired, purchased, unlimited or the days and hours
  // left at the local time; empty when the player owns none.
  static WideString FormatPeriodLine(int code, const std::vector<OwnedItem>& items, const TextTable* tooltipTexts);
  // The time left until an expiry text ("year-month-day hour:minute") at the local time.
  static WideString FormatExpiry(const char* expiry, const TextTable* tooltipTexts);
  // The purchase confirmation's two periods, from the purchase answer's two date texts.
  static void FormatPurchasePeriods(const ShopStores& stores, const TextTable* tooltipTexts, WideString& first,
                                    WideString& second);
  // Fills `view` with the models of item index `itemIndex`: an avatar with its head, a
  // mechro with its hands, the item model of the other categories, and a box only in
  // the present view. A code whose model number lies past its list shows nothing.
  static void CreatePreviewModel(int itemIndex, zyvUICModelView* view, int presentView);
  // The grade icon's cell of `grade`; a grade above 14 leaves `rect` as it is.
  static void GradeRect(int grade, __KZRECT* rect);
  // The left edge of the tooltip for a cell column.
  static float ShowLeft(int column);
  // The font of the first description: a face font for the listed font items, else the
  // tooltip's own.
  static int FirstTextFont(int code);

  INT visible;
  INT displayMode;
  float m_fX;
  float m_fY;
  INT m_nCode;
  ToolTipContent m_Content;
  __KZRECT m_GradeRect;
  INT m_nFirstTextFont;
  WideString m_LineText;
  D3DCOLOR m_dwLineColor;

 protected:
  // The line under the descriptions, which the two kinds fill differently.
  virtual void FillLine(int code, const ShopStores& stores) = 0;

  const TextTable* m_pItemTexts;
  const TextTable* m_pTooltipTexts;

 private:
  void Fill(float x, float y, int code, const ShopStores& stores);
};

// The shop's tooltip: the line lists the rental prices, coloured by the price kind.
class ShopToolTip : public ItemToolTip {
 protected:
  void FillLine(int code, const ShopStores& stores) override;
};

// The inventory's tooltip: the line tells the period left.
class InventoryToolTip : public ItemToolTip {
 protected:
  void FillLine(int code, const ShopStores& stores) override;
};
