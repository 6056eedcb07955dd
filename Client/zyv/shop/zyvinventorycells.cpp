// The inventory's tabs and pages, the cells filled from the item and present lists, the
// hover and selection of a cell, and the item-bar slots of the equipment.
#include <algorithm>

#include "avatar/itemcodes.h"
#include "net/gameclient.h"
#include "net/msginventory.h"
#include "shell/texttable.h"
#include "shop/shopmodels.h"
#include "shop/zyvinventory.h"
#include "shop/zyvtooltip.h"

namespace {

const char kCubeFolder[] = ".\\Meshs\\Cube\\";
const char kBoxMesh[] = ".\\Meshs\\Cube\\box.vmh";
const float kPresentBoxScale = 25;
const int kCellAxis = 160;
// Turning speed of a hovered cell's model, radians a second.
const float kHoverTurn = 1.5f;

}  // namespace

// Tabs 0 to 4 are the item tabs and tab 5 the presents. The cells are emptied here and filled
// again only once the server's list has arrived, so the old page never shows under the new tab.
void InventoryScene::ChooseTab(int tab) {
  m_nSelectedCode = 0;
  m_nLastEquipCell = inventory::kNoEquipCell;
  // The six buttons follow each other from kFirstTab: tab 5 is control 7, kPresentTab. The
  // disabled state marks the current tab.
  for (int t = 0; t < 6; ++t) Button(kFirstTab + t)->SetState(kButtonNormal);
  Button(kFirstTab + tab)->SetState(kButtonDisabled);
  for (int i = 0; i < kCells; ++i) {
    Cell& cell = m_aCells[i];
    cell.upgrading->m_bVisible = 0;
    cell.expired->m_bVisible = 0;
    cell.view->ClearModels();
    cell.view->m_bVisible = 0;
    cell.name->m_bVisible = 0;
    cell.button->m_bVisible = 0;
    cell.equipped->m_bVisible = 0;
  }
  GameClient* client = Client();
  if (tab < inventory::kItemTabs) {
    // m_nItemType counts from 1, so tab 0 is stored as 1. The paging is reset before the request
    // because RequestItemPage reads the page from it.
    m_nItemType = tab + 1;
    m_Paging.Reset();
    RequestItemPage();
    return;
  }
  // The presents cannot be answered during a visit from a room.
  if (client == nullptr || VisitingFromRoom()) return;
  m_nItemType = inventory::kPresentView;
  client->Inventory().SendMsg8182();
}

// The current tab's page, asked for by the tab's item type.
void InventoryScene::RequestItemPage() {
  const int page = m_Paging.Page();
  // The page travels as one byte, so a larger number is not sent: 256 would arrive as 0.
  if (Client() == nullptr || page < 0 || page > 0xFF) return;
  Client()->Inventory().SendMsg8134(static_cast<BYTE>(inventory::ItemTypeOfTab(m_nItemType - 1)),
                                    static_cast<BYTE>(page));
}

// Items come from the server a page at a time, while presents arrive as one list that is paged
// here. Turning a present page therefore only empties the cells and raises the fill flag.
void InventoryScene::PreviousPage() {
  if (PresentView()) {
    if (m_nPresentPage > 0) {
      HideAllCells();
      --m_nPresentPage;
      m_bPresentFillPending = 1;
      m_nPresentFillCell = 0;
    }
    return;
  }
  // A negative result means that there is no page to turn to.
  if (m_Paging.Previous() >= 0) RequestItemPage();
}

void InventoryScene::NextPage() {
  if (!PresentView()) {
    if (m_Paging.Next() >= 0) RequestItemPage();
    return;
  }
  // The list is copied afresh for the test, so the answer follows the presents held now.
  if (Client() == nullptr || !inventory::HasNextPresentPage(Client()->Inventory().CopyPresentList(), m_nPresentPage))
    return;
  HideAllCells();
  ++m_nPresentPage;
  m_bPresentFillPending = 1;
  m_nPresentFillCell = 0;
}

// Prepares the refill and leaves the filling to FillItems. An empty list is still reported to the
// paging, but the cells stay as they are and no fill is started.
void InventoryScene::OnItemListArrived() {
  m_pMarker->m_bVisible = 0;
  GameClient* client = Client();
  if (client == nullptr) return;
  InventoryRecords& records = client->Inventory().Records();
  // SetCell takes a nonzero flag for the present view, so it must be cleared before the item cells
  // are filled.
  records.itemListFlag = 0;
  // A negative count would turn into a huge number as size_t, so it is raised to 0 first.
  m_Paging.ListArrived(static_cast<size_t>(std::max(records.itemCount, 0)));
  if (records.itemCount == 0) return;
  HideAllCells();
  m_nItemFillCell = 0;
  m_bItemFillPending = 1;
}

// A new list starts again at the first page. The cells are emptied only in the present view, since
// otherwise they show items.
void InventoryScene::OnPresentListArrived() {
  m_pMarker->m_bVisible = 0;
  m_bPresentFillPending = 1;
  if (PresentView()) HideAllCells();
  m_nPresentFillCell = 0;
  m_nPresentPage = 0;
}

void InventoryScene::FillItems() {
  GameClient* client = Client();
  // Returning here leaves the pending flag up, so the fill can be tried again.
  if (client == nullptr || client->Inventory().Records().itemCount == 0) return;
  // Three items fill cells 0 to 2; the others stay hidden from OnItemListArrived.
  for (int itemIndex : inventory::ItemPageIndexes(client->Inventory().CopyItemList())) {
    if (m_nItemFillCell >= kCells) break;
    SetCell(m_nItemFillCell++, itemIndex, 0, 0, 0);
  }
  m_bItemFillPending = 0;
}

void InventoryScene::FillPresents() {
  GameClient* client = Client();
  if (client == nullptr) return;
  // An empty list skips the loop and still clears the pending flag.
  for (const inventory::PresentCell& cell :
       inventory::PresentPageCells(client->Inventory().CopyPresentList(), m_nPresentPage)) {
    if (m_nPresentFillCell >= kCells) break;
    SetCell(m_nPresentFillCell++, cell.itemIndex, cell.valueA, cell.valueB, cell.valueC);
  }
  m_bPresentFillPending = 0;
}

// Clears what the cell shows but not its itemIndex, a, b and c, which ClickPresent reads after the
// hiding.
void InventoryScene::HideCell(int cell) {
  Cell& c = m_aCells[cell];
  c.view->ClearModels();
  // The casts give the braced list one pointer type, without which the loop could not deduce it.
  for (zyvUIComponent* part : {static_cast<zyvUIComponent*>(c.view), static_cast<zyvUIComponent*>(c.button), c.name,
                               c.equipped, c.upgrading, c.expired})
    part->m_bVisible = 0;
}

void InventoryScene::HideAllCells() {
  for (int i = 0; i < kCells; ++i) HideCell(i);
}

// Fills one cell from an item or a present and shows it only at the end, when model, marks and
// name are set.
void InventoryScene::SetCell(int cell, int itemIndex, int a, int b, int c) {
  if (cell < 0 || cell >= kCells) return;
  if (itemIndex == 0) {
    HideCell(cell);
    return;
  }
  GameClient* client = Client();
  // The view is taken from the list flag and not from m_nItemType, so OnItemListArrived has to
  // clear the flag before a fill.
  const bool present_view = client != nullptr && client->Inventory().Records().itemListFlag != 0;
  const int code = ItemCodeOfIndex(itemIndex);
  Cell& target = m_aCells[cell];
  target.view->m_bVisible = 0;
  LoadCellModel(cell, present_view ? -1 : itemIndex);

  const UserProfile* own = OwnProfile();
  bool equipped = false;
  if (own != nullptr && !present_view) {
    // Only these categories compare with the profile; an item of another category starts without
    // the equipped mark.
    switch (ItemCategoryOf(code)) {
      case ITEM_AVATAR:
        equipped = own->avatarCode == code;
        break;
      case ITEM_MECHRO:
        equipped = IsMechroOfNumber(code, own->mechroIndex) != 0;
        break;
      case ITEM_HELMET:
        equipped = own->helmetCode == code;
        break;
      case ITEM_GOGGLES:
        equipped = own->gogglesCode == code;
        break;
      case ITEM_BAG:
        equipped = own->bagCode == code;
        break;
      case ITEM_FONT:
        // The worn font is kept as a chat tag, and adding FONT_CODE_BASE gives its item code. The
        // sum is made in long long so that a large tag cannot overflow it.
        equipped = static_cast<long long>(client->Session().chatTag) + FONT_CODE_BASE == code;
        break;
      default:
        break;
    }
  }
  target.equipped->m_bVisible = equipped ? 1 : 0;

  WideString name;
  if (present_view) {
    const std::vector<ReceivedPresent> presents = client->Inventory().CopyPresentList();
    const ReceivedPresent* present = inventory::FindPresentByCode(presents, code);
    // A present no longer in the list counts as kind 0 and gets the name "IventPresent", like the
    // kinds other than 6.
    const int kind = present != nullptr ? inventory::PresentKind(*present) : 0;
    const char* key = kind != 6 ? "IventPresent" : (inventory::IsLevelUpPresent(code) ? "LevelupPresent" : "Present");
    name = InventoryText(key);
  } else {
    name = ItemString(code, ITEM_TEXT_NAME);
    const std::vector<OwnedItem> items =
        client != nullptr ? client->Inventory().CopyItemList() : std::vector<OwnedItem>();
    const OwnedItem* item = static_cast<size_t>(cell) < items.size() ? &items[static_cast<size_t>(cell)] : nullptr;
    // The list is read by cell position and may have changed since the fill, so the marks are set
    // only when the codes agree.
    if (item != nullptr && item->itemCode == code) {
      target.expired->m_bVisible = inventory::ItemState(*item) == 2 ? 1 : 0;
      target.upgrading->m_bVisible =
          ItemCategoryOf(code) == ITEM_MECHRO && inventory::ItemUpgrading(*item) == 1 ? 1 : 0;
    }
  }
  target.name->SetWrappedText(name.text, 0);
  target.view->m_bVisible = 1;
  target.name->m_bVisible = 1;
  target.button->m_bVisible = 1;
  target.itemIndex = itemIndex;
  target.a = a;
  target.b = b;
  target.c = c;
}

// In the present view (itemIndex -1) every cell shows a present box.
void InventoryScene::LoadCellModel(int cell, int itemIndex) {
  zyvUICModelView* view = m_aCells[cell].view;
  if (itemIndex >= 0) {
    LoadShopModel(view, itemIndex, SHOP_PLACE_INVENTORY_CELL);
    return;
  }
  view->ClearModels();
  view->LoadModel(PresentArchive, kBoxMesh, kCubeFolder, nullptr, nullptr, kPresentBoxScale, 0, 0, 0);
  view->MoveAxis(kCellAxis, 0);
}

// The first cell whose button takes the pointer counts. While the pointer stays on that cell
// nothing is done again, which lets SpinHovered go on turning its model.
void InventoryScene::HoverCells(float x, float y) {
  for (int i = 0; i < kCells; ++i) {
    const Cell& cell = m_aCells[i];
    if (!cell.button->OnMouseMove(x, y)) continue;
    if (m_bHovering && m_nHoverCell == i) return;
    m_nHoverCell = i;
    m_bHovering = 1;
    if (!m_bToolTipShown && !PresentView() && Client() != nullptr) {
      m_pToolTip->m_bPresentView = 0;
      m_pToolTip->Show(i, cell.itemIndex, Client()->Inventory().Catalogue(), Client()->Inventory().Records());
      m_bToolTipShown = 1;
    }
    return;
  }
  if (!m_bHovering) return;
  // No cell took the pointer, so m_nHoverCell still names the one just left. If its button still
  // shows, its tooltip is closed and its model turned back.
  const Cell& left = m_aCells[m_nHoverCell];
  m_bToolTipShown = 0;
  m_bHovering = 0;
  if (left.button->IsVisible()) {
    m_pToolTip->visible = 0;
    left.view->SetYaw(0);
  }
}

void InventoryScene::SpinHovered(float dt) {
  if (!m_bHovering) {
    m_fHoverSpin = 0;
    return;
  }
  m_fHoverSpin += dt;
  zyvUICModelView* view = m_aCells[m_nHoverCell].view;
  // The yaw comes from the whole hover time and not from a step per frame: after 2 seconds it is 3
  // radians.
  if (view->IsVisible()) view->SetYaw(kHoverTurn * m_fHoverSpin);
}

// In the present view only the index is kept, which is enough for ClickedPresent; the marker and
// m_nSelectedCode belong to items.
void InventoryScene::SelectCell(int cell) {
  m_nSelectedIndex = m_aCells[cell].itemIndex;
  if (PresentView()) return;
  // The cells lie 195 apart, so cell 2 puts the marker at 33 + 390 = 423.
  m_pMarker->SetPosition(static_cast<float>(33 + 195 * cell), 147);
  m_pMarker->m_bVisible = 1;
  const std::vector<OwnedItem> items =
      Client() != nullptr ? Client()->Inventory().CopyItemList() : std::vector<OwnedItem>();
  // AskDelete works with this code; 0 stands for a cell without an entry in the list.
  m_nSelectedCode = static_cast<size_t>(cell) < items.size() ? items[static_cast<size_t>(cell)].itemCode : 0;
}

// Rebuilds the slots from the own profile. All are hidden first, so a profile with fewer slots
// leaves no old one behind.
void InventoryScene::ShowSlots() {
  for (Slot& slot : m_aSlots) {
    slot.frame->m_bVisible = 0;
    slot.icon->m_bVisible = 0;
    slot.button->m_bVisible = 0;
    slot.code = 0;
  }
  const UserProfile* own = OwnProfile();
  if (own == nullptr) return;
  const int shown = inventory::ShownBarSlots(own->slotCount);
  // Entry 0 of the profile is skipped: entry k belongs to m_aSlots[k - 1]. ShownBarSlots must not
  // give more than kSlots, because that index is not tested.
  for (int k = 1; k <= shown && static_cast<size_t>(k) < own->itemSlots.size(); ++k) {
    const ItemSlotEntry& entry = own->itemSlots[static_cast<size_t>(k)];
    Slot& slot = m_aSlots[k - 1];
    slot.frame->m_bVisible = 1;
    slot.button->m_bVisible = 1;
    slot.code = entry.code;
    int left = 0, top = 0;
    // Without an icon the slot still shows its frame and button, and the code stored above still
    // lets a press empty it.
    if (entry.code == 0 || entry.icon == 0 || !ItemIconCell(entry.icon, &left, &top)) continue;
    slot.icon->SetTextureRect(__KZRECT{left, top, left + ITEM_ICON_SIZE, top + ITEM_ICON_SIZE});
    slot.icon->m_bVisible = 1;
  }
}

// A slot loses its item only when its own button takes the press.
int InventoryScene::PressSlots(float x, float y) {
  for (int k = 0; k < kSlots; ++k) {
    Slot& slot = m_aSlots[k];
    if (!slot.button->IsVisible() || !slot.button->OnLButtonDown(x, y)) continue;
    if (slot.code != 0) {
      slot.icon->m_bVisible = 0;
      // The server counts slots from 1, so k = 0 is sent as slot 1.
      if (Client() != nullptr) Client()->Inventory().SendMsg8137(0, 3, static_cast<BYTE>(k + 1), slot.code);
      // Cleared without waiting for the answer, so a second press does not send the request again.
      slot.code = 0;
      m_nLastEquipCell = inventory::kNoEquipCell;
    }
    // An empty slot takes the press as well.
    return 1;
  }
  return 0;
}

// Both calls read the own profile, so it has to be up to date before this runs.
void InventoryScene::OnEquipment() {
  ShowSlots();
  DressPreview();
}

void InventoryScene::DressPreview() {
  const UserProfile* own = OwnProfile();
  if (own != nullptr) m_Preview.DressOwn(*own);
}
