// A bean factory frame with the upgrade running (the machine, its beans and the arm as mesh
// effects and models in their views, the sparks, the three digit strips, the cell-shaded
// preview), against the same draws made straight through the engine: the quads and texts
// bare, the digits' primitives, the effects' own draw, the arm's model and the preview's
// shader draw, in the same run on the same device. A frame is a clear, the drawing and a
// read of one pixel, which waits for it.
#include <benchmark/benchmark.h>
#include <d3d9test.h>
#include "messenger_bare.h"
#include "net/msgfactory.h"
#include "net/msgmessenger.h"
#include "screen_world.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>

#include "frontend/messengerhost.h"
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
    client->Session().ownRecord.user.profile.mechroIndex = 1;
    // An upgrade of mechro 12003 running with beans for far longer than the benchmark.
    client->Factory().Records().factoryState = FactoryState{12003, 3, 60000, 60000, 59000, 0, 0};
    SetMessengerMaker(MakeEmbeddedMessenger);  // the screen carries the messenger, as in the game
    screen = static_cast<BeanFactoryScene*>(CreateBeanFactoryScene());
    if (screen == nullptr) bench::Fail("no screen");
    screen->Update();
    screen->HideMessage();
    if (!screen->m_bRunning || screen->m_pEggro->Model() == nullptr) bench::Fail("the upgrade is not running");
    // One frame first, so both sides draw the screen as it stands after it.
    ScreenFrame();
  }

  void ScreenFrame() {
    screen->Update();
    bench::BeginEngineFrame();
    screen->Render();
    bench::EndEngineFrame();
  }

  // A digit strip in the states it draws itself with: blended over what its picture's
  // alpha keys out (the key stays on after it, as the strip leaves it).
  static void BareDigits(const zyvUICNumbers* strip) {
    VYRSetFlatTransform(1024, 768);
    VYRTurnAlphaBlendTransparent(static_cast<DWORD>(strip->m_nAlpha));
    VYRTurnAlphaBlend(1);
    VYRTurnAlphaTestCmp(1, 1, D3DCMP_GREATEREQUAL);
    for (PrimitiveResource* digit : strip->m_vDigits) VYRPrimitiveRender(digit->Primitive());
    VYRTurnAlphaBlendTransparent(255);
    VYRTurnAlphaBlend(0);
  }

  // A view's content as the engine draws it, with the view's states: effects by their
  // own draw, models plain.
  static void BareView(const zyvUICModelView* view) {
    if (!view->m_bVisible) return;
    VYRSetDefaultTransform();
    VYRTurnAlphaBlend(1);
    VYRTurnAlphaTest(1);
    for (zyvActor* actor : view->m_vModels) {
      auto* effect = dynamic_cast<zyvMeshEffect*>(actor);
      if (effect != nullptr) {
        effect->Render(kFrame);
      } else {
        actor->Draw(kFrame, nullptr);
      }
    }
    VYRTurnAlphaTest(0);
    VYRTurnAlphaBlend(0);
  }

  void BareControl(size_t index) const { bench::DrawControlBare(screen->Control(index)); }

  // In the screen's order: the background, the machine and its beans, the preview and
  // the arm, the sparks, the panels and their texts, the list's figures, the digit
  // strips, the embedded messenger, the common bar and the cursor.
  void BareFrame() {
    bench::BeginEngineFrame();
    BareControl(BeanFactoryScene::kBackground);
    BareView(screen->View(BeanFactoryScene::kMachineView));
    BareView(screen->View(BeanFactoryScene::kBeanView));
    bench::DrawShadedBare(screen->m_pEggro.get(), kFrame);
    bench::DrawShadedBare(screen->m_pEggroHand.get(), kFrame);
    BareView(screen->View(BeanFactoryScene::kArmView));
    VYRTurnZBuffer(0);
    const size_t sparks[] = {BeanFactoryScene::kPreviewSpark, BeanFactoryScene::kFirstSpark,
                             BeanFactoryScene::kSecondSpark};
    for (size_t spark : sparks) BareControl(spark);
    for (size_t i = BeanFactoryScene::kBottomPanel; i < BeanFactoryScene::kFirstEntryView; ++i)
      if (std::find(std::begin(sparks), std::end(sparks), i) == std::end(sparks) && i != BeanFactoryScene::kUnusedView)
        BareControl(i);
    for (size_t i = BeanFactoryScene::kBeanPanel; i <= BeanFactoryScene::kTypedBeans; ++i) BareControl(i);
    VYRTurnZBuffer(1);
    for (size_t i = BeanFactoryScene::kFirstEntryView; i <= BeanFactoryScene::kPickedView; ++i)
      bench::DrawScreenViewBare(screen->View(i), kFrame, true);
    VYRTurnZBuffer(0);
    for (const zyvUICNumbers* strip : {screen->m_pMinuteDigits, screen->m_pSecondDigits, screen->m_pBeanDigits})
      BareDigits(strip);
    bench::DrawControlBare(screen->m_pEquippedMark);
    for (size_t i : {BeanFactoryScene::kRemoval, BeanFactoryScene::kRemovalConfirm, BeanFactoryScene::kRemovalCancel,
                     BeanFactoryScene::kTipFrame, BeanFactoryScene::kTipText})
      BareControl(i);
    VYRTurnZBuffer(1);
    bench::DrawMessengerBare(screen->Messenger(), kFrame);
    bench::DrawScreenFrameBare(screen);
    bench::EndEngineFrame();
  }
};

[[maybe_unused]] const bool kRegistered =
    bench::RegisterFramePair<Scene>("BM_BareFactory", &Scene::BareFrame, "BM_FactoryScreen", &Scene::ScreenFrame);

}  // namespace

BX_BENCHMARK_MAIN_INTERLEAVED()
