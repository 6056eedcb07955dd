// The engine scene of the cube and arena effect tests: the working folder is a scratch
// folder holding the kit's cube and arena archives, written by the kit's own writer.
#pragma once

#include <memory>

#include "arenafx.h"
#include "scratch_folder.h"
#include "testsupport/engine_scene.h"

class ArenaSceneTest : public EngineSceneTest {
 protected:
  void SetUp() override {
    EngineSceneTest::SetUp();
    scratch_ = std::make_unique<ScratchFolder>(ScratchFolder::kEnter);
    fxwriters::WriteArenaFxArchives(scratch_->path());
  }
  void TearDown() override {
    scratch_.reset();
    EngineSceneTest::TearDown();
  }

  std::unique_ptr<ScratchFolder> scratch_;
};
