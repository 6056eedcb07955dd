// Reading a drawn screen back from the device: one frame of a screen's render step, a
// pixel of the render target (opaque) and the whole 1024 by 768 frame as a picture.
#pragma once

#include <gtest/gtest.h>

#include <d3d9test.h>

#include <fstream>
#include <string>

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
