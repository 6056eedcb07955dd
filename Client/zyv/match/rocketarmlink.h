// What a rocket arm asks of the match around it: whether a character is the local
// player, how a struck player looks (its shield and size), which object another
// player's hit names, and the hit message to the other players. The match world hands
// its implementation to the characters, which hand it to their arms; without one every
// arm flies as another player's does (no hit test, no message), struck players count as
// bare and a reported hit strikes nothing.
#pragma once

#include "kzdef.h"

class zyvActor;

// The network keys of struck objects: a player's, and a cube's (its kind + 6).
constexpr INT kPlayerNetKey = 5;
constexpr INT kFirstCubeNetKey = 6;
constexpr INT kLastCubeNetKey = 16;

struct StruckPlayer {
  INT bShield = 0;
  INT bGrown = 0;
  INT bShrunk = 0;
};

class RocketArmLink {
 public:
  virtual int IsLocalPlayer(const zyvActor* character) = 0;
  virtual StruckPlayer DescribePlayer(zyvActor* player) = 0;
  // The object of the match a hit message names by network key and id, or null.
  virtual zyvActor* FindTarget(INT key, INT id) = 0;
  // Message 8043: the shooter's player id, the arm's index, the struck object's network
  // key and id, and the hit point.
  virtual void SendHit(INT player_id, INT key, BYTE arm_index, WORD id, const __KZVECTOR& point) = 0;

 protected:
  ~RocketArmLink() = default;
};
