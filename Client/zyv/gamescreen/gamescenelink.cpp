#include "gamescreen/gamescenelink.h"

#include "gamescreen/gamescene.h"
#include "hud/zyvgameui.h"
#include "hud/zyvgauge.h"

GameSceneLink::GameSceneLink(const GameScene& scene) : MatchWorldLink(scene.m_World), m_Scene(scene) {}

MatchHudLink* GameSceneLink::Hud() { return m_Scene.Hud(); }
MatchGauge* GameSceneLink::HpGauge() { return m_Scene.m_pHpGauge; }
MatchGauge* GameSceneLink::BoosterGauge() { return m_Scene.m_pBpGauge; }
