// The shop on the screens' bench: its controls at load, the cells a page fills, the
// page counter over an empty page, the buy flow with its balances and the bytes the
// server receives, the input order of the open panels, the result pictures, and the
// present's recipient.
#include "net/msgmessenger.h"
#include "shop_bench.h"

#include <cmath>
#include <cstring>

#include "frontend/zyvmessenger.h"
#include "shell/uicbutton.h"
#include "testsupport/edge_codes.h"

namespace {

// Price kinds, the fourth value of a PriceRow. They pick the wording, colour and icon of a cell's
// price: 103 reads "coins", 102 "cash", and 100 "Price not set" with no icon.
const int kCoins = 103, kCash = 102, kUndecided = 100;

using ShopScreen = ShopBench;

// The left texel of the picture's cell a control shows.
long TexelLeft(const zyvUIComponent* control) { return std::lround(control->m_fUV[0] * control->m_nTexWidth); }
// Rounded, as in TexelLeft, because the UV is a float fraction of the picture: a product that
// lands just under a whole texel would be cut to the one before it.
long TexelTop(const zyvUIComponent* control) { return std::lround(control->m_fUV[1] * control->m_nTexHeight); }

// The payload of a page request: the page counted from 0, then the category counted from 1, one
// byte each, so either value keeps only its low 8 bits.
Bytes Bytes8127(int page, int category) { return Bytes{static_cast<uint8_t>(page), static_cast<uint8_t>(category)}; }

TEST_F(ShopScreen, ItOpensWithItsControlsAndTheBalancesLow32Bits) {
  Open();
  ASSERT_EQ(screen->ownedWidgets.size(), static_cast<size_t>(ShopScene::kControlCount));
  // Visibility at load follows the order of the control constants: everything up to kNextPage
  // shows, and everything after it belongs to a panel that starts hidden. A control added on the
  // wrong side of kNextPage fails here.
  for (size_t i = 0; i < ShopScene::kControlCount; ++i)
    EXPECT_EQ(screen->Control(i)->IsVisible(), i <= ShopScene::kNextPage ? 1 : 0) << "control " << i;
  EXPECT_EQ(screen->Button(ShopScene::kFirstTab)->m_nState, kButtonDisabled) << "the first tab is the current one";
  EXPECT_EQ(screen->m_nCategory, 1);
  EXPECT_NE(screen->Messenger(), nullptr);
  EXPECT_EQ(Shown(screen->Control(ShopScene::kMoneyGame)), u"5000");
  // The text is a signed 32-bit number: 3 000 000 000 - 4 294 967 296 = -1 294 967 296.
  EXPECT_EQ(Shown(screen->Control(ShopScene::kMoneyReal)), u"-1294967296") << "3 000 000 000 by its low 32 bits";
  // No page has been received yet, so no cell has an item to show.
  for (int k = 0; k < kShopCells; ++k) EXPECT_FALSE(screen->m_apCellButton[k]->IsVisible());
  Frame();
  EXPECT_EQ(screen->m_bStartSoundPlayed, 1);
}

TEST_F(ShopScreen, WithoutItsMessengerTheShopIsNotMade) {
  // A maker that returns null stands for a messenger that cannot be made; the shop must then give
  // null instead of a screen without one.
  SetMessengerMaker([]() -> BaseModule* { return nullptr; });
  EXPECT_EQ(CreateShopScene(), nullptr);
  // The working maker has to be back before Open, which also shows that the failed attempt does
  // not spoil a later one.
  SetMessengerMaker(MakeEmbeddedMessenger);
  Open();
}

// Rows are {item code, days, price, kind, base price id}, and a cell keeps the item index, which
// is the code less 1. Neighbouring rows of one code share a cell, so the six rows make five cells.
// The fourth row repeats 14001 after another item and therefore starts a cell of its own.
TEST_F(ShopScreen, APageFillsOneCellPerRunOfAnItemWithItsPriceLine) {
  Open();
  ReceivePage(0, {{14001, 1, 10, kCoins, 601},
                  {14001, 7, 70, kCoins, 601},
                  {13002, 0, 50, kCoins, 602},
                  {14001, 30, 300, kCoins, 601},
                  {12001, 0, 5, kCash, 603},
                  {11001, 0, 1, kUndecided, 604}});
  // The third cell comes from the 30-day row at 300 coins, yet its line reads "10 coins / 1 days":
  // the price is that of the item's first row in the whole list, not of the run that made the
  // cell. Zero days leave the period out of the line.
  const struct {
    int item;
    std::u16string price;
    D3DCOLOR colour;
    int icon;  // 0 none, 1 game money, 2 real money
  } cells[] = {{14000, u"10 coins / 1 days", 0xFF3CFF00, 1},
               {13001, u"50 coins", 0xFF3CFF00, 1},
               {14000, u"10 coins / 1 days", 0xFF3CFF00, 1},
               {12000, u"5 cash", 0xFFF8E643, 2},
               {11000, u"Price not set", 0xFFF5F5F5, 0}};
  EXPECT_EQ(screen->m_nCellsFilled, 5);
  for (int k = 0; k < kShopCells; ++k) {
    const auto& c = cells[k];
    EXPECT_EQ(screen->m_anCellItem[k], c.item) << k;
    EXPECT_TRUE(screen->m_apCellButton[k]->IsVisible()) << k;
    EXPECT_TRUE(screen->m_apCellName[k]->IsVisible()) << k;
    EXPECT_EQ(Shown(screen->m_apCellPrice[k]), c.price) << k;
    EXPECT_EQ(screen->m_apCellPrice[k]->m_dwTextColor, c.colour) << k;
    EXPECT_EQ(screen->m_apCellIcon[k]->IsVisible(), c.icon != 0 ? 1 : 0) << k;
    if (c.icon != 0) {
      // Both icons lie in one picture and differ only by the left edge of their cell, 560 for game
      // money and 580 for real money.
      EXPECT_EQ(TexelLeft(screen->m_apCellIcon[k]), c.icon == 1 ? 560 : 580) << k;
    }
  }
  EXPECT_GT(screen->m_apCellView[0]->m_vModels.size(), 0u) << "the helmet item stands in its cell";
  EXPECT_EQ(screen->m_anCellBasePrice[1], 602);
  Frame();
}

TEST_F(ShopScreen, AnEmptyPageStepsBackAndBlocksNextOnce) {
  Open();
  // Tabs count from 0 and categories from 1, so the third tab asks for category 3.
  Click(ShopScene::kFirstTab + 2);
  EXPECT_EQ(screen->m_nCategory, 3);
  EXPECT_EQ(screen->Button(ShopScene::kFirstTab + 2)->m_nState, kButtonDisabled);
  EXPECT_EQ(screen->Button(ShopScene::kFirstTab)->m_nState, kButtonNormal);
  ReceivePage(0, {{13002, 0, 50, kCoins, 602}});
  Click(ShopScene::kNextPage);
  // The page number moves at the click, before the server has answered, which is why an empty
  // answer has to take it back.
  EXPECT_EQ(screen->m_nPage, 1);
  // The last argument is the row count the packet states, here 0.
  ReceivePage(1, {}, 0);
  EXPECT_EQ(screen->m_nPage, 0) << "the empty answer takes the page back";
  EXPECT_EQ(screen->m_bNoMorePages, 1);
  EXPECT_EQ(screen->m_anCellItem[0], 13001) << "the cells keep the previous page";
  EXPECT_TRUE(screen->m_apCellButton[0]->IsVisible());
  // This click is swallowed by m_bNoMorePages and sends nothing. The next try, after the click on
  // previous, goes out again.
  Click(ShopScene::kNextPage);
  EXPECT_EQ(screen->m_nPage, 0) << "next is blocked once";
  Click(ShopScene::kPreviousPage);
  EXPECT_EQ(screen->m_nPage, 0) << "no page before the first";
  Click(ShopScene::kNextPage);
  EXPECT_EQ(screen->m_nPage, 1);
  const std::vector<FramedPacket> sent = ShopRequests();
  // One request for the tab and one for each click on next that got through. The blocked click and
  // the click on previous at page 0 add none.
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].payload, Bytes8127(0, 3));
  EXPECT_EQ(sent[1].payload, Bytes8127(1, 3));
  EXPECT_EQ(sent[2].payload, Bytes8127(1, 3));
}

// Base for the buy and present tests: it brings the shop to a chosen cell with known prices, from
// which either window can be opened.
class ShopBuying : public ShopBench {
 protected:
  // A page whose first item has three periods, the week preselected; its cell chosen.
  void OpenWithItem(int base = 1081) {
    Open();
    // All three periods carry the same base id. The option, counted from 0 in row order, tells
    // them apart when the price id is sent: 0 is the day, 1 the week, 2 the 30 days.
    ReceivePage(0, {{14001, 1, 10, kCoins, base}, {14001, 7, 70, kCoins, base}, {14001, 30, 300, kCoins, base}});
    ChooseCell(0);
    ASSERT_EQ(screen->m_nSelectedItem, 14000);
    ASSERT_EQ(screen->m_nSelBasePrice, base);
    // The cell's own price comes from the first row, 10 for one day, and not from the week that
    // the buy window preselects.
    ASSERT_EQ(screen->m_nSelPrice, 10);
  }
  // The balance left after the purchase: 0 is the game money, 1 the real money. The price kind
  // decides which of the two the price comes off.
  std::u16string After(int i) { return Shown(screen->Control(ShopScene::kBalanceAfter + i)); }
};

TEST_F(ShopBuying, TheBuyWindowShowsTheBalancesAndTheChosenPeriodsPrice) {
  OpenWithItem();
  EXPECT_TRUE(screen->m_pSelectFrame->IsVisible());
  Click(ShopScene::kBuyButton);
  ASSERT_TRUE(screen->Control(ShopScene::kBuyWindow)->IsVisible());
  EXPECT_FALSE(screen->Control(ShopScene::kPresentTitle)->IsVisible());
  // The frame around the chosen cell gives way while the window is open and returns on cancel.
  EXPECT_FALSE(screen->m_pSelectFrame->IsVisible());
  EXPECT_EQ(Shown(screen->Control(ShopScene::kBalanceNow)), u"5000");
  EXPECT_EQ(Shown(screen->Control(ShopScene::kBalanceNow + 2)), u"40");
  // 5000 - 10. The week is already preselected, but its 70 would give 4930; the balance takes the
  // chosen period's price only once OnOptionChosen runs.
  EXPECT_EQ(After(0), u"4990") << "at first with the cell's price";
  EXPECT_EQ(After(1), u"-1294967296");
  EXPECT_EQ(screen->m_nOption, 1) << "the week";
  EXPECT_EQ(screen->m_pOptionCombo->m_nSelected, 1);
  EXPECT_EQ(screen->m_pOptionCombo->m_vItems.size(), 3u);
  EXPECT_TRUE(screen->ItemModel()->IsVisible());

  screen->m_pOptionCombo->Select(2, 1);
  // The test calls this itself after Select, so the handler finds the new choice already in the
  // combo. Option 2 costs 300, and 5000 - 300 = 4700.
  screen->OnOptionChosen();
  EXPECT_EQ(After(0), u"4700") << "then with the chosen period's price";
  Frame();
}

// A cash item is worded in cash wherever its price shows, and its price comes off the
// cash balance while the game money stays as it is.
TEST_F(ShopBuying, ACashItemIsWordedInCashAndPaidFromTheCashBalance) {
  Open();
  // There is no one-day row here, so the week is option 0 and the 30 days are option 1, unlike in
  // OpenWithItem.
  ReceivePage(0, {{14001, 7, 70, kCash, 1081}, {14001, 30, 300, kCash, 1081}});
  EXPECT_EQ(Shown(screen->m_apCellPrice[0]), u"70 cash / 7 days");
  ChooseCell(0);
  Click(ShopScene::kBuyButton);
  ASSERT_TRUE(screen->Control(ShopScene::kBuyWindow)->IsVisible());
  EXPECT_EQ(After(0), u"5000") << "the game money stays";
  EXPECT_EQ(After(1), u"-1294967366") << "3 000 000 000 less 70, by its low 32 bits";
  ASSERT_EQ(screen->m_pOptionCombo->m_vItems.size(), 2u);
  EXPECT_EQ(Shown(screen->m_pOptionCombo->m_vItems[0]), u"70 cash / 7 days");
  EXPECT_EQ(Shown(screen->m_pOptionCombo->m_vItems[1]), u"300 cash / 30 days");

  screen->m_pOptionCombo->Select(1, 1);
  screen->OnOptionChosen();
  EXPECT_EQ(After(0), u"5000");
  // 3 000 000 000 - 300 = 2 999 999 700, which less 2^32 is -1 294 967 596. The 300 replaces the
  // earlier 70 and is not taken off on top of it.
  EXPECT_EQ(After(1), u"-1294967596");
  Click(ShopScene::kBuyOk);
  ASSERT_TRUE(screen->Control(ShopScene::kQuestion)->IsVisible());
  EXPECT_EQ(Shown(screen->Control(ShopScene::kQuestionPrice)), u"300 cash / 30 days");
}

TEST_F(ShopBuying, BuyingSendsThePriceIdAndConfirmsThePeriodsWithTheServersText) {
  OpenWithItem();
  Click(ShopScene::kBuyButton);
  screen->m_pOptionCombo->Select(2, 1);
  screen->OnOptionChosen();
  Click(ShopScene::kBuyOk);
  ASSERT_TRUE(screen->Control(ShopScene::kQuestion)->IsVisible());
  EXPECT_FALSE(screen->Control(ShopScene::kBuyWindow)->IsVisible());
  EXPECT_TRUE(screen->ItemModel()->IsVisible()) << "the model stays for the question";
  EXPECT_EQ(Shown(screen->Control(ShopScene::kQuestionPrice)), u"300 coins / 30 days");
  Click(ShopScene::kQuestionOk);
  EXPECT_FALSE(screen->Control(ShopScene::kQuestion)->IsVisible());

  // The server's answer to the purchase: 15 bytes left at zero, two 24-byte times and a 20-byte
  // text. The shop must return that text unchanged in its confirmation.
  Inject(NET_GAME, MSG_PURCHASE_INFO,
         Cat({Bytes(15, 0), Field("2026-12-14 10:00", 24), Field("2027-01-13 10:00", 24), Field("server-text", 20)}));
  // The confirm panel is checked only after a frame, which lets the screen take up the injected
  // message.
  Frame();
  ASSERT_TRUE(screen->Control(ShopScene::kConfirm)->IsVisible());
  Click(ShopScene::kConfirmOk);
  EXPECT_FALSE(screen->Control(ShopScene::kConfirm)->IsVisible());

  const std::vector<FramedPacket> sent = ShopRequests();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].id, MSG_SHOP_BUY_REQ);
  // A byte of 1, then the price id in four bytes, low byte first. Base 1081 does not follow the
  // plain sum that makes 701 of base 700 and option 1: its option 2 goes out as 1175, not 1083.
  EXPECT_EQ(sent[0].payload, Cat({Le(1, 1), Le(1175, 4)})) << "1081 with option 2";
  EXPECT_EQ(sent[1].id, MSG_ITEM_CONFIRM);
  // The confirmation repeats the price id of the purchase, so the choice must outlive the closing
  // of the question, and it ends with the server's text in the same 20-byte field.
  EXPECT_EQ(sent[1].payload, Cat({Le(0, 4), Le(0, 4), Le(1175, 4), Le(1, 1), Field("server-text", 20)}));

  Inject(NET_GAME, MSG_MONEY, Cat({Le(3, 1), Le(8500, 4), Le(0, 4)}));
  Frame();
  // A balance set by the money message ends in a space, which the text written at opening does not
  // have.
  EXPECT_EQ(Shown(screen->Control(ShopScene::kMoneyGame)), u"8500 ");
  EXPECT_EQ(Shown(screen->money3Text), u"8500 ");
}

TEST_F(ShopBuying, CancelHidesTheModelAndAnUndecidedPriceOpensNothing) {
  OpenWithItem();
  Click(ShopScene::kBuyButton);
  Click(ShopScene::kBuyCancel);
  EXPECT_FALSE(screen->Control(ShopScene::kBuyWindow)->IsVisible());
  EXPECT_FALSE(screen->ItemModel()->IsVisible());
  EXPECT_TRUE(screen->m_pSelectFrame->IsVisible());

  // A fresh page, this time with a price of the undecided kind, arrives while a cell is still
  // chosen.
  ReceivePage(0, {{13002, 0, 50, kUndecided, 602}});
  EXPECT_EQ(screen->m_nSelectedItem, 0) << "a page clears the selection";
  EXPECT_FALSE(screen->m_pSelectFrame->IsVisible());
  Click(ShopScene::kBuyButton);
  EXPECT_FALSE(screen->Control(ShopScene::kBuyWindow)->IsVisible()) << "nothing without a selection";
  // The undecided item can be chosen like any other; it is the present button that refuses it,
  // with a message box in place of the window.
  ChooseCell(0);
  Click(ShopScene::kPresentButton);
  EXPECT_FALSE(screen->Control(ShopScene::kBuyWindow)->IsVisible());
  EXPECT_EQ(screen->dialogOpen, 1) << "the message box says the item cannot be given";
}

TEST_F(ShopBuying, OnlyTheOpenPanelTakesInputAndOnlyInsideIt) {
  OpenWithItem();
  Click(ShopScene::kBuyButton);
  // A release on a tab behind the window does nothing.
  Click(ShopScene::kFirstTab + 3);
  EXPECT_EQ(screen->m_nCategory, 1);
  EXPECT_TRUE(screen->Control(ShopScene::kBuyWindow)->IsVisible());
  // An open message box holds presses and releases.
  screen->ShowMessage(u"note", 1, 0);
  // The same click on cancel is made twice: it is lost while the box is up and closes the window
  // once the box is hidden.
  Click(ShopScene::kBuyCancel);
  EXPECT_TRUE(screen->Control(ShopScene::kBuyWindow)->IsVisible());
  screen->HideMessage();
  Click(ShopScene::kBuyCancel);
  EXPECT_FALSE(screen->Control(ShopScene::kBuyWindow)->IsVisible());

  // While the messenger has a window open, the cells are not hovered.
  float x, y;
  Centre(screen->m_apCellButton[0], &x, &y);
  // The flag is set by hand, so the test needs no real messenger window. The mouse is sent to the
  // same point both times, and only the flag decides whether the hover starts.
  screen->Messenger()->m_bWindowOpen = 1;
  Send(WM_MOUSEMOVE, x, y);
  EXPECT_EQ(screen->m_bHovering, 0);
  screen->Messenger()->m_bWindowOpen = 0;
  Send(WM_MOUSEMOVE, x, y);
  EXPECT_EQ(screen->m_bHovering, 1);
  EXPECT_EQ(screen->m_nHoverItem, 14000);
  // Three quarters of a second pass in three frames, so that what the hover does over time runs
  // before the mouse leaves.
  for (int frame = 0; frame < 3; ++frame) {
    host_.elapsed = 0.25f;
    Frame();
  }
  Send(WM_MOUSEMOVE, 5, 700);
  EXPECT_EQ(screen->m_bHovering, 0);
}

TEST_F(ShopBuying, ResultCodesWithAPictureShowIt) {
  OpenWithItem();
  // The result code, whether it has a picture, and the left and top texel of that picture's cell.
  // Codes 8 and 16 have none, and their zeros are not compared. Code 16 comes after one with a
  // picture, so it also shows that a closed picture stays closed.
  const struct {
    int code;
    bool picture;
    long left, top;
  } cases[] = {{8, false, 0, 0}, {25, true, 0, 0}, {2101, true, 500, 400}, {17, true, 0, 200}, {16, false, 0, 0}};
  for (const auto& c : cases) {
    Inject(NET_GAME, MSG_RESULT, Le(c.code, 2));
    Frame();
    const zyvUIComponent* picture = screen->Control(ShopScene::kResult);
    ASSERT_EQ(picture->IsVisible(), c.picture ? 1 : 0) << c.code;
    if (!c.picture) continue;
    EXPECT_EQ(TexelLeft(picture), c.left) << c.code;
    EXPECT_EQ(TexelTop(picture), c.top) << c.code;
    // The messenger's own box for the code may stand above the picture (2101).
    if (screen->Messenger()->dialogOpen) screen->Messenger()->HideMessage();
    // The picture must be closed before the next code, or a code without one would find the old
    // picture still visible.
    Click(ShopScene::kResultOk);
    EXPECT_FALSE(picture->IsVisible()) << c.code;
  }
}

class ShopPresent : public ShopBuying {
 protected:
  void SetUp() override {
    ShopBuying::SetUp();
    // A failed ASSERT in the base SetUp only returns from that function, so the failure is asked
    // for here before more is built on it.
    if (HasFatalFailure()) return;
    // A real edit window, since the shop takes the recipient's name from the host's edit window.
    // The test owns it and destroys it in TearDown.
    edit_ = CreateWindowExW(0, u"Edit", nullptr, WS_CHILD, 0, 0, 200, 20, VYRGetHWND(), nullptr, nullptr, nullptr);
    ASSERT_NE(edit_, nullptr);
    host_.editWindow = edit_;
  }
  void TearDown() override {
    // The host lets go of the window before it is destroyed, so that nothing in the base's
    // TearDown can reach a dead handle through it.
    host_.editWindow = nullptr;
    if (edit_ != nullptr) DestroyWindow(edit_);
    ShopBuying::TearDown();
  }
  // Takes a present from the button to the send. The name is typed only after the recipient panel
  // is open, and a frame runs before Send. The panel closes for a refused name too, so the callers
  // look at dialogOpen to tell the cases apart. A failed ASSERT leaves only this helper, not the
  // test.
  void Give(const std::u16string& typed) {
    Click(ShopScene::kPresentButton);
    ASSERT_TRUE(screen->Control(ShopScene::kPresentTitle)->IsVisible());
    Click(ShopScene::kBuyOk);
    ASSERT_TRUE(screen->Control(ShopScene::kPresentPanel)->IsVisible());
    SetWindowTextW(edit_, typed.c_str());
    Frame();
    Click(ShopScene::kSend);
    EXPECT_FALSE(screen->Control(ShopScene::kPresentPanel)->IsVisible());
  }
  HWND edit_ = nullptr;
};

TEST_F(ShopPresent, TheRecipientIsCutAndTheOwnOrAnEmptyNameIsRefused) {
  // Base 700 gives a price id that is the plain sum with the option.
  OpenWithItem(700);
  Give(u"abcdefghijklmnopqrstuvwxy");
  Give(u"\uAC00\uAC00\uAC00\uAC00\uAC00\uAC00\uAC00\uAC00\uAC00\uAC00\uAC00\uAC00\uAC00");
  Give(u"Hero");
  EXPECT_EQ(screen->dialogOpen, 1) << "a present to oneself";
  screen->HideMessage();
  Give(u"");
  EXPECT_EQ(screen->dialogOpen, 1) << "no recipient";
  screen->HideMessage();

  const std::vector<FramedPacket> sent = ShopRequests();
  // The own name and the empty one are stopped in the shop, so only the two long names reach the
  // server.
  ASSERT_EQ(sent.size(), 2u);
  // One Hangul syllable as the two bytes it takes in the Korean code page.
  const std::string hangul = "\xB0\xA1";
  std::string nine;
  for (int i = 0; i < 9; ++i) nine += hangul;
  // The cut is at 19 bytes and never inside a character: 19 letters fit, but only nine syllables,
  // 18 bytes, because a tenth would need 20. The field of 21 bytes thus keeps room for its ending
  // zero.
  const std::string names[] = {"abcdefghijklmnopqrs", nine};
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(sent[i].id, MSG_PRESENT_REQ);
    // The week is preselected: base 700 + option 1.
    EXPECT_EQ(sent[i].payload, Cat({Field(names[i], 21), Bytes(69, 0), Le(701, 4), Le(1, 1)})) << i;
  }
}

TEST_F(ShopScreen, HostileListsAndBalances) {
  // Set before Open, which writes the balance texts. The low 32 bits of 2^32 + 20 are 20.
  client_->Session().ownRecord.user.money3 = (1LL << 32) + 20;
  Open();
  // A count of 255 with the rows one packet holds: the rows not sent read as 0.
  std::vector<PriceRow> rows;
  // Three items, 11001 to 11003, with 50 periods each. The five single rows after them bring the
  // list to 155 rows and eight runs, more than the five cells can take.
  for (int i = 0; i < 150; ++i) rows.push_back({11001 + i / 50, 1 + i % 50, i, kCoins, 900});
  for (int i = 0; i < 5; ++i) rows.push_back({11004 + i, 1, 200, kCoins, 900});
  ReceivePage(0, rows, 255);
  EXPECT_EQ(screen->m_nCellsFilled, 5);
  // The last cell holds the fifth run, code 11005 and so index 11004, with a price of 200.
  ChooseCell(4);
  EXPECT_EQ(screen->m_nSelectedItem, 11004);
  Click(ShopScene::kBuyButton);
  EXPECT_EQ(Shown(screen->Control(ShopScene::kBalanceNow)), u"20");
  EXPECT_EQ(Shown(screen->Control(ShopScene::kBalanceAfter)), u"-180") << "2^32 + 20 less 200";
  // An option the list does not reach takes the item's first entry.
  screen->m_pOptionCombo->m_nSelected = 400;
  screen->OnOptionChosen();
  EXPECT_EQ(Shown(screen->Control(ShopScene::kBalanceAfter)), u"-180");
  Frame();
}

// Each edge code as a page's only item: the cell keeps the code's item index (none for a
// code below 1, and index 0 is an empty cell), and the hover and its end, the choice that
// dresses the robot, the buy window and its question all find the item by that index.
TEST_F(ShopScreen, EdgeCodesFillAChooseAndBuyCellByTheirItemIndex) {
  Open();
  // All codes go through one screen, so every page also has to replace what the code before it
  // left behind.
  for (INT code : EdgeItemCodes()) {
    SCOPED_TRACE(code);
    // Two rows of one code: one cell, and two periods in the buy window.
    ReceivePage(0, {{code, 7, 70, kCoins, 601}, {code, 0, 90, kCoins, 601}});
    const int index = PlaceInRange(code, 1, INT_MAX);
    if (index == 0) {
      EXPECT_FALSE(screen->m_apCellButton[0]->IsVisible());
      continue;
    }
    ASSERT_TRUE(screen->m_apCellButton[0]->IsVisible());
    EXPECT_EQ(screen->m_anCellItem[0], index);
    float x, y;
    Centre(screen->m_apCellButton[0], &x, &y);
    Send(WM_MOUSEMOVE, x, y);
    Frame();
    // Moving to the corner ends the hover, and the frame after it draws the screen without one.
    Send(WM_MOUSEMOVE, 0, 0);
    Frame();
    ChooseCell(0);
    EXPECT_EQ(screen->m_nSelectedItem, index);
    EXPECT_EQ(screen->Preview().m_nDressedItem, index);
    Click(ShopScene::kBuyButton);
    ASSERT_TRUE(screen->Control(ShopScene::kBuyWindow)->IsVisible());
    // A code below 1 leaves the buy window the periods of code 0.
    EXPECT_EQ(screen->m_pOptionCombo->m_vItems.size(), index >= 0 || code == 0 ? 2u : 0u);
    Click(ShopScene::kBuyOk);
    EXPECT_TRUE(screen->Control(ShopScene::kQuestion)->IsVisible());
    Frame();
    // The question has to be closed before the next code, because an open panel would keep the
    // clicks from the cells.
    Click(ShopScene::kQuestionCancel);
  }
}

}  // namespace
