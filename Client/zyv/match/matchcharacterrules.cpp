// The match's rules for the other players' moves, shots and rocket arms, and for the
// hits the server decides: each reaches the character of its player id (a move never
// the local one), the kill feed and the hit words reach the HUD.
#include "match/matchrules.h"
#include "net/sessionrecords.h"

namespace {

// MSG_HP hit kinds with a word of their own.
constexpr BYTE kCriticalHit = 12;
constexpr BYTE kStateHit = 13;
constexpr INT kCriticalWord = 3;

// The kill by the hammer ring shows its cut-in when the local player made it.
constexpr BYTE kHammerRingCause = 17;

// The kill feed's icon for a kill cause.
INT KillIcon(BYTE cause) {
  switch (cause) {
    case 3:
      return 1;
    case 4:
      return 2;
    case 11:
      return 3;
    case 17:
    case 18:
    case 19:
      return 4;
    default:
      return 0;
  }
}

}  // namespace

void MatchRules::OnPeerMove(const PeerMoveRecord& move) {
  MatchCharacter* character = Find(move.playerId, kRemoteOnly);
  if (character == nullptr) return;
  character->ApplyRemoteMove(move.previousState, move.state, move.moveBits, move.flags, move.x, move.y, move.z);
}

void MatchRules::OnPeerPlace(const PeerPlaceRecord& place) {
  MatchCharacter* character = Find(place.playerId, kRemoteOnly);
  if (character == nullptr) return;
  character->SetPosition(place.x, place.y, place.z);
  character->SetRotation(place.rotationX, place.heading, place.rotationZ);
}

void MatchRules::OnShot(const ShotRecord& shot) {
  MatchCharacter* character = Find(shot.playerId, kRemoteOnly);
  if (character == nullptr) return;
  character->Fire(shot.x, shot.y, shot.z);
  character->SetAimPitch(shot.pitch);
}

void MatchRules::OnRocketFire(const RocketFireRecord& fire) {
  MatchCharacter* character = Find(fire.playerId, kRemoteOnly);
  if (character != nullptr) character->FireRocketArm(fire.values, fire.value);
}

void MatchRules::OnRocketHit(const RocketHitRecord& hit) {
  MatchCharacter* character = Find(hit.playerId, kRemoteOnly);
  if (character != nullptr)
    character->ApplyRocketArmHit(hit.value, hit.armNumber, hit.secondValue, hit.x, hit.y, hit.z);
}

// A kill line shows only when both players have characters.
void MatchRules::OnKillLine(const PlayerPairRecord& kill) {
  MatchCharacter* first = Find(kill.firstId, kOwnOrRemote);
  MatchCharacter* second = Find(kill.secondId, kOwnOrRemote);
  if (first == nullptr) return;
  MatchSpecialAttacks* attacks = m_World.SpecialAttacks();
  if (kill.cause == kHammerRingCause && first == m_World.LocalCharacter() && attacks != nullptr) {
    PoseRecord pose = {};
    first->GetPose(&pose);
    attacks->ShowCutIn(pose.x, pose.y, pose.z, 1);
  }
  MatchHudBoard* hud = m_World.Hud();
  if (second == nullptr || hud == nullptr) return;
  hud->AddKillLine(m_Session.NicknameOf(kill.firstId), m_Session.NicknameOf(kill.secondId), KillIcon(kill.cause));
}

// Cause 1 pushes the victim, causes 0, 2 and 4 flatten it (the local player never
// flattens himself); a hit the local player made on another shows its word and voice.
void MatchRules::OnFlattened(const PlayerPairRecord& flattened) {
  MatchCharacter* attacker = Find(flattened.firstId, kOwnOrRemote | kLastMatch);
  MatchCharacter* victim = Find(flattened.secondId, kOwnOrRemote | kLastMatch);
  MatchCharacter* local = m_World.LocalCharacter();
  BYTE cause = flattened.cause;
  if (cause == 1 && victim != nullptr) {
    const float none[3] = {0, 0, 0};
    victim->Contact(attacker, none);
  } else if ((cause == 0 || cause == 2 || cause == 4) && attacker != nullptr && victim != nullptr &&
             !(attacker == local && victim == local)) {
    victim->Flatten();
  }
  if (attacker == nullptr || attacker != local || cause == 4 || victim == nullptr || attacker == victim) return;
  if (MatchHudBoard* hud = m_World.Hud()) hud->ShowHitWord(cause);
  if (cause == 0 || cause == 2) attacker->PlayHitVoice();
  if (cause == 1) attacker->PlayHitVoiceAlt();
}

// Another player's hit points reach each of his characters still in the match; the own
// ones the local character, unless the hit was critical, which only shows its word.
void MatchRules::OnHitPoints(const HitPointsRecord& hit) {
  if (hit.playerId != OwnPlayerId()) {
    EachRemote(
        hit.playerId, true, [](MatchCharacter* character, INT hitPoints) { character->SetHp(hitPoints); },
        hit.hitPoints);
    return;
  }
  MatchCharacter* local = m_World.LocalCharacter();
  MatchHudBoard* hud = m_World.Hud();
  if (hit.kind == kCriticalHit) {
    if (hud != nullptr) hud->ShowHitWord(kCriticalWord);
    if (local != nullptr) local->PlayCriticalSound();
    return;
  }
  if (hit.kind == kStateHit && hud != nullptr) hud->ShowStateWord(0);
  if (local != nullptr) local->SetHp(hit.hitPoints);
}
