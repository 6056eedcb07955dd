// A shop frame with five filled cells turning under the pointer's hover and the dressed
// preview robot, against the same models (the cells', the robot's, the tooltip's) drawn
// straight with VYRVMHDrawShader, with the screen's quads and texts (its own, the
// embedded messenger's, the tooltip's, the common bar's) drawn bare beside them in the
// screen's order, in the same run on the same device. A frame is a clear, the drawing
// and a read of one pixel, which waits for it.
#include <benchmark/benchmark.h>
#include <d3d9test.h>
#include "messenger_bare.h"
#include "net/msgmessenger.h"
#include "net/msgshop.h"
#include "screen_world.h"

#include <initializer_list>

#include "frontend/messengerhost.h"
#include "frontend/zyvmessenger.h"
#include "shop/zyvshop.h"
#include "shop/zyvtooltip.h"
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
    UserProfile& own = client->Session().ownRecord.user.profile;
    own.mechroIndex = 3;
    own.avatarValue = 2;
    // A mechro, a punch, a helmet, goggles and a bag: five cells that turn when hovered.
    client->Shop().Records().shopPriceList = {Price(12003, 7), Price(13002, 0), Price(14002, 7), Price(15002, 30),
                                              Price(16002, 1)};
    client->Shop().Records().shopCount = 5;
    SetMessengerMaker(MakeEmbeddedMessenger);  // the screen carries the messenger, as in the game
    screen = static_cast<ShopScene*>(CreateShopScene());
    if (screen == nullptr) bench::Fail("no screen");
    screen->Update();
    if (screen->m_nCellsFilled != 5) bench::Fail("the cells were not filled");
    screen->DressPreview(14001);
    // One frame first, so both sides draw the screen as it stands after it.
    ScreenFrame();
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

  // The preview robot's parts as the screen shows them: the worn goggles and bag only.
  void BarePreview() {
    PreviewRobot& robot = screen->Preview();
    for (zyvActor* part : {static_cast<zyvActor*>(robot.Body()), static_cast<zyvActor*>(robot.Hand()),
                           static_cast<zyvActor*>(robot.Avatar()), static_cast<zyvActor*>(robot.Head())})
      bench::DrawShadedBare(part, kFrame);
    if (robot.m_nPartGoggle != 0) bench::DrawShadedBare(robot.Goggles(), kFrame);
    if (robot.m_nPartBag != 0) bench::DrawShadedBare(robot.Bag(), kFrame);
  }

  void BareToolTip() {
    const ShopToolTip* tip = screen->ToolTip();
    if (tip == nullptr || !tip->visible) return;
    for (const zyvUIComponent* control : {tip->Panel(), tip->GradeIcon(), tip->NameLabel(), tip->LineLabel(),
                                          tip->FirstTextLabel(), tip->SecondTextLabel()})
      bench::DrawControlBare(control);
    if (tip->displayMode == TOOLTIP_ICONS) {
      bench::DrawControlBare(tip->IconLeft());
      bench::DrawControlBare(tip->IconRight());
    } else if (tip->displayMode == TOOLTIP_PREVIEW) {
      bench::DrawScreenViewBare(tip->Preview(), kFrame, true);
    }
  }

  // In the screen's order and depth states: the cells' models, the background, the
  // cells, the preview robot, the prices, the screen's other controls (the flat ones
  // without the depth test), the item's model, the embedded messenger, the tooltip, the
  // common bar and the cursor.
  void BareFrame() {
    bench::BeginEngineFrame();
    for (const zyvUICModelView* view : screen->m_apCellView) bench::DrawScreenViewBare(view, kFrame, true);
    bench::DrawControlBare(screen->Control(ShopScene::kBackground));
    for (int k = 0; k < kShopCells; ++k) {
      bench::DrawControlBare(screen->m_apCellButton[k]);
      VYRTurnZBuffer(0);
      bench::DrawControlBare(screen->m_apCellName[k]);
      VYRTurnZBuffer(1);
    }
    BarePreview();
    VYRTurnZBuffer(0);
    for (int k = 0; k < kShopCells; ++k)
      for (const zyvUIComponent* control :
           std::initializer_list<const zyvUIComponent*>{screen->m_apCellPrice[k], screen->m_apCellIcon[k]})
        bench::DrawControlBare(control);
    for (size_t i = 1; i < ShopScene::kControlCount; ++i) {
      if (i == ShopScene::kItemModel) continue;
      const bool flat = (i >= ShopScene::kBuyWindow && i <= ShopScene::kBalanceAfter + 1) || i >= ShopScene::kQuestion;
      VYRTurnZBuffer(flat ? 0 : 1);
      bench::DrawControlBare(screen->Control(i));
    }
    VYRTurnZBuffer(0);
    if (screen->OpenPanel() == nullptr) bench::DrawControlBare(screen->m_pSelectFrame);
    bench::DrawControlBare(screen->m_pOptionCombo);
    bench::DrawScreenViewBare(screen->ItemModel(), kFrame, true);
    bench::DrawMessengerBare(screen->Messenger(), kFrame);
    BareToolTip();
    bench::DrawScreenFrameBare(screen);
    bench::EndEngineFrame();
  }
};

[[maybe_unused]] const bool kRegistered =
    bench::RegisterFramePair<Scene>("BM_BareShopModels", &Scene::BareFrame, "BM_ShopScreen", &Scene::ScreenFrame);

}  // namespace

BX_BENCHMARK_MAIN_INTERLEAVED()
