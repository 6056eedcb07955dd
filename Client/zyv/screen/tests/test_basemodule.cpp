// The screens' common frame: the level bar's percent, a server notice after a cancelled
// quit dialog and the delayed switch on a new location (without a device), then the
// whole frame built from the data kit's pictures and the protocol client's records, its
// menu's requests to the servers and its drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "net/msglogin.h"
#include "net/msgmessenger.h"
#include "net/msgroom.h"
#include "shell/leveltables.h"
#include "shell/texttable.h"
#include "testsupport/screen_fakes.h"

namespace {

template <class Widget>
Widget* Bare(float x, float y, float w, float h) {
  auto* widget = new Widget();
  widget->m_fX = x;
  widget->m_fY = y;
  widget->m_fWidth = w;
  widget->m_fHeight = h;
  return widget;
}

// A screen whose dialogs are plain rectangles (no pictures), recording its commands.
struct DialogScreen : BaseModule {
  explicit DialogScreen(ScreenHost* host) {
    app = host;
    quitPanel = Bare<zyvUIComponent>(337, 256, 350, 256);
    quitButton = Bare<zyvUICButton>(0, 0, 113, 30);
    messagePanel = Bare<zyvUIComponent>(337, 284, 350, 200);
    okButton = Bare<zyvUICButton>(0, 0, 113, 30);
    cancelButton = Bare<zyvUICButton>(0, 0, 113, 30);
    messageText = Bare<zyvUIComponent>(0, 0, 265, 77);
  }
  void OnCommand(int command_id, int flag) override { commands.emplace_back(command_id, flag); }
  void OnUpdate(float elapsed) override { updates.push_back(elapsed); }

  int Send(int code, float x = 0, float y = 0, int key = 0) {
    VYREVENT event{code, static_cast<intptr_t>(x), static_cast<intptr_t>(y), 0, 0};
    if (code == WM_KEYDOWN) event.a = static_cast<intptr_t>(key) << 16;
    return OnEvent(&event);
  }
  void Click(const zyvUIComponent* widget) {
    const float x = widget->m_fX + 5, y = widget->m_fY + 5;
    Send(WM_LBUTTONDOWN, x, y);
    Send(WM_LBUTTONUP, x, y);
  }

  std::vector<std::pair<int, int>> commands;
  std::vector<float> updates;
};

TEST(LevelPercent, Table) {
  struct Case {
    unsigned level, experience, percent;
  } cases[] = {
      {2, 488, 50},         // (488 - 300) * 100 / 375
      {1, 0, 0},            // the first point of the game
      {1, 299, 100},        // the last point before level 2: span 299
      {1, 150, 50},         // 15000 / 299
      {30, 249312, 0},      // the first point of the last level in the table
      {30, 296626, 100},    // span 296627 - 249312 - 1 = 47314
      {5, 1653 + 247, 39},  // span 2284 - 1653 - 1 = 630: 24700 / 630
      {0, 150, 50},         // below the table: counted as level 1
      {31, 272969, 50},     // above it: counted as level 30, 2365700 / 47314
      {200, 272969, 50},
      {5, 100, 0},            // fewer points than the level's start: no wrap-around
      {1, 5000, 100},         // more points than the level holds
      {1, 0xFFFFFFFFu, 100},  // no overflow in the product
  };
  for (const Case& c : cases)
    EXPECT_EQ(LevelPercent(c.level, c.experience), c.percent) << "level " << c.level << " at " << c.experience;
}

TEST(LevelPercent, ScreensOfLocations) {
  const int table[][2] = {{4, 3}, {5, 4}, {11, 9}, {12, 10}, {13, 8}, {14, 15}, {2, 0}, {3, 0}, {6, 0}, {7, 0}};
  for (const auto& row : table) EXPECT_EQ(ModuleForLocation(row[0]), row[1]) << "location " << row[0];
}

// The frame's dialogs over the protocol client's records; nothing is sent.
class Dialogs : public ClientBench {
 protected:
  void SetUp() override {
    ClientBench::SetUp();
    if (HasFatalFailure()) return;
    SetFrameRecords(client_.get());
    g_pGameClient = client_.get();
  }
  void TearDown() override {
    g_pGameClient = nullptr;
    ClientBench::TearDown();
  }
  FakeHost host;
  DialogScreen screen{&host};
};

TEST_F(Dialogs, NoticeAfterCancelledQuitConfirmsNothing) {
  screen.ShowQuitDialog();
  EXPECT_EQ(screen.messageCommand, kQuitCommand);
  screen.Click(screen.cancelButton);
  EXPECT_EQ(screen.cancelPressed, 1);
  EXPECT_EQ(screen.dialogOpen, 0);
  EXPECT_TRUE(screen.commands.empty());

  EXPECT_EQ(screen.OnNetEvent(kEventChat), 1);
  EXPECT_EQ(screen.messagePanel->m_bVisible, 1);
  EXPECT_EQ(screen.okButton->m_bVisible, 1);
  EXPECT_EQ(screen.Send(WM_KEYDOWN, 0, 0, 13), 1);  // Enter confirms the notice
  ASSERT_EQ(screen.commands.size(), 1u);
  EXPECT_NE(screen.commands[0].first, kQuitCommand);
  EXPECT_EQ(screen.messagePanel->m_bVisible, 0);

  // The same by clicking its button.
  screen.OnNetEvent(kEventChat);
  screen.Click(screen.okButton);
  ASSERT_EQ(screen.commands.size(), 2u);
  EXPECT_NE(screen.commands[1].first, kQuitCommand);
  EXPECT_EQ(screen.okPressed, 1);
}

TEST_F(Dialogs, NoticeOverAnOpenMessageKeepsItsCommand) {
  screen.ShowMessage(u"question", 0, 77);
  EXPECT_EQ(screen.cancelButton->m_bVisible, 1);
  screen.OnNetEvent(kEventChat);
  screen.Send(WM_KEYDOWN, 0, 0, 13);
  ASSERT_EQ(screen.commands.size(), 1u);
  EXPECT_EQ(screen.commands[0], std::make_pair(77, 1));
}

// Enter answers the message window as its first button does; other keys, and Enter
// without a message window, are left to the screen.
TEST_F(Dialogs, EnterConfirmsLikeTheFirstButton) {
  screen.ShowMessage(u"two buttons", 0, 42);
  EXPECT_EQ(screen.Send(WM_KEYDOWN, 0, 0, 27), 0);
  EXPECT_EQ(screen.messagePanel->m_bVisible, 1);
  EXPECT_EQ(screen.Send(WM_KEYDOWN, 0, 0, 13), 1);
  ASSERT_EQ(screen.commands.size(), 1u);
  EXPECT_EQ(screen.commands[0], std::make_pair(42, 1));
  EXPECT_EQ(screen.okPressed, 1);
  EXPECT_EQ(screen.cancelPressed, 0);
  EXPECT_EQ(screen.dialogOpen, 0);
  EXPECT_EQ(screen.messagePanel->m_bVisible, 0);
  EXPECT_EQ(screen.cancelButton->m_bVisible, 0);

  EXPECT_EQ(screen.Send(WM_KEYDOWN, 0, 0, 13), 0);
  screen.ShowQuitDialog();
  EXPECT_EQ(screen.Send(WM_KEYDOWN, 0, 0, 13), 0);
  EXPECT_EQ(screen.commands.size(), 1u);
}

// A one-button message that replaces a two-button one or the quit dialog shows one
// button: nothing of the earlier dialog is left on it.
TEST_F(Dialogs, OneButtonMessageShowsOneButton) {
  const float panel_x = 337, panel_y = 284;
  screen.ShowMessage(u"question", 0, 7);
  EXPECT_FLOAT_EQ(screen.okButton->m_fX, panel_x + 54);
  EXPECT_FLOAT_EQ(screen.cancelButton->m_fX, panel_x + 183);
  EXPECT_FLOAT_EQ(screen.cancelButton->m_fY, panel_y + 140);
  EXPECT_EQ(screen.cancelButton->m_bVisible, 1);

  screen.ShowMessage(u"notice", 1, 8);
  EXPECT_FLOAT_EQ(screen.okButton->m_fX, panel_x + 118);
  EXPECT_FLOAT_EQ(screen.okButton->m_fY, panel_y + 140);
  EXPECT_EQ(screen.okButton->m_bVisible, 1);
  EXPECT_EQ(screen.cancelButton->m_bVisible, 0);

  screen.HideMessage();
  screen.ShowQuitDialog();
  EXPECT_EQ(screen.cancelButton->m_bVisible, 1);
  screen.ShowMessage(u"notice", 1, 9);
  EXPECT_EQ(screen.cancelButton->m_bVisible, 0);
  // The message takes the dialog's command, so the quit button would no longer quit.
  EXPECT_EQ(screen.quitButton->m_bVisible, 0);
  EXPECT_EQ(screen.quitPanel->m_bVisible, 0);
  screen.Click(screen.okButton);
  ASSERT_EQ(screen.commands.size(), 1u);
  EXPECT_EQ(screen.commands[0], std::make_pair(9, 1));
  EXPECT_EQ(screen.quitPanel->m_bVisible, 0);
}

TEST_F(Dialogs, QuitDialogConfirmedQuits) {
  screen.ShowQuitDialog();
  screen.Click(screen.quitButton);
  ASSERT_EQ(screen.commands.size(), 1u);
  EXPECT_EQ(screen.commands[0], std::make_pair(kQuitCommand, 1));
}

TEST_F(Dialogs, ChatKindsLeftToTheScreen) {
  const struct {
    int kind, handled;
  } cases[] = {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 0}, {5, 0}, {6, 1}, {9, 1}, {-1, 1}};
  for (const auto& c : cases) {
    client_->Room().Records().chatKind = c.kind;
    screen.HideMessage();
    EXPECT_EQ(screen.OnNetEvent(kEventChat), c.handled) << "kind " << c.kind;
    EXPECT_EQ(screen.messagePanel->m_bVisible, c.handled) << "kind " << c.kind;
  }
}

// A notice shows the client's chat text; without one it shows an empty line.
TEST_F(Dialogs, NoticeShowsTheChatText) {
  const struct {
    const char16_t* chat;  // null: none
    const char16_t* shown;
  } cases[] = {{u"hello", u"hello"}, {nullptr, u""}};
  for (const auto& c : cases) {
    if (c.chat != nullptr)
      client_->Room().Records().chatText.Assign(c.chat);
    else
      client_->Room().Records().chatText.Clear();
    screen.HideMessage();
    ASSERT_EQ(screen.OnNetEvent(kEventChat), 1);
    const WCHAR* text = screen.messageText->m_strText.text;
    EXPECT_EQ(std::u16string(text != nullptr ? text : u""), c.shown);
  }
}

// The bars come back, and the room-left flag goes, only once the result has been seen;
// the screen's update runs every time with the frame's time.
TEST_F(Dialogs, UpdateShowsTheBarsAgainAfterTheResult) {
  const struct { int resultFlag, hideBarsAfter, roomLeftAfter; } cases[] = {{0, 1, 1}, {1, 0, 0}, {2, 1, 1}};
  for (const auto& c : cases) {
    client_->Session().resultFlag = c.resultFlag;
    host.roomLeft = 1;
    host.elapsed = 0.25f;
    screen.hideBars = 1;
    screen.updates.clear();
    EXPECT_EQ(screen.Update(), 1);
    EXPECT_EQ(screen.hideBars, c.hideBarsAfter) << "result flag " << c.resultFlag;
    EXPECT_EQ(host.roomLeft, c.roomLeftAfter) << "result flag " << c.resultFlag;
    EXPECT_EQ(screen.updates, std::vector<float>{0.25f});
  }
}

TEST_F(Dialogs, DelayedSwitch) {
  const struct {
    int location;
    int armed;       // after the announcement
    int switchedTo;  // 0: no change asked for
  } cases[] = {
      {11, 1, 9},  {4, 1, 3}, {5, 1, 4}, {12, 1, 10}, {13, 1, 8},
      {14, 1, 15}, {6, 0, 0}, {9, 0, 0}, {10, 0, 0},  // ignored here
      {7, 1, 0},                                      // no screen: stays armed
  };
  for (const auto& c : cases) {
    client_->Session().clientLocation = c.location;
    FakeHost local;
    DialogScreen s(&local);
    EXPECT_EQ(s.OnNetEvent(kEventLocation), 1);
    EXPECT_EQ(s.switchArmed, c.armed) << "location " << c.location;
    s.AdvanceSwitch(0.3f);
    EXPECT_TRUE(local.changes.empty());
    if (c.armed) {
      EXPECT_EQ(s.Send(WM_LBUTTONDOWN, 10, 10), 1) << "input is swallowed while the switch is armed";
    }
    s.AdvanceSwitch(0.3f);
    s.AdvanceSwitch(0.3f);
    if (c.switchedTo == 0) {
      EXPECT_TRUE(local.changes.empty()) << "location " << c.location;
    } else {
      ASSERT_EQ(local.changes.size(), 1u) << "location " << c.location;
      EXPECT_EQ(local.changes[0], std::make_pair(c.switchedTo, 1));
      EXPECT_EQ(s.switchPending, 0);
    }
  }
}

TEST_F(Dialogs, FailedSwitchGivesTheScreenBack) {
  client_->Session().clientLocation = 11;
  host.changeResult = 0;
  screen.OnNetEvent(kEventLocation);
  screen.AdvanceSwitch(0.6f);
  ASSERT_EQ(host.changes.size(), 1u);
  EXPECT_EQ(screen.switchArmed, 0);
  EXPECT_EQ(screen.switchPending, 0);
  screen.ShowMessage(u"x", 1, 5);
  EXPECT_EQ(screen.Send(WM_KEYDOWN, 0, 0, 13), 1);
  ASSERT_EQ(screen.commands.size(), 1u) << "input reaches the screen again";
  screen.AdvanceSwitch(1);
  EXPECT_EQ(host.changes.size(), 1u);
}

// The steps a screen and its messenger window took, in order.
std::vector<std::string> g_Steps;

// A messenger window that notes its steps; it takes the events of code 600.
struct NotedMessenger : BaseModule {
  int OnEvent(VYREVENT* event) override {
    g_Steps.push_back("messenger event");
    return event->code == 600 ? 1 : 0;
  }
  int OnNetEvent(int /*code*/) override {
    g_Steps.push_back("messenger net");
    return 1;
  }
  void OnUpdate(float /*elapsed*/) override { g_Steps.push_back("messenger update"); }
  int Render() override {
    g_Steps.push_back("messenger render");
    return 1;
  }
  int Close() override {
    g_Steps.push_back("messenger close");
    return BaseModule::Close();
  }
};

// A screen carrying a noted messenger window, noting its own steps.
struct MessengerHostScreen : DialogScreen {
  explicit MessengerHostScreen(ScreenHost* host) : DialogScreen(host) {
    SetMessengerMaker([]() -> BaseModule* { return new NotedMessenger(); });
    opened = OpenMessenger();
    SetMessengerMaker(nullptr);
  }
  void OnUpdate(float /*elapsed*/) override { g_Steps.push_back("screen update"); }
  void OnRender(float /*elapsed*/) override { g_Steps.push_back("screen render"); }
  void OnRenderOverMessenger(float /*elapsed*/) override { g_Steps.push_back("screen over messenger"); }
  void OnUnload() override { g_Steps.push_back("screen unload"); }
  int opened = 0;
};

// The window is updated before its screen and drawn between the screen and what the
// screen puts over it; it hears only the input the common layer leaves, and goes once
// with the screen.
TEST_F(Dialogs, AScreensMessengerRunsInsideItsFrameAndGoesWithIt) {
  g_Steps.clear();
  MessengerHostScreen carrier(&host);
  ASSERT_EQ(carrier.opened, 1);
  carrier.Update();
  carrier.Render();
  EXPECT_EQ(g_Steps, (std::vector<std::string>{"messenger update", "screen update", "screen render", "messenger render",
                                               "screen over messenger"}));

  g_Steps.clear();
  carrier.ShowMessage(u"x", 1, 5);
  EXPECT_EQ(carrier.Send(WM_KEYDOWN, 0, 0, 13), 1) << "the message box takes Enter";
  client_->Room().Records().chatKind = 3;
  EXPECT_EQ(carrier.OnNetEvent(kEventChat), 1) << "the common layer shows the notice";
  EXPECT_TRUE(g_Steps.empty());
  EXPECT_EQ(carrier.Send(600), 1);
  EXPECT_EQ(carrier.OnNetEvent(9999), 1);
  EXPECT_EQ(g_Steps, (std::vector<std::string>{"messenger event", "messenger net"}));

  g_Steps.clear();
  carrier.Close();
  carrier.Close();
  EXPECT_EQ(carrier.messenger, nullptr);
  EXPECT_EQ(g_Steps, (std::vector<std::string>{"screen unload", "messenger close", "screen unload"}));
}

TEST_F(Dialogs, WithoutAMakerAScreenRunsWithoutAMessenger) {
  SetMessengerMaker(nullptr);
  EXPECT_EQ(screen.OpenMessenger(), 0);
  EXPECT_EQ(screen.messenger, nullptr);
  EXPECT_EQ(screen.Send(600), 0);
  EXPECT_EQ(screen.OnNetEvent(9999), 0);
}

// A screen that notes which of its input hooks heard an event, answering `answer`.
struct HookedScreen : DialogScreen {
  using DialogScreen::DialogScreen;
  int OnMove(float x, float y) override { return Note("move", x, y); }
  int OnPress(float x, float y) override { return Note("press", x, y); }
  int OnRelease(float x, float y) override { return Note("release", x, y); }
  int OnOtherEvent(const VYREVENT& event) override { return Note("other " + std::to_string(event.code), 0, 0); }
  int Note(const std::string& hook, float x, float y) {
    heard.push_back(hook + (x != 0 || y != 0 ? " " + std::to_string(int(x)) + "," + std::to_string(int(y)) : ""));
    return answer;
  }
  std::vector<std::string> heard;
  int answer = 1;
};

// What the frame leaves reaches the screen by kind: the pointer's three events with
// their position, everything else whole; an open dialog stops the pointer (not the keys)
// as the screen asks, taken or not.
TEST_F(Dialogs, TheFrameHandsTheScreenWhatItLeavesByKind) {
  using Pointer = BaseModule::DialogPointer;
  const struct {
    int code;
    INT dialog;
    Pointer pointer;
    int answer;
    const char* heard;  // "" when no hook heard it
    int returned;
  } cases[] = {
      {WM_MOUSEMOVE, 0, BaseModule::kDialogPassesPointer, 1, "move 900,700", 1},
      {WM_LBUTTONDOWN, 0, BaseModule::kDialogPassesPointer, 1, "press 900,700", 1},
      {WM_LBUTTONUP, 0, BaseModule::kDialogPassesPointer, 0, "release 900,700", 0},
      {WM_KEYDOWN, 0, BaseModule::kDialogPassesPointer, 1, "other 256", 1},
      {WM_LBUTTONDBLCLK, 0, BaseModule::kDialogTakesPointer, 0, "other 515", 0},
      {WM_MOUSEMOVE, 1, BaseModule::kDialogPassesPointer, 0, "move 900,700", 0},
      {WM_LBUTTONDOWN, 1, BaseModule::kDialogTakesPointer, 0, "", 1},
      {WM_LBUTTONUP, 1, BaseModule::kDialogDropsPointer, 1, "", 0},
      {WM_KEYDOWN, 1, BaseModule::kDialogTakesPointer, 0, "other 256", 0},
      {WM_LBUTTONDBLCLK, 1, BaseModule::kDialogDropsPointer, 1, "other 515", 1},
  };
  for (const auto& c : cases) {
    HookedScreen hooked(&host);
    hooked.dialogOpen = c.dialog;
    hooked.dialogPointer = c.pointer;
    hooked.answer = c.answer;
    EXPECT_EQ(hooked.Send(c.code, 900, 700, 27), c.returned) << c.code << " " << c.dialog << " " << c.pointer;
    const std::vector<std::string> expected = *c.heard ? std::vector<std::string>{c.heard} : std::vector<std::string>{};
    EXPECT_EQ(hooked.heard, expected) << c.code << " " << c.dialog << " " << c.pointer;
  }
}

// The frame's own widgets and the messenger window come before the screen's hooks.
TEST_F(Dialogs, WhatTheFrameOrTheMessengerTakesNeverReachesTheScreen) {
  HookedScreen hooked(&host);
  hooked.ShowMessage(u"modal", 1, 5);
  EXPECT_EQ(hooked.Send(WM_MOUSEMOVE, 900, 700), 1) << "the message window is modal";
  EXPECT_EQ(hooked.Send(WM_KEYDOWN, 0, 0, 13), 1) << "Enter answers the message window";
  EXPECT_TRUE(hooked.heard.empty());

  g_Steps.clear();
  SetMessengerMaker([]() -> BaseModule* { return new NotedMessenger(); });
  ASSERT_EQ(hooked.OpenMessenger(), 1);
  SetMessengerMaker(nullptr);
  EXPECT_EQ(hooked.Send(600), 1);
  EXPECT_TRUE(hooked.heard.empty()) << "the messenger took it";
  EXPECT_EQ(hooked.Send(WM_LBUTTONDOWN, 900, 700), 1);
  EXPECT_EQ(hooked.heard, std::vector<std::string>{"press 900,700"}) << "the messenger left it";
  EXPECT_EQ(g_Steps, (std::vector<std::string>{"messenger event", "messenger event"}));
}

TEST_F(Dialogs, CloseTwiceIsHarmless) {
  screen.Close();
  EXPECT_EQ(screen.messagePanel, nullptr);
  screen.Close();
  screen.ShowMessage(u"gone", 1, 1);
  EXPECT_EQ(screen.dialogOpen, 0);
}

TEST_F(Frame, BuildsByLocationAndAnswersTheMenu) {
  const struct {
    int location;
    unsigned disabled;  // bit per menu button
    int commentShown;
  } cases[] = {{2, 0x1, 1}, {3, 0xFF, 0}, {4, 0x3, 1}, {5, 0x2, 0}, {11, 0x8, 1}, {14, 0x20, 0}};
  for (const auto& c : cases) {
    client_->Session().clientLocation = c.location;
    PlainScreen screen;
    ASSERT_EQ(screen.Create(), 1);
    ASSERT_NE(screen.bottomBar, nullptr);
    for (int i = 0; i < 10; ++i)
      EXPECT_EQ(screen.menuButtons[i]->m_nState == kButtonDisabled, ((c.disabled >> i) & 1) != 0)
          << "location " << c.location << " button " << i;
    EXPECT_EQ(screen.commentLine->m_bVisible, c.commentShown) << "location " << c.location;
    EXPECT_EQ(std::u16string(screen.levelText->m_strText.text), u"50 %");
    if (c.location == 4) {  // the kit's "MultiCmt" of "Commons", a text ending in a line feed
      EXPECT_EQ(std::u16string(screen.commentLine->m_strText.text), u"Join a room or make your own.\n");
    }
    EXPECT_EQ(screen.bottomBar->m_nTexWidth, 1024u);
    screen.Close();
    screen.Close();
  }

  client_->Session().clientLocation = 11;
  PlainScreen screen;
  screen.Create();
  EXPECT_EQ(screen.Click(screen.menuButtons[2]), 1);
  EXPECT_EQ(Ids(Sent()), std::vector<int>{MSG_MENU_BUTTON_1});
  screen.Click(screen.menuButtons[0]);
  EXPECT_EQ(Ids(Sent()), std::vector<int>{MSG_ROOM_LIST_REQ});
  screen.Click(screen.menuButtons[9]);
  EXPECT_EQ(screen.quitPanel->m_bVisible, 1);
  EXPECT_EQ(screen.messageCommand, kQuitCommand);
  screen.Click(screen.cancelButton);
  EXPECT_EQ(screen.dialogOpen, 0);

  // While the message window is open the menu takes nothing.
  screen.ShowMessage(u"modal", 1, 3);
  screen.Click(screen.menuButtons[2]);
  EXPECT_TRUE(Sent().empty());
  screen.HideMessage();

  screen.Click(screen.menuButtons[8]);
  EXPECT_EQ(screen.optionsPanel.m_bVisible, 1);
  screen.Click(screen.optionsClose);
  EXPECT_EQ(screen.optionsPanel.m_bVisible, 0);

  VYRBeginScene();
  EXPECT_EQ(screen.Render(), 1);
  VYREndScene();
  screen.Close();
}

// Each menu button and the own-information button send their request to its server;
// the room answers the first two buttons and button 4 differently. Button 7 asks the
// messenger window for its find dialog and gives the edit window the focus.
TEST_F(Frame, MenuButtonsSendTheirRequests) {
  client_->Session().ownRecord.room.roomNumber = 77;
  const Bytes none(1, 0);  // a message without fields
  typedef std::vector<std::pair<int, Bytes>> Packets;
  const struct {
    int location;
    std::vector<int> buttons;  // 10: the own-information button
    Packets game, messenger;
    std::vector<std::string> requests;
    int findDialog;
  } cases[] = {
      {7,  // a location that disables nothing
       {0, 1, 2, 3, 4, 5, 6, 7, 10},
       {{MSG_ROOM_LIST_REQ, none},
        {MSG_ROOM_LIST_REQ, none},
        {MSG_MENU_BUTTON_1, none},
        {MSG_MENU_BUTTON_2, none},
        {MSG_MENU_BUTTON_3, Bytes(5, 0)},
        {MSG_FACTORY_REQ, Bytes{1}}},
       {{MSG_FRIEND_LIST_REQ, none}, {MSG_FIND_USER, Field("me", 21)}},
       {"FocusEditWindow"},
       1},
      {5, {0, 4}, {{MSG_RETURN, none}, {MSG_MENU_BUTTON_3, At(5, {{1, Le(77, 4)}})}}, {}, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "location " << c.location);
    client_->Session().clientLocation = c.location;
    client_->Messenger().Records().openFindDialog = 0;
    client_->Messenger().Records().textInputActive = 9;
    host.requests.clear();
    PlainScreen screen;
    ASSERT_EQ(screen.Create(), 1);
    for (int button : c.buttons) {
      const zyvUIComponent* widget = button == 10 ? screen.infoButton : screen.menuButtons[button];
      EXPECT_EQ(screen.Click(widget), 1) << "button " << button;
    }
    auto packets = [](const std::vector<FramedPacket>& got) {
      Packets out;
      for (const FramedPacket& packet : got) out.emplace_back(packet.id, packet.payload);
      return out;
    };
    EXPECT_EQ(packets(Sent()), c.game);
    EXPECT_EQ(packets(ReceivedBy(NET_MESSENGER, c.messenger.size())), c.messenger);
    EXPECT_EQ(host.requests, c.requests);
    EXPECT_EQ(client_->Messenger().Records().openFindDialog, c.findDialog);
    EXPECT_EQ(client_->Messenger().Records().textInputActive, c.findDialog ? 0 : 9);
    EXPECT_EQ(screen.dialogOpen, 0);
    screen.Close();
  }
}

// The bar shows the client's own record: the nickname and the first money only where the
// player has a name (not while choosing an avatar), the low 32 bits of the amounts.
TEST_F(Frame, TheBarShowsTheOwnRecord) {
  UserRecord& own = client_->Session().ownRecord.user;
  own.status = 17;
  own.profileValue = 3210;  // below level 17's start: 0 %
  own.money1 = 0x100000005LL;
  own.money3 = 0x2FFFFFFFFLL;
  own.beans = 44;
  const struct {
    int location;
    const char16_t* nickname;
    const char16_t* money1;
  } cases[] = {{4, u"me", u"5"}, {3, u"", u""}};
  auto shown = [](const zyvUIComponent* widget) {
    return std::u16string(widget->m_strText.text != nullptr ? widget->m_strText.text : u"");
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "location " << c.location);
    client_->Session().clientLocation = c.location;
    PlainScreen screen;
    ASSERT_EQ(screen.Create(), 1);
    EXPECT_EQ(shown(screen.nicknameText), c.nickname);
    EXPECT_EQ(shown(screen.levelText), u"0 %");
    EXPECT_EQ(shown(screen.money1Text), c.money1);
    EXPECT_EQ(shown(screen.money3Text), u"-1");
    EXPECT_EQ(shown(screen.beansText), u"44");
    screen.Close();
  }
}

// A room's comment follows the own record's game kind and room mode.
TEST_F(Frame, TheRoomsCommentFollowsItsKindAndMode) {
  const struct {
    INT gameKind, roomMode;
    const char* comment;
  } cases[] = {{1, 1, "RoomType1Cmt"}, {1, 2, "RoomType2Cmt"}, {2, 1, "RoomType3Cmt"}, {0, 0, "RoomType3Cmt"}};
  client_->Session().clientLocation = 5;
  TextTable texts;
  texts.LoadCommons();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.comment);
    client_->Session().ownRecord.room.gameKind = c.gameKind;
    client_->Session().ownRecord.room.roomMode = c.roomMode;
    PlainScreen screen;
    ASSERT_EQ(screen.Create(), 1);
    EXPECT_EQ(std::u16string(screen.commentLine->m_strText.text),
              std::u16string(texts.GetText("Commons", c.comment).text));
    screen.Close();
  }
}

// Without a protocol client the frame stands with an empty bar, and its menu sends
// nothing and asks nothing of the messenger window.
TEST_F(Frame, WithoutAClientTheMenuSendsNothing) {
  g_pGameClient = nullptr;
  PlainScreen screen;
  ASSERT_EQ(screen.Create(), 1);
  EXPECT_EQ(screen.nicknameText->m_strText.GetLength(), 0u);
  for (int button = 0; button < 8; ++button) EXPECT_EQ(screen.Click(screen.menuButtons[button]), 1) << button;
  EXPECT_EQ(screen.Click(screen.infoButton), 1);
  EXPECT_EQ(screen.OnNetEvent(kEventChat), 0);
  EXPECT_EQ(screen.OnNetEvent(kEventLocation), 0);
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(client_->Messenger().Records().openFindDialog, 0);
  screen.Close();
  g_pGameClient = client_.get();
}

TEST_F(Frame, CommentScrollsAndLongFramesAreSkipped) {
  client_->Session().clientLocation = 2;
  PlainScreen screen;
  screen.Create();
  zyvUIComponent* line = screen.commentLine;
  const struct {
    float width, x, elapsed;
    float widthAfter, xAfter;
  } cases[] = {
      {100, 918, 0.5f, 150, 868},  // 100 pixels per second, revealed from the right
      {666, 352, 0.5f, 668, 350},  // it stops at the title box
      {668, 350, 0.02f, 0, 1018},  // there: back to the start
      {100, 918, 1.0f, 100, 918},  // a frame of a second or more scrolls nothing
  };
  for (const auto& c : cases) {
    line->SetSize(c.width, line->m_fHeight);
    line->SetPosition(c.x, 20);
    host.elapsed = c.elapsed;
    VYRBeginScene();
    screen.Render();
    VYREndScene();
    EXPECT_FLOAT_EQ(line->m_fWidth, c.widthAfter) << "width " << c.width << " elapsed " << c.elapsed;
    EXPECT_FLOAT_EQ(line->m_fX, c.xAfter) << "width " << c.width << " elapsed " << c.elapsed;
  }

  // Nor does such a frame advance the delayed switch.
  client_->Session().clientLocation = 11;
  screen.OnNetEvent(kEventLocation);
  host.elapsed = 2.0f;
  VYRBeginScene();
  screen.Render();
  VYREndScene();
  EXPECT_FLOAT_EQ(screen.switchTimer, 0);
  EXPECT_TRUE(host.changes.empty());
  host.elapsed = 0.3f;
  for (int frame = 0; frame < 2; ++frame) {
    VYRBeginScene();
    screen.Render();
    VYREndScene();
  }
  ASSERT_EQ(host.changes.size(), 1u);
  EXPECT_EQ(host.changes[0], std::make_pair(9, 1));
  screen.Close();
}

struct LocationScreen : BaseModule {
  explicit LocationScreen(DWORD id) : BaseModule(id, "located") {}
};

bool Overlap(const zyvUIComponent* a, const zyvUIComponent* b) {
  return a->m_fX < b->m_fX + b->m_fWidth && b->m_fX < a->m_fX + a->m_fWidth && a->m_fY < b->m_fY + b->m_fHeight &&
         b->m_fY < a->m_fY + a->m_fHeight;
}

// The comment runs along the bar and never under the title box: in every location the
// frame serves, on a screen of no location and on the location's own, through whole
// turns of its scrolling at a slow machine's pace and at long frames, the rectangle it
// is drawn in (its text is clipped to it) stays clear of the title's.
TEST_F(Frame, TheCommentNeverRunsUnderTheTitleBox) {
  const int locations[] = {2, 3, 4, 5, 6, 9, 10, 11, 12, 13, 14};
  for (int location : locations)
    for (int id : {0, ModuleForLocation(location)}) {
      SCOPED_TRACE(testing::Message() << "location " << location << " screen " << id);
      client_->Session().clientLocation = location;
      LocationScreen screen(static_cast<DWORD>(id));
      ASSERT_EQ(screen.Create(), 1);
      const zyvUIComponent* comment = screen.commentLine;
      const zyvUIComponent* title = screen.locationTitle;
      EXPECT_EQ(comment->m_dwTextFormat & DT_NOCLIP, 0u);
      const bool shown = comment->m_bVisible != 0;
      float widest = 0;
      for (float step : {0.25f, 0.99f}) {
        host.elapsed = step;
        bool under = false;
        for (int frame = 0; frame < 2 + static_cast<int>(668 / (step * 100)) && !under; ++frame) {
          VYRBeginScene();
          screen.Render();
          VYREndScene();
          widest = std::max(widest, comment->m_fWidth);
          under = comment->m_bVisible && title->m_bVisible && Overlap(comment, title);
        }
        EXPECT_FALSE(under) << "step " << step << ": the comment at " << comment->m_fX << " is " << comment->m_fWidth
                            << " wide";
      }
      if (shown) EXPECT_FLOAT_EQ(widest, 668) << "the comment runs its whole lane";
      screen.Close();
    }
}

// The rectangle of "Top2.png" the title box shows, in texels, read back from its texture
// coordinates.
std::vector<long> TitleSource(const zyvUIComponent* title) {
  const float width = static_cast<float>(title->m_nTexWidth), height = static_cast<float>(title->m_nTexHeight);
  return {std::lround(title->m_fUV[0] * width), std::lround(title->m_fUV[1] * height),
          std::lround(title->m_fUV[6] * width), std::lround(title->m_fUV[7] * height)};
}

// Each location's title is its own row of the titles' picture: a screen of no location
// shows the row of the location the client is in, and a location's own screen shows its
// own row wherever the client is.
TEST_F(Frame, EveryLocationShowsItsOwnTitleRowTable) {
  const struct {
    int location;
    long top;  // of the row in "Top2.png", 106 texels high
  } rows[] = {{2, 0}, {3, 0}, {4, 460}, {5, 580}, {6, 0}, {9, 0}, {10, 0}, {11, 350}, {12, 240}, {13, 700}, {14, 120}};
  const auto expect_row = [this](int module, int location, long top) {
    SCOPED_TRACE(testing::Message() << "screen " << module << " in location " << location);
    client_->Session().clientLocation = location;
    LocationScreen screen(static_cast<DWORD>(module));
    ASSERT_EQ(screen.Create(), 1);
    EXPECT_EQ(TitleSource(screen.locationTitle), (std::vector<long>{0, top, 350, top + 106}));
    screen.Close();
  };
  for (const auto& row : rows) {
    expect_row(0, row.location, row.top);
    const int own = ModuleForLocation(row.location);
    if (own == 0) continue;
    for (const auto& where : rows) expect_row(own, where.location, row.top);
  }
}

// A screen whose load cannot make what it needs: its factory gives nothing back, and the
// screen is closed and deleted on the way; a screen that loads is handed out.
struct LoadLog {
  int unloads = 0;
  int deletes = 0;
} g_LoadLog;

template <bool kFails>
struct LoadingScreen : BaseModule {
  ~LoadingScreen() override { ++g_LoadLog.deletes; }
  void OnLoad() override {
    if (kFails) FailLoad();
  }
  void OnUnload() override { ++g_LoadLog.unloads; }
};

TEST_F(Frame, AScreenWhoseLoadFailsIsReleasedByItsFactory) {
  g_LoadLog = LoadLog();
  EXPECT_EQ(MakeModule<LoadingScreen<true>>(), nullptr);
  EXPECT_EQ(g_LoadLog.deletes, 1);
  EXPECT_GE(g_LoadLog.unloads, 1) << "what the load made is released";

  Module* screen = MakeModule<LoadingScreen<false>>();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(g_LoadLog.deletes, 1);
  screen->Release();
  EXPECT_EQ(g_LoadLog.deletes, 2);
}

}  // namespace
