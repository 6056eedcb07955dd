// The inventory's rules without its controls: which item type a tab and its pages ask
// for, which list entries fill the five cells, how many item-bar slots show, what a
// click on an item asks of the server, when an item may be deleted and how a present is
// answered. The screen applies the outcomes to its cells and marks.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

#include "net/playerrecords.h"
#include "net/shoprecords.h"

namespace inventory {

constexpr int kCells = 5;
constexpr int kBarSlots = 3;
constexpr int kItemTabs = 5;
constexpr int kPresentView = 6;
constexpr int kNoEquipCell = 7;

// The item type a tab (0..4) asks the server for, as the tabs and their pages do; 0 for
// any other tab.
int ItemTypeOfTab(int tab);

// The item-bar slots shown for a slot count: slots 1 to count - 1, never more than three.
int ShownBarSlots(int slotCount);

// The item pages of one tab: the page shown, and whether the last page asked for came
// back empty (the next page is then blocked until a page with items arrives).
class ItemPaging {
 public:
  int Page() const { return m_nPage; }
  bool PageEmpty() const { return m_bPageEmpty; }
  // A new tab starts at page 0.
  void Reset();
  // The page to ask for next, or -1 when the next page is blocked.
  int Next();
  // The page to ask for before this one, or -1 on the first page.
  int Previous();
  // An item list arrived with `count` items: an empty one steps back to the page before.
  void ListArrived(size_t count);

 private:
  int m_nPage = 0;
  bool m_bPageEmpty = false;
};

// The item indexes (item code - 1) of the cells an item page fills, in cell order: the
// fill stops at an empty code and at the codes 14001 to 14007.
std::vector<int> ItemPageIndexes(const std::vector<OwnedItem>& items);

// One cell of the present view: the list entry and the values the cell keeps for it.
struct PresentCell {
  size_t entry;
  int itemIndex;
  int valueA;  // thirdValue
  int valueB;  // fourthValue
  int valueC;  // firstValue
};

// The cells a present page fills: entries without an id, opened entries and the second
// options of level-up presents are skipped.
std::vector<PresentCell> PresentPageCells(const std::vector<ReceivedPresent>& presents, int page);
// Whether the present view may turn to the page after `page`.
bool HasNextPresentPage(const std::vector<ReceivedPresent>& presents, int page);

// What a click on an item asks for.
enum ClickAction : int {
  CLICK_NOTHING = 0,
  CLICK_EQUIP = 1,      // send `request`
  CLICK_REFUSE = 2,     // show the "Inventory" text `refusal`
  CLICK_USE_PANEL = 3,  // open the use-item panel
};

struct ClickOutcome {
  ClickAction action = CLICK_NOTHING;
  EquipRequestPayload request{};
  const char* refusal = nullptr;
};

// What the player's equipment holds for the rules.
struct EquipmentView {
  const UserProfile* profile;
  int fontNumber;
};

// A release on cell `cell` showing item `code` in item tab `itemType` (1..5);
// `clickedItem` is the list entry at the cell (null when the list is shorter).
// lastEquipCell is the cell of the last punch click (kNoEquipCell = none).
ClickOutcome ItemClick(int itemType, int cell, int code, const EquipmentView& equipment,
                       const std::vector<OwnedItem>& items, const OwnedItem* clickedItem, int* lastEquipCell);

// What the delete button does with the selected code: the "Inventory" text to show
// ("DeleteCheck" asks for the confirmation and sets *position to the item's list
// position), or null when the code is not in the list.
const char* DeleteAnswer(bool presentView, int selectedCode, const std::vector<OwnedItem>& items, int* position);

// The state byte of an owned item: 2 = expired.
inline int ItemState(const OwnedItem& item) { return item.stateBytes[0]; }
// 1 while the mechro is being upgraded in the bean factory.
inline int ItemUpgrading(const OwnedItem& item) { return item.stateBytes[1]; }
// The days of a present, 0 = unlimited.
inline int PresentDays(const ReceivedPresent& present) { return present.words[0]; }
// The present kind byte (1..5 event presents, 6 item presents, 11 event items).
inline int PresentKind(const ReceivedPresent& present) { return present.keptFlag; }
inline int PresentId(const ReceivedPresent& present) { return present.sixthValue; }

// A level-up present offers two options as two presents.
bool IsLevelUpPresent(int code);

// The first present with `code`, or null.
const ReceivedPresent* FindPresentByCode(const std::vector<ReceivedPresent>& presents, int code);

// One MSG_PRESENT_ACTION: 1 accept, 2 decline.
struct PresentAnswer {
  int action;
  int id;
};

struct PresentReply {
  std::vector<PresentAnswer> answers;
  bool askList = false;  // MSG_PRESENT_LIST_REQ follows
};

// Accept or decline of the open present panel. In choice mode the option presents are
// found by their fourth value (valueB, valueB + 1); otherwise by the third (valueA).
PresentReply AnswerPresent(const std::vector<ReceivedPresent>& presents, bool accept, bool choiceMode, int choice,
                           int valueA, int valueB);

// The sender's name as the sender line shows it: at most 20 characters, a trailing
// separator dropped.
std::string SenderName(const char (&sender)[21]);

// The event model (0..6) of an event item's value, -1 = none.
int EventModelIndex(int value);

}  // namespace inventory
