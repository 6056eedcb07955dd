// A player without an avatar against the stand-in servers and this test's own scripts
// (avatarselect-standin): the game server puts the player in location 3, the screen's
// choice reaches it as the server reads it, and its confirmation starts the hatching
// and logs the player in to the messenger.
#include <gtest/gtest.h>

#include "frontend/zyvavatarselect.h"
#include "fx/zyvmesheffect.h"
#include "net/msglogin.h"
#include "net/msgmessenger.h"
#include "shell/uicmodelview.h"
#include "testsupport/screenbench.h"
#include "testsupport/standin_test_support.h"

namespace {

class NewPlayer : public StandInBench {
 protected:
  std::string ScriptFolder() const override { return AVATARSELECT_SCRIPTS; }
  void SetUp() override {
    StandInBench::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(RunUntil(
        [&] { return client_->Session().clientLocation == 3 && client_->Login().Records().gameLoginAccepted == 1; }));
    g_pGameClient = client_.get();
    ASSERT_TRUE(VYRCreate(0));
    ASSERT_TRUE(VYRCreateWindowFrame(u"a new player", 1, 1024, 768, nullptr, nullptr, 0));
    ASSERT_TRUE(VYRCreateDevice(32));
    InstallEffectHooks();
    SetScreenHost(&host_);
  }
  void TearDown() override {
    if (screen_ != nullptr) screen_->Release();
    SetScreenHost(nullptr);
    SetModelViewEffectRender(nullptr);
    VYRClose();
    g_pGameClient = nullptr;
    StandInBench::TearDown();
  }
  // Frames of 1/16 s as the application runs them, until `done` holds.
  template <typename Condition>
  bool Play(Condition done) {
    host_.elapsed = 0.0625f;
    return RunUntil([&] {
      if (code_ > 0) screen_->OnNetEvent(code_);
      screen_->Update();
      return done();
    });
  }

  FieldHost host_;
  AvatarSelectScene* screen_ = nullptr;
};

TEST_F(NewPlayer, TheChosenAvatarIsConfirmedAndTheHatchingLogsInToTheMessenger) {
  screen_ = static_cast<AvatarSelectScene*>(CreateAvatarSelectScene());
  ASSERT_NE(screen_, nullptr);
  const zyvUICButton* second = screen_->Button(AvatarSelectScene::kSecondAvatarButton);
  const float x = second->m_fX + 50, y = second->m_fY + 15;
  for (int code : {WM_LBUTTONDOWN, WM_LBUTTONUP}) {
    VYREVENT event{code, static_cast<intptr_t>(x), static_cast<intptr_t>(y), 0, 0};
    screen_->OnEvent(&event);
  }
  ASSERT_EQ(screen_->m_nState, AvatarSelectScene::kArriving);

  ASSERT_TRUE(Play([&] { return screen_->m_nState == AvatarSelectScene::kHatching; }));
  EXPECT_EQ(client_->Session().ownRecord.user.profile.avatarValue, 2) << "the server read the second avatar's number";
  EXPECT_EQ(screen_->m_nChoice, 1);
  ASSERT_TRUE(servers_.WaitForMessage(StandInServers::kMessenger, MSG_MSGR_LOGIN, 10000));
  ASSERT_TRUE(Play([&] {
    return client_->Messenger().Records().messengerLoggedIn == 1 && client_->Session().clientLocation == 13;
  }));
  EXPECT_EQ(screen_->m_nState, AvatarSelectScene::kHatching) << "the new location does not cut the hatching short";
}

}  // namespace
