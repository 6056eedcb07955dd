// An engine frame with a 1024 by 768 window and a device for the part models' tests,
// an application whose clock the tests set, and the questions they ask of a model.
#pragma once

#include <gtest/gtest.h>

#include "shell/application.h"
#include "shell/zyvactor.h"
#include "vyr.h"

class FigureSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(VYRCreate(0));
    ASSERT_TRUE(VYRCreateWindowFrame(u"figure test", 1, 1024, 768, nullptr, nullptr, 0));
    ASSERT_TRUE(VYRCreateDevice(32));
    clock_.time = 100.0;
  }
  void TearDown() override { VYRClose(); }

  Application clock_;  // the application clock the models read
};

// The data kit names each model's main mesh frame after the member it was written as.
inline bool Shows(const zyvActor& actor, const char* member) {
  return zyvActor::MeshFindFrame(actor.Model(), member) != nullptr;
}
