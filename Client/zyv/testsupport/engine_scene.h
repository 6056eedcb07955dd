// An engine frame with a 1024 by 768 window and a device, for tests that draw or read
// the device's viewport and transforms.
#pragma once

#include <d3d9test.h>
#include <gtest/gtest.h>

#include <vector>

#include "vyr.h"

class EngineSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(VYRCreate(0));
    ASSERT_TRUE(VYRCreateWindowFrame(u"scene test", 1, 1024, 768, nullptr, nullptr, 0));
    ASSERT_TRUE(VYRCreateDevice(32));
  }
  void TearDown() override { VYRClose(); }

  // A pixel of the last frame drawn, opaque.
  static D3DCOLOR Pixel(float x, float y) {
    RECT rect{static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(x) + 1, static_cast<LONG>(y) + 1};
    D3DCOLOR pixel = 0;
    EXPECT_EQ(BxD3D9TestReadRenderTarget(VYRGetDeviceInterface(), &rect, &pixel), D3D_OK);
    return pixel | 0xFF000000u;
  }
  // The whole last frame drawn, row by row.
  static std::vector<D3DCOLOR> WholeFrame() {
    std::vector<D3DCOLOR> frame(1024 * 768);
    const RECT whole{0, 0, 1024, 768};
    EXPECT_EQ(BxD3D9TestReadRenderTarget(VYRGetDeviceInterface(), &whole, frame.data()), D3D_OK);
    return frame;
  }
};
