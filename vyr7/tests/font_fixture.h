// A device wide enough for text, and the ink that drawing left.
#pragma once

#include "device_fixture.h"

constexpr int kTextWidth = 256;
constexpr int kTextHeight = 96;

class TextTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    MakeFrame(1, kTextWidth, kTextHeight);
    ASSERT_TRUE(VYRCreateDevice(32));
    VYRTurnLighting(0);
    VYRTurnZBuffer(0);
    VYRSetBackgroundColor(0xff000000u);
  }

  static void Clear() { ASSERT_EQ(VYRClearDevice(1, 1, 0), 1); }

  static std::vector<D3DCOLOR> Read() {
    std::vector<D3DCOLOR> pixels(static_cast<size_t>(kTextWidth * kTextHeight));
    RECT rect{0, 0, kTextWidth, kTextHeight};
    EXPECT_EQ(BxD3D9TestReadRenderTarget(Direct3D(), &rect, pixels.data()), D3D_OK);
    return pixels;
  }

  // The smallest rectangle of every pixel that is not black; right -1 for none.
  static RECT Ink(const std::vector<D3DCOLOR>& pixels) {
    RECT ink{kTextWidth, kTextHeight, -1, -1};
    for (LONG y = 0; y < kTextHeight; ++y)
      for (LONG x = 0; x < kTextWidth; ++x)
        if ((pixels[static_cast<size_t>(y * kTextWidth + x)] & 0xFFFFFFu) != 0) {
          ink.left = std::min(ink.left, x);
          ink.top = std::min(ink.top, y);
          ink.right = std::max(ink.right, x + 1);
          ink.bottom = std::max(ink.bottom, y + 1);
        }
    return ink;
  }

  // Runs `draw` inside a scene on a cleared target and gives the ink.
  template <class Draw>
  static RECT InkOf(Draw draw) {
    Clear();
    VYRBeginScene();
    draw();
    VYREndScene();
    return Ink(Read());
  }
};
