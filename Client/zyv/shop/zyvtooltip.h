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

class FontResource;
class ScreenHost;
class TextTable;
class zyvUIComponent;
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

  // Loads the tooltip's own item texts, takes the host's "ToolTip" texts and fonts and
  // builds the controls, hidden. 0 when the texts could not be made.
  int Create(ScreenHost* host);
  // Draws the panel, the grade icon, the texts and the icons or the turning preview
  // while visible.
  void Render(float seconds);
  // Releases the own texts and every control; the tooltip can be created again.
  void Release();
  // The item texts ("itemname" loaded) and the shared "ToolTip" texts; both borrowed.
  void SetTexts(const TextTable* itemTexts, const TextTable* tooltipTexts);
  // Unless visible, shows item index `itemIndex` (code itemIndex + 1) at the point of the
  // cell column and fills it from the shop's prices and the player's items; a visible
  // tooltip ignores further shows.
  void Show(int column, int itemIndex, const ShopRecords& shop, const InventoryRecords& inventory);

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
  static void FormatPurchasePeriods(const ShopRecords& shop, const TextTable* tooltipTexts, WideString& first,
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

  zyvUIComponent* Panel() const { return m_pPanel; }
  zyvUIComponent* GradeIcon() const { return m_pGradeIcon; }
  zyvUIComponent* NameLabel() const { return m_pNameLabel; }
  zyvUIComponent* LineLabel() const { return m_pLineLabel; }
  zyvUIComponent* FirstTextLabel() const { return m_pFirstTextLabel; }
  zyvUIComponent* SecondTextLabel() const { return m_pSecondTextLabel; }
  zyvUIComponent* IconLeft() const { return m_pIconLeft; }
  zyvUIComponent* IconRight() const { return m_pIconRight; }
  zyvUICModelView* Preview() const { return m_pPreview; }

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
  // Set by the inventory while it shows the presents: boxes get their preview then.
  INT m_bPresentView;

 protected:
  // The line under the descriptions, which the two kinds fill differently.
  virtual void FillLine(int code, const ShopRecords& shop, const InventoryRecords& inventory) = 0;
  // What differs in the controls of the two kinds.
  struct Look {
    const char* panelArchive;
    const char* panelPicture;
    int panel2D;
    float previewWidth, previewHeight;
    DWORD lineFormat;
    // The preview's place from the tooltip's corner, for codes up to 13000 and above.
    float figureX, figureY, itemX, itemY;
    // The shop draws without depth testing; the inventory keeps the screen's.
    int depthOff;
  };
  virtual const Look& GetLook() const = 0;
  // The line's font: fontB in the shop, fontA in the inventory.
  virtual FontResource* LineFont() const = 0;

  FontResource* m_pFontA;
  FontResource* m_pFontB;
  ScreenHost* m_pHost;

  const TextTable* m_pItemTexts;
  const TextTable* m_pTooltipTexts;

 private:
  void Fill(float x, float y, int code, const ShopRecords& shop, const InventoryRecords& inventory);
  // Puts the filled content into the controls.
  void ShowContent();

  TextTable* m_pOwnTexts;
  zyvUIComponent* m_pPanel;
  zyvUIComponent* m_pGradeIcon;
  zyvUIComponent* m_pIconLeft;
  zyvUIComponent* m_pIconRight;
  zyvUICModelView* m_pPreview;
  zyvUIComponent* m_pNameLabel;
  zyvUIComponent* m_pLineLabel;
  zyvUIComponent* m_pFirstTextLabel;
  zyvUIComponent* m_pSecondTextLabel;
};

// The shop's tooltip: the line lists the rental prices, coloured by the price kind.
class ShopToolTip : public ItemToolTip {
 protected:
  void FillLine(int code, const ShopRecords& shop, const InventoryRecords& inventory) override;
  const Look& GetLook() const override;
  FontResource* LineFont() const override { return m_pFontB; }
};

// The inventory's tooltip: the line tells the period left.
class InventoryToolTip : public ItemToolTip {
 protected:
  void FillLine(int code, const ShopRecords& shop, const InventoryRecords& inventory) override;
  const Look& GetLook() const override;
  FontResource* LineFont() const override { return m_pFontA; }
};
