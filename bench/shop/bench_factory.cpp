// A bean factory frame with the upgrade running (the machine, its beans and the arm as mesh
// effects and models in their views, the sparks, the three digit strips, the cell-shaded
// preview), against the same draws made straight through the engine: the quads and texts
// bare, the digits' primitives, the effects' own draw, the arm's model and the preview's
// shader draw, in the same run on the same device. A frame is a clear, the drawing and a
// read of one pixel, which waits for it.
#include <benchmark/benchmark.h>
#include <d3d9test.h>
#include "screen_world.h"

#include <initializer_list>

#include "frontend/zyvmessenger.h"
#include "fx/zyvmesheffect.h"
#include "shop/zyvbeanfactory.h"
#include "vyr.h"

namespace {

constexpr float kFrame = 0.016f;

struct Scene {
  SilentHost host;
  GameClient* client = nullptr;
  BeanFactoryScene* screen = nullptr;

  Scene() {
    client = bench::OpenScreenWorld(BX_GAME_FOLDER, u"factory", &host, 0, kFrame);
    InstallEffectHooks();
    client->ownRecord.user.profile.mechroIndex = 1;
    // An upgrade of mechro 12003 running with beans for far longer than the benchmark.
    client->factoryState = FactoryState{12003, 3, 60000, 60000, 59000, 0, 0};
    screen = static_cast<BeanFactoryScene*>(CreateBeanFactoryScene());
    if (screen == nullptr) bench::Fail("no screen");
    screen->Update();
    screen->HideMessage();
    if (!screen->m_bRunning || screen->m_pEggro->Model() == nullptr) bench::Fail("the upgrade is not running");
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

  void BareFrame() {
    bench::BeginEngineFrame();
    for (size_t view : {BeanFactoryScene::kMachineView, BeanFactoryScene::kBeanView, BeanFactoryScene::kArmView})
      BareView(screen->View(view));
    VYRTurnAlphaBlend(1);
    bench::DrawShadedBare(screen->m_pEggro.get(), kFrame);
    bench::DrawShadedBare(screen->m_pEggroHand.get(), kFrame);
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

[[maybe_unused]] const bool kRegistered =
    bench::RegisterFramePair<Scene>("BM_BareFactory", &Scene::BareFrame, "BM_FactoryScreen", &Scene::ScreenFrame);

}  // namespace

BENCHMARK_MAIN();
