// The snowfall (400 flakes updated and drawn) against the same 400 textured quads
// moved and drawn straight through the engine with the same states, in the same run on
// the same device. A frame is a clear, the drawing and a read of one pixel, which
// waits for the frame.
#include <benchmark/benchmark.h>
#include <d3d9test.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "arenafx.h"
#include "fx/zyvsnoweffect.h"
#include "kzoutput.h"
#include "kzzga.h"
#include "vyr.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kFlakes = 400;
constexpr float kFrame = 0.016f;
constexpr D3DCOLOR kWhite = 0xFFFFFFFFu;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "bench_snow: %s\n", what);
  std::exit(1);
}

struct Quad {
  void* primitive = nullptr;
  float x, y, size;
};

struct Scene {
  std::filesystem::path folder;
  zyvSnowEffect snow;
  std::vector<Quad> quads;

  Scene() {
    KZOutputSetLevel(0);
    folder = std::filesystem::temp_directory_path() / "bench_snow";
    std::filesystem::create_directories(folder / "Effects");
    const std::string archive = fxwriters::SnowArchive();
    std::ofstream(folder / "Effects" / "Snow.zga", std::ios::binary)
        .write(archive.data(), static_cast<std::streamsize>(archive.size()));
    std::filesystem::current_path(folder);
    if (!VYRCreate(0) || !VYRCreateWindowFrame(u"snow", 1, kWidth, kHeight, nullptr, nullptr, 0) ||
        !VYRCreateDevice(32))
      Fail("no device (run under xvfb-run)");
    srand(1);
    snow.Load(1);
    if (snow.m_vFlakes.size() != kFlakes) Fail("no snow");
    __KZZGA* zga = nullptr;
    if (!KZOpenZGA(&zga, ".\\Effects\\Snow.zga")) Fail("no archive");
    for (int i = 0; i < kFlakes; ++i) {
      Quad quad{nullptr, static_cast<float>(rand() % 1200 - 300), static_cast<float>(rand() % 900 - 300),
                static_cast<float>(rand() % 8 + 2)};
      if (!VYRCreatePrimitiveRect(&quad.primitive, VYRGetSysVertexDeclaration(3), 3)) Fail("no quad");
      VYRPrimitiveLoadTexture(static_cast<VYRIPRIMITIVE*>(quad.primitive), zga, ".\\Effects\\M_snow02.png", 0);
      quads.push_back(quad);
    }
    KZCloseZGA(zga);
  }

  static void BeginFrame() {
    VYRSetBackgroundColor(0xFF000000u);
    VYRClearDevice(1, 1, 0);
    VYRBeginScene();
  }

  static void EndFrame() {
    VYREndScene();
    RECT corner{1, 1, 2, 2};
    D3DCOLOR pixel = 0;
    BxD3D9TestReadRenderTarget(VYRGetDeviceInterface(), &corner, &pixel);
    benchmark::DoNotOptimize(pixel);
  }

  void SnowFrame() {
    snow.Update(kFrame);
    BeginFrame();
    snow.Render(kFrame);
    EndFrame();
  }

  // The quads fall as the flakes do and are drawn with the snow's states.
  void DirectFrame() {
    for (Quad& quad : quads) {
      quad.y += quad.size * kFrame * 25.0f;
      if (quad.y > kHeight) quad.y = -10.0f;
    }
    BeginFrame();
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
    EndFrame();
  }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

void BM_Snow(benchmark::State& state) {
  Scene& scene = TheScene();
  for (auto _ : state) scene.SnowFrame();
}

void BM_DirectQuads(benchmark::State& state) {
  Scene& scene = TheScene();
  for (auto _ : state) scene.DirectFrame();
}

BENCHMARK(BM_DirectQuads)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Snow)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
