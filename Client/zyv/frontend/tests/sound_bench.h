// The screens' bench with a sound manager on the dummy audio driver, for the screens
// that start their music themselves.
#pragma once

#include <cstdlib>

#include "shell/soundmanager.h"
#include "testsupport/screenbench.h"

class SoundScreenBench : public ScreenBench {
 protected:
  void SetUp() override {
    ScreenBench::SetUp();
    if (HasFatalFailure()) return;
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    sound_.Init();
    g_pSoundManager = &sound_;
  }
  void TearDown() override {
    sound_.Shutdown();
    g_pSoundManager = nullptr;
    ScreenBench::TearDown();
  }
  // One frame of `screen` after a frame time of `dt`.
  void FrameOf(Module* screen, float dt) {
    host_.elapsed = dt;
    ASSERT_TRUE(RunFrame(screen));
  }

  SoundManager sound_;
};
