// The booster gauge in a match against the stand-ins, played as a player plays it: the
// space key held through SDL's events, the engine's message loop, the application and
// the game screen, and the gauge read where the HUD draws it over the portrait frame.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "gameapplication.h"
#include "gamescreen/gamescene.h"
#include "hud/zyvgameui.h"
#include "hud/zyvgauge.h"
#include "match/matchworld.h"
#include "match/zyvpc.h"
#include "sdl_events.h"
#include "shell/module.h"
#include "testsupport/standin_screen_bench.h"
#include "vyr.h"

namespace {

int GaugesToApplication(VYREVENT event) { return Application::GetInstance()->OnEvent(event); }

class MatchGauges : public StandInScreenBench {
 protected:
  void SetUp() override {
    StandInScreenBench::SetUp();
    if (HasFatalFailure()) return;
    IgnoreDisplayPointer();
    ASSERT_TRUE(StartMatchInNewRoom());
    screen_ = static_cast<GameScene*>(CreateGameScene());
    ASSERT_TRUE(WaitUntil(
        [&] {
          client_->ProcessMessages();
          client_->UpdateTimers(1.0f / 60);
          screen_->IsLoading();
          return screen_->m_bLoaded != 0;
        },
        120000));
    ASSERT_TRUE(RunUntil(
        [&] { return client_->Session().clientLocation == 8 && client_->Match().Records().matchRunning == 1; }));
    host_.elapsed = 1.0f / 30;
    ASSERT_TRUE(ScreenFramesUntil(screen_, [&] { return screen_->m_bClockRunning != 0; }));
    ASSERT_TRUE(ScreenFramesUntil(screen_, [&] { return Player()->m_nState == PC_STATE_IDLE; }));
    manager_ = ModuleManager::GetInstance();
    app_.moduleManager = manager_;
    manager_->current = screen_;
    VYRSetCallbackEvent(&GaugesToApplication);
    VYRExit();
  }
  void TearDown() override {
    VYRSetCallbackEvent(nullptr);
    if (manager_ != nullptr) {
      manager_->current = nullptr;
      ModuleManager::FreeInstance();
    }
    app_.moduleManager = nullptr;
    if (screen_ != nullptr) screen_->Release();
    StandInScreenBench::TearDown();
  }
  zyvPC* Player() const { return screen_->m_World.m_pLocalPlayer; }
  Uint32 Window() const { return SDL_GetWindowID(BxWindowGetSdlWindow(VYRGetHWND())); }
  void Frame() {
    VYRRun();
    const int code = client_->ProcessMessages();
    if (code > 0) screen_->OnNetEvent(code);
    screen_->Update();
    if (VYRBeginRender()) {
      screen_->Render();
      VYREndRender();
    }
  }
  void Frames(int n, const std::function<void(int)>& each = nullptr) {
    for (int i = 0; i < n; ++i) {
      Frame();
      if (each) each(i);
    }
  }
  // How many pixels of the booster bar show above the portrait frame, which the HUD
  // draws over the bar's foot.
  float BarShown() const {
    const zyvUIProgress* bar = screen_->m_pBpGauge->m_pBar;
    return screen_->Hud()->m_pPortraitFrame->m_fY - bar->m_fY;
  }
  GameApplication app_;
  ModuleManager* manager_ = nullptr;
  GameScene* screen_ = nullptr;
};

TEST_F(MatchGauges, BoostingDrainsTheBoosterBarAPlayerSees) {
  Frames(2);
  const float full = BarShown();
  EXPECT_GT(full, 100.0f) << "a full booster shows above the portrait frame";
  PushSdlKey(Window(), SDL_SCANCODE_SPACE, true);
  Frames(30);
  PushSdlKey(Window(), SDL_SCANCODE_SPACE, false);
  Frames(1);
  ASSERT_LT(Player()->m_fBp, Player()->m_Ability.fBooster) << "the boost spent booster energy";
  const float spent = full - BarShown();
  EXPECT_GT(spent, 10.0f) << "a second of boost takes a tenth of the bar away";
  EXPECT_GT(BarShown(), 0.0f) << "what is left still shows";
}

}  // namespace
