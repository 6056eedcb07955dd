// The snowfall (400 flakes updated and drawn) against the same 400 textured quads
// moved and drawn straight through the engine with the same states, in the same run on
// the same device. A frame is a clear, the drawing and a read of one pixel, which
// waits for the frame.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "arenafx.h"
#include "engine_frame.h"
#include "fx/zyvsnoweffect.h"
#include "kzzga.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kFlakes = 400;
constexpr float kFrame = 0.016f;
constexpr D3DCOLOR kWhite = 0xFFFFFFFFu;

struct Quad {
  void* primitive = nullptr;
  float x, y, size;
};

struct Scene {
  std::filesystem::path folder;
  zyvSnowEffect snow;
  std::vector<Quad> quads;

  Scene() {
    folder = std::filesystem::temp_directory_path() / "bench_snow";
    std::filesystem::create_directories(folder / "Effects");
    const std::string archive = fxwriters::SnowArchive();
    std::ofstream(folder / "Effects" / "Snow.zga", std::ios::binary)
        .write(archive.data(), static_cast<std::streamsize>(archive.size()));
    std::filesystem::current_path(folder);
    bench::CreateEngineDevice(u"snow", kWidth, kHeight);
    srand(1);
    snow.Load(1);
    if (snow.m_vFlakes.size() != kFlakes) bench::Fail("no snow");
    __KZZGA* zga = nullptr;
    if (!KZOpenZGA(&zga, ".\\Effects\\Snow.zga")) bench::Fail("no archive");
    for (int i = 0; i < kFlakes; ++i) {
      Quad quad{nullptr, static_cast<float>(rand() % 1200 - 300), static_cast<float>(rand() % 900 - 300),
                static_cast<float>(rand() % 8 + 2)};
      if (!VYRCreatePrimitiveRect(&quad.primitive, VYRGetSysVertexDeclaration(3), 3)) bench::Fail("no quad");
      VYRPrimitiveLoadTexture(static_cast<VYRIPRIMITIVE*>(quad.primitive), zga, ".\\Effects\\M_snow02.png", 0);
      quads.push_back(quad);
    }
    KZCloseZGA(zga);
  }

  void SnowFrame() {
    snow.Update(kFrame);
    bench::BeginEngineFrame();
    snow.Render(kFrame);
    bench::EndEngineFrame();
  }

  // The quads fall as the flakes do and are drawn with the snow's states.
  void DirectFrame() {
    for (Quad& quad : quads) {
      quad.y += quad.size * kFrame * 25.0f;
      if (quad.y > kHeight) quad.y = -10.0f;
    }
    bench::BeginEngineFrame();
    __KZRECT client{};
    VYRGetClientRect(&client);
    for (Quad& quad : quads) {
      VYRSetFlatTransform(client.right - client.left, client.bottom - client.top);
      VYRTurnAlphaTestCmp(1, 5, 7);
      VYRTurnAlphaBlendTransparent(255);
      VYRTurnAlphaBlend(1);
      auto* primitive = static_cast<VYRIPRIMITIVE*>(quad.primitive);
      const int left = static_cast<int>(quad.x), top = static_cast<int>(quad.y), side = static_cast<int>(quad.size);
      VYRPrimitiveRectSetProperty2D(primitive, left, top, left + side, top + side, 0.0f, kWhite, kWhite, kWhite,
                                    kWhite);
      VYRPrimitiveRender(primitive);
      VYRTurnAlphaBlendTransparent(255);
      VYRTurnAlphaBlend(0);
    }
    bench::EndEngineFrame();
  }
};

[[maybe_unused]] const bool kRegistered =
    bench::RegisterFramePair<Scene>("BM_DirectQuads", &Scene::DirectFrame, "BM_Snow", &Scene::SnowFrame);

}  // namespace

BX_BENCHMARK_MAIN_INTERLEAVED()
