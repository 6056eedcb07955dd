#include "match/matchrules.h"

#include "net/gameclient.h"
#include "net/matchlink.h"
#include "net/msgmatch.h"

namespace {

// The special gauge's full value.
constexpr INT kSpecialGaugeFull = 500;

// The room mode of a team room.
constexpr INT kTeamRoom = 2;

}  // namespace

// Each for himself (and the first team in a team room) the first counter is the own one,
// and only each for himself a gain shows; the second counter follows in team rooms and
// in game kind 2, on the side of the own team.
void MatchRules::OnCountersA(const MatchCountersRecord& counters) {
  MatchLink* world = m_Client.Match().GetMatchLink();
  MatchCharacter* local = world == nullptr ? nullptr : world->LocalCharacter();
  if (local == nullptr) return;
  INT mode = m_Client.Session().ownRecord.room.roomMode;
  INT team = m_Client.Session().ownRecord.user.team;
  if (mode == 1 || (mode == kTeamRoom && team == 0)) {
    INT gain = counters.first - local->GetOwnCounter();
    MatchHudLink* hud = world->Hud();
    if (mode == 1 && gain > 0 && hud != nullptr) hud->OnScoreGained(gain);
    local->SetOwnCounter(counters.first);
  } else {
    local->SetOtherCounter(counters.first);
  }
  if (mode != kTeamRoom && m_Client.Session().ownRecord.room.gameKind != 2) return;
  if (team == 0) local->SetOtherCounter(counters.second);
  if (team == 1) local->SetOwnCounter(counters.second);
}

// Game kind 1 only shows the first counter. Otherwise a counter of 0 is not sent: the
// first is the own one unless the player is on the first team of a team room, and its
// gain shows.
void MatchRules::OnCountersB(const MatchCountersRecord& counters) {
  MatchLink* world = m_Client.Match().GetMatchLink();
  if (world == nullptr) return;
  MatchHudLink* hud = world->Hud();
  if (m_Client.Session().ownRecord.room.gameKind == 1) {
    if (hud != nullptr) hud->SetCounter(counters.first);
    if (MatchItemBar* bar = world->ItemBar()) bar->PlayPickupSound(0, 0, 0);
    return;
  }
  MatchCharacter* local = world->LocalCharacter();
  if (local == nullptr) return;
  bool firstTeam =
      m_Client.Session().ownRecord.room.roomMode == kTeamRoom && m_Client.Session().ownRecord.user.team == 0;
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
  MatchLink* world = m_Client.Match().GetMatchLink();
  MatchCharacter* local = world == nullptr ? nullptr : world->LocalCharacter();
  INT team = m_Client.Session().ownRecord.user.team;
  if (local == nullptr || (team != 0 && team != 1)) return;
  local->SetOwnCounter(team == 0 ? counters.first : counters.second);
  local->SetOtherCounter(team == 0 ? counters.second : counters.first);
}

// The own statistics set the gauges' maxima (a maximum of 0 is not sent); the first
// statistics of a character give its ability factor, an update gives a remote one its
// hit points' base. A character whose player left takes none.
void MatchRules::OnStats(const StatsRecord& stats, INT update) {
  MatchLink* world = m_Client.Match().GetMatchLink();
  if (world == nullptr) return;
  MatchCharacter* local = world->LocalCharacter();
  MatchCharacter* character = nullptr;
  if (stats.playerId == m_Client.Session().ownRecord.user.playerId) {
    MatchGauge* hpGauge = world->HpGauge();
    MatchGauge* boosterGauge = world->BoosterGauge();
    if (hpGauge != nullptr && stats.hpMax != 0) hpGauge->SetMax(stats.hpMax);
    if (boosterGauge != nullptr && stats.bpMax != 0) boosterGauge->SetMax(stats.bpMax);
    character = local;
  } else {
    character = m_Client.Match().FindCharacter(stats.playerId, MatchMessages::kRemoteOnly | MatchMessages::kSkipLeft);
  }
  if (character == nullptr) return;
  if (update == 0 && stats.statA != 0) character->SetAbilityFactor(stats.statA / 100.0f);
  if (update != 0 && stats.hpMax != 0 && character != local) character->SetHpBase(static_cast<float>(stats.hpMax));
}

// State 1 joins the special attacks, state 2 starts it (the own gauge empties), state 0
// ends it.
void MatchRules::OnSpecialState(const PlayerValueRecord& state) {
  MatchLink* world = m_Client.Match().GetMatchLink();
  MatchCharacter* character =
      m_Client.Match().FindCharacter(state.playerId, MatchMessages::kOwnOrRemote | MatchMessages::kStopAtGap);
  if (world == nullptr || character == nullptr) return;
  MatchSpecialAttacks* attacks = world->SpecialAttacks();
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
      MatchHudLink* hud = world->Hud();
      if (character == world->LocalCharacter() && hud != nullptr) hud->SetSpecialGauge(0, 1);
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
  MatchLink* world = m_Client.Match().GetMatchLink();
  if (world == nullptr) return;
  MatchCharacter* local = world->LocalCharacter();
  if (local != nullptr) local->SetSpecialGauge(value);
  if (MatchHudLink* hud = world->Hud()) hud->SetSpecialGauge(value, 0);
  if (value >= kSpecialGaugeFull && local != nullptr && local->IsInSpecialAttack() == 0)
    m_Client.Match().SendMsg8201(1);
}

// Only a team mate's alert reaches the own radar, and only in a team room.
void MatchRules::OnRadarAlert(const PlayerValueRecord& alert) {
  const UserRecord& own = m_Client.Session().ownRecord.user;
  if (m_Client.Session().ownRecord.room.roomMode != kTeamRoom || alert.playerId == own.playerId) return;
  MatchLink* world = m_Client.Match().GetMatchLink();
  MatchCharacter* character = m_Client.Match().FindCharacter(alert.playerId, MatchMessages::kRemoteOnly);
  MatchCharacter* local = world == nullptr ? nullptr : world->LocalCharacter();
  if (character != nullptr && local != nullptr && character->GetTeam() == own.team) local->SetRadarAlert(alert.value);
}

MatchCharacter* MatchRules::Find(INT playerId, unsigned rule) const {
  return m_Client.Match().FindCharacter(playerId, rule);
}

void MatchRules::EachRemote(INT playerId, bool skipLeft, void (*give)(MatchCharacter*, INT), INT value) const {
  MatchLink* world = m_Client.Match().GetMatchLink();
  if (world == nullptr) return;
  INT count = 0;
  MatchCharacter* const* remotes = world->RemoteCharacters(&count);
  for (INT i = 0; i < count; ++i) {
    MatchCharacter* character = remotes[i];
    if (character == nullptr || character->GetPlayerId() != playerId) continue;
    if (skipLeft && character->IsLeft() != 0) continue;
    give(character, value);
  }
}
