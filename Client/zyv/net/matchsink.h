// The match messages whose effect follows the match's own rules (the score counters by
// side and team, the gauges, the special attack, a team mate's radar alert) reach the
// match decoded, as records: the protocol client keeps its own records of them and hands
// the rest to the sink the game screen registers while the match lives
// (GameClient::SetMatchSink), cleared first when it closes. Without a sink the client
// only keeps its records.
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

class MatchSink {
 public:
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
