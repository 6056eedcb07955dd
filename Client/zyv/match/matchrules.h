// The match's rules for the decoded messages the protocol client hands on: whose
// character a move, shot, hit or state change reaches and what it does there
// (matchcharacterrules.cpp, matchstaterules.cpp); the world items, the item bar and the
// event objects (matchitemrules.cpp); the cubes (matchcuberules.cpp); whose score counter a counter message sets by the
// room's mode, the own team and the game kind; the gauges' maxima from the own
// statistics; the special attack's states and its gauge, which asks for the attack once
// full; a team mate's radar alert. The rules read the client's room and player records
// and reach the match world through the client's registered link; the game screen
// registers them as the client's match sink.
#pragma once

#include "net/matchsink.h"

class MatchCharacter;

class GameClient;

class MatchRules final : public MatchSink {
 public:
  explicit MatchRules(GameClient& client) : m_Client(client) {}

  void OnCountersA(const MatchCountersRecord& counters) override;
  void OnCountersB(const MatchCountersRecord& counters) override;
  void OnTeamCounters(const MatchCountersRecord& counters) override;
  void OnStats(const StatsRecord& stats, INT update) override;
  void OnSpecialState(const PlayerValueRecord& state) override;
  void OnSpecialGauge(INT value) override;
  void OnRadarAlert(const PlayerValueRecord& alert) override;

  void OnPeerMove(const PeerMoveRecord& move) override;
  void OnPeerPlace(const PeerPlaceRecord& place) override;
  void OnShot(const ShotRecord& shot) override;
  void OnRocketFire(const RocketFireRecord& fire) override;
  void OnRocketHit(const RocketHitRecord& hit) override;
  void OnKillLine(const PlayerPairRecord& kill) override;
  void OnFlattened(const PlayerPairRecord& flattened) override;
  void OnHitPoints(const HitPointsRecord& hit) override;

  void OnItemUsed(const PlayerValueRecord& used) override;
  void OnItemEnd(const PlayerValueRecord& ended) override;
  void OnArmChange(const ArmChangeRecord& change) override;
  void OnArmSelect(INT playerId) override;
  void OnStatus(const PlayerStatusRecord& status) override;
  void OnScale(const PlayerStatusRecord& scale) override;
  void OnContactFlagOff(INT playerId) override;
  void OnDisguiseEnd(INT playerId) override;
  void OnFreeze(const PlayerValueRecord& freeze) override;
  void OnZoom(const PlayerValueRecord& zoom) override;
  void OnAmmo(INT rounds) override;

  void OnItemCreate(const WorldItemRecord& item) override;
  void OnItemTaken(const WorldItemRecord& item) override;
  void OnEventObject(const EventObjectRecord& trigger) override;

  void OnCubePush(const CubePushRecord& push) override;
  void OnCubePlace(const CubePlaceRecord& place) override;
  void OnBombChain(INT playerId) override;

 private:
  // The character of a player id by the client's lookup rules (MatchMessages::LookupRule).
  MatchCharacter* Find(INT playerId, unsigned rule) const;
  // Gives `value` to every remote character of the player id (also to those whose player
  // left unless `skipLeft`).
  void EachRemote(INT playerId, bool skipLeft, void (*give)(MatchCharacter*, INT), INT value) const;

  GameClient& m_Client;
};
