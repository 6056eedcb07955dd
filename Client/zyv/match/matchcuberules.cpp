// The match's rules for the cube messages: a push reaches the cube of its kind key and id
// when its player has a character, a place reaches the cube (marked as the local
// player's own move when he made it), and the bomb chain starts credited to its player.
#include "match/matchrules.h"
#include "net/sessionrecords.h"

namespace {

MatchCube* FindCube(MatchLink& world, INT key, INT id) {
  MatchCubeField* field = world.CubeField();
  return field == nullptr ? nullptr : field->FindCube(key, id);
}

}  // namespace

void MatchRules::OnCubePush(const CubePushRecord& push) {
  MatchCube* cube = FindCube(m_World, push.cubeKey, push.cubeId);
  MatchCharacter* character = Find(push.ownerId, kOwnOrRemote);
  if (cube != nullptr && character != nullptr) cube->Push(character, push.hit, push.direction);
}

void MatchRules::OnCubePlace(const CubePlaceRecord& place) {
  MatchCube* cube = FindCube(m_World, place.cubeKey, place.cubeId);
  if (cube == nullptr) return;
  cube->SetNetPosition(place.x, place.y, place.z, place.value, place.playerId == OwnPlayerId() ? 1 : 0);
}

void MatchRules::OnBombChain(INT playerId) {
  MatchCharacter* character = Find(playerId, kOwnOrRemote | kStopAtGap);
  if (character == nullptr) return;
  if (MatchCubeField* field = m_World.CubeField()) field->StartBombChain(character);
}
