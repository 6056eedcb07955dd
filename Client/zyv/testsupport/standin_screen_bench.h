// The stand-in servers' bench for a screen: the client logged in with its relay up and
// made the program's protocol client, a window with a device, and a screen host.
#pragma once

#include "frontend/messengerhost.h"
#include "net/msglobby.h"
#include "net/msgmatch.h"
#include "net/msgroom.h"
#include "shell/zyvactor.h"
#include "testsupport/screenbench.h"
#include "testsupport/standin_test_support.h"

class StandInScreenBench : public StandInBench {
 protected:
  void SetUp() override {
    StandInBench::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(RunUntil(
        [&] { return client_->IsRelayLoggedIn() == 1 && client_->Session().ownRecord.user.playerId == 4242; }));
    g_pGameClient = client_.get();
    ASSERT_TRUE(VYRCreate(0));
    ASSERT_TRUE(VYRCreateWindowFrame(u"screen against the stand-ins", 1, 1024, 768, nullptr, nullptr, 0));
    ASSERT_TRUE(VYRCreateDevice(32));
    SetScreenHost(&host_);
    // The screens carry the front-end's messenger window, as in the program.
    SetMessengerMaker(MakeEmbeddedMessenger);
  }
  // The test's screen must be released before this runs.
  void TearDown() override {
    SetMessengerMaker(nullptr);
    SetScreenHost(nullptr);
    // The shared cell-shading effect belongs to this device (see ScreenBench::TearDown).
    zyvActor::CloseCellShading();
    VYRClose();
    g_pGameClient = nullptr;
    StandInBench::TearDown();
  }

  // One frame of `screen` as the application runs it, of host_.elapsed of the game's clock.
  float ScreenFrame(Module* screen) {
    const int code = client_->ProcessMessages();
    if (code > 0) screen->OnNetEvent(code);
    screen->Update();
    if (VYRBeginRender()) {
      screen->Render();
      VYREndRender();
    }
    return host_.elapsed;
  }
  void ScreenFrames(Module* screen, int count) {
    for (int i = 0; i < count; ++i) ScreenFrame(screen);
  }
  // Frames of `screen` until `done` holds: within `game_seconds` of the game's clock, and
  // the servers' patience for what they answer.
  template <typename Condition>
  bool ScreenFramesUntil(Module* screen, Condition done, float game_seconds = kGameClockBudget) {
    return FramesUntil([&] { return ScreenFrame(screen); }, done, game_seconds);
  }
  // The client's messages and `game`'s load steps until the match has loaded (the servers
  // and the loading given `patience_ms`), the server runs it and its clock runs, frames of
  // a thirtieth of a second.
  template <typename Game>
  bool LoadUntilMatchRuns(Game* game, int patience_ms) {
    const bool loaded = FramesUntil(
        [&] {
          const float step = ClientFrame();
          game->IsLoading();
          return step;
        },
        [&] { return game->m_bLoaded != 0; }, kGameClockBudget, patience_ms);
    if (!loaded || !RunUntil([&] {
          return client_->Session().clientLocation == 8 && client_->Match().Records().matchRunning == 1;
        }))
      return false;
    host_.elapsed = 1.0f / 30;
    return ScreenFramesUntil(game, [&] { return game->m_bClockRunning != 0; });
  }
  // From the lobby into a new room of `mode` (1 each for himself, 2 in teams) with the
  // stand-in's other players (two, or three in teams), and the match asked to start; true
  // once the server's start arrived.
  bool StartMatchInNewRoom(BYTE mode = 1) {
    GameClient& c = *client_;
    c.Lobby().SendMsg8150();
    if (!RunUntil([&] { return c.Session().clientLocation == 4; })) return false;
    c.Lobby().SendRoomCreate("Standin", 0, 1, mode, 1, 6, nullptr, 0);
    const size_t others = mode == 2 ? 3 : 2;
    if (!RunUntil([&] { return c.Session().clientLocation == 5 && c.Session().members.size() == others; }))
      return false;
    c.Room().SendMsg8030();
    return RunUntil([&] { return c.Match().Records().matchStartReceived == 1; });
  }
  // A pointer move, press and release at the middle of `control`.
  static void ClickOn(Module* screen, const zyvUIComponent* control) {
    const float x = control->m_fX + control->m_fWidth / 2, y = control->m_fY + control->m_fHeight / 2;
    for (int code : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}) {
      VYREVENT event{code, static_cast<intptr_t>(x), static_cast<intptr_t>(y), 0, 0};
      screen->OnEvent(&event);
    }
  }

  FieldHost host_;
};
