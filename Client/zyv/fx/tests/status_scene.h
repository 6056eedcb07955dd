// The engine scene of the status effect and overlay tests: the working folder is a
// scratch folder holding the kit's status and overlay archives, written by the kit's
// own writer; with sounds, the effects' sound files too, and a sound manager whose
// device is mixed only by hand, so what was played is still playing when asked.
#pragma once

#include <dsoundtest.h>
#include <stdlib.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>

#include "oggwriter.h"
#include "scratch_folder.h"
#include "shell/soundmanager.h"
#include "statusfx.h"
#include "testsupport/engine_scene.h"

class StatusSceneTest : public EngineSceneTest {
 protected:
  void SetUp() override {
    EngineSceneTest::SetUp();
    scratch_ = std::make_unique<ScratchFolder>(ScratchFolder::kEnter);
    fxwriters::WriteStatusFxArchives(scratch_->path());
  }
  void TearDown() override {
    if (sound_ != nullptr) {
      sound_->Shutdown();
      sound_.reset();
      g_pSoundManager = previous_sound_;
      BxDirectSoundTestSetManualMix(false);
    }
    scratch_.reset();
    EngineSceneTest::TearDown();
  }

  // Writes the sound files of `ids` and makes the sound manager the effects use.
  void UseSounds(std::initializer_list<int> ids) {
    const std::string tone = OggEncode(ToneSamples(440.0, 0.1, 1, 44100, 0.5), 1, 44100);
    for (int id : ids) {
      std::string relative = SoundFilePath(id).substr(2);  // without the leading ".\"
      std::replace(relative.begin(), relative.end(), '\\', '/');
      scratch_->Write(relative, tone);
    }
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    BxDirectSoundTestSetManualMix(true);
    sound_ = std::make_unique<SoundManager>();
    sound_->Init();
    ASSERT_TRUE(sound_->m_bInitialized);
    previous_sound_ = g_pSoundManager;
    g_pSoundManager = sound_.get();
  }
  // Stops every sound, so the next play is seen.
  void ForgetSounds() { sound_->Stop(-1); }
  int Playing(int id) const { return sound_->IsPlaying(id); }

  std::unique_ptr<ScratchFolder> scratch_;
  std::unique_ptr<SoundManager> sound_;
  SoundManager* previous_sound_ = nullptr;
};
