// An engine frame with a 1024 by 768 window and a device for the part models' tests,
// an application whose clock the tests set, the questions they ask of a model, and
// drawing under the default transform (looking down +z from the origin) with the
// pixels read back.
#pragma once

#include <d3d9test.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "imagegen.h"
#include "shell/application.h"
#include "shell/zyvactor.h"
#include "vyr.h"

class FigureSceneTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 1024;
  static constexpr int kHeight = 768;

  void SetUp() override {
    ASSERT_TRUE(VYRCreate(0));
    ASSERT_TRUE(VYRCreateWindowFrame(u"figure test", 1, kWidth, kHeight, nullptr, nullptr, 0));
    ASSERT_TRUE(VYRCreateDevice(32));
    clock_.time = 100.0;
  }
  void TearDown() override { VYRClose(); }

  // Clears to `background`, then updates and draws the actors in order, unlit.
  static void DrawScene(std::initializer_list<zyvActor*> actors, D3DCOLOR background = 0xFF000000u) {
    VYRSetDefaultTransform();
    VYRTurnLighting(0);
    VYRSetBackgroundColor(background);
    VYRClearDevice(1, 1, 0);
    VYRBeginScene();
    for (zyvActor* actor : actors) actor->Update(0.0f);
    for (zyvActor* actor : actors) actor->Draw(0.0f, nullptr);
    VYREndScene();
  }

  // The colour drawn where the point (x, y, z) lands.
  static D3DCOLOR PixelAt(float x, float y, float z) {
    const float vertical = static_cast<float>(1.0 / std::tan(M_PI / 8.0));
    const float aspect = static_cast<float>(kWidth) / kHeight;
    const LONG px = static_cast<LONG>(kWidth / 2 + kWidth / 2 * x * vertical / aspect / z);
    const LONG py = static_cast<LONG>(kHeight / 2 - kHeight / 2 * y * vertical / z);
    RECT rect{px, py, px + 1, py + 1};
    D3DCOLOR pixel = 0;
    EXPECT_EQ(BxD3D9TestReadRenderTarget(VYRGetDeviceInterface(), &rect, &pixel), D3D_OK);
    return pixel;
  }

  // With BX_FIGURE_SHOTS naming a folder, the frame drawn last goes there as `name`.png
  // for a person to look at.
  static void SaveShot(const std::string& name) {
    const char* folder = getenv("BX_FIGURE_SHOTS");
    if (folder == nullptr) return;
    imagegen::Pixels shot(kWidth, kHeight);
    RECT all{0, 0, kWidth, kHeight};
    ASSERT_EQ(BxD3D9TestReadRenderTarget(VYRGetDeviceInterface(), &all, shot.argb.data()), D3D_OK);
    for (uint32_t& texel : shot.argb) texel |= 0xFF000000u;
    const std::string png = imagegen::WritePng(shot);
    std::ofstream(std::string(folder) + "/" + name + ".png", std::ios::binary).write(png.data(), png.size());
  }

  Application clock_;  // the application clock the models read
};

// Every channel of `pixel` within `slack` of `colour`'s.
inline bool Near(D3DCOLOR pixel, D3DCOLOR colour, int slack = 24) {
  for (int shift : {0, 8, 16})
    if (std::abs(static_cast<int>((pixel >> shift) & 0xFF) - static_cast<int>((colour >> shift) & 0xFF)) > slack)
      return false;
  return true;
}

// The colour the data kit gave the vertices of the model's frame `name`.
inline D3DCOLOR PaintOf(const zyvActor& actor, const char* name) {
  const __VYRVMHFRAME* frame = zyvActor::MeshFindFrame(actor.Model(), name);
  if (frame == nullptr || frame->vertices == nullptr) return 0;
  D3DCOLOR colour = 0;
  memcpy(&colour, frame->vertices + 24, sizeof(colour));  // behind position and normal
  return colour;
}

// The data kit names each model's main mesh frame after the member it was written as.
inline bool Shows(const zyvActor& actor, const char* member) {
  return zyvActor::MeshFindFrame(actor.Model(), member) != nullptr;
}
