// A device to draw with through the engine: textured, coloured vertices in screen
// pixels, textures made from test pictures, archives of test files, and a device
// loss that ends in a reset.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "device_fixture.h"
#include "imagegen.h"
#include "zgawriter.h"

// Built-in declaration 3: position, colour, texture coordinates.
struct ColorTexVertex {
  float x, y, z;
  D3DCOLOR color;
  float u, v;
};

class RenderTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    MakeDevice();
    char name[] = "/tmp/vyrtexXXXXXX";
    folder_ = mkdtemp(name);
  }

  void TearDown() override {
    for (__KZZGA* archive : archives_) KZCloseZGA(archive);
    DeviceTest::TearDown();
    std::filesystem::remove_all(folder_);
  }

  // Screen pixels, no lighting, no depth test, clear to `background`.
  void FlatScreen(D3DCOLOR background = 0xff000000u) {
    VYRSetFlatTransform(kDeviceWidth, kDeviceHeight);
    VYRTurnLighting(0);
    VYRTurnZBuffer(0);
    VYRSetBackgroundColor(background);
    ASSERT_EQ(VYRClearDevice(1, 1, 0), 1);
  }

  // A quad over the pixels [left, right) x [top, bottom), texture coordinates 0 to 1.
  static std::vector<ColorTexVertex> Quad(float left, float top, float right, float bottom, D3DCOLOR color,
                                          float z = 50.0f) {
    return {{left, top, z, color, 0, 0},    {right, top, z, color, 1, 0}, {left, bottom, z, color, 0, 1},
            {left, bottom, z, color, 0, 1}, {right, top, z, color, 1, 0}, {right, bottom, z, color, 1, 1}};
  }

  static HRESULT Draw(const std::vector<ColorTexVertex>& vertices) {
    VYRSetSysVertexDeclaration(3);
    VYRBeginScene();
    HRESULT result = VYRDrawPrimitiveUP(vertices.data(), D3DPT_TRIANGLELIST, static_cast<DWORD>(vertices.size() / 3),
                                        sizeof(ColorTexVertex));
    VYREndScene();
    return result;
  }

  // A texture made through VYRCreateTexture from a PNG of the pixels.
  static VYRITEXTURE* TextureOf(const imagegen::Pixels& pixels, const char* name = nullptr) {
    const std::string png = imagegen::WritePng(pixels);
    void* texture = nullptr;
    EXPECT_EQ(VYRCreateTexture(&texture, png.data(), static_cast<DWORD>(png.size()), 0, name), 1);
    return static_cast<VYRITEXTURE*>(texture);
  }

  // An archive of these files, opened (and closed at the end of the test).
  __KZZGA* Archive(const std::vector<ZgaNode>& files) {
    const std::string path = folder_ + "/archive" + std::to_string(archives_.size()) + ".zga";
    const std::string bytes = ZgaBuildArchive(files);
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    __KZZGA* archive = nullptr;
    EXPECT_EQ(KZOpenZGA(&archive, path.c_str()), 1);
    archives_.push_back(archive);
    return archive;
  }

  static D3DCOLOR StateOf(D3DRENDERSTATETYPE state) {
    DWORD value = 0;
    Direct3D()->GetRenderState(state, &value);
    return value;
  }

  std::string folder_;
  std::vector<__KZZGA*> archives_;
};
