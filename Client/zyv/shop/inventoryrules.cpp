/*
 * Decides what the inventory screen should do, from lists and profile data passed in, and returns
 * the decision as a value instead of sending or drawing it. A click goes through ItemClick, which
 * picks a rule by item type and answers with an equip request, a refusal text or the use panel.
 * Paging is the one part with state of its own: it moves the page when a request is made and
 * corrects itself when the list arrives. The pointers returned by the find functions point into
 * the caller's lists and last only as long as those stay unchanged.
 */
#include "shop/inventoryrules.h"

#include <climits>
#include <cstring>

#include "avatar/itemcodes.h"

namespace inventory {
namespace {

constexpr int kTabItemTypes[kItemTabs] = {1, 2, 3, 4, 7};
// The entries of an item page the fill looks at.
constexpr size_t kItemPageEntries = 6;
// The second options of the level-up presents; the first option's cell stands for both.
constexpr int kSecondOptions[] = {14802, 14804, 14806, 14808, 16802, 16804, 16806, 16808};

bool Between(int value, int low, int high) { return value >= low && value <= high; }

bool SecondOption(int code) {
  for (int option : kSecondOptions)
    if (option == code) return true;
  return false;
}

ClickOutcome Equip(BYTE on, BYTE kind, BYTE slot, int code) {
  ClickOutcome outcome;
  outcome.action = CLICK_EQUIP;
  outcome.request.on = on;
  outcome.request.kind = kind;
  outcome.request.slot = slot;
  outcome.request.value = code;
  return outcome;
}

ClickOutcome Refuse(const char* key) {
  ClickOutcome outcome;
  outcome.action = CLICK_REFUSE;
  outcome.refusal = key;
  return outcome;
}

// Returns the first match; the position is written only on a match, and a null position is
// accepted.
const OwnedItem* FindItem(const std::vector<OwnedItem>& items, int code, int* position) {
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].itemCode != code) continue;
    if (position != nullptr) *position = static_cast<int>(i);
    return &items[i];
  }
  return nullptr;
}

// The slots the screen shows (1 .. shown) that the profile actually holds.
int UsableBarSlots(const UserProfile& profile) {
  // Slot 0 is not counted, so the profile holds one slot fewer than its vector's size. With a slot
  // count of 4 but a vector of 3, three are shown, two are held and the result is 2. An empty
  // vector gives -1 held, which becomes 0, so the loops over the slots never index past the end.
  int shown = ShownBarSlots(profile.slotCount);
  int held = static_cast<int>(profile.itemSlots.size()) - 1;
  return shown < held ? shown : (held > 0 ? held : 0);
}

// A punch goes into the first free slot. A second click in a row on the same cell does nothing,
// and the cell is remembered even when no request results, because the punch is already on the bar
// or the bar is full. The search for the same code must finish before the search for a free slot,
// or a punch sitting behind a gap would be equipped twice.
ClickOutcome PunchClick(int cell, int code, const UserProfile& profile, int* lastEquipCell) {
  if (cell == *lastEquipCell) return {};
  *lastEquipCell = cell;
  int usable = UsableBarSlots(profile);
  for (int slot = 1; slot <= usable; ++slot)
    if (profile.itemSlots[slot].code == code) return {};
  for (int slot = 1; slot <= usable; ++slot)
    if (profile.itemSlots[slot].code == 0) return Equip(1, 3, static_cast<BYTE>(slot), code);
  return {};
}

// The kinds go by item index (code - 1): helmets 14000 to 14999 and so on.
ClickOutcome AccessoryClick(int code, const UserProfile& profile) {
  // Accessories toggle: clicking the worn one sends on = 0 to take it off, another one sends on =
  // 1.
  if (Between(code, 14001, 15000)) return Equip(profile.helmetCode == code ? 0 : 1, 4, 0, code);
  if (Between(code, 15001, 16000)) return Equip(profile.gogglesCode == code ? 0 : 1, 5, 0, code);
  if (Between(code, 16001, 17000)) return Equip(profile.bagCode == code ? 0 : 1, 6, 0, code);
  return {};
}

// Use items, 18001 to 19000, only open their panel; other codes toggle the font. Font number 5
// stands for code 17005, so clicking 17005 then sends on = 0.
ClickOutcome FontOrUseClick(int code, int fontNumber) {
  if (Between(code, 18001, 19000)) {
    ClickOutcome outcome;
    outcome.action = CLICK_USE_PANEL;
    return outcome;
  }
  // The font number is the server's: compared without overflow.
  bool equipped = static_cast<long long>(code) == static_cast<long long>(fontNumber) + 17000;
  return Equip(equipped ? 0 : 1, 7, 0, code);
}

// The member pointer lets one search serve the item code, third value and fourth value. The first
// match wins.
const ReceivedPresent* FindByValue(const std::vector<ReceivedPresent>& presents, INT ReceivedPresent::*field,
                                   int value) {
  for (const ReceivedPresent& present : presents)
    if (present.*field == value) return &present;
  return nullptr;
}

}  // namespace

int ItemTypeOfTab(int tab) { return tab >= 0 && tab < kItemTabs ? kTabItemTypes[tab] : 0; }

int ShownBarSlots(int slotCount) {
  if (slotCount <= 1) return 0;
  return slotCount - 1 < kBarSlots ? slotCount - 1 : kBarSlots;
}

void ItemPaging::Reset() {
  m_nPage = 0;
  m_bPageEmpty = false;
}

// The page moves on before the server has answered, and ListArrived takes the step back if the
// page is empty. From page 2, Next gives 3; an empty list returns it to 2 and blocks Next until
// Previous, Reset or a list with items clears the flag.
int ItemPaging::Next() {
  if (m_bPageEmpty) return -1;
  ++m_nPage;
  return m_nPage;
}

int ItemPaging::Previous() {
  m_bPageEmpty = false;
  if (m_nPage == 0) return -1;
  --m_nPage;
  return m_nPage;
}

void ItemPaging::ListArrived(size_t count) {
  if (count != 0) {
    m_bPageEmpty = false;
    return;
  }
  // Page 0 stays put when its own list is empty, so the number never goes negative.
  if (m_nPage > 0) --m_nPage;
  m_bPageEmpty = true;
}

std::vector<int> ItemPageIndexes(const std::vector<OwnedItem>& items) {
  std::vector<int> indexes;
  size_t entries = items.size() < kItemPageEntries ? items.size() : kItemPageEntries;
  for (size_t i = 0; i < entries && indexes.size() < static_cast<size_t>(kCells); ++i) {
    // The loop breaks here and does not skip, so entries behind such a code are not shown even if
    // they are valid.
    int code = items[i].itemCode;
    // A code below 1 names no item; the special helmets 14001 to 14007 end the page.
    if (code <= 0 || Between(code, 14001, 14007)) break;
    indexes.push_back(ItemIndexOfCode(code));
  }
  return indexes;
}

std::vector<PresentCell> PresentPageCells(const std::vector<ReceivedPresent>& presents, int page) {
  std::vector<PresentCell> cells;
  if (page < 0) return cells;
  // Pages are cut from the raw list before entries are skipped, so page 1 covers entries 5 to 9
  // and may fill fewer than five cells. Each cell keeps its list entry because its own position no
  // longer tells it.
  size_t first = static_cast<size_t>(page) * kCells;
  for (size_t entry = first; entry < first + kCells && entry < presents.size(); ++entry) {
    const ReceivedPresent& present = presents[entry];
    if (PresentId(present) == 0 || SecondOption(present.itemCode) || present.openedValue == 1) continue;
    if (present.itemCode <= 0) continue;
    cells.push_back(
        {entry, ItemIndexOfCode(present.itemCode), present.thirdValue, present.fourthValue, present.firstValue});
  }
  return cells;
}

bool HasNextPresentPage(const std::vector<ReceivedPresent>& presents, int page) {
  return page >= 0 && presents.size() >= static_cast<size_t>(page) * kCells + kCells;
}

ClickOutcome ItemClick(int itemType, int cell, int code, const EquipmentView& equipment,
                       const std::vector<OwnedItem>& items, const OwnedItem* clickedItem, int* lastEquipCell) {
  // An expired item answers nothing, whatever its type; a null entry passes this check. The
  // profile pointer is dereferenced next and must not be null.
  if (clickedItem != nullptr && ItemState(*clickedItem) == 2) return {};
  const UserProfile& profile = *equipment.profile;
  switch (itemType) {
    case 1:
      return profile.avatarCode == code ? ClickOutcome{} : Equip(1, 1, 0, code);
    case 2: {
      // The whole list is searched by code, so any entry of this mechro under upgrade refuses the
      // click, not just the clicked one.
      for (const OwnedItem& item : items)
        if (item.itemCode == code && ItemUpgrading(item) == 1) return Refuse("StopUpgrade");
      return Equip(1, 2, 0, code);
    }
    case 3:
      return PunchClick(cell, code, profile, lastEquipCell);
    case 4:
      return AccessoryClick(code, profile);
    case 5:
      return FontOrUseClick(code, equipment.fontNumber);
    default:
      return {};
  }
}

// The checks run from general to specific: the view, an empty selection, the codes that can't be
// deleted, then the list. Only an item in the expired state reaches the confirmation. The position
// is written as soon as the item is found, so it is also set with "CantDelete5".
const char* DeleteAnswer(bool presentView, int selectedCode, const std::vector<OwnedItem>& items, int* position) {
  if (presentView) return "CantDelete1";
  if (selectedCode == 0) return "DeleteSel";
  if (selectedCode == 11001 || selectedCode == 11002 || selectedCode == 11006) return "CantDelete2";
  if (Between(selectedCode, 12014, 12025)) return "CantDelete3";
  const OwnedItem* item = FindItem(items, selectedCode, position);
  if (item == nullptr) return nullptr;
  return ItemState(*item) == 2 ? "DeleteCheck" : "CantDelete5";
}

bool IsLevelUpPresent(int code) { return Between(code, 14791, 14899) || Between(code, 16791, 16899); }

const ReceivedPresent* FindPresentByCode(const std::vector<ReceivedPresent>& presents, int code) {
  return FindByValue(presents, &ReceivedPresent::itemCode, code);
}

PresentReply AnswerPresent(const std::vector<ReceivedPresent>& presents, bool accept, bool choiceMode, int choice,
                           int valueA, int valueB) {
  PresentReply reply;
  if (choiceMode) {
    // The chosen option is accepted and the other declined; a decline declines both.
    int first = !accept ? 2 : (choice == 1 ? 2 : 1);
    // With accept, choice 1 and valueB 40, the present whose fourth value is 40 gets 2 (decline)
    // and the one with 41 gets 1 (accept). Any other choice swaps them. An option missing from the
    // list simply adds no answer.
    int second = !accept ? 2 : (choice == 1 ? 1 : 2);
    if (const ReceivedPresent* option = FindByValue(presents, &ReceivedPresent::fourthValue, valueB))
      reply.answers.push_back({first, PresentId(*option)});
    // The largest value has no partner after it.
    const ReceivedPresent* partner =
        valueB < INT_MAX ? FindByValue(presents, &ReceivedPresent::fourthValue, valueB + 1) : nullptr;
    if (partner != nullptr) reply.answers.push_back({second, PresentId(*partner)});
  } else if (const ReceivedPresent* present = FindByValue(presents, &ReceivedPresent::thirdValue, valueA)) {
    reply.answers.push_back({accept ? 1 : 2, PresentId(*present)});
  }
  // The list is asked for again only when it holds more than one page, and not after an accepted
  // choice.
  reply.askList = (!accept || !choiceMode) && presents.size() > static_cast<size_t>(kCells);
  return reply;
}

std::string SenderName(const char (&sender)[21]) {
  // The length is bounded because the field may fill its bytes without a terminating zero. Just
  // one trailing space is removed.
  std::string name(sender, strnlen(sender, sizeof(sender) - 1));
  if (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

// 53 gives model 0 and 59 gives model 6.
int EventModelIndex(int value) { return Between(value, 53, 59) ? value - 53 : -1; }

}  // namespace inventory
