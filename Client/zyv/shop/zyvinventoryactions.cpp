// What the inventory's clicks do: equip and take off items, fill item-bar slots, delete
// expired items after a question, answer presents in their panel, use use items, confirm
// a period the server asks about, and go back to the room.
#include <cstring>
#include <string>

#include "avatar/itemcodes.h"
#include "avatar/parttables.h"
#include "net/gameclient.h"
#include "net/msginventory.h"
#include "shell/texttable.h"
#include "shop/shopmodels.h"
#include "shop/zyvinventory.h"
#include "shop/zyvtooltip.h"

namespace {

const char kCubeFolder[] = ".\\Meshs\\Cube\\";
const char kUseMesh[] = ".\\Meshs\\Cube\\use.vmh";
const float kUseModelScale = 20;
const int kUseModelAxis = 225;
const float kEventModelScale = 50;
const int kEventModelAxis = 190;
const int kEventItemKind = 11;
const int kItemPresentKind = 6;
// Indexed by present kind minus one in ClickPresent, so the order must follow kinds 1 to 5: kind 3
// reads entry 2, "EventZyv".
const char* const kEventTexts[] = {"EventCash", "EventExp", "EventZyv", "EventBean", "EventAlpha"};

// Both ends belong to the range.
bool Between(int value, int low, int high) { return value >= low && value <= high; }

// Places a control at an offset from the panel's current position, so it has to be called again if
// the panel moves.
void PlaceAt(zyvUIComponent* control, const zyvUIComponent* panel, float dx, float dy) {
  control->SetPosition(panel->m_fX + dx, panel->m_fY + dy);
}

}  // namespace

// The decision is made by inventory::ItemClick; this method only carries out the outcome. The code
// comes from m_nSelectedIndex and not from the cell, so SelectCell must have run for the same cell
// first.
void InventoryScene::ClickCell(int cell) {
  if (PresentView()) {
    ClickPresent(cell);
    return;
  }
  GameClient* client = Client();
  const UserProfile* own = OwnProfile();
  if (client == nullptr || own == nullptr) return;
  const std::vector<OwnedItem> items = client->Inventory().CopyItemList();
  // The cell number doubles as the position in the item list. The pointer leads into the local
  // copy and is null when the list is shorter than the cell number.
  const OwnedItem* clicked = static_cast<size_t>(cell) < items.size() ? &items[static_cast<size_t>(cell)] : nullptr;
  const int code = ItemCodeOfIndex(m_nSelectedIndex);
  // The last equip cell goes in by address because the rule keeps it from click to click;
  // ChooseTab and PressSlots reset it.
  const inventory::ClickOutcome outcome = inventory::ItemClick(
      m_nItemType, cell, code, {own, client->Session().chatTag}, items, clicked, &m_nLastEquipCell);
  switch (outcome.action) {
    case inventory::CLICK_EQUIP: {
      const EquipRequestPayload& r = outcome.request;
      client->Inventory().SendMsg8137(r.on, r.kind, r.slot, r.value);
      ApplyEquipMarks(cell, r, code);
      break;
    }
    case inventory::CLICK_REFUSE:
      Refuse(outcome.refusal);
      break;
    case inventory::CLICK_USE_PANEL:
      // UseItem hides this cell later, when the player confirms in the panel.
      m_nConsumableCell = cell;
      ShowConsumablePanel(1);
      break;
    // On item tab 4 a cell of state 2, the state SetCell marks as expired, leaves the marks alone,
    // and so does a code from 14001 to 17000. The range 0 to -1 ends before it starts, which
    // clears the marks of all cells.
    default:
      // An accessory of no worn kind moves the mark without asking the server.
      if (m_nItemType == 4 && !(clicked != nullptr && inventory::ItemState(*clicked) == 2) &&
          !Between(code, 14001, 17000))
        ShowEquippedOnly(cell, 0, -1);
      break;
  }
}

// Hides the equipped marks of the cells whose item index lies in first..last (all cells
// when last < first) and shows cell `cell`'s.
void InventoryScene::ShowEquippedOnly(int cell, int first, int last) {
  // The range is compared with item indexes, not codes: with 13901 to 14899 a cell of index 14000
  // loses its mark and one of 15950 keeps it.
  for (int i = 0; i < kCells; ++i) {
    if (last < first || Between(m_aCells[i].itemIndex, first, last)) m_aCells[i].equipped->m_bVisible = 0;
  }
  m_aCells[cell].equipped->m_bVisible = 1;
}

// The marks follow the request at once; the server's equipment messages correct them.
void InventoryScene::ApplyEquipMarks(int cell, const EquipRequestPayload& request, int code) {
  switch (request.kind) {
    case 1:
    // Kinds 1 and 2 allow one mark on the whole page.
    case 2:
      ShowEquippedOnly(cell, 0, -1);
      break;
    case 4:
    // Items of kinds 4 and 6 can be worn together, so each clears marks only within its own index
    // range. Taking one off touches nothing but the clicked cell.
    case 6:
      if (request.on == 0) {
        m_aCells[cell].equipped->m_bVisible = 0;
      } else if (request.kind == 4) {
        ShowEquippedOnly(cell, 13901, 14899);
      } else {
        ShowEquippedOnly(cell, 15901, 16899);
      }
      break;
    // Kind 5 excludes nothing else, so the other marks stay.
    case 5:
      m_aCells[cell].equipped->m_bVisible = request.on;
      break;
    // Matches by code. Taking off clears the first visible match and ends the loop; putting on
    // marks the matches and clears the other cells whose index is FONT_CODE_BASE or more. The
    // visibility test is needed because HideCell leaves the old itemIndex in the cell.
    case 7:
      for (int i = 0; i < kCells; ++i) {
        Cell& other = m_aCells[i];
        const bool same = other.button->IsVisible() && ItemCodeOfIndex(other.itemIndex) == code;
        if (request.on == 0 && same) {
          other.equipped->m_bVisible = 0;
          break;
        }
        if (request.on != 0 && (same || other.itemIndex >= FONT_CODE_BASE)) other.equipped->m_bVisible = same;
      }
      break;
    default:
      break;
  }
}

bool InventoryScene::ClickedPresent(ReceivedPresent* present) const {
  if (Client() == nullptr) return false;
  const std::vector<ReceivedPresent> presents = Client()->Inventory().CopyPresentList();
  const int code = ItemCodeOfIndex(m_nSelectedIndex);
  // The result points into the local list, which ends with this method, so the record is copied
  // out. On false the caller's record is left untouched.
  const ReceivedPresent* found = inventory::FindPresentByCode(presents, code);
  if (found == nullptr) return false;
  *present = *found;
  return true;
}

// Answers simple presents at once and opens the panel for the rest. The present is copied to
// m_OpenPresent first because ShowPresentPanel and LoadPresentModel read it from there.
void InventoryScene::ClickPresent(int cell) {
  m_pToolTip->visible = 0;
  ReceivedPresent present{};
  // A cell whose present has left the list answers nothing.
  if (!ClickedPresent(&present)) return;
  m_nPresentCell = cell;
  m_OpenPresent = present;
  // Hiding leaves the cell's a, b and c as they were, so they can still be read below.
  HideCell(cell);
  const int kind = inventory::PresentKind(present);
  const Cell& clicked = m_aCells[cell];
  // These kinds need no panel: the message is shown and action 1 goes out right away. Kind 2, for
  // example, shows "EventExp".
  if (kind >= 1 && kind <= 5) {
    ShowMessage(InventoryText(kEventTexts[kind - 1]).text, 1, 1);
    Client()->Inventory().SendMsg8180(1, inventory::PresentId(present));
  } else if (kind == kItemPresentKind) {
    m_nPresentA = clicked.a;
    m_nPresentB = clicked.b;
    m_nPresentC = clicked.c;
    ShowPresentPanel(1, inventory::IsLevelUpPresent(present.itemCode) ? 1 : 0, 0);
  } else if (kind == kEventItemKind) {
    m_nPresentA = clicked.a;
    m_nPresentB = clicked.b;
    ShowPresentPanel(1, 0, 1);
  }
}

// Both opens and closes the panel. Layout and hiding come first in either case, so nothing of an
// earlier present remains; closing returns before m_OpenPresent is read.
void InventoryScene::ShowPresentPanel(int show, int choiceMode, int eventModel) {
  zyvUIComponent* panel = Control(kPresentPanel);
  const bool choice = choiceMode != 0;
  panel->SetTextureRect(choice ? __KZRECT{0, 0, 350, 450} : __KZRECT{0, 500, 350, 950});
  // The choice layout moves the buttons and the description down by the same 59 (325 to 384 and
  // 236 to 295), which keeps the 89 between them.
  const float row = choice ? 384.0f : 325.0f;
  PlaceAt(Control(kAccept), panel, 45, row);
  PlaceAt(Control(kDecline), panel, 180, row);
  PlaceAt(Control(kPresentDescription), panel, 47, choice ? 295.0f : 236.0f);
  for (size_t i : {kPresentPanel, kAccept, kDecline}) Control(i)->m_bVisible = show;
  for (size_t i = kPresentName; i <= kPresentModel; ++i) Control(i)->m_bVisible = 0;
  if (Client() != nullptr) Client()->Inventory().Records().presentKindFlag = 0;
  if (!show) return;

  LoadPresentModel(eventModel);
  const int code = m_OpenPresent.itemCode;
  Control(kPresentName)->SetWrappedText(ItemString(code, ITEM_TEXT_NAME).text, 0);
  Control(kPresentDescription)->SetWrappedText(ItemString(code, ITEM_TEXT_DESCRIPTION1).text, 1);
  // Zero days reads "Infinity"; 7 days reads "7" followed by the "Day" text.
  const int days = inventory::PresentDays(m_OpenPresent);
  WideString period = InventoryText("Infinity");
  if (days != 0) {
    period.Format("%d", days);
    period.Append(InventoryText("Day"));
  }
  Control(kPeriod)->SetWrappedText(period.text, 0);
  WideString sender("");
  sender.AppendAnsi(inventory::SenderName(m_OpenPresent.sender).c_str());
  sender.Append(InventoryText("PresentSender"));
  Control(kSenderLine)->SetWrappedText(sender.text, 0);
  // The two options and their boxes stay hidden here, as only a present with a choice shows them.
  for (size_t i = kPresentName; i <= kPresentModel; ++i) {
    if (i != kFirstOption && i != kFirstOption + 1 && i != kFirstBox && i != kFirstBox + 1) Control(i)->m_bVisible = 1;
  }
  if (!choice) return;
  Control(kFirstOption)->SetWrappedText(InventoryText("ScaleTimeup").text, 0);
  Control(kFirstOption + 1)->SetWrappedText(InventoryText("ScaleTimedown").text, 0);
  // Replaces the sender's name written above.
  Control(kSenderLine)->SetWrappedText(InventoryText("GMPresent").text, 0);
  // Ticks the first option in advance, so m_nChoice holds a valid choice even if the player clicks
  // neither box.
  TickOption(0);
  m_bChoiceMode = 1;
  for (size_t i = kFirstOption; i <= kFirstBox + 1; ++i) Control(i)->m_bVisible = 1;
}

// The model of the open present: an event item's model by its value, else the item's.
void InventoryScene::LoadPresentModel(int eventModel) {
  zyvUICModelView* view = View(kPresentModel);
  view->ClearModels();
  if (eventModel == 0) {
    LoadShopModel(view, ItemIndexOfCode(m_OpenPresent.itemCode), SHOP_PLACE_PRESENT_PANEL);
    return;
  }
  int value = 0;
  // The first present of the event item kind supplies the value; without one it stays 0.
  for (const ReceivedPresent& present : Client()->Inventory().CopyPresentList()) {
    if (inventory::PresentKind(present) != kEventItemKind) continue;
    value = present.fourthValue;
    break;
  }
  const std::string mesh = EventPresentMeshPath(inventory::EventModelIndex(value));
  // The view was cleared above, so an unknown model leaves it empty.
  if (mesh.empty()) return;
  view->LoadModel(EventPresentArchive, mesh.c_str(), CharacterMeshFolder, nullptr, nullptr, kEventModelScale, 0, 0, 0);
  view->MoveAxis(kEventModelAxis, 0);
}

// The disabled state serves as the tick: choice 1 disables the second box and sets the first back
// to normal.
void InventoryScene::TickOption(int choice) {
  m_nChoice = choice;
  Button(kFirstBox)->SetState(choice == 0 ? kButtonDisabled : kButtonNormal);
  Button(kFirstBox + 1)->SetState(choice == 1 ? kButtonDisabled : kButtonNormal);
}

// The choice flags go into the rule before they are reset below, and the answers are sent before
// the list is asked for again.
void InventoryScene::AnswerPresent(int accept) {
  GameClient* client = Client();
  if (client == nullptr) return;
  const inventory::PresentReply reply = inventory::AnswerPresent(
      client->Inventory().CopyPresentList(), accept != 0, m_bChoiceMode != 0, m_nChoice, m_nPresentA, m_nPresentB);
  for (const inventory::PresentAnswer& answer : reply.answers)
    client->Inventory().SendMsg8180(static_cast<BYTE>(answer.action), answer.id);
  if (reply.askList) client->Inventory().SendMsg8182();
  ShowPresentPanel(0, 0, 0);
  m_bHovering = 0;
  m_bChoiceMode = 0;
  m_nChoice = 0;
  HideCell(m_nPresentCell);
}

void InventoryScene::ShowConsumablePanel(int show) {
  m_pToolTip->visible = 0;
  zyvUIComponent* panel = Control(kUsePanel);
  PlaceAt(Control(kUseButton), panel, 51, 289);
  PlaceAt(Control(kUseClose), panel, 181, 289);
  // Runs to the end of the control list, so a control added after kUseModel would be shown and
  // hidden with this panel.
  for (size_t i = kUsePanel; i < kControlCount; ++i) Control(i)->m_bVisible = show;
  if (!show) return;
  zyvUICModelView* view = View(kUseModel);
  view->ClearModels();
  view->LoadModel(PresentArchive, kUseMesh, kCubeFolder, nullptr, nullptr, kUseModelScale, 0, 0, 0);
  view->MoveAxis(kUseModelAxis, 0);
  const int code = ItemCodeOfIndex(m_nSelectedIndex);
  Control(kUseName)->SetWrappedText(ItemString(code, ITEM_TEXT_NAME).text, 0);
  Control(kUseDescription)->SetWrappedText(ItemString(code, ITEM_TEXT_DESCRIPTION1).text, 1);
}

// Uses the item selected when the panel was opened. The cell disappears at once, without waiting
// for the server.
void InventoryScene::UseItem() {
  if (Client() != nullptr) Client()->Inventory().SendMsg8300(ItemCodeOfIndex(m_nSelectedIndex));
  HideCell(m_nConsumableCell);
  m_pMarker->m_bVisible = 0;
  ShowConsumablePanel(0);
}

void InventoryScene::AskDelete() {
  m_pToolTip->visible = 0;
  const std::vector<OwnedItem> items =
      Client() != nullptr ? Client()->Inventory().CopyItemList() : std::vector<OwnedItem>();
  int position = -1;
  // The rule gives null when there is nothing to say, "DeleteCheck" when the player must be asked,
  // and otherwise the key of a refusal text.
  const char* answer = inventory::DeleteAnswer(PresentView(), m_nSelectedCode, items, &position);
  if (answer == nullptr) return;
  if (std::strcmp(answer, "DeleteCheck") != 0) {
    Refuse(answer);
    return;
  }
  ShowMessage(InventoryText(answer).text, 0, kDeleteQuestion);
  // Kept until ConfirmDelete; -1 means that no cell is waiting.
  m_nPendingDelete = position;
}

// The delete question's answer, once the player gave one.
void InventoryScene::ConfirmDelete() {
  // With neither button pressed nothing changes and the question stays pending.
  if (okPressed) {
    // The position serves only to hide the cell; the server is told the selected code.
    if (m_nPendingDelete >= 0 && m_nPendingDelete < kCells) HideCell(m_nPendingDelete);
    m_pMarker->m_bVisible = 0;
    if (Client() != nullptr) Client()->Inventory().SendMsg8136(m_nSelectedCode);
    m_nPendingDelete = -1;
  } else if (cancelPressed) {
    m_nPendingDelete = -1;
  }
}

// The visit flag is cleared and the server informed before the module changes.
void InventoryScene::BackToRoom() {
  GameClient* client = Client();
  if (client != nullptr) {
    client->Session().screenFlags[SessionRecords::kRoomVisitFlag] = 0;
    client->Inventory().SendBackInRoom();
  }
  if (app != nullptr) app->ChangeModule(MODULE_ROOM, 1);
}

// Sends the b and c values of a present cell, so they must have been stored before, as
// ClickPresent does for an item present.
void InventoryScene::SendPurchaseConfirmation() {
  GameClient* client = Client();
  if (client == nullptr) return;
  client->Inventory().SendPurchaseConfirmation(m_nPresentB, m_nPresentC);
}
