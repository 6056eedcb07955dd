// The match's rules for the decoded messages the protocol client hands on: whose score
// counter a counter message sets by the room's mode, the own team and the game kind; the
// gauges' maxima from the own statistics; the special attack's states and its gauge,
// which asks for the attack once full; a team mate's radar alert. The rules read the
// client's room and player records and reach the match world through the client's
// registered link; the game screen registers them as the client's match sink.
#pragma once

#include "net/matchsink.h"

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

 private:
  GameClient& m_Client;
};

// Hides the name tags of every remote character the local player does not team with
// (every one in a room each for himself).
void ClearOpponentAttachedFlags(const GameClient& client);
