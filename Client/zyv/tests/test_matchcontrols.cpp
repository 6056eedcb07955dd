// The match's controls as a player gives them: SDL's input events for the game's window,
// drained by the engine's own message loop into its window procedure, handed to the
// application, the game screen and the input controller, in a match loaded against the
// stand-in servers. Each control of the table is held or clicked for frames of a fixed
// thirtieth of a second and seen where a player and the other players see it: the
// character, the camera, the HUD and the messages that leave for the servers.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "gameapplication.h"
#include "gamescreen/gamescene.h"
#include "hud/zyvgameui.h"
#include "match/inputcontroller.h"
#include "match/itemslotbar.h"
#include "match/matchworld.h"
#include "match/zyvpc.h"
#include "net/messagelist.h"
#include "net/msglogin.h"
#include "net/msgmatch.h"
#include "sdl_events.h"
#include "shell/cameracontroller.h"
#include "shell/module.h"
#include "testsupport/standin_screen_bench.h"
#include "vyr.h"

namespace {

const int kLoadPatienceMs = 120000;
const float kFrame = 1.0f / 30;
const int kSecond = 30;  // frames

int ToApplication(VYREVENT event) { return Application::GetInstance()->OnEvent(event); }

// Where the character, its facing and the camera were when a control was given.
struct Moment {
  Vec3 position;
  float yaw = 0;
  Vec3 eye;
  Vec3 heading;
};

class MatchControls : public StandInScreenBench {
 protected:
  void SetUp() override {
    StandInScreenBench::SetUp();
    if (HasFatalFailure()) return;
    IgnoreDisplayPointer();
    ASSERT_NO_FATAL_FAILURE(LoadRunningMatch());
    manager_ = ModuleManager::GetInstance();
    app_.moduleManager = manager_;
    manager_->current = screen_;
    VYRSetCallbackEvent(&ToApplication);
    // Told to end, the engine's loop still drains the window's messages each time it runs:
    // one run is one turn of the program's message loop.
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

  void LoadRunningMatch() {
    ASSERT_TRUE(StartMatchInNewRoom());
    screen_ = static_cast<GameScene*>(CreateGameScene());
    ASSERT_NE(screen_, nullptr);
    ASSERT_TRUE(WaitUntil(
        [&] {
          client_->ProcessMessages();
          client_->UpdateTimers(1.0f / 60);
          screen_->IsLoading();
          return screen_->m_bLoaded != 0;
        },
        kLoadPatienceMs));
    ASSERT_TRUE(RunUntil(
        [&] { return client_->Session().clientLocation == 8 && client_->Match().Records().matchRunning == 1; }));
    host_.elapsed = kFrame;
    ASSERT_TRUE(ScreenFramesUntil(screen_, [&] { return screen_->m_bClockRunning != 0; }));
    ASSERT_TRUE(ScreenFramesUntil(screen_, [&] { return Player()->m_nState == PC_STATE_IDLE; }));
  }

  zyvPC* Player() const { return screen_->m_World.m_pLocalPlayer; }
  Uint32 Window() const { return SDL_GetWindowID(BxWindowGetSdlWindow(VYRGetHWND())); }

  // One frame as the program runs it: the window's messages, the client's, then the screen.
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
  void Frames(int count, const std::function<void()>& each = nullptr) {
    for (int i = 0; i < count; ++i) {
      Frame();
      if (each) each();
    }
  }

  // A key held for `frames` as a keyboard holds it: the press, the system's repeats from
  // the second half on, the release.
  void HoldKey(SDL_Scancode key, int frames, const std::function<void()>& each = nullptr) {
    PushSdlKey(Window(), key, true);
    for (int i = 0; i < frames; ++i) {
      if (i >= frames / 2 && i % 3 == 0) PushSdlKey(Window(), key, true, true);
      Frames(1, each);
    }
    PushSdlKey(Window(), key, false);
    Frames(2, each);
  }
  void TapKey(SDL_Scancode key) {
    PushSdlKey(Window(), key, true);
    Frames(2);
    PushSdlKey(Window(), key, false);
    Frames(2);
  }
  void Click(Uint8 button) {
    PushSdlMotion(Window(), 512, 384);
    PushSdlButton(Window(), button, true, 512, 384);
    Frames(2);
    PushSdlButton(Window(), button, false, 512, 384);
    Frames(2);
  }

  // Back at rest on the ground with nothing held and the booster full, ready for the
  // next control.
  void Settle() {
    Frames(2);
    ASSERT_TRUE(ScreenFramesUntil(screen_, [&] {
      return Player()->m_nState == PC_STATE_IDLE && Player()->m_fBp >= Player()->m_Ability.fBooster;
    }));
    Frames(kSecond);
  }
  Moment Now() const {
    Moment now;
    now.position = Player()->m_vPosition;
    now.yaw = Player()->m_vRotation.y;
    now.eye = g_pCamera->m_vEye;
    now.heading = g_pCamera->m_vHeading;
    return now;
  }
  size_t Sent(StandInServers::Role role, int id) { return servers_.Received(role, id); }

  GameApplication app_;
  ModuleManager* manager_ = nullptr;
  GameScene* screen_ = nullptr;
};

float Distance(const Vec3& a, const Vec3& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The way from `before` to `after` in the character's own terms at `yaw`: ahead, and to
// its right.
struct Way {
  float ahead, right;
};
Way WayOf(const Vec3& before, const Vec3& after, float yaw) {
  const float facing = yaw - static_cast<float>(M_PI);
  const float dx = after.x - before.x, dz = after.z - before.z;
  return Way{dx * std::sin(facing) + dz * std::cos(facing), dx * std::cos(facing) - dz * std::sin(facing)};
}

struct Control {
  const char* name;
  std::function<void()> check;
};

class MatchControlsTable : public MatchControls {
 protected:
  // A movement key held for a second: the character walks that way, the camera follows
  // and the other players are told.
  void Walk(SDL_Scancode key, float ahead_sign, float right_sign) {
    const Moment before = Now();
    const size_t moves = Sent(StandInServers::kRelay, MSG_PEER_STATE) + Sent(StandInServers::kRelay, MSG_PEER_POSITION);
    HoldKey(key, kSecond);
    const Moment after = Now();
    const Way way = WayOf(before.position, after.position, before.yaw);
    EXPECT_GT(Distance(before.position, after.position), 0.5f) << "the character walked";
    if (ahead_sign != 0) EXPECT_GT(way.ahead * ahead_sign, 0.5f) << "ahead " << way.ahead;
    if (right_sign != 0) EXPECT_GT(way.right * right_sign, 0.5f) << "right " << way.right;
    EXPECT_GT(Distance(before.eye, after.eye), 0.5f) << "the camera followed";
    EXPECT_TRUE(WaitUntil([&] {
      return Sent(StandInServers::kRelay, MSG_PEER_STATE) + Sent(StandInServers::kRelay, MSG_PEER_POSITION) > moves;
    })) << "the walk went out to the others";
  }
  void ExpectSent(StandInServers::Role role, int id, size_t before) {
    EXPECT_TRUE(WaitUntil([&] { return Sent(role, id) > before; })) << MessageName(id) << " sent";
  }
  // Whatever the client sent to the game server so far has arrived: a heartbeat sent now
  // comes after it on the same ordered stream.
  void AwaitGameStream() {
    const size_t beats = Sent(StandInServers::kGame, MSG_HEARTBEAT);
    client_->Login().SendHeartbeat();
    ASSERT_TRUE(WaitUntil([&] { return Sent(StandInServers::kGame, MSG_HEARTBEAT) > beats; }));
  }
};

TEST_F(MatchControlsTable, EachControlReachesTheCharacterFromTheWindowsMessages) {
  const std::vector<Control> controls = {
      {"W walks ahead", [this] { Walk(SDL_SCANCODE_W, 1, 0); }},
      {"S walks back", [this] { Walk(SDL_SCANCODE_S, -1, 0); }},
      {"A steps left", [this] { Walk(SDL_SCANCODE_A, 0, -1); }},
      {"D steps right", [this] { Walk(SDL_SCANCODE_D, 0, 1); }},
      {"the pointer turns the character and the camera",
       [this] {
         const Moment before = Now();
         for (int x = 400; x <= 640; x += 40) {
           PushSdlMotion(Window(), x, 384);
           Frames(1);
         }
         Frames(2);
         const Moment after = Now();
         EXPECT_NE(after.yaw, before.yaw) << "the character turned";
         EXPECT_GT(Distance(before.heading, after.heading), 0.01f) << "the camera turned with it";
       }},
      {"the left button fires the arm",
       [this] {
         const size_t before = Sent(StandInServers::kGame, MSG_FIRE);
         Click(SDL_BUTTON_LEFT);
         ExpectSent(StandInServers::kGame, MSG_FIRE, before);
       }},
      {"the right button fires the basic shot",
       [this] {
         const size_t before = Sent(StandInServers::kGame, MSG_FIRE);
         Frames(kSecond);  // the arm's shot delay
         Click(SDL_BUTTON_RIGHT);
         ExpectSent(StandInServers::kGame, MSG_FIRE, before);
       }},
      {"space boosts the character up",
       [this] {
         const size_t before = Sent(StandInServers::kGame, MSG_BOOST);
         const float ground = Player()->m_vPosition.y;
         float highest = ground;
         HoldKey(SDL_SCANCODE_SPACE, kSecond / 2, [&] { highest = std::fmax(highest, Player()->m_vPosition.y); });
         EXPECT_GT(highest, ground + 0.5f) << "the character rose";
         ExpectSent(StandInServers::kGame, MSG_BOOST, before);
       }},
      {"a double tap dashes",
       [this] {
         bool dashed = false;
         TapKey(SDL_SCANCODE_W);
         HoldKey(SDL_SCANCODE_W, kSecond / 2, [&] { dashed = dashed || Player()->IsDashing() != 0; });
         EXPECT_TRUE(dashed);
       }},
      {"E uses the first item",
       [this] {
         const Vec3 at = Player()->m_vPosition;
         screen_->m_World.m_pItemSlotBar->AddItem(3, at.x, at.y, at.z, 11);
         const size_t before = Sent(StandInServers::kGame, MSG_CONTROL_VALUE);
         TapKey(SDL_SCANCODE_E);
         ExpectSent(StandInServers::kGame, MSG_CONTROL_VALUE, before);
       }},
      {"Q switches the radar on and off",
       [this] {
         const INT was = Player()->m_bRadarKey;
         TapKey(SDL_SCANCODE_Q);
         EXPECT_NE(Player()->m_bRadarKey, was);
         TapKey(SDL_SCANCODE_Q);
         EXPECT_EQ(Player()->m_bRadarKey, was);
       }},
      {"Tab shows the ranking while it is held",
       [this] {
         MatchHud* hud = screen_->Hud();
         ASSERT_NE(hud, nullptr);
         bool shown = false;
         HoldKey(SDL_SCANCODE_TAB, 6, [&] { shown = shown || hud->m_pRankIcon[0]->m_bVisible != 0; });
         EXPECT_TRUE(shown);
         EXPECT_EQ(hud->m_pRankIcon[0]->m_bVisible, 0) << "hidden once let go";
       }},
      {"a number key asks for the arm of its slot once the last change has settled",
       [this] {
         Player()->ChangeArm(2, 1);  // as the server's arm message fills slot 2
         const size_t before = Sent(StandInServers::kGame, MSG_CONTROL_BYTE);
         TapKey(SDL_SCANCODE_2);
         ASSERT_NO_FATAL_FAILURE(AwaitGameStream());
         EXPECT_EQ(Sent(StandInServers::kGame, MSG_CONTROL_BYTE), before) << "not at once after a change";
         Frames(kSecond);
         TapKey(SDL_SCANCODE_2);
         ExpectSent(StandInServers::kGame, MSG_CONTROL_BYTE, before);
       }},
      // Last: the attack runs on past the table.
      {"F launches the special attack once the gauge is full",
       [this] {
         Player()->m_nSpecialGauge = 500;
         Frames(2);
         ASSERT_EQ(Player()->m_bSpecialReady, 1) << "a full gauge readies the attack";
         const size_t before = Sent(StandInServers::kGame, MSG_SPECIAL_STATE);
         TapKey(SDL_SCANCODE_F);
         ExpectSent(StandInServers::kGame, MSG_SPECIAL_STATE, before);
       }},
  };
  for (const Control& control : controls) {
    SCOPED_TRACE(control.name);
    ASSERT_NO_FATAL_FAILURE(Settle());
    control.check();
  }
}

}  // namespace
