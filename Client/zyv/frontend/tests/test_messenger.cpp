// The messenger window on the screens' bench: the friend pages and what a row click acts
// on, the find rules, the result codes, the modal layers, the friend request and the
// invitation with what the servers receive, the user information and its add button,
// and server values that would index past a table or text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "frontend/tests/messenger_bench.h"
#include "net/msglogin.h"
#include "net/msgmessenger.h"
#include "net/netframework.h"
#include "shell/uicmodelview.h"

namespace {

using Messenger = MessengerBench;
using C = MessengerWindow::Control;

// The tests feed the messenger window from two sides and read the result on two others. Server
// packets are injected, or records are written straight into the client, and mouse events are sent
// to the controls; then the shown texts, the message box and the packets the servers received are
// compared. Injected packets, and texts that follow a click, need a RunFrame before they are
// checked. Where a test compares the whole list of sent packets, it first calls MessengerReceived
// and drops the result, so that earlier traffic does not count. VisibleRows counts rows by adding
// up their visible flags.
int VisibleRows(const MessengerWindow& window) {
  int rows = 0;
  for (const zyvUIComponent* name : window.m_pRowNames) rows += name->m_bVisible;
  return rows;
}

TEST_F(Messenger, PagesStopAtTheLastPageThatHoldsAFriend) {
  struct Case {
    int friends;
    std::u16string last_page;
    int rows_on_last;
  };
  // With eight rows to a page, the last page is (friends - 1) / 8 + 1: 8 friends still end on page
  // 1, 9 put a single row on page 2, and 200 fill 25 pages.
  const Case cases[] = {{7, u"1", 7}, {8, u"1", 8}, {9, u"2", 1}, {16, u"2", 8}, {200, u"25", 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.friends);
    // The panel of the previous case is closed first, so that the answer to the new request has to
    // open it again on page 1.
    window_->ShowPanel(0);
    client_->Messenger().RequestFriendList();
    ReceiveFriends(Friends(c.friends));
    ASSERT_TRUE(window_->m_bWindowOpen);
    EXPECT_EQ(VisibleRows(*window_), std::min(c.friends, 8));
    // Reaching page 25 takes 24 clicks, so thirty go past the end even for 200 friends and show
    // that the page number stops there. The thirty clicks back do the same for page 1.
    for (int i = 0; i < 30; ++i) {
      ClickControl(C::kNextPage);
      ASSERT_TRUE(RunFrame(window_));
    }
    EXPECT_EQ(Shown(window_->ControlAt(C::kPageNumber)), c.last_page);
    EXPECT_EQ(VisibleRows(*window_), c.rows_on_last);
    for (int i = 0; i < 30; ++i) ClickControl(C::kPreviousPage);
    ASSERT_TRUE(RunFrame(window_));
    EXPECT_EQ(Shown(window_->ControlAt(C::kPageNumber)), u"1");
  }
}

TEST_F(Messenger, ARowClickSelectsPageTimesEightPlusRowAndDeleteSendsThatName) {
  ReceiveFriends(Friends(16));
  ClickControl(C::kNextPage);
  ASSERT_TRUE(RunFrame(window_));
  ClickOn(window_->m_pRowButtons[3]);
  // Row 3 on the second page is 1 * 8 + 3 = 11. The selection is an index into the whole list and
  // not a row on the screen, which is why F11 is the name that gets deleted below.
  EXPECT_EQ(window_->m_nSelection, 11);
  EXPECT_EQ(window_->m_pRowButtons[3]->m_nState, kButtonDisabled) << "the selected row is marked";
  MessengerReceived();
  ClickControl(C::kDeleteFriend);
  const std::vector<FramedPacket> got = MessengerReceived();
  // The deletion is followed at once by a request for a new list. The selection is dropped with
  // it, since index 11 may stand for another friend, or for none, once the new list arrives.
  ASSERT_EQ(Ids(got), (std::vector<int>{MSG_FRIEND_DELETE, MSG_FRIEND_LIST_REQ}));
  EXPECT_EQ(TextAt(got[0].payload, 0, 21), "F11");
  EXPECT_EQ(Box(), Text("DeleteList"));
  EXPECT_EQ(window_->messageCommand, kMessengerBoxId);
  EXPECT_EQ(window_->m_nSelection, kNoSelection);
}

// The mark follows the selected friend across pages, so the marked row is always the one
// the buttons act on; a panel opened again starts with no row marked.
TEST_F(Messenger, TheMarkFollowsTheSelectedFriendAndAReopenedPanelMarksNone) {
  // A selected row is marked by disabling its button, so the rows with a disabled button are the
  // marked ones.
  auto marked = [this] {
    std::vector<int> rows;
    for (int r = 0; r < 8; ++r)
      if (window_->m_pRowButtons[r]->m_nState == kButtonDisabled) rows.push_back(r);
    return rows;
  };
  ReceiveFriends(Friends(16));
  ClickOn(window_->m_pRowButtons[3]);
  EXPECT_EQ(marked(), std::vector<int>{3});
  ClickControl(C::kNextPage);
  ASSERT_TRUE(RunFrame(window_));
  EXPECT_TRUE(marked().empty()) << "friend 3 is not on page 2";
  ClickControl(C::kPreviousPage);
  ASSERT_TRUE(RunFrame(window_));
  EXPECT_EQ(marked(), std::vector<int>{3});
  // Turning a page keeps the selection, but closing the panel and getting a new list must clear
  // it, even though the new list holds the same sixteen friends.
  ClickControl(C::kClosePanel);
  client_->Messenger().RequestFriendList();
  ReceiveFriends(Friends(16));
  ASSERT_TRUE(window_->m_bWindowOpen);
  EXPECT_TRUE(marked().empty());
  EXPECT_EQ(window_->m_nSelection, kNoSelection);
}

TEST_F(Messenger, AfterARefreshEmptiedTheListNoButtonSendsAnything) {
  ReceiveFriends(Friends(9));
  ClickControl(C::kNextPage);
  ASSERT_TRUE(RunFrame(window_));
  ClickOn(window_->m_pRowButtons[0]);
  ASSERT_EQ(window_->m_nSelection, 8);
  // The twenty-second refresh asks again, which empties the client's list at once.
  host_.elapsed = 0.5f;
  // 41 frames of half a second are 20.5 seconds, enough for one refresh and too short for a
  // second. No answer is injected, so the list stays empty while the selection may still say 8, an
  // index that must not be used for a name.
  for (int i = 0; i < 41; ++i) ASSERT_TRUE(RunFrame(window_));
  ASSERT_TRUE(client_->Messenger().Records().friends.empty());
  for (C button : {C::kDeleteFriend, C::kInviteFriend, C::kFollowFriend, C::kFriendInfo}) ClickControl(button);
  // The one packet is the refresh's own request; none of the four buttons adds another, and none
  // opens a message box.
  EXPECT_EQ(Ids(MessengerReceived()), (std::vector<int>{MSG_FRIEND_LIST_REQ}));
  EXPECT_EQ(Box(), u"");
}

TEST_F(Messenger, InviteAndFollowRefuseWithTheirTexts) {
  struct Case {
    int status, location, room, own_location;
    C button;
    const char* key;
  };
  // An offline friend is refused first for both buttons. An invitation then needs the player at
  // location 5 (CantInvite1 at 4) and the friend at 4 (CantInvite2 at 5). Following is refused to
  // a player at location 5 with CantMove, and with CantPlay when the friend's room is 0.
  const Case cases[] = {
      {0, 4, 3, 5, C::kInviteFriend, "Offline"},     {1, 4, 3, 4, C::kInviteFriend, "CantInvite1"},
      {1, 5, 3, 5, C::kInviteFriend, "CantInvite2"}, {1, 4, 3, 5, C::kInviteFriend, "SendInvite"},
      {0, 4, 3, 4, C::kFollowFriend, "Offline"},     {1, 4, 3, 5, C::kFollowFriend, "CantMove"},
      {1, 4, 0, 4, C::kFollowFriend, "CantPlay"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    window_->HideMessage();
    window_->ShowPanel(0);
    client_->Messenger().RequestFriendList();
    client_->Session().clientLocation = c.own_location;
    ReceiveFriends({{"Pal", c.status, c.room, c.location, "127.0.0.1", 1}});
    ClickOn(window_->m_pRowButtons[0]);
    ClickControl(c.button);
    EXPECT_EQ(Box(), Text(c.key));
  }
  // Only the invitations are counted, because each case also asks for the friend list and those
  // requests arrive among the same packets.
  std::vector<int> ids = Ids(MessengerReceived());
  EXPECT_EQ(std::count(ids.begin(), ids.end(), MSG_MSGR_INVITE), 1) << "only the invitation that was allowed";
}

TEST_F(Messenger, TheFindStepRefusesEmptyOwnAndFriendsNamesWithoutSending) {
  HWND edit = CreateWindowExW(0, u"Edit", nullptr, WS_CHILD, 0, 0, 200, 20, VYRGetHWND(), nullptr, nullptr, nullptr);
  ASSERT_NE(edit, nullptr);
  host_.editWindow = edit;
  struct Case {
    const char16_t* typed;
    const char* key;  // null: sent
  };
  // The order of the rows matters. The friend list is received just before the Pal row and stays
  // for the Stranger row, which shows that a name outside a list that is not empty is still sent.
  const Case cases[] = {{u"", "FindUser"}, {u"Hero", "CantSelf"}, {u"Pal", "AleadyResist"}, {u"Stranger", nullptr}};
  // The own name is refused even with an empty list, so the list comes after it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key != nullptr ? c.key : "sent");
    if (c.key != nullptr && std::string(c.key) == "AleadyResist") ReceiveFriends({{"Pal", 1, 0, 4, "127.0.0.1", 1}});
    window_->HideMessage();
    // The button only leaves a flag in the client's records; the window opens the dialog in its
    // next frame. The textInputActive flag follows the dialog: 1 while it is open, and 0 after OK
    // even when the name was refused.
    client_->Messenger().Records().openFindDialog = 1;  // the common bar's find button
    ASSERT_TRUE(RunFrame(window_));
    ASSERT_TRUE(window_->m_bFindDialogOpen);
    EXPECT_EQ(client_->Messenger().Records().textInputActive, 1);
    SetWindowTextW(edit, c.typed);
    ClickOn(window_->m_pFindOk);
    EXPECT_FALSE(window_->m_bFindDialogOpen);
    EXPECT_EQ(client_->Messenger().Records().textInputActive, 0);
    const std::vector<FramedPacket> got = MessengerReceived();
    if (c.key != nullptr) {
      EXPECT_EQ(Box(), Text(c.key));
      EXPECT_TRUE(got.empty());
    } else {
      ASSERT_EQ(Ids(got), (std::vector<int>{MSG_FIND_USER}));
      EXPECT_EQ(TextAt(got[0].payload, 0, 21), "Stranger");
    }
  }
  // The host lets go of the edit control before it is destroyed, so that it does not keep a dead
  // window handle.
  host_.editWindow = nullptr;
  DestroyWindow(edit);
}

TEST_F(Messenger, ResultCodesShowTheirTextsWithTheirMessageIds) {
  struct Case {
    int code, location;
    const char* key;  // null: nothing shown
    int id;
  };
  // Some codes depend on the location: 7 shows a text at location 4 and none at 5. 2101 and 2110
  // share a text, while 2103 between them and 2111 just after them show nothing. The user name
  // codes 2 and 12 use message id 9024, the other shown ones 8056.
  const Case cases[] = {
      {2, 4, "ERUserName", 9024},
      {5, 4, "ERPassword", 8056},
      {6, 4, "ERPlaying", 8056},
      {7, 4, "ERNowConnect", 8056},
      {7, 5, nullptr, 0},
      {8, 4, "NotEnoughCash", 8056},
      {12, 5, "CantFindUser", 9024},
      {15, 4, "CantRoomIn", 8056},
      {16, 4, "CantBuyItem", 8056},
      {18, 4, "RecvInfinityItem", 8056},
      {2101, 4, "NowCantBuy", 8056},
      {2103, 4, nullptr, 0},
      {2110, 4, "NowCantBuy", 8056},
      {0, 4, nullptr, 0},
      {2111, 4, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    window_->HideMessage();
    client_->Session().resultCode = c.code;
    client_->Session().clientLocation = c.location;
    // Both events make the window read the code from the session, so the same row must give the
    // same box for either of them. The return value 0 passes the event on.
    for (int event : {MSG_RESULT, MSG_MSGR_SESSION}) {
      EXPECT_EQ(window_->OnNetEvent(event), 0) << "the host sees the code too";
      EXPECT_EQ(Box(), c.key != nullptr ? Text(c.key) : u"");
      if (c.key != nullptr) {
        EXPECT_EQ(window_->messageCommand, c.id);
      }
    }
  }
  // From the messenger server: its session code ends the frame's drain and reaches the
  // window.
  window_->HideMessage();
  // The body is the code 12 in two bytes. The session is still at location 4 from the last row, so
  // this also shows the text of code 12 away from the location 5 used in the table.
  Inject(NET_MESSENGER, MSG_MSGR_SESSION, Le(12, 2));
  ASSERT_TRUE(RunFrame(window_));
  EXPECT_EQ(Box(), Text("CantFindUser"));
}

TEST_F(Messenger, EveryOpenLayerHoldsEveryMouseEvent) {
  client_->Messenger().Records().inviteRoomNumber = 3;
  const struct {
    const char* layer;
    void (*open)(MessengerWindow*);
  } layers[] = {
      {"panel", [](MessengerWindow* w) { w->ShowPanel(1); }},
      {"user info", [](MessengerWindow* w) { w->ShowUserInfo(1); }},
      {"find", [](MessengerWindow* w) { w->ShowFindDialog(1); }},
      {"request", [](MessengerWindow* w) { w->ShowRequestDialog(1); }},
      {"invitation", [](MessengerWindow* w) { w->ShowInvite(1); }},
      {"notes", [](MessengerWindow* w) { w->ShowMsgPop(1); }},
  };
  const float points[2][2] = {{20, 300}, {512, 384}};  // outside every layer, inside the centred ones
  for (const auto& layer : layers) {
    SCOPED_TRACE(layer.layer);
    // The bitwise or runs all three events without stopping early, and the sum is 0 only if the
    // window took none of them. This shows that the layer opened next is what holds the input.
    EXPECT_EQ(Event(WM_MOUSEMOVE, 20, 300) | Event(WM_LBUTTONDOWN, 20, 300) | Event(WM_LBUTTONUP, 20, 300), 0)
        << "nothing open";
    layer.open(window_);
    EXPECT_EQ(window_->m_bWindowOpen, 1);
    // 512, 513 and 514 are WM_MOUSEMOVE, WM_LBUTTONDOWN and WM_LBUTTONUP. Each must be held at
    // both points, so a click beside a layer does not reach the screen behind it.
    for (const auto& point : points)
      for (int event : {512, 513, 514}) EXPECT_EQ(Event(event, point[0], point[1]), 1) << event;
    // Closing every layer, and not just the one opened, brings the window back to the state that
    // the next row's first check expects.
    window_->ShowPanel(0);
    window_->ShowUserInfo(0);
    window_->ShowFindDialog(0);
    window_->ShowRequestDialog(0);
    window_->ShowInvite(0);
    window_->ShowMsgPop(0);
  }
}

TEST_F(Messenger, TheFriendRequestIsAnsweredWithTheRequestersNameAndValue) {
  for (bool accept : {true, false}) {
    SCOPED_TRACE(accept);
    Inject(NET_MESSENGER, MSG_FRIEND_REQUEST, At(60, {{0, Field("Pal", 21)}, {52, Le(77, 4)}, {56, Le(88, 4)}}));
    ASSERT_TRUE(RunFrame(window_));
    ASSERT_TRUE(window_->m_bRequestDialogOpen);
    EXPECT_EQ(Shown(window_->m_pRequestName), u"Pal");
    MessengerReceived();
    ClickOn(accept ? window_->m_pRequestAccept : window_->m_pRequestRefuse);
    const std::vector<FramedPacket> got = MessengerReceived();
    ASSERT_EQ(Ids(got), (std::vector<int>{accept ? MSG_FRIEND_REPLY_1 : MSG_FRIEND_REPLY_2}));
    // The reply returns the 77 that came at byte 52 of the request. The 88 from byte 56 is not
    // sent back: the second number is 0, and the name follows at byte 8.
    EXPECT_EQ(IntAt(got[0].payload, 0), 77);
    EXPECT_EQ(IntAt(got[0].payload, 4), 0);
    EXPECT_EQ(TextAt(got[0].payload, 8, 21), "Pal");
    EXPECT_EQ(client_->Messenger().Records().friendRequestPending, 0);
    EXPECT_FALSE(window_->m_bWindowOpen);
  }
}

TEST_F(Messenger, ARequestWaitsWhileTheInvitationIsShown) {
  Inject(NET_MESSENGER, MSG_ROOM_INVITE, At(49, {{0, Field("Alice", 21)}, {21, Le(42, 4)}}));
  ASSERT_TRUE(RunFrame(window_));
  window_->ShowInvite(1);
  EXPECT_EQ(Shown(window_->ControlAt(C::kInviteText)), u"Alice" + Text("MsgInvite")) << "the whole name";
  Inject(NET_MESSENGER, MSG_FRIEND_REQUEST, At(60, {{0, Field("Pal", 21)}}));
  // The request arrives in this frame but stays pending behind the invitation. Refusing the
  // invitation clears the way, and the next frame opens the request without a second packet from
  // the server.
  ASSERT_TRUE(RunFrame(window_));
  EXPECT_FALSE(window_->m_bRequestDialogOpen);
  ClickControl(C::kInviteRefuse);
  EXPECT_EQ(client_->Messenger().Records().invitationPending, 0);
  ASSERT_TRUE(RunFrame(window_));
  EXPECT_TRUE(window_->m_bRequestDialogOpen);
}

TEST_F(Messenger, AnAcceptedInvitationJoinsOnThisServerOrMovesFirst) {
  LoopbackServer& game = servers_[NET_GAME];
  const WORD port = game.Port();
  // The same server: the join goes out at once.
  framework_->GetEndpoint(NET_GAME)->Set(LoopbackServer::Address(), port);
  Inject(
      NET_MESSENGER, MSG_ROOM_INVITE,
      At(49, {{0, Field("Pal", 21)}, {21, Le(42, 4)}, {25, Field(LoopbackServer::Address(), 21)}, {46, Le(port, 2)}}));
  ASSERT_TRUE(RunFrame(window_));
  window_->ShowInvite(1);
  ClickControl(C::kInviteAccept);
  std::vector<FramedPacket> got = Received(NET_GAME, 1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].id, MSG_ROOM_JOIN);
  EXPECT_EQ(IntAt(got[0].payload, 0), 42);
  EXPECT_EQ(client_->Session().pendingJoin, 0);
  EXPECT_FALSE(window_->m_bWindowOpen);

  // Another server: the client moves there and joins after its login.
  framework_->GetEndpoint(NET_GAME)->Set("10.9.8.7", port);
  // The count is taken before the click, so that waiting for one more connection cannot be
  // satisfied by an earlier one.
  const int accepted = game.Accepted();
  Inject(
      NET_MESSENGER, MSG_ROOM_INVITE,
      At(49, {{0, Field("Pal", 21)}, {21, Le(43, 4)}, {25, Field(LoopbackServer::Address(), 21)}, {46, Le(port, 2)}}));
  ASSERT_TRUE(RunFrame(window_));
  window_->ShowInvite(1);
  ClickControl(C::kInviteAccept);
  // The join cannot go out until the login on the new server, so room 43 is kept in the session,
  // and the endpoint now holds the invitation's address.
  EXPECT_EQ(client_->Session().pendingJoin, 1);
  EXPECT_EQ(client_->Session().pendingJoinRoom, 43);
  EXPECT_STREQ(framework_->GetEndpoint(NET_GAME)->ip, LoopbackServer::Address());
  EXPECT_TRUE(game.WaitForAccepted(accepted + 1, 5000)) << "the game connection went to the invitation's server";
}

TEST_F(Messenger, TheInformationPanelsAddButtonSendsTheLastInformationsIds) {
  Inject(NET_MESSENGER, MSG_USER_INFO,
         At(112, {{0, Le(0x1111, 4)},
                  {4, Le(0x2222, 4)},
                  {8, Field("Pal", 21)},
                  {50, Le(3, 1)},
                  {53, Le(4, 2)},
                  {59, Le(10, 4)},
                  {67, Le(5, 4)},
                  {71, Le(2, 4)},
                  {75, Le(900, 4)},
                  {79, Le(3, 1)}}));
  ASSERT_TRUE(RunFrame(window_));
  ASSERT_TRUE(window_->ControlAt(C::kInfoPanel)->m_bVisible);
  EXPECT_EQ(Shown(window_->ControlAt(C::kInfoName)), u"Pal");
  EXPECT_EQ(Shown(window_->ControlAt(C::kInfoState)), Text("Playing"));
  auto* preview = static_cast<zyvUICModelView*>(window_->ControlAt(C::kInfoPreview));
  // Body number 3 is the third avatar, with its own helmet.
  ASSERT_NE(preview->GetModel(0), nullptr);
  ASSERT_NE(preview->GetModel(1), nullptr);
  EXPECT_NE(zyvActor::MeshFindFrame(preview->GetModel(0)->Model(), "avatar03_idle01.vmh"), nullptr);
  EXPECT_NE(zyvActor::MeshFindFrame(preview->GetModel(1)->Model(), "helmet03.vmh"), nullptr);
  EXPECT_FALSE(window_->ControlAt(C::kInfoNumber1)->m_bVisible) << "the three numbers are the player's own";
  MessengerReceived();
  ClickControl(C::kInfoAdd);
  const std::vector<FramedPacket> got = MessengerReceived();
  ASSERT_EQ(Ids(got), (std::vector<int>{MSG_FRIEND_ADD}));
  // The two ids and the name go back at the offsets they came from: 0, 4 and 8.
  EXPECT_EQ(IntAt(got[0].payload, 0), 0x1111);
  EXPECT_EQ(IntAt(got[0].payload, 4), 0x2222);
  EXPECT_EQ(TextAt(got[0].payload, 8, 21), "Pal");
  EXPECT_FALSE(window_->ControlAt(C::kInfoPanel)->m_bVisible);
  // Closing the information also empties the preview, so the next player shown does not start with
  // this one's body.
  EXPECT_EQ(preview->GetModel(0), nullptr);

  // A friend, or the player, cannot be added again.
  ReceiveFriends({{"Pal", 1, 0, 4, "127.0.0.1", 1}});
  window_->ShowPanel(0);
  for (const char* name : {"Pal", "Hero"}) {
    // The name is written straight into the record, and ShowUserInfo sets the button's state as it
    // opens. Pal is refused because of the friend list, Hero as the player's own name.
    strcpy(client_->Messenger().Records().userInfo.name, name);
    window_->ShowUserInfo(1);
    EXPECT_EQ(static_cast<zyvUICButton*>(window_->ControlAt(C::kInfoAdd))->m_nState, kButtonDisabled) << name;
    window_->ShowUserInfo(0);
  }
}

TEST_F(Messenger, HostileServerValuesStayInsideTheTablesAndTexts) {
  struct RankCase {
    int rank;
    __KZRECT cell;
  };
  // Rank - 1 picks the mark of the level marks' sheet; ranks outside levels 1 to 31 show
  // the nearest.
  for (const RankCase& c : {RankCase{0, {250, 0, 300, 50}}, RankCase{1, {250, 0, 300, 50}},
                            RankCase{12, {0, 100, 50, 150}}, RankCase{255, {450, 200, 500, 250}}}) {
    SCOPED_TRACE(c.rank);
    Inject(NET_MESSENGER, MSG_USER_INFO, At(112, {{8, Field("Pal", 21)}, {53, Le(c.rank, 2)}}));
    ASSERT_TRUE(RunFrame(window_));
    const zyvUIComponent* mark = window_->ControlAt(C::kInfoRank);
    // Texture coordinates times the sheet's size give the pixel corner of the cell. Rank 0 must
    // land on the cell of rank 1 at 250, 0, and rank 255 on that of level 31 at 450, 200.
    EXPECT_FLOAT_EQ(mark->m_fUV[0] * mark->m_nTexWidth, c.cell.left);
    EXPECT_FLOAT_EQ(mark->m_fUV[1] * mark->m_nTexHeight, c.cell.top);
    window_->ShowUserInfo(0);
  }
  auto* preview = static_cast<zyvUICModelView*>(window_->ControlAt(C::kInfoPreview));
  // A body number outside the avatars is not moved to the nearest one, as a rank is; the preview
  // stays without a model.
  for (int body : {0, 16, 200, 255}) {
    Inject(NET_MESSENGER, MSG_USER_INFO, At(112, {{8, Field("Pal", 21)}, {79, Le(body, 1)}}));
    ASSERT_TRUE(RunFrame(window_));
    EXPECT_EQ(preview->GetModel(0), nullptr) << "no avatar has body number " << body;
    window_->ShowUserInfo(0);
  }

  // A name filling its field without a terminator, one cut inside a double-byte
  // character ("가" ten times and a lead byte), and a note filling its text.
  memcpy(client_->Messenger().Records().userInfo.name, "ABCDEFGHIJKLMNOPQRSTU", 21);
  window_->ShowUserInfo(1);
  // The 21 letters leave no room for a terminating zero, so reading has to stop at the end of the
  // field; otherwise bytes of the next field would show.
  EXPECT_EQ(Shown(window_->ControlAt(C::kInfoName)), u"ABCDEFGHIJKLMNOPQRSTU");
  window_->ShowUserInfo(0);
  // Ten characters of two bytes take 20 of the 21 bytes. The last byte begins a character that has
  // no second half and must be dropped, not joined with what follows the field.
  memcpy(client_->Messenger().Records().inviterName,
         "\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0", 21);
  window_->ShowInvite(1);
  EXPECT_EQ(Shown(window_->ControlAt(C::kInviteText)), u"가가가가가가가가가가" + Text("MsgInvite"));
  window_->ShowInvite(0);
  NoteRecord note{};
  // No terminating zero is left in the text here either, so the line must hold exactly
  // sizeof(note.text) letters before the added text.
  memset(note.text, 'x', sizeof(note.text));
  client_->Messenger().Records().notes.push_back(note);
  window_->ShowMsgPop(1);
  EXPECT_EQ(Shown(window_->m_pNoticeLines[0]), std::u16string(sizeof(note.text), u'x') + Text("MsgPop"));
  EXPECT_FALSE(window_->m_pNoticeLines[1]->m_bVisible);
  window_->ShowMsgPop(0);

  // Two hundred friends and more: the client keeps two hundred, the window pages them.
  ReceiveFriends(Friends(255));
  EXPECT_EQ(client_->Messenger().Records().friends.size(), 200u);
  for (int i = 0; i < 30; ++i) ClickControl(C::kNextPage);
  ASSERT_TRUE(RunFrame(window_));
  EXPECT_EQ(Shown(window_->ControlAt(C::kPageNumber)), u"25");
  // The last row of page 25 is 24 * 8 + 7 = 199, the highest index in a list of 200.
  ClickOn(window_->m_pRowButtons[7]);
  EXPECT_EQ(window_->m_nSelection, 199);
  MessengerReceived();
  ClickControl(C::kFriendInfo);
  const std::vector<FramedPacket> got = MessengerReceived();
  // The information button works through the find request: it sends the selected friend's name,
  // and the answer is what would open the information.
  ASSERT_EQ(Ids(got), (std::vector<int>{MSG_FIND_USER}));
  EXPECT_EQ(TextAt(got[0].payload, 0, 21), "F199");
}

TEST_F(Messenger, AnEmptyListWhileThePanelIsOpenIsKeptFromTheHostAndNotesShowUnreadOnes) {
  ReceiveFriends(Friends(3));
  client_->Messenger().RequestFriendList();
  Inject(NET_MESSENGER, MSG_FRIEND_LIST, FriendList({}));
  EXPECT_EQ(client_->ProcessMessages(), MSG_FRIEND_LIST);
  // The return value 1 keeps the event from the host. A list with friends in it returns 0 instead,
  // as the last test shows. ProcessMessages is called directly here, since RunFrame would hand the
  // event to the window itself.
  EXPECT_EQ(window_->OnNetEvent(MSG_FRIEND_LIST), 1);
  for (int i = 0; i < 10; ++i) {
    NoteRecord note{};
    snprintf(note.text, sizeof(note.text), "note %d", i);
    note.unused = i == 1;  // read already
    client_->Messenger().Records().notes.push_back(note);
  }
  window_->ShowMsgPop(1);
  EXPECT_EQ(Shown(window_->m_pNoticeLines[0]), u"note 0" + Text("MsgPop"));
  EXPECT_FALSE(window_->m_pNoticeLines[1]->m_bVisible) << "a read note leaves its line";
  EXPECT_EQ(Shown(window_->m_pNoticeLines[7]), u"note 7" + Text("MsgPop"));
  ClickControl(C::kNoticeClose);
  EXPECT_FALSE(window_->ControlAt(C::kNoticePopup)->m_bVisible);
  EXPECT_FALSE(window_->m_bWindowOpen);
}

TEST_F(Messenger, AHostDrivesTheWindowThroughTheScreenBase) {
  // From here the window is driven through the base class pointer, the way a host does it: the
  // event first, then the update, then a render between begin and end.
  BaseModule* handle = window_;
  EXPECT_EQ(window_->m_nRefCount, 1) << "the host holds the one reference";
  Inject(NET_MESSENGER, MSG_FRIEND_LIST, FriendList(Friends(3)));
  EXPECT_EQ(client_->ProcessMessages(), MSG_FRIEND_LIST);
  EXPECT_EQ(handle->OnNetEvent(MSG_FRIEND_LIST), 0) << "the host sees the list too";
  handle->OnUpdate(0.1f);
  ASSERT_TRUE(VYRBeginRender());
  handle->Render();
  ASSERT_TRUE(VYREndRender());
  EXPECT_EQ(VisibleRows(*window_), 3);
  VYREVENT far_away{WM_MOUSEMOVE, 5, 5, 0, 0};
  EXPECT_EQ(handle->OnEvent(&far_away), 1) << "the open panel holds the input";
}

}  // namespace
