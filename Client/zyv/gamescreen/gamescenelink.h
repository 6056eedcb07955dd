// The match rules' view of a running match: the match world's link completed with the
// HUD board and the game screen's two gauges. The game screen hands it to the rules it
// registers while its match lives.
#pragma once

#include "match/matchworldlink.h"

class GameScene;

class GameSceneLink final : public MatchWorldLink {
 public:
  explicit GameSceneLink(const GameScene& scene);

  MatchHudLink* Hud() override;
  MatchGauge* HpGauge() override;
  MatchGauge* BoosterGauge() override;

 private:
  const GameScene& m_Scene;
};
