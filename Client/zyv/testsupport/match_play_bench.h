// The play bench: a match loaded as the game loads it, against the stand-in servers, on the
// kit's arena, with the local player dressed (avatar, helmet, hand, back item, goggles and
// its arm), and played as a player plays it: SDL's input events for the game's window,
// drained by the engine's own message loop into its window procedure and handed to the
// application, the game screen and its input controller, one frame at a time: of a fixed
// thirtieth of a second, or of uneven lengths as a busy machine runs them, with as many
// events before a frame as a fast hand gives. What a player sees is read back as a View: the character's place
// and heading, each part's heading, the camera, the shots and effects, the HUD's gauges,
// arm and item slots, and a picture of the frame.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "gameapplication.h"
#include "gamescreen/gamescene.h"
#include "hud/zyvgameui.h"
#include "hud/zyvgauge.h"
#include "match/inputcontroller.h"
#include "match/itemslotbar.h"
#include "match/matchworld.h"
#include "match/zyvpc.h"
#include "match/zyvrocketarm.h"
#include "sdl_events.h"
#include "shell/cameracontroller.h"
#include "shell/module.h"
#include "shell/uiprogress.h"
#include "testsupport/frame_readback.h"
#include "testsupport/standin_screen_bench.h"
#include "vyr.h"

// One frame's worth of what the player sees.
struct PlayView {
  Vec3 position;
  float heading = 0;                // the body's drawn yaw
  std::vector<float> partHeadings;  // each part model's drawn yaw, hand to goggles
  Vec3 eye;
  Vec3 view;              // the camera's view direction
  size_t armsFlying = 0;  // rocket arms on their way
  INT state = 0;
  float hp = 0, bp = 0;
  float hpBar = 0, bpBar = 0;  // the HUD gauges' bar lengths
  INT armSlot = 0, rounds = 0, hudArmSlot = 0, hudRounds = 0;
  INT items = 0;  // the item bar's filled slots
};

// The yaw of a direction in the ground plane, as a model turned by it faces +z.
inline float YawOf(const Vec3& direction) { return std::atan2(direction.x, direction.z); }

// `a` - `b` brought into (-pi, pi].
inline float AngleBetween(float a, float b) {
  const float d = std::remainder(a - b, 2.0f * static_cast<float>(M_PI));
  return d <= -static_cast<float>(M_PI) ? d + 2.0f * static_cast<float>(M_PI) : d;
}

class MatchPlayBench : public StandInScreenBench {
 public:
  static constexpr float kFrame = 1.0f / 30;
  static constexpr int kSecond = 30;  // frames

 protected:
  // The shipped scripts, with the player wearing a helmet, a back item and goggles.
  std::string ScriptFolder() const override {
    namespace fs = std::filesystem;
    const fs::path folder = DressedScripts();
    fs::create_directories(folder);
    for (const auto& entry : fs::directory_iterator(STANDIN_SCRIPTS)) {
      std::ifstream in(entry.path());
      std::stringstream text;
      text << in.rdbuf();
      std::string script = text.str();
      const std::string plain = "i32:0 u8:0 i32:0 u8:0 i32:0 u8:0 @61";
      const std::string dressed = "i32:0 u8:5 i32:0 u8:10 i32:15002 u8:1 @61";
      const std::string::size_type at = script.find("on 8000 send 8104 i32:4242");
      if (at != std::string::npos) {
        const std::string::size_type worn = script.find(plain, at);
        if (worn != std::string::npos) script.replace(worn, plain.size(), dressed);
      }
      std::ofstream(folder / entry.path().filename()) << WithoutTimedMatchEnd(script);
    }
    return folder.string();
  }

  void SetUp() override {
    StandInScreenBench::SetUp();
    if (HasFatalFailure()) return;
    IgnoreDisplayPointer();
    ASSERT_NO_FATAL_FAILURE(LoadMatch());
    ASSERT_NE(Player()->m_nLook[PC_LOOK_BACK_ITEM], 0) << "the player wears a back item";
    ASSERT_NE(Player()->m_nLook[PC_LOOK_GOGGLE], 0) << "and goggles";
    ASSERT_NE(Player()->m_nLook[PC_LOOK_HELMET], 0) << "and a helmet";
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
    std::error_code ignored;
    std::filesystem::remove_all(DressedScripts(), ignored);
  }
  static std::filesystem::path DressedScripts() {
    return std::filesystem::temp_directory_path() / ("bx_play_bench_" + std::to_string(getpid()));
  }

  // The match loaded and its clock running: the character stands in the start pose.
  void LoadMatch() {
    ASSERT_TRUE(StartMatchInNewRoom());
    screen_ = static_cast<GameScene*>(CreateGameScene());
    ASSERT_NE(screen_, nullptr);
    ASSERT_TRUE(LoadUntilMatchRuns(screen_, kLoadPatienceMs));
  }
  // The start pose over: the character stands idle and takes the controls.
  void AwaitPlay() {
    ASSERT_TRUE(PlayUntil([&] { return Player()->m_nState == PC_STATE_IDLE; }, kStartPoseBudget));
  }

  zyvPC* Player() const { return screen_->m_World.m_pLocalPlayer; }
  Uint32 Window() const { return SDL_GetWindowID(BxWindowGetSdlWindow(VYRGetHWND())); }

  // One frame as the program runs it: the window's messages, the client's, then the screen.
  // It lasts the next of the frame lengths in the game's clock.
  void Frame() {
    host_.elapsed = cut_length_ > 0 ? cut_length_ : frame_lengths_[next_length_ % frame_lengths_.size()];
    cut_length_ = 0;
    ++next_length_;
    VYRRun();
    ScreenFrame(screen_);
  }
  // Frames until `done` holds after one, within `seconds` of the game's clock: a slow
  // machine plays the same frames, only later, so the budget holds however loaded it is
  // (what a server answers has the servers' patience too).
  bool PlayUntil(const std::function<bool()>& done, float seconds) {
    return FramesUntil(
        [&] {
          Frame();
          return host_.elapsed;
        },
        done, seconds);
  }
  void Frames(int count, const std::function<void()>& each = nullptr) {
    for (int i = 0; i < count; ++i) {
      Frame();
      if (each) each();
    }
  }
  // Frames of exactly `seconds` of the game's clock, whatever the frames' lengths: the
  // last is cut to what is left.
  void PlayFor(float seconds, const std::function<void()>& each = nullptr) {
    for (float played = 0; seconds - played > 1e-5f; played += host_.elapsed) {
      const float next = frame_lengths_[next_length_ % frame_lengths_.size()];
      if (next > seconds - played) cut_length_ = seconds - played;
      Frames(1, each);
    }
  }

  // Frames of a fixed thirtieth of a second (the bench's start), or of uneven lengths as
  // a busy machine runs them: a few milliseconds, then a tenth of a second, and between.
  void EvenFrames() { SetFrameLengths({kFrame}); }
  void UnevenFrames() { SetFrameLengths({0.004f, 0.1f, 0.011f, 0.003f, 0.1f, 0.033f, 0.006f}); }
  void SetFrameLengths(std::vector<float> lengths) {
    frame_lengths_ = std::move(lengths);
    next_length_ = 0;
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
  void Click(Uint8 button, const std::function<void()>& each = nullptr) {
    PushSdlButton(Window(), button, true, pointer_x_, pointer_y_);
    Frames(2, each);
    PushSdlButton(Window(), button, false, pointer_x_, pointer_y_);
    Frames(2, each);
  }
  void Wheel(int direction) {
    PushSdlWheel(Window(), direction, pointer_x_, pointer_y_);
    Frames(2);
  }
  // The pointer moved by `dx` and `dy` pixels, then one frame.
  void MovePointer(int dx, int dy = 0) { MovePointerInOneFrame(1, dx, dy); }
  // `count` moves of `dx` and `dy` pixels each, all of them before one frame, as a fast
  // mouse sends them to a program whose frame takes longer than the mouse's reports.
  void MovePointerInOneFrame(int count, int dx, int dy) {
    for (int i = 0; i < count; ++i) {
      pointer_x_ += dx;
      pointer_y_ += dy;
      PushSdlMotion(Window(), pointer_x_, pointer_y_);
    }
    Frame();
    FollowCursorJump();
  }
  // The pointer put at (x, y) of the window, then one frame; the first move after the
  // start turns nothing.
  void PlacePointer(int x, int y) {
    pointer_x_ = x;
    pointer_y_ = y;
    PushSdlMotion(Window(), pointer_x_, pointer_y_);
    Frame();
    FollowCursorJump();
  }
  // The pointer back to the middle of the window, where moves of either way stay inside
  // the band the input controller keeps it in.
  void CentrePointer() { PlacePointer(kPointerX, kPointerY); }
  // A mouse moves the cursor from where it is: once the match put the cursor back inside
  // its band, the pointer's next moves start there.
  void FollowCursorJump() {
    __KZRECT area{};
    RECT window{};
    if (VYRGetClientRect(&area) == 0 || GetWindowRect(VYRGetHWND(), &window) == 0) return;
    const CursorWrap wrap = WrapCursor(pointer_x_, pointer_y_, {area.left, area.top, area.right, area.bottom}, window);
    if (wrap.bMoved == 0) return;
    pointer_x_ = wrap.client.x;
    pointer_y_ = wrap.client.y;
  }

  // Back at rest on the ground with nothing held and the booster full.
  void Settle() {
    Frames(2);
    ASSERT_TRUE(PlayUntil(
        [&] { return Player()->m_nState == PC_STATE_IDLE && Player()->m_fBp >= Player()->m_Ability.fBooster; },
        kSettleBudget));
    Frames(kSecond / 2);
  }

  static float DrawnYaw(const zyvActor* actor) {
    Vec3 angles = actor->m_vRotation;
    if (actor->Model() != nullptr) actor->m_pMesh->GetRotation(&angles);
    return angles.y;
  }
  PlayView Look() const {
    PlayView view;
    const zyvPC& pc = *Player();
    view.position = pc.m_vPosition;
    view.heading = DrawnYaw(&pc);
    zyvActor* parts[PC_PART_COUNT];
    pc.Parts(parts);
    for (zyvActor* part : parts)
      if (part != nullptr && part->Model() != nullptr) view.partHeadings.push_back(DrawnYaw(part));
    view.eye = g_pCamera->m_vEye;
    view.view = CameraViewDirection(g_pCamera);
    for (const zyvRocketArm* arm : pc.m_RocketArms) view.armsFlying += arm->m_bIdle ? 0 : 1;
    view.state = pc.m_nState;
    view.hp = pc.m_fHp;
    view.bp = pc.m_fBp;
    if (const MatchHud* hud = screen_->Hud()) {
      if (hud->m_pHpGauge != nullptr && hud->m_pHpGauge->m_pBar != nullptr)
        view.hpBar = hud->m_pHpGauge->m_pBar->m_fLength;
      if (hud->m_pBpGauge != nullptr && hud->m_pBpGauge->m_pBar != nullptr)
        view.bpBar = hud->m_pBpGauge->m_pBar->m_fLength;
      view.hudArmSlot = hud->m_nArmSlot;
      view.hudRounds = hud->m_nArmRounds;
    }
    view.armSlot = pc.m_nArmSlot;
    view.rounds = pc.m_nRounds;
    if (const ItemSlotBar* bar = screen_->m_World.m_pItemSlotBar) {
      for (INT i = 0; i < bar->m_nSlotCount; ++i) view.items += bar->m_nSlotKind[i] != kItemSlotEmpty ? 1 : 0;
    }
    return view;
  }

  // The robot as the camera shows it: its body and every part facing one way, the way the
  // camera looks (its back to the camera), within `slack` radians.
  static void ExpectSeenFromBehind(const PlayView& view, float slack = 0.05f) {
    for (float part : view.partHeadings)
      EXPECT_NEAR(AngleBetween(part, view.heading), 0.0f, slack) << "a part turned away from the body";
    // The model's face is its -z side: turned by the heading it looks along -(sin, cos).
    const float facing = view.heading + static_cast<float>(M_PI);
    EXPECT_NEAR(AngleBetween(YawOf(view.view), facing), 0.0f, 0.2f) << "the camera looks at the robot's back";
  }

  // With BX_PLAY_SHOTS naming a folder, the frame drawn last goes there as `name`.png.
  static void SaveShot(const std::string& name) {
    const char* folder = getenv("BX_PLAY_SHOTS");
    if (folder != nullptr) WriteFramePicture(std::string(folder) + "/" + name + ".png");
  }

  static constexpr int kLoadPatienceMs = 120000;
  // Game seconds: the start pose lasts a few; an empty booster refills in 25.
  static constexpr float kStartPoseBudget = 20.0f;
  static constexpr float kSettleBudget = 60.0f;
  static constexpr int kPointerX = 512, kPointerY = 384;
  static int ToApplication(VYREVENT event) { return Application::GetInstance()->OnEvent(event); }

  GameApplication app_;
  ModuleManager* manager_ = nullptr;
  GameScene* screen_ = nullptr;
  int pointer_x_ = kPointerX, pointer_y_ = kPointerY;
  std::vector<float> frame_lengths_{kFrame};
  size_t next_length_ = 0;
  float cut_length_ = 0;  // the next frame's length when PlayFor cuts it
};
