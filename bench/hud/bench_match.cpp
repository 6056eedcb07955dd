// One whole match frame on the data kit's first arena with eight players: the game
// screen's update and render (the map, the static objects, the cubes, eight characters
// with their parts, effects and name tags, the items, the HUD board, the gauges, the
// numeric displays, the item bar and the radar), against the engine drawing the same
// models and 2D quads bare, in the same run on the same device. The screen loads its
// match with its own loader first, outside the measured loop.
#include <cstdio>
#include <initializer_list>
#include <string>

#include "hud/gamescene.h"
#include "hud/zyvgameui.h"
#include "hud/zyvgauge.h"
#include "hud/zyvradar.h"
#include "match/itemmanager.h"
#include "match/itemslotbar.h"
#include "match/matchworld.h"
#include "match/zyvcube.h"
#include "match/zyvcubeobj.h"
#include "match/zyvitemobj.h"
#include "match/zyvmap.h"
#include "match/zyvpc.h"
#include "match/zyvstaticobject.h"
#include "screen_world.h"
#include "shell/cameracontroller.h"
#include "shell/numericdisplay.h"
#include "shell/primitiveresource.h"

namespace {

constexpr float kFrame = 0.016f;
constexpr int kPlayers = 8;

void Player(UserRecord* user, int slot) {
  snprintf(user->accountName, sizeof(user->accountName), "player%d", slot);
  snprintf(user->profile.nickname, sizeof(user->profile.nickname), "Player%d", slot);
  user->playerId = 1000 + slot;
  user->order = slot;
  user->profile.mechroIndex = slot;
  user->profile.avatarValue = slot;
  user->profile.slotCount = 2;
  user->profile.hpMax = 500;
  user->profile.bpMax = 300;
  user->profile.statA = 100;
  user->profile.arms[0] = ArmInfo{13001 + slot, 1, 40, 500, 30, 10, 1500, 0};
  user->profile.arms[1] = ArmInfo{13010 + slot, 1, 40, 800, 20, 5, 1500, 0};
}

// The match draws its models plainly (no cell-shading pass).
void DrawModelBare(zyvActor* actor, float seconds) {
  if (actor != nullptr && actor->Model() != nullptr) actor->Draw(seconds, nullptr);
}

void DrawPrimitiveBare(const PrimitiveResource* primitive) {
  if (primitive != nullptr && primitive->Primitive() != nullptr) VYRPrimitiveRender(primitive->Primitive());
}

struct Scene {
  SilentHost host;
  GameClient* client = nullptr;
  GameScene* screen = nullptr;

  Scene() {
    client = bench::OpenScreenWorld(BX_GAME_FOLDER, u"match", &host, 8, kFrame);
    RoomPart& room = client->ownRecord.room;
    room.roomMode = 1;
    room.gameKind = 1;
    room.memberCount = kPlayers;
    room.mapIndex = 2;
    Player(&client->ownRecord.user, 1);
    for (int slot = 2; slot <= kPlayers; ++slot) {
      MemberRecord member;
      Player(&member.user, slot);
      client->members.push_back(member);
    }
    client->matchTime = 180;
    client->matchRunning = 1;
    screen = static_cast<GameScene*>(CreateGameScene());
    if (screen == nullptr) bench::Fail("no screen");
    while (screen->IsLoading() != 0) {
    }
    if (!screen->m_bLoaded || g_vRemotePlayers.size() != kPlayers - 1) bench::Fail("the match did not load");
  }

  void ScreenFrame() {
    screen->Update();
    bench::BeginEngineFrame();
    screen->Render();
    bench::EndEngineFrame();
  }

  static void DrawCharacterBare(zyvPC* pc) {
    DrawModelBare(pc, kFrame);
    zyvActor* parts[PC_PART_COUNT];
    pc->Parts(parts);
    for (zyvActor* part : parts) DrawModelBare(part, kFrame);
  }

  void DrawModelsBare() {
    g_pCamera->Apply(kFrame);
    DrawModelBare(g_pMap, kFrame);
    DrawModelBare(g_pMap->m_pGround, kFrame);
    for (zyvActor* object : g_pStaticObjects->m_Objects) DrawModelBare(object, kFrame);
    for (zyvCubeObj* cube : g_pCubeField->m_Cubes) DrawModelBare(cube, kFrame);
    for (zyvItemObj* item : g_pItemManager->m_Items) DrawModelBare(item, kFrame);
    DrawCharacterBare(g_pLocalPlayer);
    for (zyvPC* pc : g_vRemotePlayers) DrawCharacterBare(pc);
  }

  void DrawBoardBare() {
    for (const Gauge* gauge : std::initializer_list<const Gauge*>{screen->m_pHpGauge, screen->m_pBpGauge})
      for (const zyvUIComponent* part :
           std::initializer_list<const zyvUIComponent*>{gauge->m_pBack, gauge->m_pBar, gauge->m_pMiddle, gauge->m_pCap})
        bench::DrawControlBare(part);
    const MatchHud* hud = GameScene::Hud();
    for (const zyvUIComponent* control : std::initializer_list<const zyvUIComponent*>{
             hud->m_pPortraitFrame, hud->m_pSpecialFill, hud->m_pSpecialFull, hud->m_pArmPanel, hud->m_pAmmoDigits,
             hud->m_pInfiniteSign, hud->m_pRespawnPanel, hud->m_pRespawnBar, hud->m_pGameTip, hud->m_pPushTip,
             hud->m_pIceWarning, hud->m_pHurryUp, hud->m_pTimeOut, hud->m_pReloadSign, hud->m_pInputLine,
             hud->m_pCounterIcon, hud->m_pCounterDigits, hud->m_pDashScreen})
      bench::DrawControlBare(control);
    for (int i = 0; i < HUD_ARM_SLOTS; ++i)
      for (const zyvUIComponent* control : std::initializer_list<const zyvUIComponent*>{
               hud->m_pSlotFrame[i], hud->m_pSlotIcon[i], hud->m_pSlotBadge[i]})
        bench::DrawControlBare(control);
    for (int i = 0; i < HUD_FEED_ROWS; ++i)
      for (const zyvUIComponent* control : std::initializer_list<const zyvUIComponent*>{
               hud->m_pFeedLeft[i], hud->m_pFeedRight[i], hud->m_pFeedIcon[i], hud->m_pChatLine[i]})
        bench::DrawControlBare(control);
    for (int i = 0; i < HUD_RANK_ROWS; ++i)
      for (const zyvUIComponent* control :
           std::initializer_list<const zyvUIComponent*>{hud->m_pRankIcon[i], hud->m_pRankText[i]})
        bench::DrawControlBare(control);
    for (const NumericDisplay* display : std::initializer_list<const NumericDisplay*>{
             screen->m_pClockDisplay, screen->m_pPointsDisplay, screen->m_pPushDisplay})
      for (const zyvUIComponent* control : std::initializer_list<const zyvUIComponent*>{
               display->m_pMinutes, display->m_pSeconds, display->m_pColon, display->m_pPointIcon, display->m_pPoints,
               display->m_pPointSign, display->m_pPointGoal, display->m_pPushIcon, display->m_pPushCount,
               display->m_pPushSign, display->m_pPushGoal, display->m_pPushBadge, display->m_pCounterPanel})
        bench::DrawControlBare(control);
    VYRSetFlatTransform(1024, 768);
    VYRTurnAlphaBlend(1);
    for (int i = 0; i < ITEM_SLOTS; ++i) {
      DrawPrimitiveBare(g_pItemSlotBar->m_pFrame[i]);
      DrawPrimitiveBare(g_pItemSlotBar->m_pIcon[i]);
    }
    const zyvRadar* radar = GameScene::Radar();
    DrawPrimitiveBare(radar->m_pDisc);
    for (UINT i = 0; i < radar->m_nPointCount; ++i) DrawPrimitiveBare(radar->m_pPoints[i]);
    VYRTurnAlphaBlend(0);
  }

  void BareFrame() {
    bench::BeginEngineFrame();
    DrawModelsBare();
    DrawBoardBare();
    bench::EndEngineFrame();
  }
};

[[maybe_unused]] const bool kRegistered =
    bench::RegisterFramePair<Scene>("BM_BareMatchDraw", &Scene::BareFrame, "BM_MatchFrame", &Scene::ScreenFrame);

}  // namespace

BENCHMARK_MAIN();
