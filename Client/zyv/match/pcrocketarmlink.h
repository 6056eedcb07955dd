// The match's answers to the rocket arms: the local player is the match world's local
// character, a struck player's look is its character's shield and size, a reported hit
// names a character of the world or a cube of its field, and a hit goes to the game
// server as message 8043 through the world's sender. The game screen holds one over its
// match world.
#pragma once

#include "match/rocketarmlink.h"

struct MatchWorld;

class PlayerRocketArmLink : public RocketArmLink {
 public:
  explicit PlayerRocketArmLink(const MatchWorld& world) : m_World(world) {}

  int IsLocalPlayer(const zyvActor* character) override;
  // A scene object that is no player character counts as bare.
  StruckPlayer DescribePlayer(zyvActor* player) override;
  // A player key finds the local character first, then the remote ones up to the room's
  // member count; a cube key (6 to 16) finds the cube of the field; other keys nothing.
  zyvActor* FindTarget(INT key, INT id) override;
  void SendHit(INT player_id, INT key, BYTE arm_index, WORD id, const __KZVECTOR& point) override;

 private:
  zyvActor* FindPlayer(INT id) const;

  const MatchWorld& m_World;
};
