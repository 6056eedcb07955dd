// Reading a drawn screen back from the device: one frame of a screen's render step, a
// pixel of the render target (opaque) and the whole 1024 by 768 frame as a picture.
#pragma once

#include <gtest/gtest.h>

#include <d3d9test.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "imagegen.h"
#include "shell/module.h"

// Draws one frame of the screen's render step.
inline void DrawScreenFrame(Module* screen) {
  ASSERT_TRUE(VYRBeginRender());
  screen->Render();
  ASSERT_TRUE(VYREndRender());
}

inline D3DCOLOR FramePixel(LONG x, LONG y) {
  RECT rect{x, y, x + 1, y + 1};
  D3DCOLOR pixel = 0;
  EXPECT_EQ(BxD3D9TestReadRenderTarget(VYRGetDeviceInterface(), &rect, &pixel), D3D_OK);
  return pixel | 0xFF000000u;
}

// Writes the frame to `path` as an opaque PNG.
inline void WriteFramePicture(const std::string& path) {
  imagegen::Pixels shot(1024, 768);
  RECT rect{0, 0, 1024, 768};
  ASSERT_EQ(BxD3D9TestReadRenderTarget(VYRGetDeviceInterface(), &rect, shot.argb.data()), D3D_OK);
  for (uint32_t& texel : shot.argb) texel |= 0xFF000000u;
  std::ofstream(path, std::ios::binary) << imagegen::WritePng(shot);
}

// The whole 1024 by 768 frame, opaque.
inline std::vector<D3DCOLOR> FrameShot() {
  std::vector<D3DCOLOR> shot(1024 * 768);
  RECT rect{0, 0, 1024, 768};
  EXPECT_EQ(BxD3D9TestReadRenderTarget(VYRGetDeviceInterface(), &rect, shot.data()), D3D_OK);
  for (D3DCOLOR& texel : shot) texel |= 0xFF000000u;
  return shot;
}

// The smallest rectangle holding every pixel where two frames differ; empty (right
// before left) when they are alike.
struct DrawnBox {
  LONG left = 1024, top = 768, right = -1, bottom = -1;
  bool Empty() const { return right < left; }
  bool operator==(const DrawnBox& other) const {
    return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
  }
};

inline DrawnBox DifferenceBox(const std::vector<D3DCOLOR>& a, const std::vector<D3DCOLOR>& b) {
  DrawnBox box;
  for (LONG y = 0; y < 768; ++y)
    for (LONG x = 0; x < 1024; ++x) {
      if (a[y * 1024 + x] == b[y * 1024 + x]) continue;
      box.left = std::min(box.left, x);
      box.right = std::max(box.right, x);
      box.top = std::min(box.top, y);
      box.bottom = std::max(box.bottom, y);
    }
  return box;
}
