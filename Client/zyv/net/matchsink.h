// The match messages reach the match decoded, as records: the characters' moves, shots,
// hits and states, the cubes' pushes and places and the bomb chain, the world items and
// event objects, the score counters by side and team, the gauges, the special attack and
// a team mate's radar alert; and so do the match's start and a member who leaves it. The
// sink is the one way in from the protocol client to the match, as the match's sender
// (net/matchsender.h) is the one way out. The protocol client
// keeps its own records of them and hands the rest to the sink the game screen registers
// while the match lives (MatchMessages::SetMatchSink), cleared first when it closes; whose
// character a message reaches and what it does there is the match's to decide. Without a
// sink the client only keeps its records. A message carrying a position that is not a
// finite number is not handed on.
#pragma once

#include <windows.h>

#include "net/matchrecords.h"

// Two score counters as a counter message sends them, in the message's order.
struct MatchCountersRecord {
  INT first;
  INT second;
};

// A player's special attack state, or a player's radar alert flag.
struct PlayerValueRecord {
  INT playerId;
  INT value;
};

// A remote player's move as MSG_PEER_STATE sends it.
struct PeerMoveRecord {
  INT playerId;
  BYTE previousState, state, moveBits, flags;
  float x, y, z;
};

// A remote player's place and facing as MSG_PEER_POSITION sends it.
struct PeerPlaceRecord {
  INT playerId;
  float x, y, z;
  float heading, rotationX, rotationZ;
};

// A remote player's shot (MSG_SHOT) at a point with the aim's pitch.
struct ShotRecord {
  INT playerId;
  float x, y, z, pitch;
};

// A remote player's rocket arm launch (MSG_FIRE).
struct RocketFireRecord {
  INT playerId;
  float values[6];
  INT value;
};

// A rocket arm's hit on a player (MSG_ROCKET_HIT).
struct RocketHitRecord {
  INT playerId;
  INT value;
  BYTE armNumber;
  WORD secondValue;
  float x, y, z;
};

// Two players and a cause: MSG_KILL_LINE's first and second player, MSG_FLATTENED's
// attacker (first) and victim (second).
struct PlayerPairRecord {
  INT firstId;
  INT secondId;
  BYTE cause;
};

// A player's hit points and the hit's kind (MSG_HP).
struct HitPointsRecord {
  INT playerId;
  INT hitPoints;
  BYTE kind;
};

// A player's arm change (MSG_ARM_CHANGE): the weapon as its number past the first weapon
// code, and the arm slot counted from 0.
struct ArmChangeRecord {
  INT playerId;
  INT weapon;
  INT armSlot;
};

// A player's status change: which status (MSG_STATUS's kind, or MSG_SCALE's 1 to grow and
// 2 to shrink), its flag and a second value.
struct PlayerStatusRecord {
  INT playerId;
  INT kind;
  INT flag;
  INT second;
};

// A world item where it lies: its kind as the message sends it (MSG_ITEM_CREATE), or as
// the item bar counts it, one less (MSG_ITEM_TAKEN, by the taker).
struct WorldItemRecord {
  INT takerId;
  INT kind;
  INT id;
  float x, y, z;
};

// A cube pushed by a player's hit (MSG_CUBE_PUSH, MSG_CUBE_IMPACT): the cube's kind key
// (its kind + 6) and id, the player credited, the hit point and the push's direction.
struct CubePushRecord {
  INT ownerId;
  INT cubeKey;
  INT cubeId;
  float hit[3];
  float direction[3];
};

// Where a cube a player moved came to stand, and its state (MSG_CUBE_POSITION).
struct CubePlaceRecord {
  INT playerId;
  INT cubeKey;
  INT cubeId;
  float x, y, z;
  BYTE value;
};

// An event object's trigger (MSG_EVENT_OBJECT).
struct EventObjectRecord {
  INT playerId;
  INT index;
  INT crackCount;
};

class MatchSink {
 public:
  virtual void OnPeerMove(const PeerMoveRecord& move) = 0;
  virtual void OnPeerPlace(const PeerPlaceRecord& place) = 0;
  virtual void OnShot(const ShotRecord& shot) = 0;
  virtual void OnRocketFire(const RocketFireRecord& fire) = 0;
  virtual void OnRocketHit(const RocketHitRecord& hit) = 0;
  virtual void OnKillLine(const PlayerPairRecord& kill) = 0;
  virtual void OnFlattened(const PlayerPairRecord& flattened) = 0;
  virtual void OnHitPoints(const HitPointsRecord& hit) = 0;
  // MSG_ITEM_USED and MSG_ITEM_END: the item's kind, one less than the message's.
  virtual void OnItemUsed(const PlayerValueRecord& used) = 0;
  virtual void OnItemEnd(const PlayerValueRecord& ended) = 0;
  virtual void OnArmChange(const ArmChangeRecord& change) = 0;
  virtual void OnArmSelect(INT playerId) = 0;
  virtual void OnStatus(const PlayerStatusRecord& status) = 0;
  virtual void OnScale(const PlayerStatusRecord& scale) = 0;
  virtual void OnContactFlagOff(INT playerId) = 0;
  virtual void OnDisguiseEnd(INT playerId) = 0;
  virtual void OnFreeze(const PlayerValueRecord& freeze) = 0;
  virtual void OnZoom(const PlayerValueRecord& zoom) = 0;
  virtual void OnAmmo(INT rounds) = 0;
  virtual void OnItemCreate(const WorldItemRecord& item) = 0;
  virtual void OnItemTaken(const WorldItemRecord& item) = 0;
  virtual void OnEventObject(const EventObjectRecord& trigger) = 0;
  virtual void OnCubePush(const CubePushRecord& push) = 0;
  virtual void OnCubePlace(const CubePlaceRecord& place) = 0;
  // MSG_BOMB_CHAIN: the bomb cubes' chain starts, credited to the player.
  virtual void OnBombChain(INT playerId) = 0;
  // The location message of the match's start: the match runs from now on.
  virtual void OnMatchStart() = 0;
  // A room member left while the match runs (after the client dropped his record).
  virtual void OnPlayerLeft(INT playerId) = 0;

  // MSG_COUNTERS_A: the first counter and the second one.
  virtual void OnCountersA(const MatchCountersRecord& counters) = 0;
  // MSG_COUNTERS_B: two byte counters.
  virtual void OnCountersB(const MatchCountersRecord& counters) = 0;
  // MSG_TEAM_COUNTERS: the first team's counter, then the second team's.
  virtual void OnTeamCounters(const MatchCountersRecord& counters) = 0;
  // One player's statistics after the client took them into its records; `update` is 1
  // for MSG_STATS_UPDATE (a player the room no longer lists is not handed on).
  virtual void OnStats(const StatsRecord& stats, INT update) = 0;
  virtual void OnSpecialState(const PlayerValueRecord& state) = 0;
  virtual void OnSpecialGauge(INT value) = 0;
  virtual void OnRadarAlert(const PlayerValueRecord& alert) = 0;

 protected:
  ~MatchSink() = default;
};
