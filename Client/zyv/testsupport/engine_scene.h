// An engine frame with a 1024 by 768 window and a device, for tests that draw or read
// the device's viewport and transforms.
#pragma once

#include <gtest/gtest.h>

#include "vyr.h"

class EngineSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(VYRCreate(0));
    ASSERT_TRUE(VYRCreateWindowFrame(u"scene test", 1, 1024, 768, nullptr, nullptr, 0));
    ASSERT_TRUE(VYRCreateDevice(32));
  }
  void TearDown() override { VYRClose(); }
};
