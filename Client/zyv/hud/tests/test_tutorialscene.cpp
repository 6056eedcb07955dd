// The tutorial picture book: paging round the ring, a press that leaves the button,
// the base's message window holding the clicks, the quit, and the messenger panel the
// program may register.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "hud/tutorialscene.h"
#include "net/messagelist.h"
#include "testsupport/screenbench.h"

namespace {

class TutorialBook : public ScreenBench {
 protected:
  // The book carries a messenger only where a test registers one.
  void SetUp() override {
    ScreenBench::SetUp();
    SetMessengerMaker(nullptr);
  }
  void TearDown() override {
    if (screen != nullptr) screen->Release();
    ScreenBench::TearDown();
  }
  void Open() {
    screen = static_cast<TutorialScene*>(CreateTutorialScene());
    ASSERT_NE(screen, nullptr);
  }
  int Send(int code, float x, float y) {
    VYREVENT event{code, static_cast<intptr_t>(x), static_cast<intptr_t>(y), 0, 0};
    return screen->OnEvent(&event);
  }
  void Click(size_t button) {
    const zyvUICButton* target = screen->PageButton(button);
    const float x = target->m_fX + 30, y = target->m_fY + 30;
    Send(WM_MOUSEMOVE, x, y);
    Send(WM_LBUTTONDOWN, x, y);
    Send(WM_LBUTTONUP, x, y);
  }
  // The pages shown, by number.
  std::vector<int> Shown() {
    std::vector<int> pages;
    for (int page = 0; page < TutorialScene::kPages; ++page)
      if (screen->ownedWidgets[TutorialScene::kFirstPage + page]->IsVisible()) pages.push_back(page);
    return pages;
  }

  TutorialScene* screen = nullptr;
};

TEST_F(TutorialBook, ThePagesTurnInARingWithOnePageShown) {
  Open();
  EXPECT_EQ(Shown(), std::vector<int>{0});
  EXPECT_FALSE(screen->m_pRewardPanel->IsVisible()) << "the reward notice is built hidden";
  Click(TutorialScene::kPreviousButton);
  EXPECT_EQ(Shown(), std::vector<int>{7});
  Click(TutorialScene::kNextButton);
  EXPECT_EQ(Shown(), std::vector<int>{0});
  for (int page = 1; page <= 7; ++page) Click(TutorialScene::kNextButton);
  EXPECT_EQ(Shown(), std::vector<int>{7});
  Click(TutorialScene::kNextButton);
  EXPECT_EQ(Shown(), std::vector<int>{0});
  EXPECT_EQ(screen->CurrentPage(), 0);

  host_.elapsed = 0.016f;
  ASSERT_TRUE(RunFrame(screen)) << "the book draws";
}

// The book's title and the top bar's help line name the tutorial wherever the client is:
// in the tutorial's own location, after a new player's first avatar selection, a
// returning player's start or from the lobby; the menu's disabled entries stay those of
// the client's location.
TEST_F(TutorialBook, TheTitleAndHelpLineNameTheTutorialWhereverTheClientIs) {
  const struct {
    int location;
    unsigned disabled;  // bit per menu button
  } cases[] = {{13, 0x5}, {3, 0xFF}, {2, 0x1}, {4, 0x3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "location " << c.location);
    client_->Session().clientLocation = c.location;
    Open();
    const zyvUIComponent* title = screen->locationTitle;
    const float rows = static_cast<float>(title->m_nTexHeight);
    EXPECT_EQ(std::lround(title->m_fUV[1] * rows), 700) << "the tutorial's row of the titles";
    EXPECT_EQ(std::lround(title->m_fUV[7] * rows), 806);
    EXPECT_TRUE(screen->locationTitle->IsVisible());
    // The kit's "TutorialCmt" of "Commons".
    EXPECT_EQ(std::u16string(screen->commentLine->m_strText.text), u"Learn the moves step by step.\n");
    EXPECT_TRUE(screen->commentLine->IsVisible());
    for (int i = 0; i < 10; ++i)
      EXPECT_EQ(screen->menuButtons[i]->m_nState == kButtonDisabled, ((c.disabled >> i) & 1) != 0) << "button " << i;
    screen->Release();
    screen = nullptr;
  }
}

TEST_F(TutorialBook, APressReleasedOutsideTheButtonDoesNotTurn) {
  Open();
  const zyvUICButton* next = screen->PageButton(TutorialScene::kNextButton);
  Send(WM_MOUSEMOVE, next->m_fX + 30, next->m_fY + 30);
  EXPECT_EQ(Send(WM_LBUTTONDOWN, next->m_fX + 30, next->m_fY + 30), 1);
  EXPECT_EQ(Send(WM_LBUTTONUP, 20, 20), 0);
  EXPECT_EQ(Shown(), std::vector<int>{0});
  EXPECT_EQ(Send(WM_KEYDOWN, 0, 0), 0) << "other events are not the book's";
}

TEST_F(TutorialBook, TheBaseMessageWindowHoldsTheClicks) {
  Open();
  screen->ShowQuitDialog();
  Click(TutorialScene::kNextButton);
  EXPECT_EQ(Shown(), std::vector<int>{0});
  screen->HideMessage();
  Click(TutorialScene::kNextButton);
  EXPECT_EQ(Shown(), std::vector<int>{1});
}

TEST_F(TutorialBook, EnteringAgainStartsAtTheFirstPage) {
  Open();
  Click(TutorialScene::kNextButton);
  screen->Release();
  screen = nullptr;
  Open();
  EXPECT_EQ(Shown(), std::vector<int>{0});
}

TutorialScene* g_pQuitting = nullptr;

// The quit confirmation as the running game meets it: inside one of the engine's calls.
int ConfirmQuit(VYREVENT) {
  g_pQuitting->OnCommand(kQuitCommand, 1);
  return 1;
}

TEST_F(TutorialBook, TheQuitConfirmationSendsTheQuitAndClosesTheEngine) {
  Open();
  screen->OnCommand(kQuitCommand, 0);
  screen->OnCommand(1, 1);
  EXPECT_NE(VYRGetHWND(), nullptr) << "only the confirmed quit ends the game";
  g_pQuitting = screen;
  VYRSetCallbackEvent(&ConfirmQuit);
  VYRPushEvent(0, 0, 0, 0, 0);
  VYRSetCallbackEvent(nullptr);
  screen->Release();
  screen = nullptr;
  EXPECT_EQ(VYRRun(), 1) << "the loop ends at once";
  EXPECT_EQ(VYRGetHWND(), nullptr) << "and the engine closed";
  bool quit = false;
  for (int round = 0; round < 50 && !quit; ++round) {
    for (const FramedPacket& packet : Received(NET_GAME, 1)) quit = quit || packet.id == MSG_QUIT;
    if (!quit) Sleep(20);
  }
  EXPECT_TRUE(quit);
}

// What the screen asked of the panel.
struct PanelLog {
  std::vector<std::string> calls;
  bool fail = false;
} g_Log;

// A panel that records each step the screen gives it.
class RecordingPanel : public BaseModule {
 public:
  int OnEvent(VYREVENT* event) override {
    g_Log.calls.push_back("event " + std::to_string(event->code));
    return event->code == 600 ? 1 : 0;
  }
  int OnNetEvent(int code) override {
    g_Log.calls.push_back("net " + std::to_string(code));
    return 1;
  }
  void OnUpdate(float) override { g_Log.calls.push_back("update"); }
  int Render() override {
    g_Log.calls.push_back("render");
    return 1;
  }
  int Close() override {
    g_Log.calls.push_back("close");
    return BaseModule::Close();
  }
};

BaseModule* MakeRecordingPanel() {
  g_Log.calls.push_back("create");
  return g_Log.fail ? nullptr : new RecordingPanel();
}

TEST_F(TutorialBook, TheRegisteredMessengerPanelRunsWithTheBook) {
  g_Log = PanelLog();
  SetMessengerMaker(MakeRecordingPanel);
  Open();
  EXPECT_EQ(Send(600, 0, 0), 1) << "an event the panel takes";
  EXPECT_EQ(screen->OnNetEvent(9999), 1);
  host_.elapsed = 0.016f;
  ASSERT_TRUE(RunFrame(screen));
  screen->Release();
  screen = nullptr;
  EXPECT_EQ(g_Log.calls, (std::vector<std::string>{"create", "event 600", "net 9999", "update", "render", "close"}));
}

TEST_F(TutorialBook, WithoutAPanelTheBookRunsAlone) {
  g_Log = PanelLog();
  g_Log.fail = true;
  SetMessengerMaker(MakeRecordingPanel);
  Open();
  EXPECT_EQ(screen->messenger, nullptr) << "the panel could not be made";
  EXPECT_EQ(screen->OnNetEvent(9999), 0);
  host_.elapsed = 0.016f;
  ASSERT_TRUE(RunFrame(screen));
  EXPECT_EQ(g_Log.calls, std::vector<std::string>{"create"});
}

}  // namespace
