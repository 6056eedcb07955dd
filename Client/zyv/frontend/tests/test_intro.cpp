// The intro on the screens' bench: the character's fade to half opacity, the frame cap
// that holds the fade and the music, the order in which input and server events reach
// the common layer, the messenger and the screen, and the item-deletion notice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/zyvintro.h"
#include "frontend/zyvmessenger.h"
#include "net/messagelist.h"
#include "net/msgmatch.h"
#include "net/msgmessenger.h"
#include "net/msgroom.h"
#include "shell/texttable.h"
#include "sound_bench.h"

namespace {

class Intro : public SoundScreenBench {
 protected:
  void SetUp() override {
    SoundScreenBench::SetUp();
    if (HasFatalFailure()) return;
    client_->Session().clientLocation = 2;
  }
  void TearDown() override {
    if (screen != nullptr) screen->Release();
    SoundScreenBench::TearDown();
  }
  void Open() {
    screen = static_cast<IntroScene*>(CreateIntroScene());
    ASSERT_NE(screen, nullptr);
  }
  void Frame(float dt) { FrameOf(screen, dt); }
  int CharacterAlpha() const { return screen->ownedWidgets[IntroScene::kCharacter]->m_nAlpha; }
  int Press(int code, const zyvUIComponent* control) {
    VYREVENT event{code, static_cast<intptr_t>(control->m_fX + 5), static_cast<intptr_t>(control->m_fY + 5), 0, 0};
    return screen->OnEvent(&event);
  }
  bool PanelShown() const { return screen->Messenger()->ControlAt(MessengerWindow::kPanel)->IsVisible() != 0; }

  IntroScene* screen = nullptr;
};

TEST_F(Intro, TheCharacterFadesInToHalfOpacityAndHolds) {
  Open();
  ASSERT_EQ(screen->ownedWidgets.size(), 2u);
  EXPECT_EQ(CharacterAlpha(), 0);
  std::vector<int> alphas;
  for (int frame = 0; frame < 240; ++frame) {
    Frame(1.0f / 60);
    alphas.push_back(CharacterAlpha());
  }
  for (size_t k = 1; k < alphas.size(); ++k) EXPECT_GE(alphas[k], alphas[k - 1]) << "frame " << k;
  EXPECT_EQ(alphas[50], 0) << "nothing before the first second";
  EXPECT_GT(alphas[90], 0);
  EXPECT_GE(alphas.back(), 125) << "the last frame before two seconds";
  EXPECT_LE(alphas.back(), 127) << "never more than half";
  EXPECT_EQ(alphas[125], alphas.back()) << "held from two seconds on";
}

// Frames of a second or longer leave the timer where it is, so the fade and the second
// music wait; the first music starts with the first frame whatever its length.
TEST_F(Intro, LongFramesHoldTheFadeAndTheSecondMusic) {
  Open();
  for (int frame = 0; frame < 6; ++frame) Frame(1.0f);
  EXPECT_EQ(screen->m_fTimer, 0.0f);
  EXPECT_EQ(CharacterAlpha(), 0);
  EXPECT_EQ(screen->m_bFirstMusicStarted, 1);
  EXPECT_EQ(sound_.IsPlaying(IntroScene::kSecondMusic), 0);
  for (int frame = 0; frame < 6; ++frame) Frame(0.5f);  // 3 s: not yet past
  EXPECT_EQ(screen->m_bSecondMusicStarted, 0);
  Frame(0.5f);
  EXPECT_EQ(sound_.IsPlaying(IntroScene::kSecondMusic), 1);
  EXPECT_EQ(CharacterAlpha(), 63) << "the value of the frame at 1.5 s, kept";
}

// The common layer sees each event first, the messenger what it leaves.
TEST_F(Intro, EventsReachTheCommonLayerThenTheMessenger) {
  Open();
  ASSERT_NE(screen->Messenger(), nullptr);
  EXPECT_FALSE(PanelShown());
  Inject(NET_MESSENGER, MSG_FRIEND_LIST, {0});
  Frame(0.016f);
  EXPECT_TRUE(PanelShown()) << "the friend list reached the messenger";

  // A notice is the common layer's: the screen's own box opens, not the messenger's.
  client_->Room().Records().chatKind = 3;
  client_->Room().Records().chatText.Assign(u"Server notice");
  EXPECT_EQ(screen->OnNetEvent(MSG_CHAT), 1);
  EXPECT_EQ(screen->messagePanel->m_bVisible, 1);
  EXPECT_EQ(screen->Messenger()->messagePanel->m_bVisible, 0);

  // While the box is open, a click on the messenger's close button goes nowhere else.
  const zyvUIComponent* close = screen->Messenger()->ControlAt(MessengerWindow::kClosePanel);
  EXPECT_EQ(Press(WM_LBUTTONDOWN, close), 1);
  EXPECT_EQ(Press(WM_LBUTTONUP, close), 1);
  EXPECT_TRUE(PanelShown());
  screen->HideMessage();
  Press(WM_MOUSEMOVE, close);
  Press(WM_LBUTTONDOWN, close);
  Press(WM_LBUTTONUP, close);
  EXPECT_FALSE(PanelShown()) << "with the box closed the messenger takes the click";
  EXPECT_EQ(screen->OnNetEvent(9999), 0) << "an event neither takes";
}

TEST_F(Intro, TheDeletionNoticeShowsTheLobbysText) {
  TextTable lobby;
  lobby.LoadSection("Lobby");
  const std::u16string expected(lobby.GetText("Lobby", "DeleteItem").text);
  ASSERT_FALSE(expected.empty()) << "the kit's lobby section has the text";

  for (int value : {0, 3}) {
    SCOPED_TRACE("deletion value " + std::to_string(value));
    client_->Match().Records().matchValues[0] = value;
    Open();
    EXPECT_EQ(screen->messagePanel->m_bVisible, value != 0 ? 1 : 0);
    if (value != 0) {
      std::u16string shown(screen->messageText->m_strText.text);
      for (char16_t& c : shown)
        if (c == u'\n') c = u' ';
      std::u16string words(expected);
      for (char16_t& c : words)
        if (c == u'\n') c = u' ';
      while (!words.empty() && words.back() == u' ') words.pop_back();
      EXPECT_NE(shown.find(words.substr(0, 10)), std::u16string::npos);
      EXPECT_EQ(screen->okButton->m_bVisible, 1);
      EXPECT_EQ(screen->cancelButton->m_bVisible, 0) << "one button";
    }
    screen->Release();
    screen = nullptr;
  }
}

}  // namespace
