#include "match/matchrules.h"

#include "net/sessionrecords.h"

namespace {

// The special gauge's full value.
constexpr INT kSpecialGaugeFull = 500;

// The room mode of a team room.
constexpr INT kTeamRoom = 2;

// The state the local character is asked for when the match starts, and its cause.
constexpr INT kStartState = 12;
constexpr INT kStartCause = 18;

}  // namespace

// Each for himself (and the first team in a team room) the first counter is the own one,
// and only each for himself a gain shows; the second counter follows in team rooms and
// in game kind 2, on the side of the own team.
void MatchRules::OnCountersA(const MatchCountersRecord& counters) {
  MatchCharacter* local = m_World.LocalCharacter();
  if (local == nullptr) return;
  INT mode = m_Session.ownRecord.room.roomMode;
  INT team = m_Session.ownRecord.user.team;
  if (mode == 1 || (mode == kTeamRoom && team == 0)) {
    INT gain = counters.first - local->GetOwnCounter();
    MatchHudBoard* hud = m_World.Hud();
    if (mode == 1 && gain > 0 && hud != nullptr) hud->OnScoreGained(gain);
    local->SetOwnCounter(counters.first);
  } else {
    local->SetOtherCounter(counters.first);
  }
  if (mode != kTeamRoom && m_Session.ownRecord.room.gameKind != 2) return;
  if (team == 0) local->SetOtherCounter(counters.second);
  if (team == 1) local->SetOwnCounter(counters.second);
}

// Game kind 1 only shows the first counter. Otherwise a counter of 0 is not sent: the
// first is the own one unless the player is on the first team of a team room, and its
// gain shows.
void MatchRules::OnCountersB(const MatchCountersRecord& counters) {
  MatchHudBoard* hud = m_World.Hud();
  if (m_Session.ownRecord.room.gameKind == 1) {
    if (hud != nullptr) hud->SetCounter(counters.first);
    if (MatchItemBar* bar = m_World.ItemBar()) bar->PlayPickupSound(0, 0, 0);
    return;
  }
  MatchCharacter* local = m_World.LocalCharacter();
  if (local == nullptr) return;
  bool firstTeam = m_Session.ownRecord.room.roomMode == kTeamRoom && m_Session.ownRecord.user.team == 0;
  if (counters.first != 0) {
    INT gain = counters.first - (firstTeam ? local->GetOtherCounter() : local->GetOwnCounter());
    if (gain > 0 && hud != nullptr) hud->OnScoreGained(gain);
    if (firstTeam) {
      local->SetOtherCounter(counters.first);
    } else {
      local->SetOwnCounter(counters.first);
    }
  }
  if (counters.second == 0) return;
  if (firstTeam) {
    local->SetOwnCounter(counters.second);
  } else {
    local->SetOtherCounter(counters.second);
  }
}

void MatchRules::OnTeamCounters(const MatchCountersRecord& counters) {
  MatchCharacter* local = m_World.LocalCharacter();
  INT team = m_Session.ownRecord.user.team;
  if (local == nullptr || (team != 0 && team != 1)) return;
  local->SetOwnCounter(team == 0 ? counters.first : counters.second);
  local->SetOtherCounter(team == 0 ? counters.second : counters.first);
}

// The own statistics set the gauges' maxima (a maximum of 0 is not sent); the first
// statistics of a character give its ability factor, an update gives a remote one its
// hit points' base. A character whose player left takes none.
void MatchRules::OnStats(const StatsRecord& stats, INT update) {
  MatchCharacter* local = m_World.LocalCharacter();
  MatchCharacter* character = nullptr;
  if (stats.playerId == OwnPlayerId()) {
    MatchHudBoard* hud = m_World.Hud();
    if (hud != nullptr && stats.hpMax != 0) hud->SetHpMax(stats.hpMax);
    if (hud != nullptr && stats.bpMax != 0) hud->SetBoosterMax(stats.bpMax);
    character = local;
  } else {
    character = Find(stats.playerId, kRemoteOnly | kSkipLeft);
  }
  if (character == nullptr) return;
  if (update == 0 && stats.statA != 0) character->SetAbilityFactor(stats.statA / 100.0f);
  if (update != 0 && stats.hpMax != 0 && character != local) character->SetHpBase(static_cast<float>(stats.hpMax));
}

// State 1 joins the special attacks, state 2 starts it (the own gauge empties), state 0
// ends it.
void MatchRules::OnSpecialState(const PlayerValueRecord& state) {
  MatchCharacter* character = Find(state.playerId, kOwnOrRemote | kStopAtGap);
  if (character == nullptr) return;
  MatchSpecialAttacks* attacks = m_World.SpecialAttacks();
  INT playerId = character->GetPlayerId();
  switch (state.value) {
    case 0:
      character->SetSpecialAttackState(0);
      if (attacks != nullptr) attacks->SetState(playerId, 0);
      break;
    case 1:
      character->SetSpecialAttackState(1);
      if (attacks != nullptr) {
        attacks->AddPlayer(character, 0);
        attacks->SetState(playerId, 1);
      }
      break;
    case 2: {
      MatchHudBoard* hud = m_World.Hud();
      if (character == m_World.LocalCharacter() && hud != nullptr) hud->SetSpecialGauge(0, 1);
      if (attacks != nullptr) attacks->SetState(playerId, 2);
      character->SetSpecialAttackState(2);
      break;
    }
    default:
      break;
  }
}

// A full gauge asks the server for the special attack unless the character is in it.
void MatchRules::OnSpecialGauge(INT value) {
  MatchCharacter* local = m_World.LocalCharacter();
  if (local != nullptr) local->SetSpecialGauge(value);
  if (MatchHudBoard* hud = m_World.Hud()) hud->SetSpecialGauge(value, 0);
  if (value >= kSpecialGaugeFull && local != nullptr && local->IsInSpecialAttack() == 0)
    m_Sender.SendMsg8201(1);
}

// Only a team mate's alert reaches the own radar, and only in a team room.
void MatchRules::OnRadarAlert(const PlayerValueRecord& alert) {
  const UserRecord& own = m_Session.ownRecord.user;
  if (m_Session.ownRecord.room.roomMode != kTeamRoom || alert.playerId == own.playerId) return;
  MatchCharacter* character = Find(alert.playerId, kRemoteOnly);
  MatchCharacter* local = m_World.LocalCharacter();
  if (character != nullptr && local != nullptr && character->GetTeam() == own.team) local->SetRadarAlert(alert.value);
}

// The match starts: the local character is asked for state 12 for cause 18.
void MatchRules::OnMatchStart() {
  if (MatchCharacter* local = m_World.LocalCharacter()) local->RequestState(kStartState, kStartCause);
}

void MatchRules::OnPlayerLeft(INT playerId) {
  if (MatchCharacter* character = Find(playerId, kRemoteOnly)) character->SetLeft(1);
}

INT MatchRules::OwnPlayerId() const { return m_Session.ownRecord.user.playerId; }

MatchCharacter* FindCharacter(MatchLink& world, INT playerId, unsigned rule) {
  if ((rule & kOwnOrRemote) != 0) {
    MatchCharacter* local = world.LocalCharacter();
    if (local != nullptr && local->GetPlayerId() == playerId) return local;
  }
  MatchCharacter* found = nullptr;
  INT count = 0;
  MatchCharacter* const* remotes = world.RemoteCharacters(&count);
  for (INT i = 0; i < count; ++i) {
    MatchCharacter* character = remotes[i];
    if (character == nullptr) {
      if ((rule & kStopAtGap) != 0) break;
      continue;
    }
    if (character->GetPlayerId() != playerId) continue;
    if ((rule & kSkipLeft) != 0 && character->IsLeft() != 0) continue;
    found = character;
    if ((rule & kLastMatch) == 0) break;
  }
  return found;
}

void MatchRules::EachRemote(INT playerId, bool skipLeft, void (*give)(MatchCharacter*, INT), INT value) const {
  INT count = 0;
  MatchCharacter* const* remotes = m_World.RemoteCharacters(&count);
  for (INT i = 0; i < count; ++i) {
    MatchCharacter* character = remotes[i];
    if (character == nullptr || character->GetPlayerId() != playerId) continue;
    if (skipLeft && character->IsLeft() != 0) continue;
    give(character, value);
  }
}
