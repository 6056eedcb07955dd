// The shop (module 9, "Shop"): six category tabs over pages of up to five item cells,
// a preview robot that tries the pressed item on, the buy window with the balances
// before and after and the period options, the purchase question, the server's period
// confirmation, the present to another player and the result pictures. It carries the
// messenger window and the shop's item tooltip.
#pragma once

#include <vector>

#include "net/shoprecords.h"
#include "screen/basemodule.h"
#include "shell/uiccombo.h"
#include "shell/uicmodelview.h"
#include "shop/previewrobot.h"
#include "shop/shopcatalogue.h"

class MessengerWindow;
class ShopToolTip;

class ShopScene : public BaseModule {
 public:
  // The control list, by index.
  enum Control : size_t {
    kBackground = 0,
    kMoneyGame = 1,
    kMoneyReal = 2,
    kOwnLookButton = 3,
    kBuyButton = 4,
    kPresentButton = 5,
    kDragArea = 6,
    kFirstTab = 7,  // to 12
    kPreviousPage = 13,
    kNextPage = 14,
    kBuyWindow = 15,
    kPresentTitle = 16,
    kItemDescription = 17,
    kBuyOk = 18,
    kBuyCancel = 19,
    kBuyItemName = 20,
    kSparePicture = 21,
    kBalanceNow = 22,    // to 24: game money, real money, beans
    kBalanceAfter = 25,  // to 27
    kItemModel = 28,
    kQuestion = 29,
    kQuestionName = 30,
    kQuestionPrice = 31,
    kQuestionOk = 32,
    kQuestionCancel = 33,
    kConfirm = 34,
    kConfirmFirst = 35,
    kConfirmSecond = 36,
    kConfirmOk = 37,
    kConfirmCancel = 38,
    kPresentPanel = 39,
    kRecipient = 40,
    kSend = 41,
    kResult = 42,
    kResultOk = 43,
    kControlCount = 44,
  };
  static constexpr int kTabs = 6;

  ShopScene();
  ~ShopScene() override;

  int OnMove(float x, float y) override;
  int OnPress(float x, float y) override;
  int OnRelease(float x, float y) override;
  int OnNetEvent(int code) override;
  void OnLoad() override;
  void OnUnload() override;
  void OnUpdate(float dt) override;
  void OnRender(float dt) override;
  void OnRenderOverMessenger(float dt) override;
  void OnCommand(int id, int confirmed) override;

  void SetCell(int cell, int itemIndex, int price, int value, int basePriceId, int days, int kind);
  void ShowBalancePanel(int show, int mode, int hideModel);
  void ShowBuyPanel(int show, int hideModel);
  void ShowConfirmPanel(int show);
  void ShowPresentPanel(int show);
  void ShowResultPicture(int show, const __KZRECT& cell);
  void DressPreview(int itemIndex);
  // The option list's choice in the open buy window: the after-balance of that period.
  void OnOptionChosen();
  static int PriceIdOf(int basePriceId, int option) { return ShopPriceIdOf(basePriceId, option); }

  zyvUIComponent* Control(size_t index) const { return ownedWidgets[index]; }
  zyvUICButton* Button(size_t index) const { return static_cast<zyvUICButton*>(ownedWidgets[index]); }
  zyvUICModelView* ItemModel() const { return static_cast<zyvUICModelView*>(ownedWidgets[kItemModel]); }
  MessengerWindow* Messenger() const;
  ShopToolTip* ToolTip() const { return m_pToolTip; }
  PreviewRobot& Preview() { return m_Preview; }
  // The open panel's picture (15, 29, 34, 39 or 42 in the order input reaches them), or
  // null while browsing.
  zyvUIComponent* OpenPanel() const;

  PreviewRobot m_Preview;
  ShopToolTip* m_pToolTip;
  FontResource* m_pComboFont;
  zyvUICModelView* m_apCellView[kShopCells];
  zyvUIComponent* m_apCellName[kShopCells];
  zyvUIComponent* m_apCellPrice[kShopCells];
  zyvUICButton* m_apCellButton[kShopCells];
  zyvUIComponent* m_apCellIcon[kShopCells];
  zyvUICCombo* m_pOptionCombo;
  zyvUIComponent* m_pSelectFrame;
  INT m_bStartSoundPlayed;
  INT m_bRefreshCells;
  INT m_bNoMorePages;
  INT m_anCellItem[kShopCells];
  INT m_anCellPrice[kShopCells];
  INT m_anCellValue[kShopCells];
  INT m_anCellDays[kShopCells];
  INT m_anCellKind[kShopCells];
  INT m_nCellsFilled;
  INT m_nSelectedItem;
  INT m_anCellBasePrice[kShopCells];
  INT m_nSelBasePrice;
  INT m_nSelPrice;
  INT m_nPage;
  INT m_nCategory;
  INT m_nHoverItem;
  INT m_nHoverCell;
  INT m_bHovering;
  float m_fHoverTime;
  INT m_bToolTipShown;
  INT m_nBuyMode;
  INT m_bHoverAnimStart;
  INT m_bHoverAnimOn;
  INT m_nOption;

 private:
  void CreateBrowsingControls();
  void CreateCells();
  void CreateBuyWindow(float x, float y);
  void CreatePanels(const __KZRECT& client);
  zyvUIComponent* AddPicture(const char* picture, float x, float y, float width, float height, float depth,
                             const __KZRECT& cell, int flat2D);
  zyvUIComponent* AddText(float x, float y, float width, float height, float depth, D3DCOLOR color, DWORD format);
  zyvUICButton* AddButton(const char* picture, float x, float y, float width, float height, float depth,
                          const __KZRECT& hover, const __KZRECT& pressed, const __KZRECT* disabled, int flat2D);

  // Input.
  int ReleaseInPanel(zyvUIComponent* panel, float x, float y);
  int PressInPanel(zyvUIComponent* panel, float x, float y);
  void MoveInPanel(zyvUIComponent* panel, float x, float y);
  // The buttons a panel passes the pointer to.
  std::vector<zyvUIComponent*> PanelControls(zyvUIComponent* panel) const;
  void ReleaseWhileBrowsing(float x, float y);

  // The catalogue.
  void ChooseTab(int tab);
  void TurnPage(int step);
  void OnPageArrived();
  void FillCells();
  void HideCell(int cell);
  void HoverCells(float x, float y);
  void AnimateHover(float dt);
  void FollowHoverMotion(zyvUICModelView* view);
  void SelectCell(int cell);

  // Buying and presents.
  void OnBuyOrPresent(int present);
  void SendBuyRequest();
  void SendConfirmation();
  void SendPresent();
  void OnResult();
  void ShowMoney(int withCommonBar);
  void RenderRecipient(float dt);
  // The recipient typed into the hidden edit window.
  WideString TypedRecipient() const;
  WideString ShopText(const char* key) const;
  WideString PriceText(const ShopPriceEntry& entry, bool realMoney) const;
  WideString ItemName(int itemIndex) const;
  const UserProfile* OwnProfile() const;
};

Module* CreateShopScene();
Module* NewShopScene();
