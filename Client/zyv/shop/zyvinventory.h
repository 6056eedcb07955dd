// The inventory (module 10, "Inventory"): the player's items five to a page under five
// item tabs and a present tab, a preview robot in the own equipment, the three item-bar
// slots, the messenger window, the item tooltip, and two panels: one to accept or decline
// a received present (with the two options of a level-up present) and one to use a use
// item. Clicks equip and take off items, fill and empty item-bar slots, delete expired
// items after a question and answer presents; the server's answers refresh the screen.
#pragma once

#include <vector>

#include "avatar/itemcodes.h"
#include "net/shoprecords.h"
#include "screen/basemodule.h"
#include "shell/uicmodelview.h"
#include "shop/inventoryrules.h"
#include "shop/previewrobot.h"

class MessengerWindow;
class InventoryToolTip;
class GameClient;

class InventoryScene : public BaseModule {
 public:
  // The control list, by index.
  enum Control : size_t {
    kBackground = 0,
    kDragArea = 1,
    kFirstTab = 2,  // to 6: item tabs 1 to 5
    kPresentTab = 7,
    kDeleteButton = 8,
    kBackToRoom = 9,
    kPreviousPage = 10,
    kNextPage = 11,
    kPresentPanel = 12,
    kAccept = 13,
    kDecline = 14,
    kPresentName = 15,
    kSenderLine = 16,
    kPresentDescription = 17,
    kPeriod = 18,
    kFirstOption = 19,  // and 20
    kFirstBox = 21,     // and 22
    kPresentModel = 23,
    kUsePanel = 24,
    kUseName = 25,
    kUseDescription = 26,
    kUseButton = 27,
    kUseClose = 28,
    kUseModel = 29,
    kControlCount = 30,
  };
  static constexpr int kCells = inventory::kCells;
  static constexpr int kSlots = inventory::kBarSlots;
  // The id of the delete question's message box.
  static constexpr int kDeleteQuestion = 58;

  InventoryScene();
  ~InventoryScene() override;

  // The dragged preview sees every event first.
  int OnScreenEvent(const VYREVENT& event) override;
  int OnMove(float x, float y) override;
  int OnPress(float x, float y) override;
  int OnRelease(float x, float y) override;
  int OnNetEvent(int code) override;
  void OnLoad() override;
  void OnUnload() override;
  void OnUpdate(float dt) override;
  void OnRender(float dt) override;
  void OnCommand(int id, int confirmed) override;

  // Fills cell `cell` (0..4) with item index `itemIndex`; index 0 empties it. a, b and c
  // are the values a present cell keeps.
  void SetCell(int cell, int itemIndex, int a, int b, int c);
  void DressPreview();
  void ShowPresentPanel(int show, int choiceMode, int eventModel);
  void ShowConsumablePanel(int show);

  zyvUIComponent* Control(size_t index) const { return ownedWidgets[index]; }
  zyvUICButton* Button(size_t index) const { return static_cast<zyvUICButton*>(ownedWidgets[index]); }
  zyvUICModelView* View(size_t index) const { return static_cast<zyvUICModelView*>(ownedWidgets[index]); }
  MessengerWindow* Messenger() const;
  InventoryToolTip* ToolTip() const { return m_pToolTip; }
  PreviewRobot& Preview() { return m_Preview; }
  bool PresentView() const { return m_nItemType == inventory::kPresentView; }

  // One item cell.
  struct Cell {
    zyvUICModelView* view;
    zyvUIComponent* name;
    zyvUICButton* button;
    zyvUIComponent* equipped;
    zyvUIComponent* upgrading;
    zyvUIComponent* expired;
    INT itemIndex;
    INT a, b, c;
  };
  // One item-bar slot (slots 1 to 3 of the equipment).
  struct Slot {
    zyvUIComponent* frame;
    zyvUICButton* button;
    zyvUIComponent* icon;
    INT code;
  };

  PreviewRobot m_Preview;
  InventoryToolTip* m_pToolTip;
  Cell m_aCells[kCells];
  Slot m_aSlots[kSlots];
  zyvUIComponent* m_pMarker;
  INT m_nItemType;
  inventory::ItemPaging m_Paging;
  INT m_bItemFillPending;
  INT m_nItemFillCell;
  INT m_bPresentFillPending;
  INT m_nPresentFillCell;
  INT m_nPresentPage;
  INT m_nHoverCell;
  INT m_bHovering;
  float m_fHoverSpin;
  INT m_bToolTipShown;
  INT m_nSelectedIndex;
  INT m_nSelectedCode;
  INT m_nLastEquipCell;
  INT m_nPendingDelete;
  INT m_nConsumableCell;
  INT m_nPresentCell;
  INT m_bChoiceMode;
  INT m_nChoice;
  INT m_nPresentA;
  INT m_nPresentB;
  INT m_nPresentC;
  // The present the panel was opened for: its days and sender.
  ReceivedPresent m_OpenPresent;

 private:
  void CreateListControls();
  void CreatePanels(const __KZRECT& client);
  void CreateCells();
  void CreateSlots();
  zyvUIComponent* NewPicture(const char* archive, const char* picture, float x, float y, float width, float height,
                             float depth, const __KZRECT& cell);
  zyvUIComponent* NewLabel(float x, float y, float width, float height, float depth, D3DCOLOR color);
  zyvUICButton* NewButton(const char* archive, const char* normal, const char* hover, const char* pressed, float x,
                          float y, float width, float height, float depth, const __KZRECT* rects);
  template <typename T>
  T* Add(T* control) {
    ownedWidgets.push_back(control);
    return control;
  }

  // Input.
  zyvUIComponent* OpenPanel() const;
  // The buttons the open panel passes the pointer to.
  std::vector<zyvUIComponent*> PanelButtons(const zyvUIComponent* panel) const;
  void ReleaseInPanel(zyvUIComponent* panel, float x, float y);
  void ReleaseWhileBrowsing(float x, float y);
  int PressSlots(float x, float y);

  // Tabs, pages and cells.
  void ChooseTab(int tab);
  void PreviousPage();
  void NextPage();
  void RequestItemPage();
  void OnItemListArrived();
  void OnPresentListArrived();
  void FillItems();
  void FillPresents();
  void HideCell(int cell);
  void HideAllCells();
  void LoadCellModel(int cell, int itemIndex);
  void HoverCells(float x, float y);
  void SpinHovered(float dt);
  void SelectCell(int cell);
  void ShowSlots();
  void OnEquipment();
  void ShowUpgradeCounts();

  // Actions.
  void ClickCell(int cell);
  void ApplyEquipMarks(int cell, const EquipRequestPayload& request, int code);
  void ShowEquippedOnly(int cell, int firstIndex, int lastIndex);
  void ClickPresent(int cell);
  void AnswerPresent(int accept);
  void TickOption(int choice);
  void UseItem();
  void AskDelete();
  void ConfirmDelete();
  void BackToRoom();
  void SendPurchaseConfirmation();
  void LoadPresentModel(int eventModel);
  void Refuse(const char* key);

  WideString InventoryText(const char* key) const;
  WideString ItemString(int code, ItemText text) const;
  const UserProfile* OwnProfile() const;
  static GameClient* Client();
  bool VisitingFromRoom() const;
  // The present the clicked cell shows (the first of its code), copied; false when none.
  bool ClickedPresent(ReceivedPresent* present) const;
};

Module* CreateInventoryScene();
