// The match's answers to the rocket arms: the local player is the match world's local
// character, a struck player's look is its character's shield and size, and a hit goes
// to the game server as message 8043 through the world's sender. The game screen holds one over its match world.
#pragma once

#include "match/rocketarmlink.h"

struct MatchWorld;

class PlayerRocketArmLink : public RocketArmLink {
 public:
  explicit PlayerRocketArmLink(const MatchWorld& world) : m_World(world) {}

  int IsLocalPlayer(const zyvActor* character) override;
  // A scene object that is no player character counts as bare.
  StruckPlayer DescribePlayer(zyvActor* player) override;
  void SendHit(INT player_id, INT key, BYTE arm_index, WORD id, const __KZVECTOR& point) override;

 private:
  const MatchWorld& m_World;
};
