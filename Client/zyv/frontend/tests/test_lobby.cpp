// The lobby on the screens' bench: the first requests, the room page with a stale row
// of the other kind, joining by a double click and through the password dialog, the
// refused entry, the quick buttons' lock, paging, the create-room dialog and the 40
// bytes it sends, the chat and its commands, the user list and its polls, and server
// values that would run past a buffer or a table.
#include <gtest/gtest.h>

#include "frontend/tests/lobby_bench.h"
#include "net/msginventory.h"
#include "net/msglobby.h"
#include "net/msgmessenger.h"
#include "net/msgroom.h"
#include "shell/statictables.h"
#include "testsupport/frame_readback.h"

namespace {

using Lobby = LobbyBench;
using L = LobbyScene;

const std::vector<BenchRoom> kPage = {
    {"Open", 11, 3, 0, 1, 0, 6, 1, 2},   {"Locked", 12, 2, 0, 2, 1, 6, 1, 3}, {"Busy", 13, 4, 1, 1, 0, 6, 1, 4},
    {"Packed", 14, 6, 2, 1, 0, 6, 1, 5}, {"Zero", 0, 1, 0, 1, 0, 6, 1, 6},    {"Pushy", 16, 1, 0, 2, 0, 4, 2, 1},
};

TEST_F(Lobby, LoadAsksForThePageAndTheUsersAndShowsAPage) {
  client_->Lobby().Records().roomListOption = 1;
  Open();
  const std::vector<FramedPacket> pages = Only(GameReceived(), MSG_ROOM_PAGE_REQ);
  ASSERT_EQ(pages.size(), 2u) << "option 1 asks twice";
  EXPECT_EQ(pages[0].payload, (Bytes{1, 1, 0})) << "kind 1, option 1, page 0";
  EXPECT_EQ(Ids(MessengerSent()), (std::vector<int>{MSG_USER_LIST_REQ}));
  EXPECT_EQ(lobby_->ButtonAt(L::kFirstOptionMark + 1)->m_nState, kButtonDisabled);

  ReceiveRooms(1, 4, kPage);
  EXPECT_EQ(Shown(lobby_->m_pRowName[0]), u"Open");
  EXPECT_EQ(Shown(lobby_->m_pRowType[1]), LobbyText("Type3"));
  EXPECT_EQ(Shown(lobby_->m_pRowMap[0]), LobbyText("MapName2"));
  EXPECT_EQ(Shown(lobby_->m_pRowPlayers[0]), u"3 / 6");
  EXPECT_EQ(Shown(lobby_->m_pRowState[2]), LobbyText("Playing"));
  EXPECT_EQ(Shown(lobby_->m_pRowState[3]), LobbyText("Full"));
  EXPECT_FALSE(lobby_->m_pRowName[5]->m_bVisible) << "a push room on the normal tab is not filled";
  EXPECT_FALSE(lobby_->m_pRowName[6]->m_bVisible) << "rows past the list are cleared";
  EXPECT_EQ(lobby_->m_nPage, 4);
  const zyvUIComponent* units = lobby_->ControlAt(L::kFirstDigit + 2);
  EXPECT_EQ(static_cast<int>(units->m_fUV[0] * units->m_nTexWidth + 0.5f), 14 * 5) << "page 4 shows 005";
}

// The four channel marks stand in a row above the room list, each apart from the others,
// from the frame's location title, from the list's first row and from the user list.
TEST_F(Lobby, TheChannelMarksStandClearOfTheTitleTheListAndTheUsers) {
  Open();
  ASSERT_NE(lobby_->locationTitle, nullptr);
  struct Box {
    float left, top, right, bottom;
  };
  auto box = [](const zyvUIComponent* c) { return Box{c->m_fX, c->m_fY, c->m_fX + c->m_fWidth, c->m_fY + c->m_fHeight}; };
  auto apart = [](const Box& a, const Box& b) {
    return a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top;
  };
  const Box title = box(lobby_->locationTitle), users = box(lobby_->ControlAt(L::kUserList));
  const Box first_row = box(lobby_->m_pHoverBar);
  for (int option = 0; option < 4; ++option) {
    SCOPED_TRACE(option);
    const Box mark = box(lobby_->ControlAt(L::kFirstOptionMark + option));
    EXPECT_TRUE(apart(mark, title)) << "the location title";
    EXPECT_TRUE(apart(mark, users)) << "the user list";
    EXPECT_LE(mark.bottom, first_row.top) << "above the list";
    EXPECT_GE(mark.left, 0);
    EXPECT_LE(mark.right, 1024);
    for (int other = option + 1; other < 4; ++other)
      EXPECT_TRUE(apart(mark, box(lobby_->ControlAt(L::kFirstOptionMark + other)))) << other;
  }
}

// The rows are drawn before the background, whose list area lets them through onto the
// frame's clear colour: black, though the splash before left it white.
TEST_F(Lobby, TheRoomRowsShowThroughTheBackgroundOnBlack) {
  VYRSetBackgroundColor(0xFFFFFFFFu);
  Open();
  ReceiveRooms(1, 0, kPage);
  FramesUntilUncovered();
  DrawScreenFrame(lobby_);
  EXPECT_EQ(FramePixel(260, 184), 0xFF3CC83Cu) << "row 0's open lock";
  EXPECT_EQ(FramePixel(780, 400), 0xFF000000u) << "the empty last row";
}

// The frame's title box lies over the lobby's background, as on the other screens: the
// frame drawn with its title and without it differ over most of the box (the channel
// tabs lie over its corner).
TEST_F(Lobby, TheFramesTitleShowsOverTheBackground) {
  Open();
  FramesUntilUncovered();
  host_.elapsed = 1.0f;  // a long frame: the comment stands still
  DrawScreenFrame(lobby_);
  const std::vector<D3DCOLOR> titled = FrameShot();
  lobby_->locationTitle->m_bVisible = 0;
  DrawScreenFrame(lobby_);
  const std::vector<D3DCOLOR> untitled = FrameShot();
  int changed = 0;
  for (LONG y = 0; y < 106; ++y)
    for (LONG x = 0; x < 350; ++x) changed += titled[y * 1024 + x] != untitled[y * 1024 + x];
  EXPECT_GT(changed, 350 * 106 * 3 / 4);
}

TEST_F(Lobby, DoubleClickJoinsByStateLockNumberAndShownKind) {
  Open();
  ReceiveRooms(1, 0, kPage);
  GameReceived();
  struct Case {
    int row;
    const char* key;  // null: a join is sent or the password dialog opens
  };
  const Case cases[] = {{0, nullptr}, {2, "Playing"}, {3, "RIRoomFull"}, {4, "ERRoomNum"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    lobby_->HideMessage();
    DoubleClickRow(c.row);
    if (c.key != nullptr) {
      EXPECT_EQ(LobbyBox(), LobbyText(c.key));
      EXPECT_EQ(lobby_->messageCommand, L::kJoinBoxId);
    }
  }
  const std::vector<FramedPacket> joins = Only(GameReceived(), MSG_ROOM_JOIN);
  ASSERT_EQ(joins.size(), 1u);
  EXPECT_EQ(joins[0].payload, Cat({Le(11, 4), Bytes(9, 0), Le(1, 1)}));

  // The push list replaces the page while the normal tab is shown: row 0 keeps the
  // normal room's texts, but the list holds a push room there now.
  lobby_->HideMessage();
  ReceiveRooms(2, 0, {{"Other", 31, 1, 0, 1, 0, 4, 2, 1}});
  EXPECT_EQ(Shown(lobby_->m_pRowName[0]), u"Open");
  DoubleClickRow(0);
  EXPECT_EQ(LobbyBox(), LobbyText("ERRoomInfo"));
  EXPECT_TRUE(Only(GameReceived(), MSG_ROOM_JOIN).empty());
}

TEST_F(Lobby, ThePasswordDialogSendsItsFourteenBytesOrRefusesAnEmptyField) {
  Open();
  ReceiveRooms(1, 0, kPage);
  GameReceived();
  struct Case {
    const char16_t* typed;
    bool by_enter;
    const char* key;  // null: sent
  };
  const Case cases[] = {{u"", false, "EmptyPass"}, {u"", true, "EmptyName"}, {u"secret12", false, nullptr}};
  for (const Case& c : cases) {
    lobby_->HideMessage();
    DoubleClickRow(1);
    ASSERT_TRUE(lobby_->PasswordDialogOpen());
    EXPECT_EQ(GetWindowTextLengthW(edit_), 0) << "the field starts empty";
    Type(c.typed);
    if (c.by_enter)
      PressEnter();
    else
      ClickLobby(L::kPasswordOk);
    EXPECT_FALSE(lobby_->PasswordDialogOpen()) << "OK and Enter always close it";
    const std::vector<FramedPacket> joins = Only(GameReceived(), MSG_ROOM_JOIN);
    if (c.key != nullptr) {
      EXPECT_EQ(LobbyBox(), LobbyText(c.key));
      EXPECT_TRUE(joins.empty());
    } else {
      ASSERT_EQ(joins.size(), 1u);
      EXPECT_EQ(joins[0].payload, Cat({Le(12, 4), Field("secret12", 9), Le(1, 1)}));
    }
  }
}

TEST_F(Lobby, ARefusedEntryShowsItsNoticeAndAnAcceptedOneTellsTheMessenger) {
  Open();
  MessengerSent();
  Inject(NET_GAME, MSG_ROOM_ENTER_RESULT, Bytes(47, 0));
  Frame();
  EXPECT_EQ(LobbyBox(), LobbyText("ERInvalidRoom"));
  EXPECT_EQ(client_->Room().Records().enterRefused, 0) << "the notice clears the flag";
  EXPECT_EQ(Ids(MessengerSent()), (std::vector<int>{MSG_USER_LIST_REQ})) << "the first update's poll, no status";
  lobby_->HideMessage();
  Bytes accepted(47, 0);
  accepted[45] = 1;
  Inject(NET_GAME, MSG_ROOM_ENTER_RESULT, accepted);
  Frame();
  EXPECT_EQ(LobbyBox(), u"");
  EXPECT_EQ(Ids(MessengerSent()), (std::vector<int>{MSG_MSGR_STATUS}));
}

TEST_F(Lobby, QuickButtonsLockForTwoSecondsOfDrawnFrames) {
  Open();
  GameReceived();
  for (int button : {L::kQuickButtonA, L::kQuickButtonB}) {
    SCOPED_TRACE(button);
    const int id = button == L::kQuickButtonA ? 8112 : 8018;
    ClickLobby(button);
    ClickLobby(button);
    Frames(119);  // 119 / 60 s: still locked
    ClickLobby(button);
    EXPECT_EQ(Only(GameReceived(), id).size(), 1u);
    Frames(2);
    ClickLobby(button);
    const std::vector<FramedPacket> sent = Only(GameReceived(), id);
    ASSERT_EQ(sent.size(), 1u) << "free again after two seconds";
    EXPECT_EQ(sent[0].payload, Bytes{1}) << "the kind tab";
  }
}

TEST_F(Lobby, TabsAndPagesAskForPagesThatChangeOnlyWithTheAnswer) {
  Open();
  ReceiveRooms(1, 0, kPage);
  GameReceived();
  ClickLobby(L::kPreviousPage);
  EXPECT_TRUE(GameReceived().empty()) << "no page before the first";
  ClickLobby(L::kNextPage);
  EXPECT_EQ(Only(GameReceived(), MSG_ROOM_PAGE_REQ)[0].payload, (Bytes{1, 0, 1}));
  EXPECT_EQ(lobby_->m_nPage, 0);
  ClickLobby(L::kPushTab);
  EXPECT_EQ(lobby_->m_nKindTab, 2);
  EXPECT_EQ(Only(GameReceived(), MSG_ROOM_PAGE_REQ)[0].payload, (Bytes{2, 0, 0}));
  EXPECT_FALSE(lobby_->m_pRowName[0]->m_bVisible) << "the old kind's rows go";
  EXPECT_TRUE(lobby_->ControlAt(L::kPushDecoration)->m_bVisible);
  EXPECT_FALSE(lobby_->ControlAt(L::kNormalDecoration)->m_bVisible);
  ClickLobby(L::kPushTab);
  EXPECT_TRUE(GameReceived().empty()) << "the chosen tab takes no clicks";
}

// What the dialogs must show a player, as drawn from the data kit's pictures: the
// combos' boxes, values and arrows, an open list over what lies below it, the password
// dialog's OK at rest, and the lobby's bar without the cells of the bar's own buttons.
TEST_F(Lobby, TheDialogsDrawTheirCombosAndButtons) {
  const D3DCOLOR kComboBox = 0xFF101828u, kArrow = 0xFF3C78C8u, kOkAtRest = 0xFF2D6E2Du, kInfoButton = 0xFF5078B4u;
  Open();
  FramesUntilUncovered();
  ClickLobby(L::kCreateButton);
  ASSERT_TRUE(lobby_->CreateDialogOpen());
  DrawScreenFrame(lobby_);
  for (const zyvUICCombo* combo : {lobby_->m_pPlayersCombo, lobby_->m_pTimeCombo}) {
    const LONG x = static_cast<LONG>(combo->m_fX), y = static_cast<LONG>(combo->m_fY);
    EXPECT_EQ(FramePixel(x + 4, y + 4), kComboBox);
    EXPECT_EQ(FramePixel(x + 72 + 4, y + 4), kArrow);
    EXPECT_FALSE(Shown(combo->m_pEdit).empty());
  }
  const zyvUICCombo* players = lobby_->m_pPlayersCombo;
  const LONG list_x = static_cast<LONG>(players->m_fListX), list_y = static_cast<LONG>(players->m_fListY);
  Send(WM_LBUTTONDOWN, players->m_pDropButton->m_fX + 3, players->m_pDropButton->m_fY + 3);
  ASSERT_TRUE(players->m_bOpen);
  DrawScreenFrame(lobby_);
  const LONG below = static_cast<LONG>(lobby_->m_pTimeCombo->m_fY) + 4;
  for (LONG y : {list_y + 6, below}) {
    const D3DCOLOR pixel = FramePixel(list_x + 6, y);
    EXPECT_GT(pixel & 0xFFu, 0xC0u) << "the light list at " << y << ", over the time combo's box";
    EXPECT_GT((pixel >> 16) & 0xFFu, 0xC0u) << y;
  }

  ClickLobby(L::kCreateCancel);
  lobby_->ShowPasswordDialog(1);
  DrawScreenFrame(lobby_);
  const zyvUIComponent* ok = lobby_->ControlAt(L::kPasswordOk);
  EXPECT_EQ(FramePixel(static_cast<LONG>(ok->m_fX) + 5, static_cast<LONG>(ok->m_fY) + 5), kOkAtRest);
  EXPECT_NE(FramePixel(17, 602 + 37), kInfoButton) << "the own-information button's cell";
}

TEST_F(Lobby, ThePushTabsDialogOffersTwoAndFourPlayersOneTimeAndTeams) {
  client_->Room().Records().roomKind = 2;
  Open();
  GameReceived();
  ClickLobby(L::kCreateButton);
  ASSERT_TRUE(lobby_->CreateDialogOpen());
  EXPECT_EQ(lobby_->m_pPlayersCombo->m_vItems.size(), 2u);
  EXPECT_EQ(Shown(lobby_->m_pPlayersCombo->m_pEdit), u"4" + LobbyText("Person"));
  EXPECT_EQ(lobby_->m_pTimeCombo->m_vItems.size(), 1u);
  ClickLobby(L::kIndividualButton);
  EXPECT_EQ(LobbyBox(), LobbyText("PushMode"));
  lobby_->HideMessage();
  ClickLobby(L::kTeamButton);
  Type(u"Push room");
  ClickLobby(L::kCreateOk);
  const std::vector<FramedPacket> creates = Only(GameReceived(), MSG_ROOM_CREATE);
  ASSERT_EQ(creates.size(), 1u);
  // The 40 bytes: name, password, password flag, kind, mode, time, players, list option.
  EXPECT_EQ(creates[0].payload, Cat({Field("Push room", 25), Bytes(9, 0), Bytes{0, 2, 2, 1, 4, 0}}));
}

TEST_F(Lobby, ThePlayersComboFollowsTheMode) {
  Open();
  ClickLobby(L::kCreateButton);
  struct Case {
    int mode_button;
    int item;
    size_t items;
    int players;
  };
  // Each case changes the mode: the chosen mode's button takes no clicks.
  const Case cases[] = {{L::kIndividualButton, 2, 5, 4}, {L::kTeamButton, 0, 3, 2},
                        {L::kIndividualButton, 4, 5, 6}, {L::kTeamButton, 1, 3, 4},
                        {L::kIndividualButton, 0, 5, 2}, {L::kTeamButton, 2, 3, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode_button * 10 + c.item);
    ClickLobby(c.mode_button);
    EXPECT_EQ(lobby_->m_pPlayersCombo->m_vItems.size(), c.items);
    EXPECT_EQ(lobby_->m_nMaxPlayers, 6) << "the last item is selected";
    EXPECT_EQ(lobby_->ButtonAt(c.mode_button)->m_nState, kButtonDisabled);
    Pick(lobby_->m_pPlayersCombo, c.item);
    EXPECT_EQ(lobby_->m_nMaxPlayers, c.players);
  }
  Pick(lobby_->m_pTimeCombo, 1);
  EXPECT_EQ(lobby_->m_nTimeOption, 2);
  Pick(lobby_->m_pTimeCombo, 0);
  EXPECT_EQ(lobby_->m_nTimeOption, 1);
}

TEST_F(Lobby, ThePasswordSwitchHandsTheEntryOverAndKeepsTheName) {
  Open();
  GameReceived();
  ClickLobby(L::kCreateButton);
  Type(u"My room");
  ClickLobby(L::kPasswordSwitch);
  EXPECT_TRUE(lobby_->ControlAt(L::kPasswordField)->m_bVisible);
  EXPECT_EQ(GetWindowTextLengthW(edit_), 0) << "the entry now takes the password";
  Type(u"pw");
  ClickLobby(L::kPasswordSwitch);
  EXPECT_FALSE(lobby_->ControlAt(L::kPasswordField)->m_bVisible);
  EXPECT_FALSE(lobby_->ControlAt(L::kPasswordTick)->m_bVisible);
  ClickLobby(L::kPasswordSwitch);
  Type(u"pw");
  ClickLobby(L::kCreateOk);
  const std::vector<FramedPacket> creates = Only(GameReceived(), MSG_ROOM_CREATE);
  ASSERT_EQ(creates.size(), 1u);
  EXPECT_EQ(TextAt(creates[0].payload, 0, 25), "My room");
  EXPECT_EQ(TextAt(creates[0].payload, 25, 9), "pw");
  EXPECT_EQ(creates[0].payload[34], 1) << "the password flag";
}

// "a가나다라" takes nine bytes: every path cuts it to the same eight-byte bound on a whole
// character, so the password that made a room is the one that joins it.
TEST_F(Lobby, APasswordIsCutOnWholeCharactersWhicheverFieldConfirmsIt) {
  const std::string kCut = "a\xB0\xA1\xB3\xAA\xB4\xD9";  // a가나다
  Open();
  ReceiveRooms(1, 0, kPage);
  GameReceived();
  for (bool from_name_field : {false, true}) {
    SCOPED_TRACE(from_name_field ? "confirmed from the name field" : "confirmed from the password field");
    ClickLobby(L::kCreateButton);
    Type(u"Locked");
    ClickLobby(L::kPasswordSwitch);
    Type(u"a가나다라");
    if (from_name_field) ClickLobby(L::kNameField);
    ClickLobby(L::kCreateOk);
    const std::vector<FramedPacket> creates = Only(GameReceived(), MSG_ROOM_CREATE);
    ASSERT_EQ(creates.size(), 1u);
    EXPECT_EQ(TextAt(creates[0].payload, 25, 9), kCut);
  }
  // No server answers the creation here: the dialog waits until the player closes it.
  ClickLobby(L::kCreateCancel);
  ASSERT_FALSE(lobby_->CreateDialogOpen());
  DoubleClickRow(1);
  ASSERT_TRUE(lobby_->PasswordDialogOpen());
  Type(u"a가나다라");
  ClickLobby(L::kPasswordOk);
  const std::vector<FramedPacket> joins = Only(GameReceived(), MSG_ROOM_JOIN);
  ASSERT_EQ(joins.size(), 1u);
  EXPECT_EQ(TextAt(joins[0].payload, 4, 9), kCut);
}

TEST_F(Lobby, CreateRefusesAnEmptyPasswordAndSendsNothingFromARoom) {
  Open();
  GameReceived();
  ClickLobby(L::kCreateButton);
  Type(u"Named");
  ClickLobby(L::kPasswordSwitch);
  ClickLobby(L::kCreateOk);
  EXPECT_EQ(LobbyBox(), LobbyText("PWError"));
  EXPECT_FALSE(lobby_->CreateDialogOpen());
  EXPECT_TRUE(Only(GameReceived(), MSG_ROOM_CREATE).empty());

  lobby_->HideMessage();
  client_->Session().clientLocation = 5;
  ClickLobby(L::kCreateButton);
  Type(u"Named");
  ClickLobby(L::kCreateOk);
  EXPECT_TRUE(Only(GameReceived(), MSG_ROOM_CREATE).empty()) << "already in a room";
}

TEST_F(Lobby, CreatedNamesAreFilteredDefaultedAndCutOnWholeCharacters) {
  WideString profane(ProfanityList[0]);
  std::u16string thirty(30, u'\uAC00');  // thirty double-byte syllables
  WideString cut_text(std::u16string(12, u'\uAC00').c_str());
  const std::string twelve = cut_text.UpdateAnsi(cut_text.text);
  WideString filtered_text(LobbyText("SlangFilter").c_str());
  const std::string filtered = filtered_text.UpdateAnsi(filtered_text.text);
  struct Case {
    std::u16string typed;
    std::string sent;  // empty: one of the five default names
  };
  const Case cases[] = {{profane.text, filtered}, {thirty, twelve}, {u"", ""}};
  Open();
  GameReceived();
  for (const Case& c : cases) {
    ClickLobby(L::kCreateButton);
    Type(c.typed.c_str());
    ClickLobby(L::kCreateOk);
    const std::vector<FramedPacket> creates = Only(GameReceived(), MSG_ROOM_CREATE);
    ASSERT_EQ(creates.size(), 1u);
    const std::string sent = TextAt(creates[0].payload, 0, 25);
    if (!c.sent.empty()) {
      EXPECT_EQ(sent, c.sent);
      continue;
    }
    bool named = false;
    for (const char* key : {"1", "2", "3", "4", "5"}) {
      WideString name(LobbyText(key).c_str());
      named = named || sent == name.UpdateAnsi(name.text);
    }
    EXPECT_TRUE(named) << sent;
    ClickLobby(L::kCreateCancel);
  }
}

TEST_F(Lobby, ChatKeepsSevenLinesThatExpireEveryTenSeconds) {
  Open();
  for (int i = 1; i <= 8; ++i) lobby_->AddChatLine(WideString(("line " + std::to_string(i)).c_str()).text, 0);
  EXPECT_EQ(lobby_->m_nChatLines, 7);
  EXPECT_EQ(Shown(lobby_->m_pChatLine[0]), u"line 2");
  EXPECT_EQ(Shown(lobby_->m_pChatLine[6]), u"line 8");
  host_.elapsed = 5.0f;
  Frames(4);
  EXPECT_EQ(lobby_->m_nChatLines, 5);
  EXPECT_EQ(Shown(lobby_->m_pChatLine[0]), u"line 4");
  Frames(10);
  EXPECT_EQ(lobby_->m_nChatLines, 0) << "seventy quiet seconds empty the chat";
  EXPECT_EQ(Shown(lobby_->m_pChatLine[0]), u"");
}

TEST_F(Lobby, ChatLinesGoThroughTheMessengerWithTheirCommands) {
  Open();
  Frame();
  MessengerSent();
  WideString profane(ProfanityList[0]);
  WideString gm(LobbyText("GMMessage").c_str());
  const std::string gm8 = WideString(gm.Left(8)).UpdateAnsi(gm.Left(8).text);
  WideString slang(LobbyText("SlangFilter").c_str());
  struct Case {
    std::u16string typed;
    int kind;  // 0: nothing sent
    std::string text;
  };
  const Case cases[] = {{u"hello", 2, "hello"},
                        {u"/gox@", 0, ""},
                        {u"/gox@ ", 2, "/gox@ "},
                        {u"/phu@ hi", 3, gm8 + "hi"},
                        {u"/phu@ ", 3, gm8},
                        {u"/phu@", 2, "/phu@"},
                        {profane.text, 2, slang.UpdateAnsi(slang.text)},
                        {u"", 0, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Type(c.typed.c_str());
    PressEnter();
    EXPECT_EQ(GetWindowTextLengthW(edit_), 0);
    std::vector<FramedPacket> chats;
    for (const FramedPacket& packet : MessengerSent())
      if (packet.id == MSG_MSGR_CHAT) chats.push_back(packet);
    if (c.kind == 0) {
      EXPECT_TRUE(chats.empty());
      continue;
    }
    ASSERT_EQ(chats.size(), 1u);
    EXPECT_EQ(chats[0].payload[0], c.kind);
    EXPECT_EQ(TextAt(chats[0].payload, 2, 129), c.text);
    EXPECT_EQ(TextAt(chats[0].payload, 131, 21), "Hero");
  }
  EXPECT_EQ(lobby_->m_nChatLines, 1) << "only the patch date is shown locally";
  EXPECT_EQ(Shown(lobby_->m_pChatLine[0]), u"패치버젼날자 12월 15일");
}

Bytes MessengerChat(const std::string& name, const std::string& text, int font) {
  return At(152, {{0, Le(2, 1)}, {1, Le(font, 1)}, {2, Field(text, 129)}, {131, Field(name, 21)}});
}

TEST_F(Lobby, ReceivedChatLinesShowTheirSenderAndAServerFontStaysInTheList) {
  host_.faceFonts = {host_.mainFont, host_.mainFont};
  Open();
  Inject(NET_MESSENGER, MSG_MSGR_MESSAGE, MessengerChat("Pal", "hi there", 200));
  Frame();
  ASSERT_EQ(lobby_->m_nChatLines, 1);
  EXPECT_EQ(Shown(lobby_->m_pChatLine[0]), u"[ Pal ]:hi there");
  EXPECT_EQ(lobby_->m_nChatFont[0], 0);
  client_->Messenger().Records().whisperText[0] = 0;
  Inject(NET_MESSENGER, MSG_MSGR_MESSAGE, MessengerChat("Pal", "", 1));
  Frame();
  EXPECT_EQ(lobby_->m_nChatLines, 1) << "an empty text adds no line";
}

Bytes UserList(int count, const std::string& names) {
  return At(1032, {{0, Le(count, 4)}, {4, Bytes(names.begin(), names.end())}});
}

TEST_F(Lobby, TheUserListShowsEvenWhenAHeartbeatEndsItsFrame) {
  Open();
  struct Case {
    const char* what;
    int count;
    std::string names;
    std::u16string shown;
  };
  // Four names of 254 bytes fill 1,020 bytes; the fifth length runs past the 1,024.
  std::string overrun;
  std::u16string overrun_shown = u"Users: 7";
  for (int i = 0; i < 4; ++i) {
    overrun += static_cast<char>(254) + std::string(254, 'x');
    overrun_shown += u"\n" + std::u16string(254, u'x');
  }
  overrun += static_cast<char>(100) + std::string("yyy");
  const Case cases[] = {
      {"no names", 0, "", u"Users: 0"},
      {"two names", 2, std::string("\x03Pal\x04Hero", 9), u"Users: 2\nPal\nHero"},
      {"a count of 255", 255, std::string("\x03Pal", 4), u"Users: 255\nPal"},
      {"a length past the end", 7, overrun, overrun_shown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Inject(NET_MESSENGER, MSG_USER_LIST, UserList(c.count, c.names));
    Inject(NET_GAME, MSG_HEARTBEAT, Le(0, 4));
    Frame();
    EXPECT_EQ(Shown(lobby_->ControlAt(L::kUserList)), c.shown);
    EXPECT_EQ(client_->Messenger().Records().userListArrived, 0);
  }
}

TEST_F(Lobby, UsersArePolledEverySecondAndFirstAfterTwoSeconds) {
  Open();
  Frame();
  auto polls = [&] {
    std::vector<int> firsts;
    for (const FramedPacket& packet : MessengerSent())
      if (packet.id == MSG_USER_LIST_REQ) firsts.push_back(packet.payload[4]);
    return firsts;
  };
  EXPECT_EQ(polls(), (std::vector<int>{0, 0})) << "the load's poll, then the first update's";
  host_.elapsed = 0.6f;
  Frames(5);
  EXPECT_EQ(polls(), std::vector<int>{}) << "long frames do not count towards the first poll";
  host_.elapsed = 0.25f;
  Frames(7);
  EXPECT_EQ(polls(), std::vector<int>{}) << "not yet two seconds";
  Advance(999);
  Frame();
  EXPECT_EQ(polls(), std::vector<int>{1}) << "the first poll of the visit, and no second-poll yet";
  Advance(1);
  Frame();
  EXPECT_EQ(polls(), std::vector<int>{0}) << "a thousand milliseconds after the last";
}

TEST_F(Lobby, ARoomListOfEightWithKindsOutsideTheTabsFillsOnlyItsKind) {
  Open();
  std::vector<BenchRoom> rooms;
  for (int i = 0; i < 8; ++i) rooms.push_back({"R" + std::to_string(i), 40 + i, 1, 0, 1, 0, 6, i % 2 == 0 ? 0 : 9, 1});
  rooms[3].kind = 1;
  ReceiveRooms(1, 0, rooms);
  for (int r = 0; r < L::kRows; ++r) EXPECT_EQ(lobby_->m_pRowName[r]->m_bVisible, r == 3) << r;
  GameReceived();
  DoubleClickRow(3);
  EXPECT_EQ(Only(GameReceived(), MSG_ROOM_JOIN).size(), 1u);
  DoubleClickRow(0);
  EXPECT_TRUE(Only(GameReceived(), MSG_ROOM_JOIN).empty());
}

}  // namespace

namespace {

Bytes Invitation(const std::string& inviter, int kind) {
  return At(49,
            {{0, Field(inviter, 21)}, {21, Le(9, 4)}, {25, Field("127.0.0.1", 21)}, {46, Le(1, 2)}, {48, Le(kind, 1)}});
}

TEST_F(Lobby, AnInvitationPopsUpByKindRefusalAndFriends) {
  struct Case {
    const char* what;
    int kind;
    bool refuse;
    bool pal_is_friend;
    bool shown;
  };
  const Case cases[] = {{"the last room's kind", 1, false, false, true},
                        {"another kind", 2, false, false, false},
                        {"refused, no friends", 1, true, false, false},
                        {"refused, from a friend", 1, true, true, true}};
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lobby_->Messenger()->ShowInvite(0);
    client_->Messenger().Records().invitationPending = 0;
    client_->Room().Records().roomKind = 1;
    client_->Messenger().Records().refuseInvites = c.refuse;
    client_->Messenger().Records().friends.clear();
    if (c.pal_is_friend) client_->Messenger().Records().friends.push_back(FriendRecord{"Pal", "", 1, 0, 0, 0, 0});
    Inject(NET_MESSENGER, MSG_ROOM_INVITE, Invitation("Pal", c.kind));
    Frame();
    EXPECT_EQ(lobby_->Messenger()->ControlAt(MessengerWindow::kInvitePopup)->m_bVisible, c.shown);
    EXPECT_EQ(client_->Messenger().Records().invitationPending, 1) << "an invitation not shown stays pending";
  }
}

TEST_F(Lobby, TheClientsFlagsShowTheirNoticesOnceAndClearTheRows) {
  Open();
  ReceiveRooms(1, 0, kPage);
  client_->Room().Records().returnedToLobby = 1;
  Frame();
  EXPECT_EQ(LobbyBox(), LobbyText("RIRoomOut"));
  EXPECT_EQ(client_->Room().Records().returnedToLobby, 0);
  lobby_->HideMessage();

  client_->Inventory().Records().presentKindFlag = 1;  // with no present in the list: nothing to tell
  Frame();
  EXPECT_EQ(LobbyBox(), u"");
  EXPECT_EQ(client_->Inventory().Records().presentKindFlag, 0);
  client_->Inventory().Records().presentList.push_back(ReceivedPresent{});
  client_->Inventory().Records().presentKindFlag = 1;
  Frame();
  EXPECT_EQ(LobbyBox(), LobbyText("RecvPresent"));
  lobby_->HideMessage();

  ASSERT_TRUE(lobby_->m_pRowName[0]->m_bVisible);
  client_->Lobby().Records().roomListEmptied = 1;
  Frame();
  EXPECT_FALSE(lobby_->m_pRowName[0]->m_bVisible);
  EXPECT_EQ(client_->Lobby().Records().roomListEmptied, 0);
}

}  // namespace
