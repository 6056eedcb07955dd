#include "gamescreen/gamescenelink.h"

#include "gamescreen/gamescene.h"
#include "hud/zyvgameui.h"
#include "hud/zyvgauge.h"

MatchHudLink* GameSceneLink::Hud() { return m_Scene.Hud(); }
MatchGauge* GameSceneLink::HpGauge() { return m_Scene.m_pHpGauge; }
MatchGauge* GameSceneLink::BoosterGauge() { return m_Scene.m_pBpGauge; }
