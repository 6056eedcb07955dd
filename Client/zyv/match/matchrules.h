// The match's rules for the decoded messages the protocol client hands on: whose
// character a move, shot, hit or state change reaches and what it does there
// (matchcharacterrules.cpp, matchstaterules.cpp); the world items, the item bar and the
// event objects (matchitemrules.cpp); the cubes (matchcuberules.cpp); whose score
// counter a counter message sets by the room's mode, the own team and the game kind; the
// gauges' maxima from the own statistics; the special attack's states and its gauge,
// which asks for the attack once full; a team mate's radar alert; the match's start and
// a member who left. The rules read the client's session records, reach the match world
// through its link and send through the match's sender; the game screen registers them
// as the client's match sink while its match lives.
#pragma once

#include "match/matchlink.h"
#include "net/matchsink.h"

struct SessionRecords;

// How a character is looked up by player id: the own id may name the local character;
// the remote search stops at the first empty entry instead of skipping it; the last
// match is kept instead of the first; characters of players who left are skipped.
enum LookupRule : unsigned { kRemoteOnly = 0, kOwnOrRemote = 1, kStopAtGap = 2, kLastMatch = 4, kSkipLeft = 8 };

// The character of a player id in the world by the rule, or null.
MatchCharacter* FindCharacter(MatchLink& world, INT playerId, unsigned rule);

class MatchRules final : public MatchSink {
 public:
  MatchRules(MatchLink& world, const SessionRecords& session, MatchSender& sender)
      : m_World(world), m_Session(session), m_Sender(sender) {}

  void OnCountersA(const MatchCountersRecord& counters) override;
  void OnCountersB(const MatchCountersRecord& counters) override;
  void OnTeamCounters(const MatchCountersRecord& counters) override;
  void OnStats(const StatsRecord& stats, INT update) override;
  void OnSpecialState(const PlayerValueRecord& state) override;
  void OnSpecialGauge(INT value) override;
  void OnRadarAlert(const PlayerValueRecord& alert) override;
  void OnMatchStart() override;
  void OnPlayerLeft(INT playerId) override;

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
  MatchCharacter* Find(INT playerId, unsigned rule) const { return FindCharacter(m_World, playerId, rule); }
  // Gives `value` to every remote character of the player id (also to those whose player
  // left unless `skipLeft`).
  void EachRemote(INT playerId, bool skipLeft, void (*give)(MatchCharacter*, INT), INT value) const;
  INT OwnPlayerId() const;

  MatchLink& m_World;
  const SessionRecords& m_Session;
  MatchSender& m_Sender;
};
