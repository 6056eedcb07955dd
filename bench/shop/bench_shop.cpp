// A shop frame with five filled cells turning under the pointer's hover and the dressed
// preview robot, against the same models (the cells' and the robot's parts) drawn
// straight with VYRVMHDrawShader, with the screen's quads and texts drawn bare beside
// them, in the same run on the same device. A frame is a clear, the drawing and a read of one pixel, which waits for
// it.
#include <benchmark/benchmark.h>
#include <d3d9test.h>
#include "engine_frame.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>

#include "frontend/zyvmessenger.h"
#include "kzoutput.h"
#include "net/gameclient.h"
#include "net/netframework.h"
#include "shop/zyvshop.h"
#include "testsupport/silent_host.h"
#include "vyr.h"

namespace {

constexpr float kFrame = 0.016f;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "bench_shop: %s\n", what);
  std::exit(1);
}

ShopPriceEntry Price(int code, int days) {
  ShopPriceEntry entry = {};
  entry.itemCode = code;
  entry.priceKind = 103;
  entry.price = 100;
  entry.days = days;
  entry.basePriceId = 700;
  return entry;
}

struct Scene {
  SilentHost host;
  GameClient* client = nullptr;
  ShopScene* screen = nullptr;

  Scene() {
    KZOutputSetLevel(0);
    std::filesystem::current_path(BX_GAME_FOLDER);
    if (!VYRCreate(0) || !VYRCreateWindowFrame(u"shop", 1, 1024, 768, nullptr, nullptr, 0) || !VYRCreateDevice(32))
      Fail("no device (run under xvfb-run)");
    if (FontResource::Create(&host.font)) host.font->SetParams(u"Verdana", 12, 600, 0);
    host.elapsed = kFrame;
    host.location = 11;
    client = new GameClient(GetFramework());
    g_pGameClient = client;
    UserProfile& own = client->ownRecord.user.profile;
    own.mechroIndex = 3;
    own.avatarValue = 2;
    // A mechro, a punch, a helmet, goggles and a bag: five cells that turn when hovered.
    client->shopPriceList = {Price(12003, 7), Price(13002, 0), Price(14002, 7), Price(15002, 30), Price(16002, 1)};
    client->shopCount = 5;
    SetScreenHost(&host);
    screen = static_cast<ShopScene*>(CreateShopScene());
    if (screen == nullptr) Fail("no screen");
    screen->Update();
    if (screen->m_nCellsFilled != 5) Fail("the cells were not filled");
    screen->DressPreview(14001);
  }

  // The pointer rests on one cell after another, so a cell turns in every frame.
  void ScreenFrame(int frame) {
    const zyvUIComponent* cell = screen->m_apCellButton[frame / 30 % kShopCells];
    VYREVENT move{512, static_cast<intptr_t>(cell->m_fX + 10), static_cast<intptr_t>(cell->m_fY + 10), 0, 0};
    screen->OnEvent(&move);
    screen->Update();
    bench::BeginEngineFrame();
    screen->Render();
    bench::EndEngineFrame();
  }

  static void Shaded(zyvActor* actor) {
    if (actor == nullptr || actor->Model() == nullptr) return;
    actor->Draw(kFrame, nullptr);
    VYRVMHDrawShader(actor->Model(), CellShadingEffect, CellShadingTechnique, &zyvActor::CellShadingCallback);
  }

  // The shop's own quads and texts and the common bars, then the models.
  void BareFrame() {
    bench::BeginEngineFrame();
    for (const zyvUIComponent* control : screen->ownedWidgets) bench::DrawControlBare(control);
    for (int k = 0; k < kShopCells; ++k)
      for (const zyvUIComponent* control : {screen->m_apCellName[k], screen->m_apCellPrice[k], screen->m_apCellIcon[k]})
        bench::DrawControlBare(control);
    bench::DrawCommonBarBare(screen);
    // The messenger window is a screen of its own: its controls and its common bar.
    for (const zyvUIComponent* control : screen->Messenger()->ownedWidgets) bench::DrawControlBare(control);
    bench::DrawCommonBarBare(screen->Messenger());
    VYRSetDefaultTransform();
    VYRTurnAlphaBlend(1);
    for (zyvUICModelView* view : screen->m_apCellView)
      for (zyvActor* actor : view->m_vModels) Shaded(actor);
    PreviewRobot& robot = screen->Preview();
    for (zyvActor* part : {static_cast<zyvActor*>(robot.Body()), static_cast<zyvActor*>(robot.Avatar()),
                           static_cast<zyvActor*>(robot.Head()), static_cast<zyvActor*>(robot.Hand()),
                           static_cast<zyvActor*>(robot.Bag()), static_cast<zyvActor*>(robot.Goggles())})
      Shaded(part);
    VYRTurnAlphaBlend(0);
    bench::EndEngineFrame();
  }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

void BM_ShopScreen(benchmark::State& state) {
  Scene& scene = TheScene();
  int frame = 0;
  for (auto _ : state) scene.ScreenFrame(frame++);
}

void BM_BareShopModels(benchmark::State& state) {
  Scene& scene = TheScene();
  for (auto _ : state) scene.BareFrame();
}

BENCHMARK(BM_BareShopModels)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ShopScreen)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
