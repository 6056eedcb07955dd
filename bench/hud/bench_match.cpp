// One whole match frame on the data kit's first arena with eight players: the game
// screen's update and render (the sky, the map, the static objects, the cubes, eight
// characters with their parts, name tags and HP bars, the items, the aim cursor, the HUD
// board, the gauges, the numeric displays, the item bar and the radar), against the
// engine drawing bare, in the same render states, the models and 2D quads the frame
// shows (the run smoke's puffs and the blob shadows too), in the same run on the same device. The screen loads its
// match with its own loader and the match is started and run past the start drop first, outside the measured loop, so
// that both measure the match in play. Built with BX_FULL_FIELD, the free floor cells around the stage's cubes are
// filled with plain cubes after the load, up to a field of 989, so the pair measures a field at its fullest.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "fx/zyveggshadow.h"
#include "fx/zyvsky.h"
#include "fx/zyvspritefx.h"
#include "gamescreen/gamescene.h"
#include "hud/zyvgameui.h"
#include "hud/zyvgauge.h"
#include "hud/zyvradar.h"
#include "match/eventgroup.h"
#include "match/itemmanager.h"
#include "match/itemslotbar.h"
#include "match/matchworld.h"
#include "match/pcgauge.h"
#include "match/tweensprite.h"
#include "match/zyvcube.h"
#include "match/zyvcubeobj.h"
#include "match/zyveventobj.h"
#include "match/zyvitemobj.h"
#include "match/zyvmap.h"
#include "match/zyvpc.h"
#include "match/zyvstaticobject.h"
#include "match/zyvtarget.h"
#include "net/msgmatch.h"
#include "screen_world.h"
#include "shell/cameracontroller.h"
#include "shell/numericdisplay.h"
#include "shell/primitiveresource.h"
#include "shell/uicnumbers.h"
#include "shell/worldquery.h"

namespace {

constexpr float kFrame = 0.016f;
constexpr int kPlayers = 8;
constexpr int kCullMode = 3;     // the match's culling
constexpr INT kStartCause = 18;  // as the server's start of the match asks
constexpr int kStartFramesMax = 2000;

#ifdef BX_FULL_FIELD
constexpr size_t kFieldCubes = 989;
constexpr char kBareName[] = "BM_BareMatchDrawFullField";
constexpr char kScreenName[] = "BM_MatchFrameFullField";
#else
constexpr size_t kFieldCubes = 0;  // the stage's own cubes
constexpr char kBareName[] = "BM_BareMatchDraw";
constexpr char kScreenName[] = "BM_MatchFrame";
#endif
constexpr UINT kFloorLayer = 1;
constexpr float kPlayerClearance = 6.0f;  // no cube is put this near a character

bool NearACharacter(const MatchWorld& world, const Vec3& at) {
  auto near = [&](const zyvPC* pc) {
    return pc != nullptr && std::hypot(pc->m_vPosition.x - at.x, pc->m_vPosition.z - at.z) < kPlayerClearance;
  };
  return near(world.m_pLocalPlayer) || std::any_of(world.m_vRemotePlayers.begin(), world.m_vRemotePlayers.end(), near);
}

// Plain cubes on the free floor cells nearest the middle of the stage's cubes, until
// the field holds `total`.
void FillCubeField(const MatchWorld& world, size_t total) {
  CubeField* field = world.m_pCubeField;
  if (field->m_Cubes.empty()) bench::Fail("the stage has no cubes");
  float middle_x = 0.0f;
  float middle_z = 0.0f;
  for (const zyvCubeObj* cube : field->m_Cubes) {
    middle_x += cube->m_vPosition.x / static_cast<float>(field->m_Cubes.size());
    middle_z += cube->m_vPosition.z / static_cast<float>(field->m_Cubes.size());
  }
  std::vector<bool> taken(kCubeGridCells, false);
  for (const zyvCubeObj* cube : field->m_Cubes)
    if (cube->m_nCell >= 0 && cube->m_nCell < kCubeGridCells) taken[static_cast<size_t>(cube->m_nCell)] = true;
  std::vector<std::pair<float, INT>> cells;
  for (INT cell = 0; cell < kCubeGridCells; ++cell) {
    const Vec3 at = CubeCellCentre(kFloorLayer, cell);
    if (taken[static_cast<size_t>(cell)] || NearACharacter(world, at)) continue;
    cells.emplace_back(std::hypot(at.x - middle_x, at.z - middle_z), cell);
  }
  std::sort(cells.begin(), cells.end());
  __KZZGA* archive = nullptr;
  KZOpenZGA(&archive, ".\\Meshs\\Cube\\cube_motion.zga");
  INT number = std::max<INT>(field->m_nMaxNum[0], 0);
  for (const auto& [distance, cell] : cells) {
    if (field->m_Cubes.size() >= total) break;
    const Vec3 at = CubeCellCentre(kFloorLayer, cell);
    if (field->Spawn(0, number++, __KZVECTOR{at.x, at.y, at.z}, archive) == nullptr) break;
  }
  KZCloseZGA(archive);
  if (field->m_Cubes.size() < total) bench::Fail("the field did not fill");
  // As the loader links the stage's own cubes: with the world to ask, a cube settles and
  // rests, and the frames stop stepping it.
  field->SetWorldQuery(g_pWorldQuery);
}

// The match draws its models plainly (no cell-shading pass).
void DrawModelBare(zyvActor* actor, float seconds) {
  if (actor != nullptr && actor->Model() != nullptr) actor->Draw(seconds, nullptr);
}

// A model the match draws blended with the alpha test on (the items).
void DrawBlendedModelBare(zyvActor* actor, float seconds) {
  VYRTurnAlphaBlend(1);
  VYRTurnAlphaTest(1);
  DrawModelBare(actor, seconds);
  VYRTurnAlphaTest(0);
  VYRTurnAlphaBlend(0);
}

// `draw` blended over what the pictures' alpha keys out below `reference`, in the states
// the match's keyed draws use; blending and the key are off again after.
template <class Draw>
void DrawKeyedBare(DWORD reference, Draw draw) {
  VYRTurnAlphaBlend(1);
  VYRTurnAlphaTestCmp(1, reference, D3DCMP_GREATEREQUAL);
  draw();
  VYRTurnAlphaTestCmp(0, 255, D3DCMP_GREATEREQUAL);
  VYRTurnAlphaBlend(0);
}

// A model the match draws keyed at 0 (the map, its ground, the static objects).
void DrawAlphaKeyedModelBare(zyvActor* actor, float seconds) {
  DrawKeyedBare(0, [&] { DrawModelBare(actor, seconds); });
}

// The sky blended over the cleared frame, then its cloud, faded, where its picture is thin.
void DrawSkyBare(const SkyLayers& sky) {
  constexpr DWORD kCloudAlpha = 230;
  VYRTurnAlphaBlend(1);
  DrawModelBare(sky.m_pSky, kFrame);
  VYRTurnAlphaBlendTransparent(kCloudAlpha);
  VYRTurnAlphaTestCmp(1, kCloudAlpha, D3DCMP_LESSEQUAL);
  DrawModelBare(sky.m_pCloud, kFrame);
  VYRTurnAlphaTestCmp(0, 1, D3DCMP_GREATEREQUAL);
  VYRTurnAlphaBlend(0);
}

void DrawPrimitiveBare(const PrimitiveResource* primitive) {
  if (primitive != nullptr && primitive->Primitive() != nullptr) VYRPrimitiveRender(primitive->Primitive());
}

// A 2D quad the match shows, blended over what its picture's alpha keys out.
void DrawFlatQuadBare(const PrimitiveResource* primitive) {
  if (primitive == nullptr || primitive->Primitive() == nullptr) return;
  VYRSetFlatTransform(1024, 768);
  DrawKeyedBare(1, [&] { VYRPrimitiveRender(primitive->Primitive()); });
}

// A shown control's quad and its text in each of the passes its text effect draws (the
// outline's offsets, then the text itself).
void DrawControlBare(const zyvUIComponent* control) {
  if (control == nullptr || !control->m_bVisible) return;
  bench::DrawControlQuadBare(control);
  if (control->m_pFont == nullptr || control->m_strText.text == nullptr || control->m_strText.text[0] == 0) return;
  const __KZRECT rect{static_cast<LONG>(control->m_fX), static_cast<LONG>(control->m_fY),
                      static_cast<LONG>(control->m_fX + control->m_fWidth),
                      static_cast<LONG>(control->m_fY + control->m_fHeight)};
  for (int pass = 0; pass < 5; ++pass) {
    __KZRECT offset;
    if (!UITextPassOffset(control->m_nTextEffect, pass, &offset)) continue;
    const __KZRECT shifted{rect.left + offset.left, rect.top + offset.top, rect.right + offset.right,
                           rect.bottom + offset.bottom};
    VYRDXFontDrawTextE(UIFontOf(control->m_pFont), &shifted,
                       pass == 4 ? control->m_dwTextColor : control->m_dwEffectColor, control->m_dwTextFormat,
                       control->m_strText.text);
  }
}

// A shown number's digit quads, blended over what their picture's alpha keys out.
void DrawDigitsBare(const zyvUICNumbers* numbers) {
  if (numbers == nullptr || !numbers->m_bVisible) return;
  VYRSetFlatTransform(1024, 768);
  DrawKeyedBare(1, [&] {
    for (const PrimitiveResource* digit : numbers->m_vDigits) DrawPrimitiveBare(digit);
  });
}

// A character's live sprites (its run smoke's puffs, its blob shadow's blobs), blended
// with the alpha test on; the puffs are drawn without writing depth.
void DrawSpritesBare(const std::vector<AnimatedSprite*>& sprites, bool write_depth) {
  if (!write_depth) VYRTurnZWrite(0);
  VYRTurnAlphaBlend(1);
  VYRTurnAlphaTestCmp(1, 1, D3DCMP_GREATEREQUAL);
  for (AnimatedSprite* sprite : sprites)
    if (!sprite->m_bFinished) DrawModelBare(sprite, kFrame);
  VYRTurnAlphaTest(0);
  VYRTurnAlphaBlend(0);
  if (!write_depth) VYRTurnZWrite(1);
}

struct Scene {
  SilentHost host;
  GameClient* client = nullptr;
  GameScene* screen = nullptr;

  Scene() {
    client = bench::OpenMatchWorld(BX_GAME_FOLDER, u"match", &host, kPlayers, kFrame);
    client->Match().Records().matchRunning = 1;
    screen = static_cast<GameScene*>(CreateGameScene());
    if (screen == nullptr) bench::Fail("no screen");
    while (screen->IsLoading() != 0) {
    }
    if (!screen->m_bLoaded || screen->m_World.m_vRemotePlayers.size() != kPlayers - 1)
      bench::Fail("the match did not load");
    if (kFieldCubes > 0) FillCubeField(screen->m_World, kFieldCubes);
    StartPlay();
  }

  // The server's location 8 starts the match: the local character drops in; the frames
  // measured are those of the match in play, after the drop.
  void StartPlay() {
    screen->m_World.m_pLocalPlayer->RequestState(PC_STATE_START_POSE, kStartCause);
    for (int frame = 0; frame < kStartFramesMax && !InPlay(); ++frame) ScreenFrame();
    if (!InPlay()) bench::Fail("the start drop did not end");
  }

  bool InPlay() const {
    return screen->m_World.m_pLocalPlayer->m_bStartViewDone != 0 &&
           screen->m_World.m_pLocalPlayer->m_nState == PC_STATE_IDLE;
  }

  void ScreenFrame() {
    screen->Update();
    bench::BeginEngineFrame();
    screen->Render();
    bench::EndEngineFrame();
  }

  // The body and parts as the character shows them now: blended while it blinks or
  // fades, alpha-tested, or only its transformation body.
  static void DrawBodyBare(zyvPC* pc) {
    constexpr INT kOpaque = 255;
    INT alpha = kOpaque;
    const PcBodyShow show = pc->BodyShow(&alpha);
    SetAlphaBlendState(alpha < kOpaque ? 1 : 0, alpha);
    if (show == PC_BODY_TESTED) VYRTurnAlphaTest(1);
    if (show == PC_BODY_FORM_ONLY) DrawModelBare(pc->FormBody(), kFrame);
    if (show == PC_BODY_BLENDED || show == PC_BODY_TESTED) {
      DrawModelBare(pc, kFrame);
      zyvActor* parts[PC_PART_COUNT];
      pc->Parts(parts);
      for (zyvActor* part : parts) DrawModelBare(part, kFrame);
    }
    VYRTurnAlphaTest(0);
    SetAlphaBlendState(0, kOpaque);
  }

  static void DrawCharacterBare(zyvPC* pc) {
    if (pc->m_bInactive) return;
    if (!pc->m_bLocal && pc->m_pNameTag != nullptr) DrawControlBare(pc->m_pNameTag);
    DrawBodyBare(pc);
    if (pc->m_pRunSmoke != nullptr) DrawSpritesBare(pc->m_pRunSmoke->m_vPuffs, false);
    if (pc->m_bInvisible == 0 && pc->m_pShadow != nullptr) DrawSpritesBare(pc->m_pShadow->m_vChildren, true);
    if (!pc->m_bLocal && pc->m_pGauge != nullptr && pc->m_pGauge->m_bVisible) {
      DrawModelBare(pc->m_pGauge->m_pBar, kFrame);
      DrawModelBare(pc->m_pGauge->m_pBack, kFrame);
    }
  }

  // The sky and its clouds, the map and its ground, the static objects, the cubes still
  // in play, the items, the event blocks and the eight characters with their parts,
  // name tags and HP bars, in the render states the match draws them with.
  void DrawModelsBare() {
    VYRTurnZBuffer(1);
    VYRTurnLighting(0);
    VYRTurnCulling(kCullMode);
    g_pCamera->Apply(kFrame);
    if (screen->m_World.m_pMap->m_pSky != nullptr) DrawSkyBare(*screen->m_World.m_pMap->m_pSky);
    DrawAlphaKeyedModelBare(screen->m_World.m_pMap, kFrame);
    DrawAlphaKeyedModelBare(screen->m_World.m_pMap->m_pGround, kFrame);
    for (zyvActor* object : screen->m_World.m_pStaticObjects->m_Objects) DrawAlphaKeyedModelBare(object, kFrame);
    for (zyvCubeObj* cube : screen->m_World.m_pCubeField->m_Cubes)
      if (!cube->IsDisabled()) DrawModelBare(cube, kFrame);
    for (zyvItemObj* item : screen->m_World.m_pItemManager->m_Items) DrawBlendedModelBare(item, kFrame);
    DrawCharacterBare(screen->m_World.m_pLocalPlayer);
    for (zyvPC* pc : screen->m_World.m_vRemotePlayers) DrawCharacterBare(pc);
    if (screen->m_World.m_pEventGroup != nullptr)
      for (zyvEventObj* block : screen->m_World.m_pEventGroup->m_Events) DrawModelBare(block, kFrame);
    VYRTurnLighting(1);
  }

  // The aim cursors, the gauges, the HUD board's shown widgets, the item bar's slots,
  // the numeric displays' shown parts and the radar when it is on.
  void DrawBoardBare() {
    if (screen->m_World.m_pAimTarget != nullptr && screen->m_World.m_pAimTarget->m_bShown)
      for (const CursorSet& set : screen->m_World.m_pAimTarget->m_Sets)
        if (set.bActive)
          for (const TweenSprite* sprite : set.apSprites)
            if (sprite != nullptr && sprite->m_bShown) DrawFlatQuadBare(sprite->m_pQuad);
    for (const Gauge* gauge : std::initializer_list<const Gauge*>{screen->m_pHpGauge, screen->m_pBpGauge})
      for (const zyvUIComponent* part :
           std::initializer_list<const zyvUIComponent*>{gauge->m_pBack, gauge->m_pBar, gauge->m_pMiddle, gauge->m_pCap})
        DrawControlBare(part);
    DrawHudBare(*screen->Hud());
    if (screen->m_World.m_pAimTarget != nullptr) DrawControlBare(screen->m_World.m_pAimTarget->m_pEmptySign);
    for (int i = 0; i < screen->m_World.m_pItemSlotBar->m_nSlotCount; ++i) {
      DrawFlatQuadBare(screen->m_World.m_pItemSlotBar->m_pFrame[i]);
      if (screen->m_World.m_pItemSlotBar->m_nSlotKind[i] != kItemSlotEmpty)
        DrawFlatQuadBare(screen->m_World.m_pItemSlotBar->m_pIcon[i]);
    }
    for (const NumericDisplay* display : std::initializer_list<const NumericDisplay*>{
             screen->m_pClockDisplay, screen->m_pPointsDisplay, screen->m_pPushDisplay})
      DrawNumericBare(*display);
    const zyvRadar* radar = screen->Radar();
    if (radar->m_bActive) {
      DrawFlatQuadBare(radar->m_pDisc);
      for (UINT i = 0; i < radar->m_nPointCount && i < RADAR_POINTS; ++i)
        if (radar->m_bPointVisible[i]) DrawFlatQuadBare(radar->m_pPoints[i]);
    }
  }

  static void DrawHudBare(const MatchHud& hud) {
    for (int i = 0; i < HUD_FEED_ROWS; ++i) {
      if (hud.m_pFeedLeft[i] != nullptr && hud.m_pFeedLeft[i]->m_bVisible)
        for (const zyvUIComponent* control :
             std::initializer_list<const zyvUIComponent*>{hud.m_pFeedLeft[i], hud.m_pFeedRight[i], hud.m_pFeedIcon[i]})
          DrawControlBare(control);
      DrawControlBare(hud.m_pChatLine[i]);
    }
    DrawControlBare(hud.m_pInputLine);
    for (const zyvUIComponent* point : hud.m_pPointDigit) DrawControlBare(point);
    for (const zyvUIComponent* control :
         std::initializer_list<const zyvUIComponent*>{hud.m_pDashScreen, hud.m_pPortraitFrame, hud.m_pSpecialFill})
      DrawControlBare(control);
    for (int i = 0; i < hud.m_nArmSlots && i < HUD_ARM_SLOTS; ++i)
      for (const zyvUIComponent* control :
           std::initializer_list<const zyvUIComponent*>{hud.m_pSlotFrame[i], hud.m_pSlotIcon[i], hud.m_pSlotBadge[i]})
        DrawControlBare(control);
    DrawControlBare(hud.m_pArmPanel);
    if (hud.m_nArmUnlimited == -1) {
      DrawControlBare(hud.m_pInfiniteSign);
    } else {
      DrawDigitsBare(hud.m_pAmmoDigits);
    }
    for (const zyvUIComponent* control : std::initializer_list<const zyvUIComponent*>{
             hud.m_pRespawnPanel, hud.m_pRespawnBar, hud.m_pGameTip, hud.m_pPushTip})
      DrawControlBare(control);
    for (int i = 0; i < hud.m_nPlayers && i < HUD_RANK_ROWS; ++i) {
      DrawControlBare(hud.m_pRankIcon[i]);
      DrawControlBare(hud.m_pRankText[i]);
    }
    if (hud.m_nRoomKind == HUD_ROOM_NORMAL) {
      DrawControlBare(hud.m_pCounterIcon);
      DrawDigitsBare(hud.m_pCounterDigits);
    }
    for (const zyvUIComponent* overlay : std::initializer_list<const zyvUIComponent*>{
             hud.m_pHurryUp, hud.m_pTimeOut, hud.m_pReloadSign, hud.m_pSpecialFull, hud.m_pIceWarning})
      DrawControlBare(overlay);
  }

  // The parts of its kind: the clock's minutes and seconds, the points, the push count in
  // team and push games.
  static void DrawNumericBare(const NumericDisplay& display) {
    const bool push_game = display.m_nGameKind == kGamePush;
    if (display.m_nKind == kNumericClock || display.m_nKind == kNumericLargeClock) {
      DrawControlBare(display.m_pColon);
      DrawDigitsBare(display.m_pMinutes);
      DrawDigitsBare(display.m_pSeconds);
    } else if (display.m_nKind == kNumericPoints) {
      DrawControlBare(display.m_pPointIcon);
      DrawDigitsBare(display.m_pPoints);
      if (push_game) {
        DrawControlBare(display.m_pPointSign);
        DrawDigitsBare(display.m_pPointGoal);
      }
    } else if (display.m_nKind == kNumericPushCount && (display.m_bTeamMode || push_game)) {
      DrawControlBare(display.m_pPushIcon);
      DrawDigitsBare(display.m_pPushCount);
      DrawControlBare(display.m_pPushBadge);
      DrawControlBare(display.m_pCounterPanel);
      if (push_game) {
        DrawControlBare(display.m_pPushSign);
        DrawDigitsBare(display.m_pPushGoal);
      }
    }
  }

  void BareFrame() {
    bench::BeginEngineFrame();
    DrawModelsBare();
    // The match draws its board with the alpha test its frame turned on.
    VYRTurnAlphaTest(1);
    DrawBoardBare();
    VYRTurnAlphaTest(0);
    bench::EndEngineFrame();
  }
};

[[maybe_unused]] const bool kRegistered =
    bench::RegisterFramePair<Scene>(kBareName, &Scene::BareFrame, kScreenName, &Scene::ScreenFrame);

}  // namespace

BX_BENCHMARK_MAIN_INTERLEAVED()
