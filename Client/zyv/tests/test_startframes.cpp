// The game's start as a player sees it, frame by frame: the application made as the
// program makes it, in the game folder the data kit filled, against the stand-in servers,
// its frames run in the game's own time and each drawn frame read back. The window shows
// the splash from the start on: its white while the game logs in, then the logo, up to
// the intro; with a login server that never answers, its white up to the failure box.
// Each case runs in a process of its own: the logo plays once in the life of a process.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frontend/zyvintrobi.h"
#include "gameapplication.h"
#include "net/gameclient.h"
#include "net/msglogin.h"
#include "scratch_folder.h"
#include "standinservers.h"
#include "testsupport/frame_pace.h"
#include "testsupport/frame_readback.h"

namespace {

// The game's clock steps this much a frame: thirty frames a second of game time.
constexpr float kStep = 1.0f / 30;
// A generous bound of frames for what the game's clock drives; what the servers answer
// comes in frames without time until then.
constexpr int kFrameBound = 20000;
constexpr D3DCOLOR kWhite = 0xFFFFFFFFu;

// What a drawn frame shows.
struct FrameLook {
  int white = 0;    // pixels of the splash's white
  int corners = 0;  // of the four corners, those in the light of the splash (white or the logo's ground)
};

FrameLook Look(const std::vector<D3DCOLOR>& shot) {
  FrameLook look;
  for (D3DCOLOR pixel : shot) look.white += pixel == kWhite;
  for (size_t at : {size_t{0}, size_t{1023}, size_t{1024 * 767}, size_t{1024 * 768 - 1}}) {
    const D3DCOLOR pixel = shot[at];
    const bool light = (pixel & 0xFF) >= 0xF0 && (pixel >> 8 & 0xFF) >= 0xF0 && (pixel >> 16 & 0xFF) >= 0xF0;
    look.corners += light;
  }
  return look;
}

constexpr int kPixels = 1024 * 768;

class StartFrames : public ::testing::Test {
 protected:
  // The shipped scripts with login.script's rules holding `dropped` taken out.
  void Serve(const char* dropped = nullptr) {
    std::string folder = BX_STANDIN_SCRIPTS;
    if (dropped != nullptr) {
      for (const auto& entry : std::filesystem::directory_iterator(BX_STANDIN_SCRIPTS)) {
        std::ifstream in(entry.path());
        std::string kept;
        for (std::string line; std::getline(in, line);)
          if (entry.path().filename() != "login.script" || line.find(dropped) == std::string::npos) kept += line + "\n";
        scripts_.Write(entry.path().filename().string(), kept);
      }
      folder = scripts_.path();
    }
    ASSERT_TRUE(servers_.Load(folder) && servers_.Start()) << servers_.Error();
    const std::string login = "127.0.0.1:" + std::to_string(servers_.Port(StandInServers::kLogin));
    setenv("BX_LOGIN_SERVER", login.c_str(), 1);
  }
  void Start() {
    ASSERT_EQ(chdir(BX_GAME_FOLDER), 0);
    app_ = new GameApplication();
    app_->moduleManager = ModuleManager::GetInstance();
    ASSERT_TRUE(app_->Create(0, nullptr, 0));
    ASSERT_NE(g_pGameClient, nullptr);
    g_pGameClient->Login().SetProgramArguments(WideString(u"Eggbert"), WideString(u"0123456789abcdef"));
  }
  void TearDown() override {
    if (app_ != nullptr && app_->engineCreated) {
      app_->engineCreated = 0;
      VYRClose();
    }
    delete app_;
    unsetenv("BX_LOGIN_SERVER");
  }
  // One frame as the engine's loop runs it; whether it was drawn. While the game awaits a
  // server, the frame lasts its step in real time.
  bool Frame() {
    const FramePace pace([] { return g_pGameClient; }, kStep);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    app_->time += kStep;
    app_->elapsed = kStep;
    if (!app_->OnRenderFrame(app_->time, kStep)) return false;
    app_->OnRenderDevice(app_->time, kStep);
    return true;
  }
  int CurrentId() const {
    const Module* current = app_->moduleManager->current;
    return current != nullptr ? static_cast<int>(current->m_dwTypeId) : 0;
  }

  StandInServers servers_;
  ScratchFolder scripts_;
  GameApplication* app_ = nullptr;
};

// Every frame drawn while the splash is the screen, the first one included, is the
// splash's: its white, or its logo on the logo's light ground; the logo is seen whole
// for its two seconds, and the intro follows.
TEST_F(StartFrames, TheSplashShowsFromTheFirstFrameUntilTheIntro) {
  Serve();
  Start();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(Look(FrameShot()).white, kPixels) << "the window shows the splash's white before the first frame";
  int splash_frames = 0, logo_frames = 0, frame = 0;
  for (; frame < kFrameBound && CurrentId() == MODULE_SPLASH && app_->moduleManager->next == nullptr; ++frame) {
    if (!Frame() || CurrentId() != MODULE_SPLASH) continue;
    ++splash_frames;
    const FrameLook look = Look(FrameShot());
    SCOPED_TRACE("frame " + std::to_string(frame) + ", logo stage " + std::to_string(SplashScene::LogoStage()));
    ASSERT_EQ(look.corners, 4) << "a frame not of the splash";
    if (look.white < kPixels / 2) ++logo_frames;
    if (SplashScene::LogoStage() < SplashScene::kFadeIn) ASSERT_EQ(look.white, kPixels) << "white until the logo";
  }
  EXPECT_GT(splash_frames, 0);
  // Stage 2 holds the logo whole for 2 s, and the fades show it more than half the time
  // of theirs: at least 90 frames of 30 a second.
  EXPECT_GE(logo_frames, 90);
  for (; frame < kFrameBound && CurrentId() != MODULE_INTRO; ++frame) Frame();
  EXPECT_EQ(CurrentId(), MODULE_INTRO);
}

using SilentLoginFrames = StartFrames;

// A login server that takes the version check and never answers: the splash's white
// stands for the wait in every frame until the failure box opens on it.
TEST_F(SilentLoginFrames, TheSplashWaitsInWhiteUntilTheFailureBox) {
  Serve("on 1000 ");
  Start();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(Look(FrameShot()).white, kPixels) << "the window shows the splash's white before the first frame";
  auto* splash = dynamic_cast<SplashScene*>(app_->moduleManager->current);
  ASSERT_NE(splash, nullptr);
  int frame = 0;
  for (; frame < kFrameBound && !splash->m_pPanel->m_bVisible; ++frame) {
    ASSERT_TRUE(Frame());
    if (splash->m_pPanel->m_bVisible) break;
    ASSERT_EQ(Look(FrameShot()).white, kPixels) << "frame " << frame;
  }
  ASSERT_TRUE(splash->m_pPanel->m_bVisible);
  // Ten seconds of the game's clock passed for the answer.
  EXPECT_GE(frame * kStep, GameClient::kAnswerWait - 2 * kStep);
  const std::vector<D3DCOLOR> shot = FrameShot();
  EXPECT_LT(Look(shot).white, kPixels) << "the failure box is drawn";
  EXPECT_EQ(Look(shot).corners, 4) << "on the splash's white";
  EXPECT_EQ(shot[384 * 1024 + 512] == kWhite, false) << "in the middle of the window";
}

}  // namespace
