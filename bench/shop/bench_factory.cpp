// A bean factory frame with the upgrade running (the machine, its beans and the arm as mesh
// effects and models in their views, the sparks, the three digit strips, the cell-shaded
// preview), against the same draws made straight through the engine: the quads and texts
// bare, the digits' primitives, the effects' own draw, the arm's model and the preview's
// shader draw, in the same run on the same device. A frame is a clear, the drawing and a
// read of one pixel, which waits for it.
#include <benchmark/benchmark.h>
#include <d3d9test.h>
#include "engine_frame.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>

#include "frontend/zyvmessenger.h"
#include "fx/zyvmesheffect.h"
#include "kzoutput.h"
#include "net/gameclient.h"
#include "net/netframework.h"
#include "shop/zyvbeanfactory.h"
#include "testsupport/silent_host.h"
#include "vyr.h"

namespace {

constexpr float kFrame = 0.016f;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "bench_factory: %s\n", what);
  std::exit(1);
}

struct Scene {
  SilentHost host;
  GameClient* client = nullptr;
  BeanFactoryScene* screen = nullptr;

  Scene() {
    KZOutputSetLevel(0);
    std::filesystem::current_path(BX_GAME_FOLDER);
    if (!VYRCreate(0) || !VYRCreateWindowFrame(u"factory", 1, 1024, 768, nullptr, nullptr, 0) || !VYRCreateDevice(32))
      Fail("no device (run under xvfb-run)");
    if (FontResource::Create(&host.font)) host.font->SetParams(u"Verdana", 12, 600, 0);
    host.elapsed = kFrame;
    InstallEffectHooks();
    client = new GameClient(GetFramework());
    g_pGameClient = client;
    client->ownRecord.user.profile.mechroIndex = 1;
    // An upgrade of mechro 12003 running with beans for far longer than the benchmark.
    client->factoryState = FactoryState{12003, 3, 60000, 60000, 59000, 0, 0};
    SetScreenHost(&host);
    screen = static_cast<BeanFactoryScene*>(CreateBeanFactoryScene());
    if (screen == nullptr) Fail("no screen");
    screen->Update();
    screen->HideMessage();
    if (!screen->m_bRunning || screen->m_pEggro->Model() == nullptr) Fail("the upgrade is not running");
  }

  void ScreenFrame() {
    screen->Update();
    bench::BeginEngineFrame();
    screen->Render();
    bench::EndEngineFrame();
  }

  static void BareDigits(const zyvUICNumbers* strip) {
    VYRSetFlatTransform(1024, 768);
    for (PrimitiveResource* digit : strip->m_vDigits) VYRPrimitiveRender(digit->Primitive());
  }

  // The views' content as the engine draws it: effects by their own draw, models plain.
  static void BareView(const zyvUICModelView* view) {
    if (!view->m_bVisible) return;
    VYRSetDefaultTransform();
    for (zyvActor* actor : view->m_vModels) {
      auto* effect = dynamic_cast<zyvMeshEffect*>(actor);
      if (effect != nullptr) {
        effect->Render(kFrame);
      } else {
        actor->Draw(kFrame, nullptr);
      }
    }
  }

  static void Shaded(zyvActor* actor) {
    if (actor == nullptr || actor->Model() == nullptr) return;
    actor->Draw(kFrame, nullptr);
    VYRVMHDrawShader(actor->Model(), CellShadingEffect, CellShadingTechnique, &zyvActor::CellShadingCallback);
  }

  void BareFrame() {
    bench::BeginEngineFrame();
    for (size_t view : {BeanFactoryScene::kMachineView, BeanFactoryScene::kBeanView, BeanFactoryScene::kArmView})
      BareView(screen->View(view));
    VYRTurnAlphaBlend(1);
    Shaded(screen->m_pEggro.get());
    Shaded(screen->m_pEggroHand.get());
    VYRTurnAlphaBlend(0);
    for (const zyvUIComponent* control : screen->ownedWidgets) bench::DrawControlBare(control);
    for (const zyvUICNumbers* strip : {screen->m_pMinuteDigits, screen->m_pSecondDigits, screen->m_pBeanDigits})
      BareDigits(strip);
    bench::DrawCommonBarBare(screen);
    for (const zyvUIComponent* control : screen->Messenger()->ownedWidgets) bench::DrawControlBare(control);
    bench::DrawCommonBarBare(screen->Messenger());
    bench::EndEngineFrame();
  }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

void BM_FactoryScreen(benchmark::State& state) {
  Scene& scene = TheScene();
  for (auto _ : state) scene.ScreenFrame();
}

void BM_BareFactory(benchmark::State& state) {
  Scene& scene = TheScene();
  for (auto _ : state) scene.BareFrame();
}

BENCHMARK(BM_BareFactory)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FactoryScreen)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
