// The start-up splash on the screens' bench: nothing before the game login, the logo's
// timeline and its frame cap, the way out by the server's location (with the messenger
// login the messenger server receives), and the notice pop-up of the login phase.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frontend/zyvintrobi.h"
#include "net/messagelist.h"
#include "net/msglogin.h"
#include "net/msgmessenger.h"
#include "net/netframework.h"
#include "sound_bench.h"

namespace {

const int kLogoMusic = 48;

class Splash : public SoundScreenBench {
 protected:
  void SetUp() override {
    SoundScreenBench::SetUp();
    if (HasFatalFailure()) return;
    screen = static_cast<SplashScene*>(CreateSplashScene());
    ASSERT_NE(screen, nullptr);
  }
  void TearDown() override {
    if (screen != nullptr) screen->Release();
    SoundScreenBench::TearDown();
  }
  void LogIn() { client_->Login().Records().gameLoginAccepted = 1; }
  void Frame(float dt) { FrameOf(screen, dt); }
  // Frames of `dt` until the logo stage is `stage` (a generous bound of frames).
  void RunUntilStage(int stage, float dt = 0.25f) {
    for (int frame = 0; frame < 200 && SplashScene::LogoStage() != stage; ++frame) Frame(dt);
    ASSERT_EQ(SplashScene::LogoStage(), stage);
  }
  void ArriveAt(int location) { Inject(NET_GAME, MSG_LOCATION, {static_cast<uint8_t>(location)}); }
  // The ids the messenger server received, after a marker request that ends them.
  std::vector<int> MessengerIds(size_t expected) {
    std::vector<int> ids;
    for (const FramedPacket& packet : Received(NET_MESSENGER, expected)) ids.push_back(packet.id);
    return ids;
  }

  SplashScene* screen = nullptr;
};

TEST_F(Splash, NothingRunsBeforeTheGameLogin) {
  ArriveAt(2);
  for (int frame = 0; frame < 10; ++frame) Frame(0.5f);
  EXPECT_EQ(SplashScene::LogoStage(), SplashScene::kWaitBeforeLogo);
  EXPECT_EQ(screen->m_fTimer, 0.0f);
  EXPECT_EQ(screen->m_pLogo->m_nAlpha, 0);
  EXPECT_EQ(sound_.IsPlaying(kLogoMusic), 0) << "the logo's music waits for the login";
  EXPECT_TRUE(host_.changes.empty());
  EXPECT_EQ(screen->m_bLocationKnown, 1) << "the answer is remembered all the same";
}

// Frames of 1/60 s: the stages last 1.5, 1, 2 and 1.5 seconds, each counted from the
// frame that ends the one before (a frame either way for the sums of float steps); the
// logo fades in to 255, holds, fades out and hides.
TEST_F(Splash, TheLogoRunsItsStagesAtSixtyFrames) {
  LogIn();
  const float dt = 1.0f / 60;
  int frames[5] = {};
  std::vector<int> fade_in, fade_out;
  for (int frame = 0; frame < 600 && SplashScene::LogoStage() != SplashScene::kAwaitLocation; ++frame) {
    const int stage = SplashScene::LogoStage();
    Frame(dt);
    ++frames[stage];
    if (stage == SplashScene::kFadeIn) fade_in.push_back(screen->m_pLogo->m_nAlpha);
    if (stage == SplashScene::kFadeOut) fade_out.push_back(screen->m_pLogo->m_nAlpha);
  }
  ASSERT_EQ(SplashScene::LogoStage(), SplashScene::kAwaitLocation);
  const int expected[4] = {92, 61, 121, 91};
  for (int stage = 0; stage < 4; ++stage) EXPECT_NEAR(frames[stage], expected[stage], 1) << "stage " << stage;

  ASSERT_FALSE(fade_in.empty());
  EXPECT_LE(fade_in.front(), 5) << "one frame into the fade";
  EXPECT_EQ(fade_in.back(), 255);
  for (size_t k = 1; k < fade_in.size(); ++k) EXPECT_GE(fade_in[k], fade_in[k - 1]);
  ASSERT_FALSE(fade_out.empty());
  EXPECT_GE(fade_out.front(), 250);
  for (size_t k = 1; k < fade_out.size(); ++k) EXPECT_LE(fade_out[k], fade_out[k - 1]);
  EXPECT_EQ(fade_out.back(), 0);
  EXPECT_EQ(screen->m_pLogo->m_bVisible, 0) << "hidden in the blank half second";
}

TEST_F(Splash, AFrameOfOnePointTwoSecondsAdvancesNothing) {
  LogIn();
  RunUntilStage(SplashScene::kFadeIn);
  Frame(0.5f);
  Frame(1.2f);  // sets the alpha of the timer the last short frame left
  const int alpha = screen->m_pLogo->m_nAlpha;
  const float timer = screen->m_fTimer;
  for (int frame = 0; frame < 5; ++frame) Frame(1.2f);
  EXPECT_EQ(SplashScene::LogoStage(), SplashScene::kFadeIn);
  EXPECT_EQ(screen->m_fTimer, timer);
  EXPECT_EQ(screen->m_pLogo->m_nAlpha, alpha);
}

// The location decides the way out in stage 4: avatar selection without a messenger
// login, the intro after exactly one, any other location keeps waiting.
TEST_F(Splash, TheLocationChoosesTheWayOut) {
  const struct {
    int location;
    std::vector<std::pair<int, int>> changes;
    bool messengerLogin;
  } cases[] = {
      {3, {{MODULE_AVATAR_SELECT, 1}}, false},
      {2, {{MODULE_INTRO, 1}}, true},
      {4, {}, false},
      {0, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("location " + std::to_string(c.location));
    if (screen != nullptr) screen->Release();
    screen = static_cast<SplashScene*>(CreateSplashScene());
    ASSERT_NE(screen, nullptr);
    host_.changes.clear();
    LogIn();
    RunUntilStage(SplashScene::kAwaitLocation);
    ArriveAt(c.location);
    client_->Messenger().RequestFriendList();  // marks where the switching frame begins
    Frame(0.016f);
    EXPECT_EQ(host_.changes, c.changes);
    client_->Messenger().RequestFriendList();  // and where it ends
    for (int frame = 0; frame < 3; ++frame) Frame(0.016f);
    EXPECT_EQ(host_.changes, c.changes) << "asked for once";
  }
  // What the messenger server received over the four cases: one login, in the frame
  // that switched to the intro.
  std::vector<int> ids = MessengerIds(9);
  const std::vector<int> expected = {MSG_FRIEND_LIST_REQ, MSG_FRIEND_LIST_REQ, MSG_FRIEND_LIST_REQ,
                                     MSG_MSGR_LOGIN,      MSG_FRIEND_LIST_REQ, MSG_FRIEND_LIST_REQ,
                                     MSG_FRIEND_LIST_REQ, MSG_FRIEND_LIST_REQ, MSG_FRIEND_LIST_REQ};
  EXPECT_EQ(ids, expected);
}

TEST_F(Splash, TheMessengerLoginCarriesTheAccountAndTheGameServer) {
  strcpy(client_->Session().ownRecord.user.accountName, "demo-account");
  GetFramework()->GetEndpoint(NET_GAME)->Set("10.20.30.40", 0x1F90);
  LogIn();
  ArriveAt(2);
  RunUntilStage(SplashScene::kFadeOut);  // the answer came during the logo
  EXPECT_TRUE(host_.changes.empty());
  RunUntilStage(SplashScene::kAwaitLocation);
  EXPECT_TRUE(host_.changes.empty()) << "the frame that reaches the wait does not act";
  Frame(0.016f);
  EXPECT_EQ(host_.changes, (std::vector<std::pair<int, int>>{{MODULE_INTRO, 1}}));
  std::vector<FramedPacket> packets = Received(NET_MESSENGER, 1);
  ASSERT_EQ(packets.size(), 1u);
  ASSERT_EQ(packets[0].id, MSG_MSGR_LOGIN);
  Bytes expected = At(73, {{0, Field("demo-account", 50)}, {50, Field("10.20.30.40", 21)}, {71, Le(0x1F90, 2)}});
  EXPECT_EQ(packets[0].payload, expected);
}

TEST_F(Splash, AFailedSwitchIsAskedAgainButTheMessengerLoginGoesOnce) {
  LogIn();
  RunUntilStage(SplashScene::kAwaitLocation);
  ArriveAt(2);
  host_.changeResult = 0;
  Frame(0.016f);
  Frame(0.016f);
  host_.changeResult = 1;
  Frame(0.016f);
  Frame(0.016f);
  EXPECT_EQ(host_.changes, (std::vector<std::pair<int, int>>{{2, 1}, {2, 1}, {2, 1}}));
  client_->Messenger().RequestFriendList();
  EXPECT_EQ(MessengerIds(2), (std::vector<int>{MSG_MSGR_LOGIN, MSG_FRIEND_LIST_REQ}));
}

// A control that counts its draws.
struct CountedControl : zyvUICButton {
  void Render(float) override { ++draws; }
  int draws = 0;
};

// Puts a counting control in place of `slot`, in the same place and state.
template <class Control>
CountedControl* Count(Control*& slot) {
  auto* counted = new CountedControl();
  counted->m_fX = slot->m_fX;
  counted->m_fY = slot->m_fY;
  counted->m_fWidth = slot->m_fWidth;
  counted->m_fHeight = slot->m_fHeight;
  counted->m_bVisible = slot->m_bVisible;
  UIDestroy(&slot);
  slot = counted;
  return counted;
}

TEST_F(Splash, ThePopUpShowsBeforeTheLoginAndIsNotDrawnAfterIt) {
  const float panel_x = screen->m_pPanel->m_fX, panel_y = screen->m_pPanel->m_fY;
  EXPECT_EQ(panel_x, (1024 - 344) / 2);
  EXPECT_EQ(panel_y, (768 - 190) / 2);
  EXPECT_EQ(screen->m_pPanel->m_bVisible, 0);

  screen->ShowMessage(u"Two buttons", 0, 100);
  EXPECT_EQ(screen->m_pPanel->m_bVisible, 1);
  EXPECT_EQ(screen->m_pButton1->m_bVisible, 1);
  EXPECT_EQ(screen->m_pButton2->m_bVisible, 1);
  EXPECT_EQ(screen->m_pButton2->m_fX, panel_x + 182);
  EXPECT_EQ(screen->m_pButton2->m_fY, panel_y + 152);
  EXPECT_EQ(std::u16string(screen->m_pText->m_strText.text).find(u"Two"), 0u);

  // A click on the first button closes the whole pop-up.
  VYREVENT move{WM_MOUSEMOVE, static_cast<intptr_t>(panel_x + 130), static_cast<intptr_t>(panel_y + 130), 0, 0};
  VYREVENT down = move, up = move;
  down.code = WM_LBUTTONDOWN;
  up.code = WM_LBUTTONUP;
  EXPECT_EQ(screen->OnEvent(&move), 1);
  EXPECT_EQ(screen->OnEvent(&down), 1);
  EXPECT_EQ(screen->OnEvent(&up), 1);
  for (const zyvUIComponent* control :
       {static_cast<zyvUIComponent*>(screen->m_pPanel), screen->m_pText,
        static_cast<zyvUIComponent*>(screen->m_pButton1), static_cast<zyvUIComponent*>(screen->m_pButton2)})
    EXPECT_EQ(control->m_bVisible, 0);

  screen->ShowMessage(u"One button", 1, 100);
  EXPECT_EQ(screen->m_pButton1->m_bVisible, 1);
  EXPECT_EQ(screen->m_pButton2->m_bVisible, 0);
  CountedControl* logo = Count(screen->m_pLogo);
  CountedControl* panel = Count(screen->m_pPanel);
  CountedControl* first = Count(screen->m_pButton1);
  CountedControl* second = Count(screen->m_pButton2);
  CountedControl* text = Count(screen->m_pText);
  Frame(0.016f);
  EXPECT_EQ(panel->draws, 1);
  EXPECT_EQ(first->draws, 1);
  EXPECT_EQ(second->draws, 0);
  EXPECT_EQ(text->draws, 1);
  EXPECT_EQ(logo->draws, 0) << "no logo before the login";

  LogIn();
  Frame(0.016f);
  EXPECT_EQ(panel->draws + first->draws + text->draws, 3) << "the pop-up is no longer drawn";
  EXPECT_EQ(logo->draws, 1);
}

}  // namespace
