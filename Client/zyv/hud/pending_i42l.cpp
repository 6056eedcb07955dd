// Placeholder until merged; the lead deletes this file.
#include "hud/gamescene.h"
#include "hud/zyvgameui.h"
#include "hud/zyvradar.h"

class GameSceneLink {};

GameScene::GameScene()
    : Module(MODULE_GAME, "GAME"),
      m_nLoadRemaining(kLoadSteps),
      m_nLoadTotal(kLoadSteps),
      m_nElapsed(0),
      m_nTimeLimit(0),
      m_bLoaded(0),
      m_pClockTimer(nullptr),
      m_pBroadcastTimer(nullptr),
      m_bClockRunning(0),
      m_pApp(nullptr),
      m_pFont(nullptr),
      m_pHeldFont(nullptr),
      m_pListFont(nullptr),
      m_pMessageBox(nullptr),
      m_fMessageTime(0),
      m_bUpdated(0),
      m_bGameOver(0),
      m_nStartPoint(),
      m_pHpGauge(nullptr),
      m_pBpGauge(nullptr),
      m_pClockDisplay(nullptr),
      m_pPushDisplay(nullptr),
      m_pPointsDisplay(nullptr),
      m_bKeep(0) {}

GameScene::~GameScene() = default;

int GameScene::Create() {
  for (INT& point : m_nStartPoint) point = -1;
  return 1;
}
int GameScene::Update() { return 0; }
int GameScene::Render() { return 0; }
int GameScene::OnEvent(VYREVENT*) { return 1; }
int GameScene::OnNetEvent(int) { return 0; }
void GameScene::ShowMessage(const WCHAR*, int, int) {}
MatchHud* GameScene::Hud() { return static_cast<MatchHud*>(g_pMatchHud); }
zyvRadar* GameScene::Radar() { return static_cast<zyvRadar*>(g_pRadar); }
void GameScene::AttachMatch() {}
void GameScene::DetachMatch() {}

Module* CreateGameScene() { return MakeModule<GameScene>(); }
