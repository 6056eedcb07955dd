// The inventory on the screens' bench: its controls at load, the cells an item page and
// a present page fill, the paging and the types it asks for, the item-bar slots, what a
// click on a cell asks of the server, deleting, the present panel and its answers, the
// period confirmation, the way back to the room, and hostile lists.
#include <climits>
#include <cstring>

#include "frontend/zyvmessenger.h"
#include "net/gameclient.h"
#include "net/messagelist.h"
#include "net/msgfactory.h"
#include "net/msgmessenger.h"
#include "shell/texttable.h"
#include "shell/uicbutton.h"
#include "shop/zyvinventory.h"
#include "shop/zyvtooltip.h"
#include "shop_bench.h"
#include "testsupport/edge_codes.h"
#include "testsupport/screenbench.h"

namespace {

// SetUp gives the player this id, and the injected equipment and the expected back-to-room packet
// have to carry the same one.
const int kOwnId = 500;

// The defaults make a braced single code an item that is neither expired nor in the factory.
struct ItemRow {
  int code;
  int state = 0;      // 2 expired
  int upgrading = 0;  // 1 in the bean factory
};

// Tests fill the rows by position, so the order of the fields matters. The screen finds a plain
// present by a, pairs level-up options and picks event models by b, and sends b and c in the
// period confirmation.
struct PresentRow {
  int code;
  int id;
  int kind = 6;
  int a = 0;  // int at 15
  int b = 0;  // int at 19
  int c = 0;  // int at 0
  int days = 0;
  const char* sender = "";
  int opened = 0;
};

// Packs a one-byte count and 44 bytes for each item. A negative count means the real number of
// rows; another value lets a test claim more entries than the packet holds.
Bytes ItemList(const std::vector<ItemRow>& rows, int count = -1) {
  Bytes payload = {static_cast<uint8_t>(count < 0 ? rows.size() : static_cast<size_t>(count))};
  for (const ItemRow& r : rows) {
    const Bytes row = At(
        44, {{0, Le(r.code, 4)}, {8, Field("9999-12-31 23:59", 24)}, {32, Le(r.state, 1)}, {33, Le(r.upgrading, 1)}});
    payload.insert(payload.end(), row.begin(), row.end());
  }
  return payload;
}

// Packs a four-byte count and 130 bytes for each present, with the same way to claim a false count
// as ItemList.
Bytes PresentList(const std::vector<PresentRow>& rows, int count = -1) {
  Bytes payload = Le(count < 0 ? static_cast<int>(rows.size()) : count, 4);
  for (const PresentRow& r : rows) {
    Bytes sender(21, 0);
    // A name of 21 characters fills the field and leaves no terminator, which the sender line has
    // to cope with.
    std::memcpy(sender.data(), r.sender, std::min<size_t>(std::strlen(r.sender), 21));
    const Bytes row = At(130, {{0, Le(r.c, 4)},
                               {8, Le(r.kind, 1)},
                               {11, Le(r.code, 4)},
                               {15, Le(r.a, 4)},
                               {19, Le(r.b, 4)},
                               {23, sender},
                               {104, Le(r.opened, 4)},
                               {112, Le(r.id, 4)},
                               {120, Le(r.days, 2)}});
    payload.insert(payload.end(), row.begin(), row.end());
  }
  return payload;
}

// Drives one inventory screen without a server: the test sets the session, calls Open, injects
// messages and runs a frame, then reads the controls and the packets from Sent. Sent empties its
// queue, so a test calls it before the step it wants to measure. The screen is owned here, and a
// test that releases it must null the pointer.
class InventoryScreen : public ScreenBench {
 protected:
  void SetUp() override {
    ScreenBench::SetUp();
    if (HasFatalFailure()) return;
    UserRecord& own = client_->Session().ownRecord.user;
    own.playerId = kOwnId;
    std::strcpy(own.profile.nickname, "Hero");
    Equip(3, {{0, 0}, {0, 0}});
  }
  void TearDown() override {
    // The screen is released first, while the shading and the device it draws with still exist.
    if (screen != nullptr) screen->Release();
    // The shared effect belongs to this test's device.
    zyvActor::CloseCellShading();
    ScreenBench::TearDown();
  }
  // The own equipment: item-bar slot count and slots (code, icon), slot 0 first.
  void Equip(int slotCount, const std::vector<std::pair<int, int>>& slots) {
    UserProfile& profile = client_->Session().ownRecord.user.profile;
    profile.slotCount = slotCount;
    profile.itemSlots.clear();
    for (const auto& s : slots) profile.itemSlots.push_back(ItemSlotEntry{s.first, s.second, 0});
  }
  // Packets sent while the screen opens are thrown away, so later checks count from zero.
  void Open() {
    screen = static_cast<InventoryScene*>(CreateInventoryScene());
    ASSERT_NE(screen, nullptr);
    Sent();
  }
  void Frame() { ASSERT_TRUE(RunFrame(screen)); }
  // The frame after the message lets the screen take up the new list before a test looks at its
  // cells.
  void ReceiveItems(const std::vector<ItemRow>& rows, int count = -1) {
    Inject(NET_GAME, MSG_ITEM_LIST, ItemList(rows, count));
    Frame();
  }
  void ReceivePresents(const std::vector<PresentRow>& rows, int count = -1) {
    Inject(NET_GAME, MSG_PRESENT_LIST, PresentList(rows, count));
    Frame();
  }
  int Event(int code, float x, float y) {
    VYREVENT event{code, static_cast<intptr_t>(x), static_cast<intptr_t>(y), 0, 0};
    return screen->OnEvent(&event);
  }
  // The events go to the screen by position, at the control's centre, and not to the control
  // itself. A click on a hidden or covered control therefore tests what the screen does at that
  // spot.
  void Click(const zyvUIComponent* control) {
    const float x = control->m_fX + control->m_fWidth / 2, y = control->m_fY + control->m_fHeight / 2;
    Event(WM_MOUSEMOVE, x, y);
    Event(WM_LBUTTONDOWN, x, y);
    Event(WM_LBUTTONUP, x, y);
  }
  void Click(size_t index) { Click(screen->Control(index)); }
  void ClickCell(int cell) { Click(screen->m_aCells[cell].button); }
  // The present view with `rows` arrived and filled.
  void OpenPresents(const std::vector<PresentRow>& rows, int count = -1) {
    Click(InventoryScene::kPresentTab);
    // The tab click has to be the only thing sent, so a caller with earlier packets waiting must
    // empty Sent first.
    ASSERT_EQ(Ids(Sent()), std::vector<int>{MSG_PRESENT_LIST_REQ});
    ReceivePresents(rows, count);
  }
  // Reads the expected words from the same text table section the screen's messages come from, so
  // tests name keys and not wording. Line ends at the tail are cut to match what is shown.
  std::u16string Text(const char* key) const {
    TextTable table;
    table.LoadSection("Inventory");
    std::u16string text =
        table.GetText("Inventory", key).text != nullptr ? std::u16string(table.GetText("Inventory", key).text) : u"";
    while (!text.empty() && text.back() == u'\n') text.pop_back();
    return text;
  }
  // Gives an empty string while no box is open, so comparing with an empty text checks that none
  // appeared.
  std::u16string Box() const { return screen->dialogOpen ? Shown(screen->messageText) : u""; }
  // Answers the open message box with its first or second button.
  void AnswerBox(bool confirm) {
    Click(confirm ? static_cast<zyvUIComponent*>(screen->okButton) : screen->cancelButton);
    Frame();
  }
  // The first entry is item-bar slot 1, since slot 0 has no place on the bar.
  std::vector<bool> SlotsShown() const {
    std::vector<bool> shown;
    for (const InventoryScene::Slot& slot : screen->m_aSlots) shown.push_back(slot.frame->IsVisible() != 0);
    return shown;
  }
  std::vector<bool> CellsShown() const {
    std::vector<bool> shown;
    for (const InventoryScene::Cell& cell : screen->m_aCells) shown.push_back(cell.button->IsVisible() != 0);
    return shown;
  }
  std::vector<bool> EquippedMarks() const {
    std::vector<bool> shown;
    for (const InventoryScene::Cell& cell : screen->m_aCells) shown.push_back(cell.equipped->IsVisible() != 0);
    return shown;
  }

  InventoryScene* screen = nullptr;
};

// The equip request is seven bytes: on or off, the kind and the slot in one byte each, then the
// item code in four.
Bytes EquipBytes(int on, int kind, int slot, int code) {
  return Cat({Le(on, 1), Le(kind, 1), Le(slot, 1), Le(code, 4)});
}

// The controls up to kNextPage make up the plain view; those after it stay hidden until something
// opens them. The selected tab shows as a disabled button. The second half sets the visit flag
// before Open because the way back is decided when the screen is made.
TEST_F(InventoryScreen, ItOpensWithItsControlsTheFirstTabAndNoWayBackOutsideARoomVisit) {
  Open();
  ASSERT_EQ(screen->ownedWidgets.size(), static_cast<size_t>(InventoryScene::kControlCount));
  for (size_t i = 0; i < InventoryScene::kControlCount; ++i) {
    const bool shown = i <= InventoryScene::kNextPage && i != InventoryScene::kBackToRoom;
    EXPECT_EQ(screen->Control(i)->IsVisible(), shown ? 1 : 0) << "control " << i;
  }
  EXPECT_EQ(screen->Button(InventoryScene::kFirstTab)->m_nState, kButtonDisabled) << "the first tab is selected";
  EXPECT_EQ(screen->m_nItemType, 1);
  EXPECT_NE(screen->Messenger(), nullptr);
  EXPECT_EQ(CellsShown(), std::vector<bool>(5, false));
  Frame();
  screen->Release();
  screen = nullptr;

  client_->Session().screenFlags[SessionRecords::kRoomVisitFlag] = 1;
  Open();
  EXPECT_EQ(screen->Control(InventoryScene::kBackToRoom)->IsVisible(), 1) << "a visitor from a room may go back";
}

// The screen can't be made without its messenger, so creation returns null. The working maker is
// put back afterwards, and the final Open shows that creation recovers.
TEST_F(InventoryScreen, WithoutItsMessengerTheInventoryIsNotMade) {
  SetMessengerMaker([]() -> BaseModule* { return nullptr; });
  EXPECT_EQ(CreateInventoryScene(), nullptr);
  SetMessengerMaker(MakeEmbeddedMessenger);
  Open();
}

TEST_F(InventoryScreen, AnItemPageFillsCellsWithNamesAndMarks) {
  client_->Session().ownRecord.user.profile.mechroIndex = 3;
  Open();
  Click(InventoryScene::kFirstTab + 1);
  // The request holds the item type, the page and the page size: type 2, page 0, five items.
  EXPECT_EQ(Sent()[0].payload, Bytes({2, 0, 5}));
  // The rows are a worn mechro, one in the factory, one expired, a helmet code that ends the page,
  // and a good mechro behind it that must stay hidden.
  ReceiveItems({{12003}, {12004, 0, 1}, {12005, 2}, {14003}, {12006}});
  EXPECT_EQ(CellsShown(), (std::vector<bool>{true, true, true, false, false})) << "the page ends at helmet 14003";
  EXPECT_EQ(screen->m_aCells[0].itemIndex, 12002);
  EXPECT_EQ(EquippedMarks(), (std::vector<bool>{true, false, false, false, false})) << "mechro number 3 is worn";
  EXPECT_TRUE(screen->m_aCells[1].upgrading->IsVisible());
  EXPECT_FALSE(screen->m_aCells[0].upgrading->IsVisible());
  EXPECT_TRUE(screen->m_aCells[2].expired->IsVisible());
  EXPECT_FALSE(screen->m_aCells[1].expired->IsVisible());
  EXPECT_FALSE(Shown(screen->m_aCells[0].name).empty()) << "the item's name";
  EXPECT_GT(screen->m_aCells[0].view->m_vModels.size(), 0u) << "the mechro stands in its cell";
}

// Requests go out for pages 0 to 3. The empty page 3 sends the paging back to 2 with Next blocked,
// so the next click sends nothing and the previous button asks for page 1, which makes five
// requests in all.
TEST_F(InventoryScreen, TwelveItemsPageToTwoAndAnEmptyPageBlocksNextUntilThePageChanges) {
  Open();
  Click(InventoryScene::kFirstTab + 4);
  ReceiveItems({{17001}, {17002}, {17003}, {17004}, {18001}});
  Click(InventoryScene::kNextPage);
  ReceiveItems({{18002}, {18003}, {18004}, {18005}, {18006}});
  Click(InventoryScene::kNextPage);
  ReceiveItems({{18007}, {18008}});
  EXPECT_EQ(CellsShown(), (std::vector<bool>{true, true, false, false, false}));
  Click(InventoryScene::kNextPage);
  // An empty list does not clear the cells: the page before stays on view.
  ReceiveItems({}, 0);
  EXPECT_EQ(screen->m_Paging.Page(), 2) << "page 3 came back empty";
  EXPECT_EQ(CellsShown(), (std::vector<bool>{true, true, false, false, false})) << "page 2 stays shown";
  Click(InventoryScene::kNextPage);
  Click(InventoryScene::kPreviousPage);
  const std::vector<FramedPacket> sent = Sent();
  ASSERT_EQ(sent.size(), 5u) << "the blocked next asks for nothing";
  const Bytes pages[] = {{7, 0, 5}, {7, 1, 5}, {7, 2, 5}, {7, 3, 5}, {7, 1, 5}};
  for (size_t i = 0; i < sent.size(); ++i) {
    EXPECT_EQ(sent[i].id, MSG_ITEM_LIST_REQ);
    EXPECT_EQ(sent[i].payload, pages[i]) << "the fifth tab's pages ask for type 7, request " << i;
  }
}

// During a visit the tab is marked as selected and the cells are emptied, but the screen does not
// enter the present view and asks for no list. A filled cell is set up first so that the emptying
// can be seen.
TEST_F(InventoryScreen, ThePresentTabDuringARoomVisitSelectsTheTabAndSendsNothing) {
  client_->Session().screenFlags[SessionRecords::kRoomVisitFlag] = 1;
  Open();
  ReceiveItems({{11003}});
  ASSERT_TRUE(screen->m_aCells[0].button->IsVisible());
  Click(InventoryScene::kPresentTab);
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(screen->Button(InventoryScene::kPresentTab)->m_nState, kButtonDisabled);
  EXPECT_EQ(screen->Button(InventoryScene::kFirstTab)->m_nState, kButtonNormal);
  EXPECT_EQ(CellsShown(), std::vector<bool>(5, false));
  EXPECT_FALSE(screen->PresentView());
}

// Both the count and the held slots limit the bar. A count of 200 with two held slots shows one,
// because slot 0 is not on the bar and only slot 1 is left; a count of 1 shows none.
TEST_F(InventoryScreen, TheSlotCountShowsAtMostThreeSlots) {
  const struct {
    int count;
    size_t held;
    std::vector<bool> shown;
  } cases[] = {{1, 1, {false, false, false}},
               {4, 4, {true, true, true}},
               {9, 9, {true, true, true}},
               {200, 5, {true, true, true}},
               {200, 2, {true, false, false}}};
  for (const auto& c : cases) {
    Equip(c.count, std::vector<std::pair<int, int>>(c.held, {13002, 2}));
    Open();
    EXPECT_EQ(SlotsShown(), c.shown) << c.count << " slots, " << c.held << " held";
    // Reads as: if the first slot is shown, its icon is shown too.
    EXPECT_TRUE(screen->m_aSlots[0].icon->IsVisible() || !c.shown[0]);
    screen->Release();
    screen = nullptr;
  }
}

// Slot 1 holds 13004, so punch 13002 goes into slot 2, and its second click is dropped. No server
// answer is injected, so slot 2 is still empty when pressed and sends nothing, while pressing slot
// 1 asks to take 13004 off.
TEST_F(InventoryScreen, ASlotEmptiesOnlyOnItsOwnPressAndAPunchFillsTheFirstFreeSlotOnce) {
  Equip(4, {{0, 0}, {13004, 3}, {0, 0}, {0, 0}});
  Open();
  Click(InventoryScene::kFirstTab + 2);
  ReceiveItems({{13002}, {13003}});
  Sent();
  ClickCell(0);
  ClickCell(0);
  EXPECT_TRUE(screen->m_aSlots[0].icon->IsVisible()) << "a cell's press leaves the slots alone";
  Click(screen->m_aSlots[0].button);
  Click(screen->m_aSlots[1].button);
  const std::vector<FramedPacket> sent = Sent();
  ASSERT_EQ(Ids(sent), (std::vector<int>{MSG_EQUIP_REQ, MSG_EQUIP_REQ}));
  EXPECT_EQ(sent[0].payload, EquipBytes(1, 3, 2, 13002)) << "one request for the punch clicked twice";
  EXPECT_EQ(sent[1].payload, EquipBytes(0, 3, 1, 13004)) << "the empty slot 2 sends nothing";
  // The icon goes with the press, without waiting for the server's answer.
  EXPECT_FALSE(screen->m_aSlots[0].icon->IsVisible());
}

// One row: the tab, the equipment, the items of the page, the cell clicked, and what the
// server receives or the box shows.
TEST_F(InventoryScreen, ClicksOnCellsByTabAndEquipment) {
  struct Case {
    const char* what;
    // Counted from the first tab, so 0 is avatars, 1 mechros, 2 punches, 3 accessories and 4 fonts
    // and use items.
    int tab;
    std::vector<ItemRow> items;
    int cell;
    Bytes request;  // empty: nothing sent
    const char* box;
  } cases[] = {
      {"the worn avatar again", 0, {{11003}}, 0, {}, nullptr},
      {"another avatar", 0, {{11003}, {11004}}, 1, EquipBytes(1, 1, 0, 11004), nullptr},
      {"an expired avatar", 0, {{11004, 2}}, 0, {}, nullptr},
      {"a mechro in the factory", 1, {{12005, 0, 1}}, 0, {}, "StopUpgrade"},
      {"a mechro", 1, {{12005}}, 0, EquipBytes(1, 2, 0, 12005), nullptr},
      {"the worn helmet", 3, {{14010}}, 0, EquipBytes(0, 4, 0, 14010), nullptr},
      {"goggles", 3, {{15002}}, 0, EquipBytes(1, 5, 0, 15002), nullptr},
      {"a bag", 3, {{16003}}, 0, EquipBytes(1, 6, 0, 16003), nullptr},
      {"the worn font", 4, {{17002}}, 0, EquipBytes(0, 7, 0, 17002), nullptr},
      {"a punch with every slot full", 2, {{13003}}, 0, {}, nullptr},
  };
  UserProfile& own = client_->Session().ownRecord.user.profile;
  own.avatarCode = 11003;
  own.helmetCode = 14010;
  // Font number 2 is item 17002, so that row takes the font off instead of putting it on.
  client_->Session().chatTag = 2;
  // A count of 3 shows slots 1 and 2, and both are taken, so the punch row has nowhere to go.
  Equip(3, {{0, 0}, {13001, 1}, {13002, 2}});
  Open();
  for (const Case& c : cases) {
    Click(InventoryScene::kFirstTab + c.tab);
    ReceiveItems(c.items);
    // Drops the list request that the tab click sent, leaving only what the cell's click sends.
    Sent();
    ClickCell(c.cell);
    const std::vector<FramedPacket> sent = Sent();
    if (c.request.empty()) {
      EXPECT_TRUE(sent.empty()) << c.what;
    } else {
      ASSERT_EQ(sent.size(), 1u) << c.what;
      EXPECT_EQ(sent[0].payload, c.request) << c.what;
    }
    EXPECT_EQ(Box(), c.box != nullptr ? Text(c.box) : u"") << c.what;
    // An open box would carry over into the next row, so it is answered here.
    if (screen->dialogOpen) AnswerBox(true);
  }
}

// No equipment answer is injected, so the mark can only have moved through the click itself.
TEST_F(InventoryScreen, EquippingMovesTheMarkAtOnce) {
  client_->Session().ownRecord.user.profile.avatarCode = 11001;
  Open();
  ReceiveItems({{11001}, {11004}, {11005}});
  EXPECT_EQ(EquippedMarks(), (std::vector<bool>{true, false, false, false, false}));
  ClickCell(2);
  EXPECT_EQ(EquippedMarks(), (std::vector<bool>{false, false, true, false, false}));
  EXPECT_TRUE(screen->m_pMarker->IsVisible());
  // The cells start at x 33 and lie 195 apart, so the marker of cell 2 stands at 423.
  EXPECT_EQ(screen->m_pMarker->m_fX, 33 + 195 * 2);
}

// Goes through the three answers in turn: nothing selected, an item that has not expired, and an
// expired one. Only the last opens a question, whose target waits in m_nPendingDelete until the
// box is answered.
TEST_F(InventoryScreen, DeletingAsksOnlyForExpiredItems) {
  Open();
  Click(InventoryScene::kFirstTab + 3);
  ReceiveItems({{14020}, {15020, 2}});
  Sent();
  Click(InventoryScene::kDeleteButton);
  EXPECT_EQ(Box(), Text("DeleteSel"));
  AnswerBox(true);
  ClickCell(0);
  // Clicking the helmet also asks to equip it; that packet is not part of this test.
  Sent();
  Click(InventoryScene::kDeleteButton);
  EXPECT_EQ(Box(), Text("CantDelete5"));
  AnswerBox(true);

  ClickCell(1);
  Sent();
  Click(InventoryScene::kDeleteButton);
  EXPECT_EQ(Box(), Text("DeleteCheck"));
  EXPECT_EQ(screen->messageCommand, InventoryScene::kDeleteQuestion);
  EXPECT_EQ(screen->m_nPendingDelete, 1);
  AnswerBox(false);
  // Cancelling puts the pending position back to -1 so that a later box can't delete this item,
  // and it sends nothing.
  EXPECT_EQ(screen->m_nPendingDelete, -1);
  EXPECT_TRUE(screen->m_aCells[1].button->IsVisible()) << "cancelling leaves the cell";
  EXPECT_TRUE(Sent().empty());

  // The cell is not clicked again: the selection survives the cancelled question. Confirming then
  // hides the cell and the marker at once and sends the item's code.
  Click(InventoryScene::kDeleteButton);
  AnswerBox(true);
  EXPECT_FALSE(screen->m_aCells[1].button->IsVisible());
  EXPECT_FALSE(screen->m_pMarker->IsVisible());
  const std::vector<FramedPacket> sent = Sent();
  ASSERT_EQ(Ids(sent), std::vector<int>{MSG_ITEM_DELETE});
  EXPECT_EQ(sent[0].payload, Le(15020, 4));
}

// The items are sent as expired, so the refusal must come from the code alone.
TEST_F(InventoryScreen, DeletingStarterItemsAndPresentsIsRefused) {
  const struct {
    int tab;
    int code;
    const char* box;
  } cases[] = {{0, 11006, "CantDelete2"}, {1, 12014, "CantDelete3"}, {1, 12025, "CantDelete3"}};
  Open();
  for (const auto& c : cases) {
    Click(InventoryScene::kFirstTab + c.tab);
    ReceiveItems({{c.code, 2}});
    ClickCell(0);
    Click(InventoryScene::kDeleteButton);
    EXPECT_EQ(Box(), Text(c.box)) << c.code;
    AnswerBox(true);
  }
  // OpenPresents expects one waiting packet, so those from the tabs and cells above are cleared
  // first.
  Sent();
  OpenPresents({{14001, 9}});
  Click(InventoryScene::kDeleteButton);
  EXPECT_EQ(Box(), Text("CantDelete1"));
}

// Entries 0 to 4 form the first page, and two of them are skipped: 14802 as a second option and
// 13003 for its id 0. Code 14001 is shown here although it would end an item page.
TEST_F(InventoryScreen, APresentPageSkipsSecondOptionsAndIdlessEntries) {
  Open();
  OpenPresents({{14801, 1}, {14802, 2}, {13003, 0}, {14001, 5}, {15003, 7}, {2001, 6, 1}});
  EXPECT_TRUE(screen->PresentView());
  EXPECT_EQ(CellsShown(), (std::vector<bool>{true, true, true, false, false})) << "five entries, three cells";
  EXPECT_EQ(Shown(screen->m_aCells[0].name), Text("LevelupPresent"));
  EXPECT_EQ(Shown(screen->m_aCells[1].name), Text("Present"));
  EXPECT_EQ(screen->m_aCells[1].itemIndex, 14000);
  EXPECT_GT(screen->m_aCells[1].view->m_vModels.size(), 0u) << "a present shows its box";
  Click(InventoryScene::kNextPage);
  // The whole present list is already held, so turning the page needs a frame but no new message.
  Frame();
  EXPECT_EQ(CellsShown(), (std::vector<bool>{true, false, false, false, false})) << "the sixth present";
  EXPECT_EQ(Shown(screen->m_aCells[0].name), Text("IventPresent"));
  Click(InventoryScene::kNextPage);
  EXPECT_EQ(screen->m_nPresentPage, 1) << "no third page";
  Click(InventoryScene::kPreviousPage);
  Frame();
  EXPECT_EQ(screen->m_nPresentPage, 0);
  EXPECT_EQ(CellsShown(), (std::vector<bool>{true, true, true, false, false}));
}

// The panel stands between the click and the answer: the present leaves its cell, the other cells
// take no clicks, and only Accept sends the packet with action 1 and id 61. A present of 0 days is
// shown as lasting for ever.
TEST_F(InventoryScreen, APresentOfThirtyDaysOpensItsPanelAndIsAccepted) {
  Open();
  OpenPresents({{14001, 61, 6, 40, 41, 42, 30, "Alice "}, {14010, 62, 6, 50, 51, 52, 0, "Bob"}});
  ClickCell(0);
  ASSERT_TRUE(screen->Control(InventoryScene::kPresentPanel)->IsVisible());
  EXPECT_EQ(Shown(screen->Control(InventoryScene::kPeriod)), u"30" + Text("Day"));
  EXPECT_EQ(Shown(screen->Control(InventoryScene::kSenderLine)), u"Alice" + Text("PresentSender"));
  EXPECT_FALSE(screen->Control(InventoryScene::kFirstOption)->IsVisible());
  EXPECT_FALSE(screen->m_aCells[0].button->IsVisible()) << "the clicked present leaves its cell";
  ClickCell(1);
  EXPECT_TRUE(Sent().empty()) << "cells outside the open panel take no clicks";

  Click(InventoryScene::kAccept);
  EXPECT_FALSE(screen->Control(InventoryScene::kPresentPanel)->IsVisible());
  std::vector<FramedPacket> sent = Sent();
  ASSERT_EQ(Ids(sent), std::vector<int>{MSG_PRESENT_ACTION});
  EXPECT_EQ(sent[0].payload, Cat({Le(1, 1), Le(61, 4), Le(0, 4)}));

  ClickCell(1);
  EXPECT_EQ(Shown(screen->Control(InventoryScene::kPeriod)), Text("Infinity"));
  // The period text comes from byte 63 of the message. The confirmation must use the values of the
  // present opened last, 51 and 52, and not 41 and 42 of the one already accepted.
  Inject(NET_GAME, MSG_PURCHASE_INFO, At(83, {{63, Field("Until June", 20)}}));
  Frame();
  sent = Sent();
  ASSERT_EQ(Ids(sent), std::vector<int>{MSG_ITEM_CONFIRM});
  EXPECT_EQ(sent[0].payload, Cat({Le(52, 4), Le(0, 4), Le(51, 4), Le(2, 1), Field("Until June", 20)}))
      << "33 bytes: value c, 0, value b, the inventory's mode 2, the answer's text";
}

// The options belong together because their b values are neighbours, 900 and 901, although their
// ids are 70 and 88 with another present between them. The first option is answered first, here
// declined with 2, then the ticked one accepted with 1, and choice mode ends.
TEST_F(InventoryScreen, ALevelUpPresentAcceptsTheTickedOptionAndDeclinesTheOther) {
  Open();
  OpenPresents({{14801, 70, 6, 0, 900}, {2001, 71, 6, 0, 5}, {14802, 88, 6, 0, 901}});
  ClickCell(0);
  ASSERT_EQ(screen->m_bChoiceMode, 1);
  EXPECT_EQ(Shown(screen->Control(InventoryScene::kSenderLine)), Text("GMPresent"));
  EXPECT_EQ(Shown(screen->Control(InventoryScene::kFirstOption)), Text("ScaleTimeup"));
  EXPECT_EQ(screen->Button(InventoryScene::kFirstBox)->m_nState, kButtonDisabled) << "the first option is ticked";
  Click(InventoryScene::kFirstBox + 1);
  EXPECT_EQ(screen->m_nChoice, 1);
  EXPECT_EQ(screen->Button(InventoryScene::kFirstBox)->m_nState, kButtonNormal);
  Click(InventoryScene::kAccept);
  const std::vector<FramedPacket> sent = Sent();
  ASSERT_EQ(Ids(sent), (std::vector<int>{MSG_PRESENT_ACTION, MSG_PRESENT_ACTION}));
  EXPECT_EQ(sent[0].payload, Cat({Le(2, 1), Le(70, 4), Le(0, 4)}));
  EXPECT_EQ(sent[1].payload, Cat({Le(1, 1), Le(88, 4), Le(0, 4)}));
  EXPECT_EQ(screen->m_bChoiceMode, 0);
}

// Kind 3 shows a box and is accepted without the panel. Kind 11 goes through the panel and shows
// the model its b value picks: 54 - 53 = 1.
TEST_F(InventoryScreen, EventPresentsAreAcceptedAtOnceAndEventItemsShowTheirModel) {
  Open();
  OpenPresents({{2001, 80, 3, 1}, {19005, 81, 11, 2, 54}});
  ClickCell(0);
  EXPECT_EQ(Box(), Text("EventZyv"));
  AnswerBox(true);
  std::vector<FramedPacket> sent = Sent();
  ASSERT_EQ(Ids(sent), std::vector<int>{MSG_PRESENT_ACTION});
  EXPECT_EQ(sent[0].payload, Cat({Le(1, 1), Le(80, 4), Le(0, 4)}));
  ClickCell(1);
  EXPECT_TRUE(screen->Control(InventoryScene::kPresentPanel)->IsVisible());
  EXPECT_GT(screen->View(InventoryScene::kPresentModel)->m_vModels.size(), 0u) << "event model 1";
  Click(InventoryScene::kDecline);
  sent = Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].payload, Cat({Le(2, 1), Le(81, 4), Le(0, 4)}));
}

// The use packet carries the item's code and a zero. The cell is hidden at once, without waiting
// for an answer.
TEST_F(InventoryScreen, AUseItemOpensItsPanelAndIsUsed) {
  Open();
  Click(InventoryScene::kFirstTab + 4);
  ReceiveItems({{18005}});
  Sent();
  ClickCell(0);
  ASSERT_TRUE(screen->Control(InventoryScene::kUsePanel)->IsVisible());
  EXPECT_GT(screen->View(InventoryScene::kUseModel)->m_vModels.size(), 0u);
  Click(InventoryScene::kUseButton);
  EXPECT_FALSE(screen->Control(InventoryScene::kUsePanel)->IsVisible());
  EXPECT_FALSE(screen->m_aCells[0].button->IsVisible());
  const std::vector<FramedPacket> sent = Sent();
  ASSERT_EQ(Ids(sent), std::vector<int>{MSG_INVENTORY_BUTTON});
  EXPECT_EQ(sent[0].payload, Cat({Le(18005, 4), Le(0, 4)}));
}

// The flag has to be cleared on the way out: if it stayed set, an inventory opened later from the
// menu would offer the way back and keep the present tab from loading. The packet tells the own id
// with a byte of 0.
TEST_F(InventoryScreen, BackToTheRoomClearsTheVisitAndSwitchesScreens) {
  client_->Session().screenFlags[SessionRecords::kRoomVisitFlag] = 1;
  Open();
  Click(InventoryScene::kBackToRoom);
  EXPECT_EQ(client_->Session().screenFlags[SessionRecords::kRoomVisitFlag], 0);
  const std::vector<FramedPacket> sent = Sent();
  ASSERT_EQ(Ids(sent), std::vector<int>{MSG_MEMBER_BYTE});
  EXPECT_EQ(sent[0].payload, Cat({Le(kOwnId, 4), Le(0, 1)}));
  ASSERT_EQ(host_.changes.size(), 1u);
  EXPECT_EQ(host_.changes[0], std::make_pair(4, 1));
}

// The first byte picks the wording, 1 for extra and 2 for remove upgrades, and the number follows
// in four bytes. The stored kind goes back to 0 once told, which leaves the record empty for the
// next message.
TEST_F(InventoryScreen, UpgradeCountsAreToldInABox) {
  Open();
  Inject(NET_GAME, MSG_UPGRADE_COUNTS, Cat({Le(1, 1), Le(3, 4)}));
  Frame();
  EXPECT_EQ(Box(), u"You now have 3 extra upgrades!");
  AnswerBox(true);
  Inject(NET_GAME, MSG_UPGRADE_COUNTS, Cat({Le(2, 1), Le(7, 4)}));
  Frame();
  EXPECT_EQ(Box(), u"You now have 7 remove upgrades!");
  EXPECT_EQ(client_->Factory().Records().upgradeCountKind, 0);
}

// Items and presents of edge codes (MSG_ITEM_LIST, MSG_PRESENT_LIST): a shown cell keeps
// its code's item index and a chosen one dresses the robot with it; a code below 2 shows
// no cell (item index 0 is an empty cell).
TEST_F(InventoryScreen, EdgeCodesOfItemsAndPresentsKeepTheirItemIndex) {
  Open();
  for (INT code : EdgeItemCodes()) {
    SCOPED_TRACE(code);
    Click(InventoryScene::kFirstTab);
    ReceiveItems({{code}});
    // The place in the range is the code less one, or negative outside it. Code 1 gives 0, the
    // mark of an empty cell, so 2 is the smallest code that shows.
    const int index = PlaceInRange(code, 1, INT_MAX);
    // Helmet codes 14001 to 14007 end an item page, but the present view below shows them.
    const bool shown = index > 0 && PlaceInRange(code, 14001, 7) < 0;
    ASSERT_EQ(CellsShown()[0], shown);
    if (shown) {
      EXPECT_EQ(screen->m_aCells[0].itemIndex, index);
      ClickCell(0);
      Frame();
    }
    Sent();
    OpenPresents({{code, 9}});
    ASSERT_EQ(CellsShown()[0], index > 0);
    if (index > 0) {
      EXPECT_EQ(screen->m_aCells[0].itemIndex, index);
      ClickCell(0);
      ASSERT_TRUE(screen->Control(InventoryScene::kPresentPanel)->IsVisible());
      Frame();
      // An open panel keeps the cells from taking clicks, so it has to be gone before the next
      // code.
      screen->ShowPresentPanel(0, 0, 0);
    }
    Sent();
  }
}

// The own equipment as MSG_MY_EQUIPMENT sends it dresses the preview robot again: a mechro
// or goggles code outside its table leaves that part off.
TEST_F(InventoryScreen, EdgeCodesOfTheOwnEquipmentDressThePreviewRobot) {
  Open();
  for (INT code : EdgeItemCodes()) {
    SCOPED_TRACE(code);
    // The same code goes into the different worn parts, so in each round it can fit at most one of
    // the tables and the others must come out as off.
    Inject(NET_GAME, MSG_MY_EQUIPMENT, WornEquipment(kOwnId, code, code, code, 61));
    Frame();
    const PreviewRobot& robot = screen->Preview();
    EXPECT_EQ(robot.m_nPartBody, PlaceInRange(code, 12001, 49));
    EXPECT_EQ(robot.m_nPartHand, robot.m_nPartBody);
    // Goggles count from 1 with 0 for none, so 15001 gives 1 and a code outside the five gives -1
    // + 1 = 0. The body has no such shift: there -1 means off.
    EXPECT_EQ(robot.m_nPartGoggle, PlaceInRange(code, 15001, 5) + 1);
    EXPECT_EQ(robot.Body()->Model() != nullptr, robot.m_nPartBody >= 0);
  }
}

// False counts, codes at the ends of the int range and a name without a terminator must neither
// fill more than five cells nor break the answers that follow.
TEST_F(InventoryScreen, HostileListsFillNoMoreThanTheCells) {
  Open();
  ReceiveItems({}, 0);
  EXPECT_EQ(CellsShown(), std::vector<bool>(5, false));
  // A count of 255 with the entries one packet holds.
  ReceiveItems(std::vector<ItemRow>(90, ItemRow{11004}), 255);
  EXPECT_EQ(CellsShown(), std::vector<bool>(5, true));
  ReceiveItems({{0}, {11004}});
  EXPECT_EQ(CellsShown(), std::vector<bool>(5, false)) << "an empty code ends the page";
  // The -1 ends the page just as 0 does, so the large code behind it is not reached.
  ReceiveItems({{-1}, {0x7FFFFFFF}});
  EXPECT_EQ(CellsShown(), std::vector<bool>(5, false));
  // The largest code is above 0 and gets a cell even though no item has it; the negative third
  // code ends the page after two cells.
  ReceiveItems({{0x7FFFFFFF}, {19005}, {INT_MIN + 1}});
  EXPECT_EQ(CellsShown(), (std::vector<bool>{true, true, false, false, false}));
  EXPECT_TRUE(screen->m_aCells[0].view->m_vModels.empty()) << "a code without a model shows none";
  EXPECT_GT(screen->m_aCells[1].view->m_vModels.size(), 0u) << "a box code shows the box";
  ClickCell(0);
  Click(InventoryScene::kDeleteButton);
  EXPECT_EQ(Box(), Text("CantDelete5"));
  AnswerBox(true);
  Sent();

  std::vector<PresentRow> presents(30, PresentRow{13002, 7});
  // Event value 60 lies just past the last model value, 59, and the 21-character sender is shown
  // with 20.
  presents[0] = PresentRow{19001, 9, 11, 0, 60, 0, 0, "Twenty-one-byte-name!"};
  OpenPresents(presents, 255);
  EXPECT_EQ(CellsShown(), std::vector<bool>(5, true));
  ClickCell(0);
  EXPECT_TRUE(screen->View(InventoryScene::kPresentModel)->m_vModels.empty()) << "event value 60 has no model";
  EXPECT_EQ(Shown(screen->Control(InventoryScene::kSenderLine)), u"Twenty-one-byte-name" + Text("PresentSender"));
  // Thirty presents are more than five, so accepting one also asks the server for the list again.
  Click(InventoryScene::kAccept);
  const std::vector<FramedPacket> sent = Sent();
  EXPECT_EQ(Ids(sent), (std::vector<int>{MSG_PRESENT_ACTION, MSG_PRESENT_LIST_REQ})) << "more than five remain";
}

}  // namespace
