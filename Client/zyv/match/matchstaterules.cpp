// The match's rules for a player's state changes: arms, status effects, scale, flags,
// zoom and ammunition, each on the character of its player id.
#include "kzoutput.h"
#include "match/matchrules.h"
#include "net/sessionrecords.h"

namespace {

// The shield a status message raises is the server's own kind: kind 0 is the item's
// shield, which also shows the item's picture.
constexpr INT kStatusShieldKind = 1;

}  // namespace

void MatchRules::OnArmChange(const ArmChangeRecord& change) {
  MatchCharacter* character = Find(change.playerId, kOwnOrRemote);
  if (character != nullptr) character->ChangeArm(change.weapon, change.armSlot);
}

void MatchRules::OnArmSelect(INT playerId) {
  if (MatchCharacter* character = Find(playerId, kRemoteOnly)) character->SelectArmFromSlot();
}

void MatchRules::OnStatus(const PlayerStatusRecord& status) {
  MatchCharacter* character = Find(status.playerId, kOwnOrRemote | kStopAtGap);
  if (character == nullptr) return;
  INT value = status.flag;
  switch (status.kind) {
    case 5:
    case 9:
      character->SetFreeze(value);
      break;
    case 6:
      KZOutputStringASC("================================>RecvStatusChange Scale Up%d\n", value);
      character->SetScale(1, value);
      break;
    case 7:
      KZOutputStringASC("================================>RecvStatusChange Scale Down%d\n", value);
      character->SetScale(2, value);
      break;
    case 8:
      character->SetTransform(value, status.second);
      break;
    case 10:
      character->SetCubeDisguise(value);
      break;
    case 15:
      character->SetShield(value, kStatusShieldKind);
      break;
    case 16:
      character->SetChicken(value);
      break;
    case 20:
      character->SetBurning(value);
      break;
    default:
      break;
  }
}

void MatchRules::OnScale(const PlayerStatusRecord& scale) {
  MatchCharacter* character = Find(scale.playerId, kOwnOrRemote | kStopAtGap);
  if (character != nullptr) character->SetScale(scale.kind, scale.flag);
}

void MatchRules::OnContactFlagOff(INT playerId) {
  MatchCharacter* character = Find(playerId, kOwnOrRemote | kStopAtGap);
  if (character != nullptr) character->ClearContactFlag();
}

void MatchRules::OnDisguiseEnd(INT playerId) {
  MatchCharacter* character = Find(playerId, kOwnOrRemote | kStopAtGap);
  if (character != nullptr) character->SetCubeDisguise(0);
}

void MatchRules::OnFreeze(const PlayerValueRecord& freeze) {
  if (MatchCharacter* character = Find(freeze.playerId, kOwnOrRemote))
    character->SetFreeze(freeze.value);
}

// Every remote character of the player zooms, also one whose player left.
void MatchRules::OnZoom(const PlayerValueRecord& zoom) {
  EachRemote(
      zoom.playerId, false, [](MatchCharacter* character, INT flag) { character->SetZoomView(flag); }, zoom.value);
}

void MatchRules::OnAmmo(INT rounds) {
  MatchCharacter* local = m_World.LocalCharacter();
  if (local != nullptr) local->AddAmmo(rounds);
}
