// Messages of a running match, of its loading and end, and of the tutorial: the own
// character's actions go out; the other players' actions and the server's decisions are
// decoded, kept in the client's records where the screens read them, and handed to the
// registered MatchSink, whose rules decide what they do in the match. The cube messages
// still reach the cube field through the registered MatchLink. Handlers allocate nothing,
// and a message carrying a position that is not a finite number is ignored.
#include <cmath>
#include <cstring>
#include <utility>

#include "net/gameclient.h"
#include "net/matchlink.h"
#include "net/matchsink.h"
#include "net/matchwire.h"
#include "net/messages.h"
#include "net/netframework.h"
#include "net/wirereader.h"
#include "net/wirewriter.h"
#include "shell/matchlinks.h"

namespace {

constexpr float kPi = 3.14159265358979f;

// Weapon item codes start at 13000; an empty arm entry of MSG_STATS is kept as 12999.
constexpr INT kWeaponBase = 13000;
constexpr INT kNoWeapon = 12999;

constexpr INT kTutorialBonusCount = 3;
constexpr BYTE kTutorialStarted = 1;
constexpr BYTE kTutorialLastLesson = 5;
constexpr INT kTutorialLastPage = 3;

constexpr UINT kResultValuesItem = 5;  // byte rank, int32 player id
constexpr BYTE kHighestRank = 8;

// Reads `count` floats from payload offset `at`; false when one is not a finite number
// (a position that would become a grid cell out of any range).
bool ReadFinite(const WireReader& reader, UINT at, UINT count, float* values) {
  for (UINT i = 0; i < count; ++i) {
    values[i] = reader.Float(at + 4 * i);
    if (!std::isfinite(values[i])) return false;
  }
  return true;
}

// A server's value plus or minus another, wrapping as 32-bit arithmetic does.
INT Add32(INT value, INT other) { return static_cast<INT>(static_cast<DWORD>(value) + static_cast<DWORD>(other)); }

// Adds an unsigned 64-bit amount as the server sends it (low word first).
LONGLONG AddMoney(LONGLONG total, const WireReader& reader, UINT at) {
  ULONGLONG amount = reader.Dword(at) | (static_cast<ULONGLONG>(reader.Dword(at + 4)) << 32);
  return static_cast<LONGLONG>(static_cast<ULONGLONG>(total) + amount);
}

// The client whose room values the scene bases read.
GameClient* g_pRoomValuesClient = nullptr;

INT RoomMemberCount() {
  return g_pRoomValuesClient == nullptr ? 0 : static_cast<INT>(g_pRoomValuesClient->members.size());
}
INT RoomGameKind() { return g_pRoomValuesClient == nullptr ? 0 : g_pRoomValuesClient->ownRecord.room.gameKind; }
INT RoomMapIndex() { return g_pRoomValuesClient == nullptr ? 0 : g_pRoomValuesClient->ownRecord.room.mapIndex; }
INT RoomKind() { return g_pRoomValuesClient == nullptr ? 1 : g_pRoomValuesClient->Room().Records().roomKind; }

}  // namespace

void GameClient::PublishRoomValues() {
  g_pRoomValuesClient = this;
  g_pfnRoomMemberCount = RoomMemberCount;
  g_pfnRoomGameKind = RoomGameKind;
  g_pfnRoomMapIndex = RoomMapIndex;
  g_pfnRoomKind = RoomKind;
}

void GameClient::WithdrawRoomValues() {
  if (g_pRoomValuesClient != this) return;
  g_pRoomValuesClient = nullptr;
  g_pfnRoomMemberCount = nullptr;
  g_pfnRoomGameKind = nullptr;
  g_pfnRoomMapIndex = nullptr;
  g_pfnRoomKind = nullptr;
}

template <void (GameClient::*Handler)(const BYTE*, UINT)>
void GameClient::WhileMatchRuns(const BYTE* packet, UINT length) {
  if (matchRunning == 1) (this->*Handler)(packet, length);
}

void GameClient::RegisterMatchHandlers(MessageDispatch<GameClient>& handlers) {
  // Any time: loading, tutorial, stats, event objects, counters, results and the event board.
  handlers.Register(MSG_LOAD_PROGRESS, &GameClient::OnLoadProgress);
  handlers.Register(MSG_TUTORIAL_START, &GameClient::OnTutorialStart);
  handlers.Register(MSG_TUTORIAL_RESULT, &GameClient::OnTutorialResult);
  handlers.Register(MSG_STATS, &GameClient::OnStats);
  handlers.Register(MSG_EVENT_OBJECT, &GameClient::OnEventObject);
  handlers.Register(MSG_COUNTERS_B, &GameClient::OnCountersB);
  handlers.Register(MSG_STATS_UPDATE, &GameClient::OnStatsUpdate);
  handlers.Register(MSG_MATCH_RESULT, &GameClient::OnMatchResult);
  handlers.Register(MSG_TEAM_MATCH_RESULT, &GameClient::OnTeamMatchResult);
  handlers.Register(MSG_EVENT_TABLE, &GameClient::OnEventTable);
  handlers.Register(MSG_EVENT_INFO, &GameClient::OnEventInfo);
  handlers.Register(MSG_EVENT_INFO_LONG, &GameClient::OnEventInfoLong);
  // Only while the match runs.
  handlers.Register(MSG_PEER_STATE, &GameClient::OnPeerState);
  handlers.Register(MSG_SHOT, &GameClient::WhileMatchRuns<&GameClient::OnShot>);
  handlers.Register(MSG_PEER_POSITION, &GameClient::OnPeerPosition);
  handlers.Register(MSG_CUBE_PUSH, &GameClient::WhileMatchRuns<&GameClient::OnCubePush>);
  handlers.Register(MSG_KILL_LINE, &GameClient::WhileMatchRuns<&GameClient::OnKillLine>);
  handlers.Register(MSG_FIRE, &GameClient::WhileMatchRuns<&GameClient::OnFire>);
  handlers.Register(MSG_ROCKET_HIT, &GameClient::WhileMatchRuns<&GameClient::OnRocketHit>);
  handlers.Register(MSG_CUBE_IMPACT, &GameClient::WhileMatchRuns<&GameClient::OnCubePush>);
  handlers.Register(MSG_CUBE_POSITION, &GameClient::WhileMatchRuns<&GameClient::OnCubePosition>);
  handlers.Register(MSG_BOOST, &GameClient::OnIgnored);
  handlers.Register(MSG_ITEM_CREATE, &GameClient::WhileMatchRuns<&GameClient::OnItemCreate>);
  handlers.Register(MSG_ITEM_TAKEN, &GameClient::WhileMatchRuns<&GameClient::OnItemTaken>);
  handlers.Register(MSG_ITEM_USED, &GameClient::WhileMatchRuns<&GameClient::OnItemUsed>);
  handlers.Register(MSG_ITEM_END, &GameClient::WhileMatchRuns<&GameClient::OnItemEnd>);
  handlers.Register(MSG_ARM_CHANGE, &GameClient::WhileMatchRuns<&GameClient::OnArmChange>);
  handlers.Register(MSG_ARM_SELECT, &GameClient::WhileMatchRuns<&GameClient::OnArmSelect>);
  handlers.Register(MSG_TIME, &GameClient::WhileMatchRuns<&GameClient::OnTime>);
  handlers.Register(MSG_FLATTENED, &GameClient::WhileMatchRuns<&GameClient::OnFlattened>);
  handlers.Register(MSG_RESULT_VALUES, &GameClient::WhileMatchRuns<&GameClient::OnResultValues>);
  handlers.Register(MSG_RADAR_ALERT, &GameClient::WhileMatchRuns<&GameClient::OnRadarAlert>);
  handlers.Register(MSG_SCALE, &GameClient::WhileMatchRuns<&GameClient::OnScale>);
  handlers.Register(MSG_HP, &GameClient::WhileMatchRuns<&GameClient::OnHp>);
  handlers.Register(MSG_PLAYER_FLAG_OFF, &GameClient::WhileMatchRuns<&GameClient::OnPlayerFlagOff>);
  handlers.Register(MSG_BOMB_CHAIN, &GameClient::WhileMatchRuns<&GameClient::OnBombChain>);
  handlers.Register(MSG_DISGUISE_END, &GameClient::WhileMatchRuns<&GameClient::OnDisguiseEnd>);
  handlers.Register(MSG_FREEZE, &GameClient::WhileMatchRuns<&GameClient::OnFreeze>);
  handlers.Register(MSG_STATUS, &GameClient::WhileMatchRuns<&GameClient::OnStatus>);
  handlers.Register(MSG_MATCH_VALUES, &GameClient::WhileMatchRuns<&GameClient::OnMatchValues>);
  handlers.Register(MSG_COUNTERS_A, &GameClient::WhileMatchRuns<&GameClient::OnCountersA>);
  handlers.Register(MSG_TEAM_COUNTERS, &GameClient::WhileMatchRuns<&GameClient::OnTeamCounters>);
  handlers.Register(MSG_ZOOM, &GameClient::WhileMatchRuns<&GameClient::OnZoom>);
  handlers.Register(MSG_AMMO, &GameClient::WhileMatchRuns<&GameClient::OnAmmo>);
  handlers.Register(MSG_SPECIAL_STATE, &GameClient::WhileMatchRuns<&GameClient::OnSpecialState>);
  handlers.Register(MSG_SPECIAL_GAUGE, &GameClient::WhileMatchRuns<&GameClient::OnSpecialGauge>);
}

// ---- builders ----

void GameClient::SendMsg8031() {
  WireWriter message(MSG_LOAD_DONE);
  m_pFramework->SendGame(message.Packet());
}

void GameClient::SendMsg8049(BYTE progress) {
  WireWriter message(MSG_LOAD_PROGRESS);
  message.Byte(0, progress).Int(1, ownRecord.user.playerId);
  m_pFramework->SendGame(message.Packet());
}

void GameClient::BroadcastState(BYTE previousState, BYTE state, BYTE moveBits, BYTE flags, float x, float y, float z) {
  if (matchRunning != 1) return;
  WireWriter message(MSG_PEER_STATE);
  message.Int(ZYV_AT(PeerStatePayload, playerId), ownRecord.user.playerId);
  message.Byte(ZYV_AT(PeerStatePayload, previousState), previousState).Byte(ZYV_AT(PeerStatePayload, state), state);
  message.Byte(ZYV_AT(PeerStatePayload, moveBits), moveBits).Byte(ZYV_AT(PeerStatePayload, flags), flags);
  message.Float(ZYV_AT(PeerStatePayload, x), x).Float(ZYV_AT(PeerStatePayload, y), y);
  message.Float(ZYV_AT(PeerStatePayload, z), z);
  m_pFramework->GetPeer()->SendStateToPeers(message.Packet());
}

void GameClient::BroadcastPosition() {
  MatchCharacter* local = LocalCharacter();
  if (matchRunning != 1 || local == nullptr) return;
  CharacterPose pose = {};
  local->GetPose(&pose);
  WireWriter message(MSG_PEER_POSITION);
  message.Int(ZYV_AT(PeerPositionPayload, playerId), ownRecord.user.playerId);
  message.Byte(ZYV_AT(PeerPositionPayload, flags), pose.flags).Byte(ZYV_AT(PeerPositionPayload, state), pose.state);
  message.Float(ZYV_AT(PeerPositionPayload, x), pose.x).Float(ZYV_AT(PeerPositionPayload, y), pose.y);
  message.Float(ZYV_AT(PeerPositionPayload, z), pose.z);
  message.Float(ZYV_AT(PeerPositionPayload, heading), pose.heading + kPi);
  message.Float(ZYV_AT(PeerPositionPayload, rotationX), pose.rotationX);
  message.Float(ZYV_AT(PeerPositionPayload, rotationZ), pose.rotationZ);
  m_pFramework->GetPeer()->SendPositionToPeers(message.Packet());
}

void GameClient::SendMsg8042(float a, float b, float c, float d, float e, float last, INT value) {
  WireWriter message(MSG_FIRE);
  message.Int(ZYV_AT(FirePayload, playerId), ownRecord.user.playerId);
  const float values[6] = {a, b, c, d, e + kPi, last};
  for (UINT i = 0; i < 6; ++i) message.Float(ZYV_AT(FirePayload, values) + 4 * i, values[i]);
  message.Int(ZYV_AT(FirePayload, value), value);
  m_pFramework->SendGame(message.Packet());
}

void GameClient::SendMsg8043(INT playerId, INT value, BYTE armNumber, WORD secondValue, float x, float y, float z) {
  WireWriter message(MSG_ROCKET_HIT);
  message.Int(ZYV_AT(RocketHitPayload, playerId), playerId).Int(ZYV_AT(RocketHitPayload, value), value);
  message.Byte(ZYV_AT(RocketHitPayload, armNumber), armNumber);
  message.Word(ZYV_AT(RocketHitPayload, secondValue), secondValue);
  message.Float(ZYV_AT(RocketHitPayload, x), x).Float(ZYV_AT(RocketHitPayload, y), y);
  message.Float(ZYV_AT(RocketHitPayload, z), z);
  m_pFramework->SendGame(message.Packet());
}

void GameClient::SendCubeImpact(INT ownerId, BYTE cubeKey, WORD cubeId, float hitX, float hitY, float hitZ,
                                float directionX, float directionY, float directionZ) {
  WireWriter message(MSG_CUBE_IMPACT);
  message.Int(ZYV_AT(CubeImpactPayload, ownerId), ownerId).Byte(ZYV_AT(CubeImpactPayload, cubeKey), cubeKey);
  message.Word(ZYV_AT(CubeImpactPayload, cubeId), cubeId);
  const float values[6] = {hitX, hitY, hitZ, directionX, directionY, directionZ};
  for (UINT i = 0; i < 6; ++i) message.Float(ZYV_AT(CubeImpactPayload, hit) + 4 * i, values[i]);
  m_pFramework->SendGame(message.Packet());
}

void GameClient::SendCubePosition(BYTE cubeKey, WORD cubeId, float x, float y, float z, BYTE value) {
  WireWriter message(MSG_CUBE_POSITION);
  message.Int(ZYV_AT(CubePositionPayload, playerId), ownRecord.user.playerId);
  message.Byte(ZYV_AT(CubePositionPayload, cubeKey), cubeKey).Word(ZYV_AT(CubePositionPayload, cubeId), cubeId);
  message.Float(ZYV_AT(CubePositionPayload, x), x).Float(ZYV_AT(CubePositionPayload, y), y);
  message.Float(ZYV_AT(CubePositionPayload, z), z).Byte(ZYV_AT(CubePositionPayload, value), value);
  m_pFramework->SendGame(message.Packet());
}

void GameClient::SendOwnFlag(WORD id, BYTE flag) {
  WireWriter message(id);
  message.Int(0, ownRecord.user.playerId).Byte(4, flag);
  m_pFramework->SendGame(message.Packet());
}

void GameClient::SendMsg8048(BYTE state) { SendOwnFlag(MSG_BOOST, state); }

void GameClient::SendMsg8090(float x, float y, float z, BYTE value) {
  if (matchRunning != 1) return;
  WireWriter message(MSG_STATE_POINT);
  message.Byte(ZYV_AT(StatePointPayload, value), value);
  message.Float(ZYV_AT(StatePointPayload, x), x).Float(ZYV_AT(StatePointPayload, y), y);
  message.Float(ZYV_AT(StatePointPayload, z), z);
  m_pFramework->SendGame(message.Packet());
}

void GameClient::SendMsg8092(INT itemId, BYTE value) {
  if (matchRunning != 1) return;
  WireWriter message(MSG_ITEM_PICKUP);
  message.Int(0, itemId).Byte(4, value);
  m_pFramework->SendGame(message.Packet());
}

void GameClient::SendMsg8094(INT value) {
  if (matchRunning != 1) return;
  WireWriter message(MSG_CONTROL_VALUE);
  message.Int(0, value);
  m_pFramework->SendGame(message.Packet());
}

void GameClient::SendMsg8098() {
  if (matchRunning != 1) return;
  WireWriter message(MSG_PLAYER_EVENT);
  message.Int(0, ownRecord.user.playerId);
  m_pFramework->SendGame(message.Packet());
}

void GameClient::SendMsg8100(BYTE value) {
  if (matchRunning != 1) return;
  WireWriter message(MSG_CONTROL_BYTE);
  message.Byte(0, value);
  m_pFramework->SendGame(message.Packet());
}

void GameClient::SendFlattened(WORD attackerId, WORD victimId, BYTE cause) {
  if (matchRunning != 1) return;
  WireWriter message(MSG_FLATTENED);
  message.Int(0, attackerId).Int(4, victimId).Byte(8, cause);
  m_pFramework->SendGame(message.Packet());
}

void GameClient::SendMsg8119(BYTE flag) { SendOwnFlag(MSG_RADAR_ALERT, flag); }

void GameClient::SendMsg8122(BYTE first, INT second) {
  if (matchRunning != 1) return;
  WireWriter message(MSG_ARM_VALUE);
  message.Int(0, second).Byte(4, first);
  m_pFramework->SendGame(message.Packet());
}

void GameClient::SendMsg8139() {
  if (matchRunning != 1) return;
  WireWriter message(MSG_DISGUISE_END);
  message.Int(0, ownRecord.user.playerId);
  m_pFramework->SendGame(message.Packet());
}

void GameClient::SendTutorialProgress(float time, BYTE result) {
  WireWriter message(MSG_TUTORIAL_PROGRESS);
  message.Byte(ZYV_AT(TutorialProgressPayload, lessonPlusOne),
               static_cast<BYTE>(g_TutorialProgress.tutorialLesson + 1));
  message.Word(ZYV_AT(TutorialProgressPayload, value), g_TutorialProgress.tutorialValue);
  message.Float(ZYV_AT(TutorialProgressPayload, time), time).Byte(ZYV_AT(TutorialProgressPayload, result), result);
  m_pFramework->SendGame(message.Packet());
}

void GameClient::SendMsg8161(BYTE first, BYTE second) {
  WireWriter message(MSG_EVENT_OBJECT);
  message.Int(0, ownRecord.user.playerId).Byte(4, first).Byte(5, second);
  m_pFramework->SendGame(message.Packet());
}

void GameClient::SendMsg8191() {
  if (matchRunning != 1) return;
  INT counts[2] = {0, 0};
  MatchCubeField* field = m_pMatchLink == nullptr ? nullptr : m_pMatchLink->CubeField();
  if (field != nullptr) field->CountPushCubes(&counts[0], &counts[1]);
  // The first team's count is the own side's unless the player is on the second team.
  bool second = ownRecord.user.team == 1;
  WireWriter message(MSG_PUSH_COUNT);
  message.Byte(0, static_cast<BYTE>(counts[second ? 1 : 0])).Byte(1, static_cast<BYTE>(counts[second ? 0 : 1]));
  m_pFramework->SendGame(message.Packet());
}

void GameClient::SendMsg8193(BYTE flag) {
  if (matchRunning != 1) return;
  SendOwnFlag(MSG_ZOOM, flag);
}

void GameClient::SendMsg8201(BYTE state) {
  if (matchRunning != 1) return;
  SendOwnFlag(MSG_SPECIAL_STATE, state);
}

void GameClient::SendMsg9304(BYTE value) {
  WireWriter message(MSG_RESULT_DONE);
  message.Byte(0, value);
  m_pFramework->SendGame(message.Packet());
}

// ---- the match world ----

MatchCharacter* GameClient::LocalCharacter() const {
  return m_pMatchLink == nullptr ? nullptr : m_pMatchLink->LocalCharacter();
}

MatchCharacter* GameClient::FindCharacter(INT playerId, unsigned rule) const {
  if (m_pMatchLink == nullptr) return nullptr;
  if ((rule & kOwnOrRemote) != 0) {
    MatchCharacter* local = m_pMatchLink->LocalCharacter();
    if (local != nullptr && local->GetPlayerId() == playerId) return local;
  }
  MatchCharacter* found = nullptr;
  INT count = 0;
  MatchCharacter* const* remotes = m_pMatchLink->RemoteCharacters(&count);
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

const char* GameClient::NicknameOf(INT playerId) const {
  if (playerId == ownRecord.user.playerId) return ownRecord.user.profile.nickname;
  for (const MemberRecord& member : members) {
    if (member.user.playerId == playerId) return member.user.profile.nickname;
  }
  return "";
}

// ---- handlers: characters ----

// The two moves every other player sends twenty times a second: each field is one load
// from the packet (a copy of the packed record first makes the float reads straddle the
// copy's stores, which stalls them).
void GameClient::OnPeerState(const BYTE* packet, UINT length) {
  if (matchRunning != 1 || m_pMatchSink == nullptr) return;
  WireReader reader(packet, length);
  PeerMoveRecord move = {
      reader.Int(ZYV_AT(PeerStatePayload, playerId)), reader.Byte(ZYV_AT(PeerStatePayload, previousState)),
      reader.Byte(ZYV_AT(PeerStatePayload, state)),   reader.Byte(ZYV_AT(PeerStatePayload, moveBits)),
      reader.Byte(ZYV_AT(PeerStatePayload, flags)),   reader.Float(ZYV_AT(PeerStatePayload, x)),
      reader.Float(ZYV_AT(PeerStatePayload, y)),      reader.Float(ZYV_AT(PeerStatePayload, z))};
  if (!std::isfinite(move.x) || !std::isfinite(move.y) || !std::isfinite(move.z)) return;
  m_pMatchSink->OnPeerMove(move);
}

void GameClient::OnPeerPosition(const BYTE* packet, UINT length) {
  if (matchRunning != 1 || m_pMatchSink == nullptr) return;
  // The receiver's id after the floats is not read.
  WireReader reader(packet, length);
  PeerPlaceRecord place = {
      reader.Int(ZYV_AT(PeerPositionPayload, playerId)),   reader.Float(ZYV_AT(PeerPositionPayload, x)),
      reader.Float(ZYV_AT(PeerPositionPayload, y)),        reader.Float(ZYV_AT(PeerPositionPayload, z)),
      reader.Float(ZYV_AT(PeerPositionPayload, heading)),  reader.Float(ZYV_AT(PeerPositionPayload, rotationX)),
      reader.Float(ZYV_AT(PeerPositionPayload, rotationZ))};
  for (float value : {place.x, place.y, place.z, place.heading, place.rotationX, place.rotationZ}) {
    if (!std::isfinite(value)) return;
  }
  m_pMatchSink->OnPeerPlace(place);
}

void GameClient::OnShot(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  // x, y, z, aim pitch.
  float values[4];
  if (m_pMatchSink == nullptr || !ReadFinite(reader, ZYV_AT(ShotPayload, x), 4, values)) return;
  m_pMatchSink->OnShot({reader.Int(ZYV_AT(ShotPayload, playerId)), values[0], values[1], values[2], values[3]});
}

void GameClient::OnFire(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  RocketFireRecord fire = {};
  if (m_pMatchSink == nullptr || !ReadFinite(reader, ZYV_AT(FirePayload, values), 6, fire.values)) return;
  fire.playerId = reader.Int(ZYV_AT(FirePayload, playerId));
  fire.value = reader.Int(ZYV_AT(FirePayload, value));
  m_pMatchSink->OnRocketFire(fire);
}

void GameClient::OnRocketHit(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  float at[3];
  if (m_pMatchSink == nullptr || !ReadFinite(reader, ZYV_AT(RocketHitPayload, x), 3, at)) return;
  m_pMatchSink->OnRocketHit({reader.Int(ZYV_AT(RocketHitPayload, playerId)),
                             reader.Int(ZYV_AT(RocketHitPayload, value)),
                             reader.Byte(ZYV_AT(RocketHitPayload, armNumber)),
                             reader.Word(ZYV_AT(RocketHitPayload, secondValue)), at[0], at[1], at[2]});
}

// The killed player comes first, the one credited second.
void GameClient::OnKillLine(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  if (m_pMatchSink != nullptr) m_pMatchSink->OnKillLine({reader.Int(4), reader.Int(0), reader.Byte(8)});
}

void GameClient::OnItemUsed(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  if (m_pMatchSink == nullptr) return;
  m_pMatchSink->OnItemUsed(
      {reader.Int(ZYV_AT(ItemUsedPayload, playerId)), Add32(reader.Int(ZYV_AT(ItemUsedPayload, kindPlusOne)), -1)});
}

void GameClient::OnItemEnd(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  if (m_pMatchSink != nullptr) m_pMatchSink->OnItemEnd({reader.Int(0), Add32(reader.Int(4), -1)});
}

void GameClient::OnArmChange(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  if (m_pMatchSink == nullptr) return;
  m_pMatchSink->OnArmChange({reader.Int(0), Add32(reader.Int(4), -kWeaponBase), reader.Byte(8) - 1});
}

void GameClient::OnArmSelect(const BYTE* packet, UINT length) {
  if (m_pMatchSink != nullptr) m_pMatchSink->OnArmSelect(WireReader(packet, length).Int(0));
}

void GameClient::OnFlattened(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  if (m_pMatchSink != nullptr) m_pMatchSink->OnFlattened({reader.Int(0), reader.Int(4), reader.Byte(8)});
}

void GameClient::OnRadarAlert(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  if (m_pMatchSink != nullptr) m_pMatchSink->OnRadarAlert({reader.Int(0), reader.Byte(4)});
}

// The flag comes before the kind.
void GameClient::OnScale(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  if (m_pMatchSink != nullptr) m_pMatchSink->OnScale({reader.Int(0), reader.Byte(5), reader.Byte(4), 0});
}

void GameClient::OnHp(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  if (m_pMatchSink != nullptr) m_pMatchSink->OnHitPoints({reader.Int(0), reader.Word(4), reader.Byte(6)});
}

void GameClient::OnPlayerFlagOff(const BYTE* packet, UINT length) {
  if (m_pMatchSink != nullptr) m_pMatchSink->OnContactFlagOff(WireReader(packet, length).Int(0));
}

void GameClient::OnDisguiseEnd(const BYTE* packet, UINT length) {
  if (m_pMatchSink != nullptr) m_pMatchSink->OnDisguiseEnd(WireReader(packet, length).Int(0));
}

void GameClient::OnFreeze(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  if (m_pMatchSink != nullptr) m_pMatchSink->OnFreeze({reader.Int(0), reader.Byte(4)});
}

void GameClient::OnStatus(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  if (m_pMatchSink == nullptr) return;
  m_pMatchSink->OnStatus({reader.Int(0), reader.Byte(4), reader.Byte(5), reader.Byte(6)});
}

void GameClient::OnZoom(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  if (m_pMatchSink != nullptr) m_pMatchSink->OnZoom({reader.Int(0), reader.Byte(4)});
}

void GameClient::OnAmmo(const BYTE* packet, UINT length) {
  if (m_pMatchSink != nullptr) m_pMatchSink->OnAmmo(WireReader(packet, length).Byte(0));
}

void GameClient::OnSpecialState(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  if (m_pMatchSink != nullptr) m_pMatchSink->OnSpecialState({reader.Int(0), reader.Byte(4)});
}

void GameClient::OnSpecialGauge(const BYTE* packet, UINT length) {
  if (m_pMatchSink != nullptr) m_pMatchSink->OnSpecialGauge(WireReader(packet, length).Word(0));
}

// ---- handlers: cubes, items and event objects ----

void GameClient::OnCubePush(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  // The hit point, then the direction.
  float values[6];
  if (!ReadFinite(reader, ZYV_AT(CubeImpactPayload, hit), 6, values) || m_pMatchLink == nullptr) return;
  MatchCubeField* field = m_pMatchLink->CubeField();
  if (field == nullptr) return;
  MatchCube* cube =
      field->FindCube(reader.Byte(ZYV_AT(CubeImpactPayload, cubeKey)), reader.Word(ZYV_AT(CubeImpactPayload, cubeId)));
  MatchCharacter* character = FindCharacter(reader.Int(ZYV_AT(CubeImpactPayload, ownerId)), kOwnOrRemote);
  if (cube != nullptr && character != nullptr) cube->Push(character, values, values + 3);
}

void GameClient::OnCubePosition(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  float at[3];
  if (!ReadFinite(reader, ZYV_AT(CubePositionPayload, x), 3, at) || m_pMatchLink == nullptr) return;
  MatchCubeField* field = m_pMatchLink->CubeField();
  if (field == nullptr) return;
  MatchCube* cube = field->FindCube(reader.Byte(ZYV_AT(CubePositionPayload, cubeKey)),
                                    reader.Word(ZYV_AT(CubePositionPayload, cubeId)));
  if (cube == nullptr) return;
  INT own = reader.Int(ZYV_AT(CubePositionPayload, playerId)) == ownRecord.user.playerId ? 1 : 0;
  cube->SetNetPosition(at[0], at[1], at[2], reader.Byte(ZYV_AT(CubePositionPayload, value)), own);
}

void GameClient::OnBombChain(const BYTE* packet, UINT length) {
  MatchCharacter* character = FindCharacter(WireReader(packet, length).Int(0), kOwnOrRemote | kStopAtGap);
  if (character == nullptr) return;
  if (MatchCubeField* field = m_pMatchLink->CubeField()) field->StartBombChain(character);
}

void GameClient::OnItemCreate(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  float at[3];
  if (m_pMatchSink == nullptr || !ReadFinite(reader, ZYV_AT(ItemCreatePayload, x), 3, at)) return;
  WorldItemRecord item = {0, 0, 0, at[0], at[1], at[2]};
  item.kind = reader.Int(ZYV_AT(ItemCreatePayload, kind));
  item.id = reader.Int(ZYV_AT(ItemCreatePayload, id));
  m_pMatchSink->OnItemCreate(item);
}

void GameClient::OnItemTaken(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  float at[3];
  if (m_pMatchSink == nullptr || !ReadFinite(reader, ZYV_AT(ItemTakenPayload, x), 3, at)) return;
  WorldItemRecord item = {0, 0, 0, at[0], at[1], at[2]};
  item.takerId = reader.Int(ZYV_AT(ItemTakenPayload, takerId));
  item.kind = Add32(reader.Int(ZYV_AT(ItemTakenPayload, kind)), -1);
  item.id = reader.Int(ZYV_AT(ItemTakenPayload, id));
  m_pMatchSink->OnItemTaken(item);
}

void GameClient::OnEventObject(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  if (m_pMatchSink != nullptr) m_pMatchSink->OnEventObject({reader.Int(0), reader.Byte(4), reader.Byte(5)});
}

// ---- handlers: match values and counters ----

void GameClient::OnLoadProgress(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  INT playerId = reader.Int(1);
  constexpr size_t kSlots = sizeof(memberLoading) / sizeof(memberLoading[0]);
  for (size_t i = 0; i < members.size() && i < kSlots; ++i) {
    if (members[i].user.playerId != playerId) continue;
    memberLoading[i] = reader.Byte(0);
    return;
  }
}

void GameClient::OnTime(const BYTE* packet, UINT length) { matchTime = WireReader(packet, length).Word(0) / 1000; }

void GameClient::OnMatchValues(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  matchValues[0] = reader.Int(1);
  matchValues[1] = reader.Byte(5);
  matchValues[2] = reader.Byte(6);
  matchValues[3] = reader.Byte(7);
}

void GameClient::OnCountersA(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  if (m_pMatchSink != nullptr) m_pMatchSink->OnCountersA({reader.Word(0), reader.Word(2)});
}

void GameClient::OnCountersB(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  if (m_pMatchSink != nullptr) m_pMatchSink->OnCountersB({reader.Byte(0), reader.Byte(1)});
}

void GameClient::OnTeamCounters(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  if (m_pMatchSink != nullptr) m_pMatchSink->OnTeamCounters({reader.Byte(0), reader.Byte(1)});
}

// ---- handlers: stats ----

StatsRecord GameClient::ReadStats(const WireReader& reader, UINT at, UINT armsSent) {
  StatsRecord stats = {};
  stats.playerId = reader.Int(at + ZYV_AT(StatsHead, playerId));
  stats.statA = reader.Word(at + ZYV_AT(StatsHead, statA));
  stats.hpMax = reader.Word(at + ZYV_AT(StatsHead, hpMax));
  stats.bpMax = reader.Word(at + ZYV_AT(StatsHead, bpMax));
  stats.statB = reader.Byte(at + ZYV_AT(StatsHead, statB));
  stats.statC = reader.Byte(at + ZYV_AT(StatsHead, statC));
  stats.statD = reader.Byte(at + ZYV_AT(StatsHead, statD));
  stats.statE = reader.Byte(at + ZYV_AT(StatsHead, statE));
  for (UINT i = 0; i < armsSent && i < UserProfile::kArmCount; ++i) {
    UINT entry = at + static_cast<UINT>(sizeof(StatsHead) + i * sizeof(ArmEntry));
    ArmInfo& arm = stats.arms[i];
    arm.code = reader.Int(entry + ZYV_AT(ArmEntry, code));
    arm.kind = reader.Byte(entry + ZYV_AT(ArmEntry, kind));
    arm.valueA = reader.Word(entry + ZYV_AT(ArmEntry, valueA));
    arm.valueB = reader.Word(entry + ZYV_AT(ArmEntry, valueB));
    arm.valueC = reader.Word(entry + ZYV_AT(ArmEntry, valueC));
    arm.valueD = reader.Byte(entry + ZYV_AT(ArmEntry, valueD));
    arm.valueE = reader.Word(entry + ZYV_AT(ArmEntry, valueE));
  }
  return stats;
}

void GameClient::TakeProfileStats(UserProfile* profile, const StatsRecord& stats, UINT armsSent, bool update) {
  profile->statsPlayerId = stats.playerId;
  profile->statA = stats.statA;
  profile->hpMax = stats.hpMax;
  profile->bpMax = stats.bpMax;
  profile->statB = stats.statB;
  if (!update || (stats.statC >= 1 && stats.statC <= 9)) profile->statC = stats.statC;
  profile->statD = stats.statD;
  profile->statE = stats.statE;
  UINT slots = profile->slotCount < 0 ? 0 : static_cast<UINT>(profile->slotCount);
  if (slots > armsSent) slots = armsSent;
  for (UINT i = 0; i < slots; ++i) {
    ArmInfo& arm = profile->arms[i];
    INT kept = arm.unused;
    arm = stats.arms[i];
    arm.unused = kept;
    if (arm.code == 0 && !update) arm.code = kNoWeapon;
  }
}

void GameClient::TakeStats(const WireReader& reader, UINT at, UINT armsSent, bool update) {
  StatsRecord stats = ReadStats(reader, at, armsSent);
  if (stats.playerId == ownRecord.user.playerId) {
    TakeProfileStats(&ownRecord.user.profile, stats, armsSent, update);
  } else {
    MemberRecord* member = nullptr;
    for (MemberRecord& candidate : members) {
      if (candidate.user.playerId != stats.playerId) continue;
      member = &candidate;
      break;
    }
    if (member == nullptr && update) return;
    if (member != nullptr) TakeProfileStats(&member->user.profile, stats, armsSent, update);
  }
  if (m_pMatchSink != nullptr) m_pMatchSink->OnStats(stats, update ? 1 : 0);
}

void GameClient::OnStats(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  UINT armsSent = reader.WholeEntries(sizeof(StatsHead), UserProfile::kArmCount, sizeof(ArmEntry));
  // The inventory reads the last stats, whoever they describe.
  lastStats = ReadStats(reader, 0, armsSent);
  TakeStats(reader, 0, armsSent, false);
}

void GameClient::OnStatsUpdate(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  UINT count = reader.WholeEntries(1, reader.Byte(0), sizeof(StatsUpdateEntry));
  for (UINT i = 0; i < count; ++i) {
    TakeStats(reader, 1 + i * static_cast<UINT>(sizeof(StatsUpdateEntry)), UserProfile::kArmCount, true);
  }
}

// ---- handlers: results ----

void GameClient::TakeResultEntry(UserRecord* user, const WireReader& reader, UINT at, bool team) {
  INT score = reader.Word(at + ZYV_AT(ResultEntry, score));
  INT beans = reader.Byte(at + ZYV_AT(ResultEntry, beans));
  INT profileGain = reader.Int(at + ZYV_AT(ResultEntry, profileValue));
  if (!team) user->results1[1] = score;
  user->results1[2] = score;
  user->resultValue = team ? 0 : reader.Byte(at + ZYV_AT(ResultEntry, resultValue));
  user->beans = Add32(user->beans, beans);
  user->results1[0] = beans;
  user->profileValue = Add32(user->profileValue, profileGain);
  user->results2[0] = profileGain;
  user->money3 = AddMoney(user->money3, reader, at + ZYV_AT(ResultEntry, moneyLow));
  user->results2[1] = reader.Int(at + ZYV_AT(ResultEntry, moneyLow));
  if (team) {
    user->results2[3] = reader.Word(ZYV_AT(TeamResultHead, teamScoreA));
    user->results2[4] = reader.Word(ZYV_AT(TeamResultHead, teamScoreB));
    user->results2[5] = reader.Byte(ZYV_AT(TeamResultHead, winningSide));
  }
  user->results3[0] = reader.Word(at + ZYV_AT(ResultEntry, valueA));
  user->results3[1] = reader.Word(at + ZYV_AT(ResultEntry, valueB));
  user->results3[2] = reader.Byte(at + ZYV_AT(ResultEntry, byte24));
  user->results3[3] = reader.Byte(at + ZYV_AT(ResultEntry, byte26));
  user->results3[4] = reader.Byte(at + ZYV_AT(ResultEntry, byte25));
}

void GameClient::TakeResults(const WireReader& reader, UINT first, UINT count, bool team) {
  auto entryAt = [first](UINT i) { return first + i * static_cast<UINT>(sizeof(ResultEntry)); };
  for (UINT i = 0; i < count; ++i) {
    INT playerId = reader.Int(entryAt(i) + ZYV_AT(ResultEntry, playerId));
    if (playerId == ownRecord.user.playerId) TakeResultEntry(&ownRecord.user, reader, entryAt(i), team);
    for (MemberRecord& member : members) {
      if (member.user.playerId == playerId) TakeResultEntry(&member.user, reader, entryAt(i), team);
    }
  }
  // Members the results do not list have left the match.
  size_t kept = 0;
  for (size_t m = 0; m < members.size(); ++m) {
    bool listed = false;
    for (UINT i = 0; i < count && !listed; ++i) {
      listed = reader.Int(entryAt(i) + ZYV_AT(ResultEntry, playerId)) == members[m].user.playerId;
    }
    if (!listed) continue;
    if (kept != m) members[kept] = std::move(members[m]);
    ++kept;
  }
  members.resize(kept);
  matchRunning = 0;
}

void GameClient::OnMatchResult(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  BYTE count = reader.Byte(0);
  ownRecord.room.memberCount = count;
  TakeResults(reader, 1, reader.WholeEntries(1, count, sizeof(ResultEntry)), false);
}

void GameClient::OnTeamMatchResult(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  BYTE count = reader.Byte(ZYV_AT(TeamResultHead, count));
  ownRecord.room.memberCount = count;
  teamResultSide = reader.Byte(ZYV_AT(TeamResultHead, winningSide));
  TakeResults(reader, sizeof(TeamResultHead), reader.WholeEntries(sizeof(TeamResultHead), count, sizeof(ResultEntry)),
              true);
}

void GameClient::OnResultValues(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  UINT count = reader.WholeEntries(1, reader.Byte(0), kResultValuesItem);
  for (UINT i = 0; i < count; ++i) {
    UINT at = 1 + i * kResultValuesItem;
    BYTE rank = reader.Byte(at);
    INT playerId = reader.Int(at + 1);
    if (rank < 1 || rank > kHighestRank) continue;
    if (playerId == ownRecord.user.playerId) {
      ownRecord.user.resultValue = rank;
      continue;
    }
    for (MemberRecord& member : members) {
      if (member.user.playerId != playerId) continue;
      member.user.resultValue = rank;
      break;
    }
  }
}

// ---- handlers: the event board ----

void GameClient::OnEventTable(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  BYTE count = reader.Byte(0);
  if (count > kEventTableSize) return;
  memset(eventTable, 0, sizeof(eventTable));
  UINT sent = reader.WholeEntries(1, count, 2);
  for (UINT i = 0; i < sent; ++i) {
    eventTable[i][0] = reader.Byte(2 + 2 * i);
    eventTable[i][1] = reader.Byte(1 + 2 * i);
  }
}

void GameClient::OnEventInfo(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  memset(eventValues, 0, sizeof(eventValues));
  eventValues[0] = reader.Byte(0);
  eventValues[1] = reader.Byte(1);
}

void GameClient::OnEventInfoLong(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  memset(eventValues, 0, sizeof(eventValues));
  eventValues[0] = reader.Byte(ZYV_AT(EventInfoLongPayload, byte15));
  eventValues[1] = reader.Byte(ZYV_AT(EventInfoLongPayload, byte16));
  for (UINT i = 0; i < sizeof(EventInfoLongPayload::line); ++i) {
    eventValues[2 + i] = reader.Byte(ZYV_AT(EventInfoLongPayload, line) + i);
  }
  eventValues[12] = reader.Int(ZYV_AT(EventInfoLongPayload, amount));
  eventValues[13] = reader.Byte(ZYV_AT(EventInfoLongPayload, byte0));
}

// ---- handlers: the tutorial ----

void GameClient::OnTutorialStart(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  if (reader.Byte(0) != kTutorialStarted) return;
  tutorialStarted = 1;
  BYTE lesson = reader.Byte(1);
  if (lesson == kTutorialLastLesson) {
    g_TutorialProgress.tutorialPage = kTutorialLastPage;
    tutorialFlag5 = kTutorialLastLesson;
  } else {
    g_TutorialProgress.tutorialPage = lesson - 1;
  }
  for (UINT i = 0; i < 3; ++i) g_TutorialProgress.tutorialBytes[i] = reader.Byte(2 + i);
}

void GameClient::OnTutorialResult(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  TutorialProgressRecord& progress = g_TutorialProgress;
  progress.tutorialTimes[0] = reader.Float(ZYV_AT(TutorialResultHead, firstTime));
  progress.tutorialTimes[1] = reader.Float(ZYV_AT(TutorialResultHead, secondTime));
  progress.tutorialResultFirst = reader.Int(ZYV_AT(TutorialResultHead, results));
  progress.tutorialResultsRest[0] = reader.Int(ZYV_AT(TutorialResultHead, results) + 4);
  progress.tutorialResultsRest[1] = reader.Int(ZYV_AT(TutorialResultHead, results) + 8);
  ownRecord.user.money3 = AddMoney(0, reader, ZYV_AT(TutorialResultHead, moneyLow));
  BYTE count = reader.Byte(ZYV_AT(TutorialResultHead, count));
  UINT pairs =
      reader.WholeEntries(sizeof(TutorialResultHead), count < kTutorialBonusCount ? count : kTutorialBonusCount,
                          sizeof(TutorialBonusEntry));
  for (UINT i = 0; i < pairs; ++i) {
    UINT at = static_cast<UINT>(sizeof(TutorialResultHead) + i * sizeof(TutorialBonusEntry));
    progress.tutorialBonus[i].time = reader.Float(at + ZYV_AT(TutorialBonusEntry, time));
    progress.tutorialBonus[i].value = reader.Int(at + ZYV_AT(TutorialBonusEntry, value));
  }
  tutorialResultSeen = 1;
}
