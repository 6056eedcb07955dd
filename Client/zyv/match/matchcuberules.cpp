// The match's rules for the cube messages: a push reaches the cube of its kind key and id
// when its player has a character, a place reaches the cube (marked as the local
// player's own move when he made it), and the bomb chain starts credited to its player.
#include "match/matchrules.h"
#include "net/gameclient.h"
#include "net/matchlink.h"
#include "net/msgmatch.h"

namespace {

MatchCube* FindCube(const GameClient& client, INT key, INT id) {
  MatchLink* world = client.Match().GetMatchLink();
  MatchCubeField* field = world == nullptr ? nullptr : world->CubeField();
  return field == nullptr ? nullptr : field->FindCube(key, id);
}

}  // namespace

void MatchRules::OnCubePush(const CubePushRecord& push) {
  MatchCube* cube = FindCube(m_Client, push.cubeKey, push.cubeId);
  MatchCharacter* character = Find(push.ownerId, MatchMessages::kOwnOrRemote);
  if (cube != nullptr && character != nullptr) cube->Push(character, push.hit, push.direction);
}

void MatchRules::OnCubePlace(const CubePlaceRecord& place) {
  MatchCube* cube = FindCube(m_Client, place.cubeKey, place.cubeId);
  if (cube == nullptr) return;
  INT own = place.playerId == m_Client.Session().ownRecord.user.playerId ? 1 : 0;
  cube->SetNetPosition(place.x, place.y, place.z, place.value, own);
}

void MatchRules::OnBombChain(INT playerId) {
  MatchCharacter* character = Find(playerId, MatchMessages::kOwnOrRemote | MatchMessages::kStopAtGap);
  MatchLink* world = m_Client.Match().GetMatchLink();
  if (character == nullptr || world == nullptr) return;
  if (MatchCubeField* field = world->CubeField()) field->StartBombChain(character);
}
