// A shop frame with five filled cells turning under the pointer's hover and the dressed
// preview robot, against the same models (the cells' and the robot's parts) drawn
// straight with VYRVMHDrawShader, with the screen's quads and texts drawn bare beside
// them, in the same run on the same device. A frame is a clear, the drawing and a read of one pixel, which waits for
// it.
#include <benchmark/benchmark.h>
#include <d3d9test.h>
#include "screen_world.h"

#include <initializer_list>

#include "frontend/zyvmessenger.h"
#include "shop/zyvshop.h"
#include "vyr.h"

namespace {

constexpr float kFrame = 0.016f;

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
  int frame = 0;

  Scene() {
    client = bench::OpenScreenWorld(BX_GAME_FOLDER, u"shop", &host, 11, kFrame);
    UserProfile& own = client->ownRecord.user.profile;
    own.mechroIndex = 3;
    own.avatarValue = 2;
    // A mechro, a punch, a helmet, goggles and a bag: five cells that turn when hovered.
    client->shopPriceList = {Price(12003, 7), Price(13002, 0), Price(14002, 7), Price(15002, 30), Price(16002, 1)};
    client->shopCount = 5;
    screen = static_cast<ShopScene*>(CreateShopScene());
    if (screen == nullptr) bench::Fail("no screen");
    screen->Update();
    if (screen->m_nCellsFilled != 5) bench::Fail("the cells were not filled");
    screen->DressPreview(14001);
  }

  // The pointer rests on one cell after another, so a cell turns in every frame.
  void ScreenFrame() {
    const zyvUIComponent* cell = screen->m_apCellButton[frame++ / 30 % kShopCells];
    VYREVENT move{512, static_cast<intptr_t>(cell->m_fX + 10), static_cast<intptr_t>(cell->m_fY + 10), 0, 0};
    screen->OnEvent(&move);
    screen->Update();
    bench::BeginEngineFrame();
    screen->Render();
    bench::EndEngineFrame();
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
      for (zyvActor* actor : view->m_vModels) bench::DrawShadedBare(actor, kFrame);
    PreviewRobot& robot = screen->Preview();
    for (zyvActor* part : {static_cast<zyvActor*>(robot.Body()), static_cast<zyvActor*>(robot.Avatar()),
                           static_cast<zyvActor*>(robot.Head()), static_cast<zyvActor*>(robot.Hand()),
                           static_cast<zyvActor*>(robot.Bag()), static_cast<zyvActor*>(robot.Goggles())})
      bench::DrawShadedBare(part, kFrame);
    VYRTurnAlphaBlend(0);
    bench::EndEngineFrame();
  }
};

[[maybe_unused]] const bool kRegistered =
    bench::RegisterFramePair<Scene>("BM_BareShopModels", &Scene::BareFrame, "BM_ShopScreen", &Scene::ScreenFrame);

}  // namespace

BENCHMARK_MAIN();
