// The inventory's rules: tab types and paging, which entries fill the cells, the item-bar
// slots shown, the table of clicks and what they ask of the server, the delete answers,
// present answers in and out of choice mode, and hostile list contents.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "net/msginventory.h"
#include "shop/inventoryrules.h"
#include "testsupport/game_messages_support.h"

using namespace inventory;

namespace {

// Builds a zeroed item with its two state bytes: the first is 2 for an expired item, the second 1
// for one held in the factory.
OwnedItem Item(INT code, BYTE state = 0, BYTE upgrading = 0) {
  OwnedItem item{};
  item.itemCode = code;
  item.stateBytes[0] = state;
  item.stateBytes[1] = upgrading;
  return item;
}

// The id to answer with goes into sixthValue. The rules find a plain present again by its third
// value and a level-up pair by its fourth, so tests that answer presents give those fields
// distinct numbers.
ReceivedPresent Present(INT code, INT id, INT third = 0, INT fourth = 0, BYTE kind = 6) {
  ReceivedPresent present{};
  present.itemCode = code;
  present.sixthValue = id;
  present.thirdValue = third;
  present.fourthValue = fourth;
  present.keptFlag = kind;
  return present;
}

// The slot count and the held slots are set apart so that a test can claim more slots than exist.
// The first code is slot 0, which the item bar does not show.
UserProfile Profile(INT slotCount, std::vector<INT> slotCodes) {
  UserProfile profile;
  profile.slotCount = slotCount;
  for (INT code : slotCodes) profile.itemSlots.push_back(ItemSlotEntry{code, 0, 0});
  return profile;
}

// The fifth tab maps to type 7, not 5, and a tab outside 0 to 4 gives type 0 instead of reading
// past the table.
TEST(InventoryPaging, TabsAndPagesAskForTheSameTypes) {
  EXPECT_EQ(
      (std::vector<int>{ItemTypeOfTab(0), ItemTypeOfTab(1), ItemTypeOfTab(2), ItemTypeOfTab(3), ItemTypeOfTab(4)}),
      (std::vector<int>{1, 2, 3, 4, 7}))
      << "the fifth tab and its pages ask for the font and use items";
  EXPECT_EQ(ItemTypeOfTab(5), 0);
  EXPECT_EQ(ItemTypeOfTab(-1), 0);
}

// Next and Previous return the page to ask for, counted from 0, or -1 when nothing should be
// asked. Pages 0, 1 and 2 arrive with 5, 5 and 2 items; page 3 arrives empty, so the paging steps
// back to 2 and holds Next at -1 until the page changes.
TEST(InventoryPaging, TwelveItemsGiveThreePagesAndAnEmptyFourthBlocksNext) {
  const size_t pageCounts[] = {5, 5, 2};
  ItemPaging paging;
  paging.ListArrived(pageCounts[0]);
  EXPECT_EQ(paging.Next(), 1);
  paging.ListArrived(pageCounts[1]);
  EXPECT_EQ(paging.Next(), 2);
  paging.ListArrived(pageCounts[2]);
  EXPECT_EQ(paging.Next(), 3);
  paging.ListArrived(0);
  EXPECT_EQ(paging.Page(), 2) << "the page before stays the last page";
  EXPECT_TRUE(paging.PageEmpty());
  EXPECT_EQ(paging.Next(), -1) << "next is blocked";
  EXPECT_EQ(paging.Next(), -1);
  EXPECT_EQ(paging.Page(), 2);
  EXPECT_EQ(paging.Previous(), 1) << "turning back unblocks";
  EXPECT_FALSE(paging.PageEmpty());
  EXPECT_EQ(paging.Previous(), 0);
  EXPECT_EQ(paging.Previous(), -1);
}

// On page 0 there is no page to step back to, so an empty list leaves the page at 0 and only
// blocks Next. Reset lifts the block.
TEST(InventoryPaging, AnEmptyTabStaysOnPageZero) {
  ItemPaging paging;
  paging.ListArrived(0);
  EXPECT_EQ(paging.Page(), 0);
  EXPECT_EQ(paging.Next(), -1);
  paging.Reset();
  EXPECT_EQ(paging.Next(), 1) << "a new tab starts unblocked";
}

// A cell gets the code less one, up to five cells. A code below 1 or a special helmet code such as
// 14003 ends the page instead of being skipped: in 14010, 14003, 14011 the last item is good but
// stays unshown.
TEST(InventoryFill, ItemPagesStopAtEmptyAndSpecialCodes) {
  struct Case {
    std::vector<INT> codes;
    std::vector<int> indexes;
  } cases[] = {
      {{11001, 11002, 11003, 11004, 11005, 11006}, {11000, 11001, 11002, 11003, 11004}},
      {{12003, 0, 12004}, {12002}},
      {{14010, 14003, 14011}, {14009}},
      {{}, {}},
      {{0x7FFFFFFF, -1, 5}, {0x7FFFFFFE}},
  };
  for (const Case& c : cases) {
    std::vector<OwnedItem> items;
    for (INT code : c.codes) items.push_back(Item(code));
    EXPECT_EQ(ItemPageIndexes(items), c.indexes) << c.codes.size() << " codes";
  }
}

// A page covers five list entries first and filters them afterwards, so it may show fewer cells.
// Of entries 0 to 4, 14802 is a second option, 2001 has id 0 and 2003 is opened, which leaves
// entries 0 and 3.
TEST(InventoryFill, PresentPagesSkipSecondOptionsOpenedAndIdlessEntries) {
  std::vector<ReceivedPresent> presents = {Present(14801, 1), Present(14802, 2), Present(2001, 0), Present(2002, 4),
                                           Present(2003, 5),  Present(2004, 6),  Present(2005, 7)};
  presents[4].openedValue = 1;
  // Three different numbers tell the sources of valueA, valueB and valueC apart: the third, fourth
  // and first value of the record.
  presents[3].thirdValue = 31;
  presents[3].fourthValue = 32;
  presents[3].firstValue = 33;
  std::vector<PresentCell> page0 = PresentPageCells(presents, 0);
  ASSERT_EQ(page0.size(), 2u) << "fewer than five cells although seven presents exist";
  EXPECT_EQ(page0[0].itemIndex, 14800);
  EXPECT_EQ(page0[1].entry, 3u);
  EXPECT_EQ(page0[1].itemIndex, 2001);
  EXPECT_EQ((std::vector<int>{page0[1].valueA, page0[1].valueB, page0[1].valueC}), (std::vector<int>{31, 32, 33}));
  std::vector<PresentCell> page1 = PresentPageCells(presents, 1);
  ASSERT_EQ(page1.size(), 2u);
  // The entry is the position in the whole list, not on the page: page 1 starts at entry 5.
  EXPECT_EQ(page1[0].entry, 5u);
  EXPECT_TRUE(HasNextPresentPage(presents, 0));
  EXPECT_FALSE(HasNextPresentPage(presents, 1));
  EXPECT_TRUE(PresentPageCells(presents, 2).empty());
  EXPECT_TRUE(PresentPageCells(presents, -1).empty());
}

// Slot 0 is not on the bar, so the number shown is the count less one, kept between 0 and 3: 2
// gives 1, 9 gives 3 and -5 gives 0.
TEST(InventorySlots, AtMostThreeItemBarSlotsShow) {
  const int counts[][2] = {{0, 0}, {1, 0}, {2, 1}, {4, 3}, {9, 3}, {200, 3}, {-5, 0}};
  for (const auto& c : counts) EXPECT_EQ(ShownBarSlots(c[0]), c[1]) << "slot count " << c[0];
}

// One row of the click table: the tab, the equipment, the clicked item and what goes out.
struct ClickCase {
  const char* what;
  int itemType;
  int code;
  BYTE state;
  ClickAction action;
  std::vector<int> request;  // on, kind, slot, code
  // Null where the row expects no refusal, in which case the text is not compared.
  const char* refusal;
};

// Clicking the worn avatar does nothing, while a worn helmet, goggles, bag or font is taken off
// with on = 0. The accessory's code range picks its kind, 4, 5 or 6. The first slot holds 13002,
// so punch 13003 goes into slot 2.
TEST(InventoryActions, ClicksByTabAndEquipment) {
  UserProfile profile = Profile(4, {0, 13002, 0, 0});
  profile.avatarCode = 11003;
  profile.helmetCode = 14020;
  profile.gogglesCode = 15020;
  profile.bagCode = 16020;
  // The 2 is the chosen font, which matches item 17002: the font number is the code less 17000.
  EquipmentView equipment{&profile, 2};
  // The clicked item built in the loop has no factory byte, so the StopUpgrade refusal has to come
  // from finding 12005 in this list.
  std::vector<OwnedItem> items = {Item(12005, 0, 1)};
  const ClickCase cases[] = {
      {"the equipped avatar again", 1, 11003, 0, CLICK_NOTHING, {}, nullptr},
      {"another avatar", 1, 11004, 0, CLICK_EQUIP, {1, 1, 0, 11004}, nullptr},
      {"an expired avatar", 1, 11004, 2, CLICK_NOTHING, {}, nullptr},
      {"a mechro in the factory", 2, 12005, 0, CLICK_REFUSE, {}, "StopUpgrade"},
      {"another mechro", 2, 12006, 0, CLICK_EQUIP, {1, 2, 0, 12006}, nullptr},
      {"a punch already in a slot", 3, 13002, 0, CLICK_NOTHING, {}, nullptr},
      {"a punch into the first free slot", 3, 13003, 0, CLICK_EQUIP, {1, 3, 2, 13003}, nullptr},
      {"the equipped helmet", 4, 14020, 0, CLICK_EQUIP, {0, 4, 0, 14020}, nullptr},
      {"another helmet", 4, 14021, 0, CLICK_EQUIP, {1, 4, 0, 14021}, nullptr},
      {"the equipped goggles", 4, 15020, 0, CLICK_EQUIP, {0, 5, 0, 15020}, nullptr},
      {"other goggles", 4, 15021, 0, CLICK_EQUIP, {1, 5, 0, 15021}, nullptr},
      {"the equipped bag", 4, 16020, 0, CLICK_EQUIP, {0, 6, 0, 16020}, nullptr},
      {"another bag", 4, 16021, 0, CLICK_EQUIP, {1, 6, 0, 16021}, nullptr},
      {"an accessory of no kind", 4, 13001, 0, CLICK_NOTHING, {}, nullptr},
      {"the equipped font", 5, 17002, 0, CLICK_EQUIP, {0, 7, 0, 17002}, nullptr},
      {"another font", 5, 17003, 0, CLICK_EQUIP, {1, 7, 0, 17003}, nullptr},
      {"a use item", 5, 18005, 0, CLICK_USE_PANEL, {}, nullptr},
      {"the present view", 6, 2001, 0, CLICK_NOTHING, {}, nullptr},
  };
  for (const ClickCase& c : cases) {
    // The rows share cell 0, so a cell remembered from the row before could turn an expected
    // request into nothing.
    int lastEquipCell = kNoEquipCell;
    OwnedItem clicked = Item(c.code, c.state);
    ClickOutcome outcome = ItemClick(c.itemType, 0, c.code, equipment, items, &clicked, &lastEquipCell);
    EXPECT_EQ(outcome.action, c.action) << c.what;
    if (c.action == CLICK_EQUIP) {
      const EquipRequestPayload& r = outcome.request;
      EXPECT_EQ((std::vector<int>{r.on, r.kind, r.slot, r.value}), c.request) << c.what;
    }
    if (c.refusal != nullptr) {
      EXPECT_STREQ(outcome.refusal, c.refusal) << c.what;
    }
  }
}

// A count of 4 shows slots 1 to 3. Slot 0 is empty in these profiles but must not be filled, so
// the full profile gives no request. ItemClick stores the clicked cell in last, and a repeat of
// that cell sends nothing until the value is reset.
TEST(InventoryActions, PunchesFillOnlyShownFreeSlotsAndOneRequestPerCell) {
  UserProfile full = Profile(4, {0, 13001, 13002, 13003});
  std::vector<OwnedItem> none;
  int last = kNoEquipCell;
  EXPECT_EQ(ItemClick(3, 1, 13004, {&full, 0}, none, nullptr, &last).action, CLICK_NOTHING) << "all slots full";

  UserProfile free = Profile(4, {0, 13001, 0, 0});
  last = kNoEquipCell;
  EXPECT_EQ(ItemClick(3, 2, 13004, {&free, 0}, none, nullptr, &last).action, CLICK_EQUIP);
  EXPECT_EQ(last, 2);
  EXPECT_EQ(ItemClick(3, 2, 13004, {&free, 0}, none, nullptr, &last).action, CLICK_NOTHING)
      << "the same cell twice sends one request";

  // The last shown slot counts: it is filled when it is the only free one, and a punch
  // already there is not equipped again.
  UserProfile lastFree = Profile(4, {0, 13001, 13002, 0});
  last = kNoEquipCell;
  ClickOutcome outcome = ItemClick(3, 3, 13004, {&lastFree, 0}, none, nullptr, &last);
  ASSERT_EQ(outcome.action, CLICK_EQUIP);
  EXPECT_EQ(outcome.request.slot, 3);
  UserProfile inLast = Profile(4, {0, 0, 13001, 13004});
  last = kNoEquipCell;
  EXPECT_EQ(ItemClick(3, 3, 13004, {&inLast, 0}, none, nullptr, &last).action, CLICK_NOTHING)
      << "a punch in the last slot";

  // A slot count the screen cannot show, and fewer slots than the count claims.
  UserProfile many = Profile(200, {0, 13001, 13002, 13003, 0, 0});
  last = kNoEquipCell;
  EXPECT_EQ(ItemClick(3, 0, 13009, {&many, 0}, none, nullptr, &last).action, CLICK_NOTHING)
      << "never into a slot the bar does not show";
  UserProfile claimed = Profile(200, {0});
  last = kNoEquipCell;
  EXPECT_EQ(ItemClick(3, 0, 13009, {&claimed, 0}, none, nullptr, &last).action, CLICK_NOTHING);
}

// The order of the checks matters: the present view refuses even the expired 14030, and the
// starter mechro 12014 is refused although it is expired and owned. A position comes back only
// when the item is found and its state decides the answer; an item not in the list gives no text.
TEST(InventoryActions, DeleteAnswers) {
  std::vector<OwnedItem> items = {Item(11004), Item(14030, 2), Item(12014, 2)};
  struct Case {
    bool presentView;
    int code;
    const char* answer;
    int position;
  } cases[] = {
      {true, 14030, "CantDelete1", -1},  {false, 0, "DeleteSel", -1},       {false, 11001, "CantDelete2", -1},
      {false, 11006, "CantDelete2", -1}, {false, 12014, "CantDelete3", -1}, {false, 12025, "CantDelete3", -1},
      {false, 11004, "CantDelete5", 0},  {false, 14030, "DeleteCheck", 1},  {false, 14031, nullptr, -1},
  };
  for (const Case& c : cases) {
    int position = -1;
    const char* answer = DeleteAnswer(c.presentView, c.code, items, &position);
    EXPECT_EQ(answer == nullptr ? std::string("none") : std::string(answer),
              c.answer == nullptr ? std::string("none") : std::string(c.answer))
        << c.code;
    EXPECT_EQ(position, c.position) << c.code;
  }
}

// Flattens a reply to pairs of action and present id, where action 1 accepts and 2 declines.
std::vector<std::pair<int, int>> Answers(const PresentReply& reply) {
  std::vector<std::pair<int, int>> answers;
  for (const PresentAnswer& a : reply.answers) answers.emplace_back(a.action, a.id);
  return answers;
}

// The second option's fourth value is the first one's plus one: 700 belongs to id 40 and 701 to id
// 77. The first option is answered first whichever is chosen, and the unrelated id 41 between them
// is left alone.
TEST(InventoryPresents, ChoiceModeAnswersBothOptionsFoundByValue) {
  // The options' ids are not neighbours: the partner is found by its value.
  std::vector<ReceivedPresent> presents = {Present(14801, 40, 0, 700), Present(2001, 41, 0, 5),
                                           Present(14802, 77, 0, 701)};
  using Pairs = std::vector<std::pair<int, int>>;
  EXPECT_EQ(Answers(AnswerPresent(presents, true, true, 1, 0, 700)), (Pairs{{2, 40}, {1, 77}}))
      << "accepting option 2 declines the first";
  EXPECT_EQ(Answers(AnswerPresent(presents, true, true, 0, 0, 700)), (Pairs{{1, 40}, {2, 77}}));
  EXPECT_EQ(Answers(AnswerPresent(presents, false, true, 0, 0, 700)), (Pairs{{2, 40}, {2, 77}}))
      << "declining declines both, never the id after the first";
  presents.pop_back();
  EXPECT_EQ(Answers(AnswerPresent(presents, false, true, 0, 0, 700)), (Pairs{{2, 40}})) << "no partner: nothing for it";
  EXPECT_FALSE(AnswerPresent(presents, true, true, 0, 0, 700).askList);
  // INT_MAX plus one would wrap to INT_MIN, which id 91 carries on purpose; only id 90 may be
  // answered.
  presents.push_back(Present(14801, 90, 0, INT_MAX));
  presents.push_back(Present(14802, 91, 0, INT_MIN));
  EXPECT_EQ(Answers(AnswerPresent(presents, true, true, 1, 0, INT_MAX)), (Pairs{{2, 90}}))
      << "the largest value has no partner, and none wraps round to the smallest";
}

// Outside choice mode the present is found by its third value: 10 leads to id 51, and 99 matches
// nothing and gives no answer.
TEST(InventoryPresents, PlainAnswersAndTheListAskedAgainAboveFive) {
  std::vector<ReceivedPresent> presents = {Present(2001, 50, 9, 0), Present(2002, 51, 10, 0)};
  using Pairs = std::vector<std::pair<int, int>>;
  EXPECT_EQ(Answers(AnswerPresent(presents, true, false, 0, 10, 0)), (Pairs{{1, 51}}));
  EXPECT_EQ(Answers(AnswerPresent(presents, false, false, 0, 9, 0)), (Pairs{{2, 50}}));
  EXPECT_TRUE(Answers(AnswerPresent(presents, true, false, 0, 99, 0)).empty());
  EXPECT_FALSE(AnswerPresent(presents, true, false, 0, 10, 0).askList);
  // Six entries are the smallest list that makes the reply ask for a fresh one.
  presents.resize(6, Present(2003, 52));
  EXPECT_TRUE(AnswerPresent(presents, true, false, 0, 10, 0).askList);
  EXPECT_TRUE(AnswerPresent(presents, false, true, 0, 0, 0).askList);
}

// A code that is not in the list gives null, so the caller can't act on the wrong present. Event
// values 53 to 59 become models 0 to 6, for example 56 - 53 = 3, and others give -1.
TEST(InventoryPresents, ClickedPresentsAndEventModels) {
  std::vector<ReceivedPresent> presents = {Present(2001, 1), Present(14801, 2)};
  EXPECT_EQ(FindPresentByCode(presents, 14801), &presents[1]);
  EXPECT_EQ(FindPresentByCode(presents, 3001), nullptr) << "no entry 0 stands in";
  EXPECT_EQ(FindPresentByCode({}, 2001), nullptr);
  EXPECT_TRUE(inventory::IsLevelUpPresent(14791));
  EXPECT_TRUE(inventory::IsLevelUpPresent(16899));
  EXPECT_FALSE(inventory::IsLevelUpPresent(14900));
  const int models[][2] = {{53, 0}, {56, 3}, {59, 6}, {60, -1}, {52, -1}, {0, -1}};
  for (const auto& m : models) EXPECT_EQ(EventModelIndex(m[0]), m[1]) << m[0];
}

// The sender field has 21 bytes and may lack a terminator when the name fills it. The result is
// then cut to 20 characters, and the trailing space of "Alice " is dropped.
TEST(InventoryPresents, SenderNames) {
  struct Case {
    const char* bytes;
    const char* name;
  } cases[] = {{"Alice ", "Alice"}, {"Bob", "Bob"}, {"", ""}, {"Twenty-one-byte-name!", "Twenty-one-byte-name"}};
  for (const Case& c : cases) {
    char sender[21];
    std::memset(sender, 0, sizeof(sender));
    std::memcpy(sender, c.bytes, std::strlen(c.bytes) < sizeof(sender) ? std::strlen(c.bytes) : sizeof(sender));
    EXPECT_EQ(SenderName(sender), c.name);
  }
}

// The days of a present are the first word after its id in the kept record, which the
// list message carries from byte 120 of an entry; bytes 116 to 119 are never read.
class InventoryPresentRecords : public GameMessages {};

// The 0xEE bytes at 116 would show up in the day count if it were read right behind the four-byte
// id at 112.
TEST_F(InventoryPresentRecords, APresentOfThirtyDays) {
  Bytes entry = At(130, {{8, {6}},
                         {11, Le(2001, 4)},
                         {15, Le(4, 4)},
                         {19, Le(5, 4)},
                         {23, Text("Alice ")},
                         {112, Le(77, 4)},
                         {116, {0xEE, 0xEE, 0xEE, 0xEE}},
                         {120, Le(30, 2)}});
  ASSERT_TRUE(Handle(MSG_PRESENT_LIST, Cat({Le(1, 4), entry})));
  std::vector<ReceivedPresent> presents = client_->Inventory().CopyPresentList();
  ASSERT_EQ(presents.size(), 1u);
  EXPECT_EQ(PresentDays(presents[0]), 30);
  EXPECT_EQ(PresentKind(presents[0]), 6);
  EXPECT_EQ(PresentId(presents[0]), 77);
  EXPECT_EQ(SenderName(presents[0].sender), "Alice");
}

// 255 presents at five a page make pages 0 to 50, the last with entries 250 to 254. The largest
// page number would overflow an int when multiplied by five, so it must be ruled out before that.
TEST(InventoryHostile, ListsOfTwoHundredFiftyFiveEntries) {
  std::vector<OwnedItem> items(255, Item(11004));
  EXPECT_EQ(ItemPageIndexes(items).size(), 5u);
  std::vector<ReceivedPresent> presents(255, Present(2001, 9));
  EXPECT_EQ(PresentPageCells(presents, 50).size(), 5u);
  EXPECT_EQ(PresentPageCells(presents, 51).size(), 0u);
  EXPECT_EQ(PresentPageCells(presents, 0x7FFFFFFF).size(), 0u);
  EXPECT_FALSE(HasNextPresentPage(presents, 0x7FFFFFFF));
  // Codes and a font number at the ends of the range ask for nothing out of place.
  UserProfile profile = Profile(2, {0, 0});
  int last = kNoEquipCell;
  const int odd[] = {0, -1, 0x7FFFFFFF, INT_MIN};
  for (int itemType = 1; itemType <= 6; ++itemType)
    for (int code : odd) {
      ClickOutcome outcome = ItemClick(itemType, 0, code, {&profile, 0x7FFFFFFF}, {}, nullptr, &last);
      EXPECT_NE(outcome.action, CLICK_USE_PANEL) << code;
      // An equip request in one round must not block cell 0 in the next.
      last = kNoEquipCell;
    }
  // The code stands for font 1073741823, which differs from the worn font number, so the request
  // puts it on.
  EXPECT_EQ(ItemClick(5, 0, 17000 + 0x7FFFFFFF / 2, {&profile, 0x7FFFFFFF}, {}, nullptr, &last).request.on, 1);
  presents[0].itemCode = -1;
  presents[1].itemCode = 0;
  EXPECT_EQ(PresentPageCells(presents, 0).size(), 3u) << "codes below 1 fill no cell";
}

}  // namespace
