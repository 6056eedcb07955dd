// Messages of a running match, of its loading and end, and of the tutorial: the own
// character's actions go out; the other players' actions and the server's decisions are
// decoded, kept in the family's records and the client's player records where the
// screens read them, and handed to the registered MatchSink, whose rules decide what
// they do in the match. Handlers allocate nothing, and a message carrying a position
// that is not a finite number is ignored.
#include <cmath>
#include <cstring>
#include <utility>

#include "net/msgmatch.h"

#include "kzoutput.h"
#include "net/gameclient.h"
#include "net/matchsink.h"
#include "net/matchwire.h"
#include "net/messages.h"
#include "net/msgroom.h"
#include "net/netframework.h"
#include "net/wirereader.h"
#include "net/wirewriter.h"
#include "shell/gamelog.h"
#include "shell/leveltables.h"

namespace {

// Half a turn, added to the heading that BroadcastPosition sends and to the fifth value of
// SendMsg8042. The receiving handlers pass the angle on as it arrives and do not take the half
// turn off again.
constexpr float kPi = 3.14159265358979f;

// Weapon item codes start at 13000; an empty arm entry of MSG_STATS is kept as 12999.
constexpr INT kWeaponBase = 13000;
// One below the base, so that code minus base gives 12999 - 13000 = -1 for an empty arm and 0 or
// more for a weapon.
constexpr INT kNoWeapon = 12999;

// Upper limit for the bonus entries that OnTutorialResult takes from one message.
constexpr INT kTutorialBonusCount = 3;
constexpr BYTE kTutorialStarted = 1;
// The last lesson breaks the rule that the page is the lesson minus one: lesson 5 opens page 3,
// not page 4.
constexpr BYTE kTutorialLastLesson = 5;
constexpr INT kTutorialLastPage = 3;

// The size of one entry on the wire, 1 + 4 bytes without padding. OnResultValues steps through the
// packet with it.
constexpr UINT kResultValuesItem = 5;  // byte rank, int32 player id
// Ranks run from 1 to 8; OnResultValues skips an entry with any other rank.
constexpr BYTE kHighestRank = 8;

// Reads `count` floats from payload offset `at`; false when one is not a finite number
// (a position that would become a grid cell out of any range).
bool ReadFinite(const WireReader& reader, UINT at, UINT count, float* values) {
  // Stops at the first bad value, so the array may be partly filled when the result is false.
  // Callers have to give up the message then and not use the values.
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
  // The high half is widened to 64 bits before the shift, since shifting a 32-bit value by 32 is
  // undefined.
  ULONGLONG amount = reader.Dword(at) | (static_cast<ULONGLONG>(reader.Dword(at + 4)) << 32);
  // The sum is formed unsigned, so an overflow wraps instead of being undefined as it is for
  // signed numbers.
  return static_cast<LONGLONG>(static_cast<ULONGLONG>(total) + amount);
}

// The experience a result added to the record (`results2`[0]) lifted it to the start of
// the next level.
bool GainedLevel(const UserRecord& user) {
  // The total already contains the gain, so the value before the match is the difference. With a
  // total of 1200 and a gain of 300 the question is whether going from 900 to 1200 reaches the
  // next level. The 64-bit type keeps the subtraction from overflowing.
  const long long after = user.profileValue;
  return ReachesNextLevel(user.status, after - user.results2[0], after);
}

// Wraps a member function of this family into the handler type the dispatch stores. The function
// is a template argument, so a wrong signature fails to compile.
template <void (MatchMessages::*Handler)(const BYTE*, UINT)>
constexpr MessageDispatch<GameClient>::Handler kMatchHandler =
    &GameClient::HandleInFamily<MatchMessages, &GameClient::Match, Handler>;

}  // namespace

// A gate placed in front of a handler: outside a running match the message is dropped silently. It
// has the signature of a handler itself, which lets kMatchHandler wrap it like any other.
template <void (MatchMessages::*Handler)(const BYTE*, UINT)>
void MatchMessages::WhileMatchRuns(const BYTE* packet, UINT length) {
  if (m_Records.matchRunning == 1) (this->*Handler)(packet, length);
}

// Whether a message is accepted outside a match is decided here, by registering its handler bare
// or through WhileMatchRuns. The two peer moves are registered bare because their handlers make
// the check themselves.
void MatchMessages::RegisterHandlers(MessageDispatch<GameClient>& handlers) {
  // Any time: loading, tutorial, stats, event objects, counters, results and the event board.
  handlers.Register(MSG_LOAD_PROGRESS, kMatchHandler<&MatchMessages::OnLoadProgress>);
  handlers.Register(MSG_TUTORIAL_START, kMatchHandler<&MatchMessages::OnTutorialStart>);
  handlers.Register(MSG_TUTORIAL_RESULT, kMatchHandler<&MatchMessages::OnTutorialResult>);
  handlers.Register(MSG_STATS, kMatchHandler<&MatchMessages::OnStats>);
  handlers.Register(MSG_EVENT_OBJECT, kMatchHandler<&MatchMessages::OnEventObject>);
  handlers.Register(MSG_COUNTERS_B, kMatchHandler<&MatchMessages::OnCountersB>);
  handlers.Register(MSG_STATS_UPDATE, kMatchHandler<&MatchMessages::OnStatsUpdate>);
  handlers.Register(MSG_MATCH_RESULT, kMatchHandler<&MatchMessages::OnMatchResult>);
  handlers.Register(MSG_TEAM_MATCH_RESULT, kMatchHandler<&MatchMessages::OnTeamMatchResult>);
  handlers.Register(MSG_EVENT_TABLE, kMatchHandler<&MatchMessages::OnEventTable>);
  handlers.Register(MSG_EVENT_INFO, kMatchHandler<&MatchMessages::OnEventInfo>);
  handlers.Register(MSG_EVENT_INFO_LONG, kMatchHandler<&MatchMessages::OnEventInfoLong>);
  // Only while the match runs.
  handlers.Register(MSG_PEER_STATE, kMatchHandler<&MatchMessages::OnPeerState>);
  handlers.Register(MSG_SHOT, kMatchHandler<&MatchMessages::WhileMatchRuns<&MatchMessages::OnShot>>);
  handlers.Register(MSG_PEER_POSITION, kMatchHandler<&MatchMessages::OnPeerPosition>);
  handlers.Register(MSG_CUBE_PUSH, kMatchHandler<&MatchMessages::WhileMatchRuns<&MatchMessages::OnCubePush>>);
  handlers.Register(MSG_KILL_LINE, kMatchHandler<&MatchMessages::WhileMatchRuns<&MatchMessages::OnKillLine>>);
  handlers.Register(MSG_FIRE, kMatchHandler<&MatchMessages::WhileMatchRuns<&MatchMessages::OnFire>>);
  handlers.Register(MSG_ROCKET_HIT, kMatchHandler<&MatchMessages::WhileMatchRuns<&MatchMessages::OnRocketHit>>);
  // Impacts and pushes share one handler, which decodes both with CubeImpactPayload. The two
  // messages must therefore keep the same layout.
  handlers.Register(MSG_CUBE_IMPACT, kMatchHandler<&MatchMessages::WhileMatchRuns<&MatchMessages::OnCubePush>>);
  handlers.Register(MSG_CUBE_POSITION, kMatchHandler<&MatchMessages::WhileMatchRuns<&MatchMessages::OnCubePosition>>);
  // This id is sent by SendMsg8048, but an incoming one does not reach this family.
  handlers.Register(MSG_BOOST, &GameClient::OnIgnored);
  handlers.Register(MSG_ITEM_CREATE, kMatchHandler<&MatchMessages::WhileMatchRuns<&MatchMessages::OnItemCreate>>);
  handlers.Register(MSG_ITEM_TAKEN, kMatchHandler<&MatchMessages::WhileMatchRuns<&MatchMessages::OnItemTaken>>);
  handlers.Register(MSG_ITEM_USED, kMatchHandler<&MatchMessages::WhileMatchRuns<&MatchMessages::OnItemUsed>>);
  handlers.Register(MSG_ITEM_END, kMatchHandler<&MatchMessages::WhileMatchRuns<&MatchMessages::OnItemEnd>>);
  handlers.Register(MSG_ARM_CHANGE, kMatchHandler<&MatchMessages::WhileMatchRuns<&MatchMessages::OnArmChange>>);
  handlers.Register(MSG_ARM_SELECT, kMatchHandler<&MatchMessages::WhileMatchRuns<&MatchMessages::OnArmSelect>>);
  handlers.Register(MSG_TIME, kMatchHandler<&MatchMessages::WhileMatchRuns<&MatchMessages::OnTime>>);
  handlers.Register(MSG_FLATTENED, kMatchHandler<&MatchMessages::WhileMatchRuns<&MatchMessages::OnFlattened>>);
  handlers.Register(MSG_RESULT_VALUES, kMatchHandler<&MatchMessages::WhileMatchRuns<&MatchMessages::OnResultValues>>);
  handlers.Register(MSG_RADAR_ALERT, kMatchHandler<&MatchMessages::WhileMatchRuns<&MatchMessages::OnRadarAlert>>);
  handlers.Register(MSG_SCALE, kMatchHandler<&MatchMessages::WhileMatchRuns<&MatchMessages::OnScale>>);
  handlers.Register(MSG_HP, kMatchHandler<&MatchMessages::WhileMatchRuns<&MatchMessages::OnHp>>);
  handlers.Register(MSG_PLAYER_FLAG_OFF,
                    kMatchHandler<&MatchMessages::WhileMatchRuns<&MatchMessages::OnPlayerFlagOff>>);
  handlers.Register(MSG_BOMB_CHAIN, kMatchHandler<&MatchMessages::WhileMatchRuns<&MatchMessages::OnBombChain>>);
  handlers.Register(MSG_DISGUISE_END, kMatchHandler<&MatchMessages::WhileMatchRuns<&MatchMessages::OnDisguiseEnd>>);
  handlers.Register(MSG_FREEZE, kMatchHandler<&MatchMessages::WhileMatchRuns<&MatchMessages::OnFreeze>>);
  handlers.Register(MSG_STATUS, kMatchHandler<&MatchMessages::WhileMatchRuns<&MatchMessages::OnStatus>>);
  handlers.Register(MSG_MATCH_VALUES, kMatchHandler<&MatchMessages::WhileMatchRuns<&MatchMessages::OnMatchValues>>);
  handlers.Register(MSG_COUNTERS_A, kMatchHandler<&MatchMessages::WhileMatchRuns<&MatchMessages::OnCountersA>>);
  handlers.Register(MSG_TEAM_COUNTERS, kMatchHandler<&MatchMessages::WhileMatchRuns<&MatchMessages::OnTeamCounters>>);
  handlers.Register(MSG_ZOOM, kMatchHandler<&MatchMessages::WhileMatchRuns<&MatchMessages::OnZoom>>);
  handlers.Register(MSG_AMMO, kMatchHandler<&MatchMessages::WhileMatchRuns<&MatchMessages::OnAmmo>>);
  handlers.Register(MSG_SPECIAL_STATE, kMatchHandler<&MatchMessages::WhileMatchRuns<&MatchMessages::OnSpecialState>>);
  handlers.Register(MSG_SPECIAL_GAUGE, kMatchHandler<&MatchMessages::WhileMatchRuns<&MatchMessages::OnSpecialGauge>>);
}

// ---- builders ----

void MatchMessages::SendMsg8031() {
  // The message has no payload; its id says everything.
  WireWriter message(MSG_LOAD_DONE);
  m_pFramework->SendGame(message.Packet());
}

void MatchMessages::SendMsg8049(BYTE progress) {
  WireWriter message(MSG_LOAD_PROGRESS);
  // The progress comes first and the id follows unaligned at offset 1, the same layout that
  // OnLoadProgress reads.
  message.Byte(0, progress).Int(1, m_pClient->Session().ownRecord.user.playerId);
  m_pFramework->SendGame(message.Packet());
}

void MatchMessages::BroadcastState(BYTE previousState, BYTE state, BYTE moveBits, BYTE flags, float x, float y,
                                   float z) {
  // Outside a running match the call does nothing, so callers need no check of their own.
  // OnPeerState applies the same condition on the receiving side.
  if (m_Records.matchRunning != 1) return;
  WireWriter message(MSG_PEER_STATE);
  // The offsets come from the payload struct that OnPeerState also uses, so a changed layout moves
  // the writer and the reader together.
  message.Int(ZYV_AT(PeerStatePayload, playerId), m_pClient->Session().ownRecord.user.playerId);
  message.Byte(ZYV_AT(PeerStatePayload, previousState), previousState).Byte(ZYV_AT(PeerStatePayload, state), state);
  message.Byte(ZYV_AT(PeerStatePayload, moveBits), moveBits).Byte(ZYV_AT(PeerStatePayload, flags), flags);
  message.Float(ZYV_AT(PeerStatePayload, x), x).Float(ZYV_AT(PeerStatePayload, y), y);
  message.Float(ZYV_AT(PeerStatePayload, z), z);
  // Leaves through the peer object and not through the game server's connection, unlike the
  // builders that call SendGame.
  m_pFramework->GetPeer()->SendStateToPeers(message.Packet());
}

void MatchMessages::BroadcastPosition(const PoseRecord& pose) {
  if (m_Records.matchRunning != 1) return;
  WireWriter message(MSG_PEER_POSITION);
  message.Int(ZYV_AT(PeerPositionPayload, playerId), m_pClient->Session().ownRecord.user.playerId);
  message.Byte(ZYV_AT(PeerPositionPayload, flags), pose.flags).Byte(ZYV_AT(PeerPositionPayload, state), pose.state);
  message.Float(ZYV_AT(PeerPositionPayload, x), pose.x).Float(ZYV_AT(PeerPositionPayload, y), pose.y);
  message.Float(ZYV_AT(PeerPositionPayload, z), pose.z);
  // The half turn is added without bringing the angle back into one turn: a heading of 0 goes out
  // as 3.14159 and one of pi as twice pi.
  message.Float(ZYV_AT(PeerPositionPayload, heading), pose.heading + kPi);
  message.Float(ZYV_AT(PeerPositionPayload, rotationX), pose.rotationX);
  message.Float(ZYV_AT(PeerPositionPayload, rotationZ), pose.rotationZ);
  m_pFramework->GetPeer()->SendPositionToPeers(message.Packet());
}

// Sends whether or not a match is running; the check is left to the caller.
void MatchMessages::SendMsg8042(float a, float b, float c, float d, float e, float last, INT value) {
  WireWriter message(MSG_FIRE);
  message.Int(ZYV_AT(FirePayload, playerId), m_pClient->Session().ownRecord.user.playerId);
  // Only the fifth value gets the half turn, the other five go out unchanged. The order is that of
  // the payload's float array, which OnFire reads back as a block.
  const float values[6] = {a, b, c, d, e + kPi, last};
  // Floats are 4 bytes apart, so the sixth lies 20 bytes after the start of the array.
  for (UINT i = 0; i < 6; ++i) message.Float(ZYV_AT(FirePayload, values) + 4 * i, values[i]);
  message.Int(ZYV_AT(FirePayload, value), value);
  m_pFramework->SendGame(message.Packet());
}

// The id sent is the one the caller passes, not automatically the own player's as in SendMsg8042.
void MatchMessages::SendMsg8043(INT playerId, INT value, BYTE armNumber, WORD secondValue, float x, float y, float z) {
  WireWriter message(MSG_ROCKET_HIT);
  message.Int(ZYV_AT(RocketHitPayload, playerId), playerId).Int(ZYV_AT(RocketHitPayload, value), value);
  message.Byte(ZYV_AT(RocketHitPayload, armNumber), armNumber);
  message.Word(ZYV_AT(RocketHitPayload, secondValue), secondValue);
  message.Float(ZYV_AT(RocketHitPayload, x), x).Float(ZYV_AT(RocketHitPayload, y), y);
  message.Float(ZYV_AT(RocketHitPayload, z), z);
  m_pFramework->SendGame(message.Packet());
}

void MatchMessages::SendCubeImpact(INT ownerId, BYTE cubeKey, WORD cubeId, float hitX, float hitY, float hitZ,
                                   float directionX, float directionY, float directionZ) {
  WireWriter message(MSG_CUBE_IMPACT);
  message.Int(ZYV_AT(CubeImpactPayload, ownerId), ownerId).Byte(ZYV_AT(CubeImpactPayload, cubeKey), cubeKey);
  message.Word(ZYV_AT(CubeImpactPayload, cubeId), cubeId);
  // The hit point must come before the direction: OnCubePush splits the six floats in this order,
  // three and three.
  const float values[6] = {hitX, hitY, hitZ, directionX, directionY, directionZ};
  for (UINT i = 0; i < 6; ++i) message.Float(ZYV_AT(CubeImpactPayload, hit) + 4 * i, values[i]);
  m_pFramework->SendGame(message.Packet());
}

void MatchMessages::SendCubePosition(BYTE cubeKey, WORD cubeId, float x, float y, float z, BYTE value) {
  WireWriter message(MSG_CUBE_POSITION);
  // The own player's id is put in front, so the caller names just the cube, its place and the
  // value.
  message.Int(ZYV_AT(CubePositionPayload, playerId), m_pClient->Session().ownRecord.user.playerId);
  message.Byte(ZYV_AT(CubePositionPayload, cubeKey), cubeKey).Word(ZYV_AT(CubePositionPayload, cubeId), cubeId);
  message.Float(ZYV_AT(CubePositionPayload, x), x).Float(ZYV_AT(CubePositionPayload, y), y);
  message.Float(ZYV_AT(CubePositionPayload, z), z).Byte(ZYV_AT(CubePositionPayload, value), value);
  m_pFramework->SendGame(message.Packet());
}

// The shared form of several messages: the own id as 4 bytes, then one byte. It does not look at
// matchRunning, so a builder that may send only during a match has to test that before calling.
void MatchMessages::SendOwnFlag(WORD id, BYTE flag) {
  WireWriter message(id);
  message.Int(0, m_pClient->Session().ownRecord.user.playerId).Byte(4, flag);
  m_pFramework->SendGame(message.Packet());
}

// Goes out whether or not a match is running, since neither this method nor SendOwnFlag checks it.
void MatchMessages::SendMsg8048(BYTE state) { SendOwnFlag(MSG_BOOST, state); }

void MatchMessages::SendMsg8090(float x, float y, float z, BYTE value) {
  // Dropped silently outside a running match, like the other builders that open with this test.
  if (m_Records.matchRunning != 1) return;
  WireWriter message(MSG_STATE_POINT);
  message.Byte(ZYV_AT(StatePointPayload, value), value);
  message.Float(ZYV_AT(StatePointPayload, x), x).Float(ZYV_AT(StatePointPayload, y), y);
  message.Float(ZYV_AT(StatePointPayload, z), z);
  m_pFramework->SendGame(message.Packet());
}

void MatchMessages::SendMsg8092(INT itemId, BYTE value) {
  if (m_Records.matchRunning != 1) return;
  WireWriter message(MSG_ITEM_PICKUP);
  // The item id takes offsets 0 to 3 and the value the byte behind it, five bytes in all.
  message.Int(0, itemId).Byte(4, value);
  m_pFramework->SendGame(message.Packet());
}

void MatchMessages::SendMsg8094(INT value) {
  if (m_Records.matchRunning != 1) return;
  WireWriter message(MSG_CONTROL_VALUE);
  message.Int(0, value);
  m_pFramework->SendGame(message.Packet());
}

void MatchMessages::SendMsg8098() {
  if (m_Records.matchRunning != 1) return;
  WireWriter message(MSG_PLAYER_EVENT);
  // The payload is just the own player's id.
  message.Int(0, m_pClient->Session().ownRecord.user.playerId);
  m_pFramework->SendGame(message.Packet());
}

void MatchMessages::SendMsg8100(BYTE value) {
  if (m_Records.matchRunning != 1) return;
  WireWriter message(MSG_CONTROL_BYTE);
  message.Byte(0, value);
  m_pFramework->SendGame(message.Packet());
}

// The attacker goes first, the victim second. The ids come in as 16-bit values and are widened to
// the 4-byte fields that OnFlattened reads, so an id above 65535 cannot be passed through this
// method.
void MatchMessages::SendFlattened(WORD attackerId, WORD victimId, BYTE cause) {
  if (m_Records.matchRunning != 1) return;
  WireWriter message(MSG_FLATTENED);
  message.Int(0, attackerId).Int(4, victimId).Byte(8, cause);
  m_pFramework->SendGame(message.Packet());
}

// As with SendMsg8048, there is no check for a running match here.
void MatchMessages::SendMsg8119(BYTE flag) { SendOwnFlag(MSG_RADAR_ALERT, flag); }

void MatchMessages::SendMsg8122(BYTE first, INT second) {
  if (m_Records.matchRunning != 1) return;
  WireWriter message(MSG_ARM_VALUE);
  // The arguments are sent in reverse: the 4-byte second value takes offset 0 and the byte given
  // first follows at offset 4.
  message.Int(0, second).Byte(4, first);
  m_pFramework->SendGame(message.Packet());
}

void MatchMessages::SendMsg8139() {
  if (m_Records.matchRunning != 1) return;
  WireWriter message(MSG_DISGUISE_END);
  message.Int(0, m_pClient->Session().ownRecord.user.playerId);
  m_pFramework->SendGame(message.Packet());
}

// Reads the lesson and its value from the shared tutorial progress, so these must be up to date
// before the call. Only the time and the result come from the caller.
void MatchMessages::SendTutorialProgress(float time, BYTE result) {
  WireWriter message(MSG_TUTORIAL_PROGRESS);
  // Lessons count from 0 in the progress record and from 1 in the message: lesson 2 is sent as 3.
  message.Byte(ZYV_AT(TutorialProgressPayload, lessonPlusOne),
               static_cast<BYTE>(g_TutorialProgress.tutorialLesson + 1));
  message.Word(ZYV_AT(TutorialProgressPayload, value), g_TutorialProgress.tutorialValue);
  message.Float(ZYV_AT(TutorialProgressPayload, time), time).Byte(ZYV_AT(TutorialProgressPayload, result), result);
  m_pFramework->SendGame(message.Packet());
}

// Works outside a match too, which fits OnEventObject being registered without the gate.
void MatchMessages::SendMsg8161(BYTE first, BYTE second) {
  WireWriter message(MSG_EVENT_OBJECT);
  message.Int(0, m_pClient->Session().ownRecord.user.playerId).Byte(4, first).Byte(5, second);
  m_pFramework->SendGame(message.Packet());
}

void MatchMessages::SendMsg8191(INT teamOne, INT teamTwo) {
  if (m_Records.matchRunning != 1) return;
  // The first team's count is the own side's unless the player is on the second team.
  bool second = m_pClient->Session().ownRecord.user.team == 1;
  WireWriter message(MSG_PUSH_COUNT);
  // The own side's count goes first. With teamOne 3 and teamTwo 5, a player whose team is 1 sends
  // 5 and 3, and any other player sends 3 and 5. Each count is cut to one byte, so 256 would
  // arrive as 0.
  message.Byte(0, static_cast<BYTE>(second ? teamTwo : teamOne)).Byte(1, static_cast<BYTE>(second ? teamOne : teamTwo));
  m_pFramework->SendGame(message.Packet());
}

void MatchMessages::SendMsg8193(BYTE flag) {
  // The test has to stand here because SendOwnFlag sends unconditionally.
  if (m_Records.matchRunning != 1) return;
  SendOwnFlag(MSG_ZOOM, flag);
}

void MatchMessages::SendMsg8201(BYTE state) {
  if (m_Records.matchRunning != 1) return;
  SendOwnFlag(MSG_SPECIAL_STATE, state);
}

void MatchMessages::SendMsg9304(BYTE value) {
  WireWriter message(MSG_RESULT_DONE);
  message.Byte(0, value);
  m_pFramework->SendGame(message.Packet());
}

// Chat is kept by the room's messages; this hands out a reference to their records, not a copy, so
// later changes show through it.
const RoomRecords& MatchMessages::Chat() const { return m_pClient->Room().Records(); }

// The text is taken by value so it can be moved on to the room's messages without a second copy.
void MatchMessages::SendChat(BYTE kind, WideString text) { m_pClient->Room().SendChat(kind, std::move(text)); }

// ---- handlers: characters ----

// The two moves every other player sends twenty times a second: each field is one load
// from the packet (a copy of the packed record first makes the float reads straddle the
// copy's stores, which stalls them).
void MatchMessages::OnPeerState(const BYTE* packet, UINT length) {
  // Registered without WhileMatchRuns, so the test for a running match is made here, together with
  // the one for a missing sink.
  if (m_Records.matchRunning != 1 || m_pMatchSink == nullptr) return;
  WireReader reader(packet, length);
  // The fields are filled by position, so this list must follow the order in which PeerMoveRecord
  // declares them.
  PeerMoveRecord move = {
      reader.Int(ZYV_AT(PeerStatePayload, playerId)), reader.Byte(ZYV_AT(PeerStatePayload, previousState)),
      reader.Byte(ZYV_AT(PeerStatePayload, state)),   reader.Byte(ZYV_AT(PeerStatePayload, moveBits)),
      reader.Byte(ZYV_AT(PeerStatePayload, flags)),   reader.Float(ZYV_AT(PeerStatePayload, x)),
      reader.Float(ZYV_AT(PeerStatePayload, y)),      reader.Float(ZYV_AT(PeerStatePayload, z))};
  // A single bad coordinate discards the whole message, including its state and flags.
  if (!std::isfinite(move.x) || !std::isfinite(move.y) || !std::isfinite(move.z)) return;
  m_pMatchSink->OnPeerMove(move);
}

void MatchMessages::OnPeerPosition(const BYTE* packet, UINT length) {
  // The same two conditions as in OnPeerState, also tested here instead of at registration.
  if (m_Records.matchRunning != 1 || m_pMatchSink == nullptr) return;
  // The receiver's id after the floats is not read.
  WireReader reader(packet, length);
  // The payload's flags and state, which BroadcastPosition does send, are not read here. The
  // heading still contains the sender's half turn.
  PeerPlaceRecord place = {
      reader.Int(ZYV_AT(PeerPositionPayload, playerId)),   reader.Float(ZYV_AT(PeerPositionPayload, x)),
      reader.Float(ZYV_AT(PeerPositionPayload, y)),        reader.Float(ZYV_AT(PeerPositionPayload, z)),
      reader.Float(ZYV_AT(PeerPositionPayload, heading)),  reader.Float(ZYV_AT(PeerPositionPayload, rotationX)),
      reader.Float(ZYV_AT(PeerPositionPayload, rotationZ))};
  // The three angles are tested along with the position, so a bad rotation also discards the
  // place.
  for (float value : {place.x, place.y, place.z, place.heading, place.rotationX, place.rotationZ}) {
    if (!std::isfinite(value)) return;
  }
  m_pMatchSink->OnPeerPlace(place);
}

void MatchMessages::OnShot(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  // x, y, z, aim pitch.
  float values[4];
  // Four floats are read as one block from x onward, so the aim pitch must stay directly behind z
  // in the payload. Testing the sink first saves the decoding when nobody listens.
  if (m_pMatchSink == nullptr || !ReadFinite(reader, ZYV_AT(ShotPayload, x), 4, values)) return;
  m_pMatchSink->OnShot({reader.Int(ZYV_AT(ShotPayload, playerId)), values[0], values[1], values[2], values[3]});
}

void MatchMessages::OnFire(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  RocketFireRecord fire = {};
  // The floats go straight into the record, in the order SendMsg8042 wrote them. On failure the
  // half-filled record is thrown away with the message.
  if (m_pMatchSink == nullptr || !ReadFinite(reader, ZYV_AT(FirePayload, values), 6, fire.values)) return;
  fire.playerId = reader.Int(ZYV_AT(FirePayload, playerId));
  fire.value = reader.Int(ZYV_AT(FirePayload, value));
  m_pMatchSink->OnRocketFire(fire);
}

void MatchMessages::OnRocketHit(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  float at[3];
  // The position is checked before anything is handed on, so the sink sees either the complete hit
  // or nothing.
  if (m_pMatchSink == nullptr || !ReadFinite(reader, ZYV_AT(RocketHitPayload, x), 3, at)) return;
  m_pMatchSink->OnRocketHit({reader.Int(ZYV_AT(RocketHitPayload, playerId)),
                             reader.Int(ZYV_AT(RocketHitPayload, value)),
                             reader.Byte(ZYV_AT(RocketHitPayload, armNumber)),
                             reader.Word(ZYV_AT(RocketHitPayload, secondValue)), at[0], at[1], at[2]});
}

// The killed player comes first, the one credited second.
void MatchMessages::OnKillLine(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  // The record wants the two ids the other way round from the packet: with 7 killed at offset 0
  // and 9 credited at offset 4, the sink receives 9 and then 7.
  if (m_pMatchSink != nullptr) m_pMatchSink->OnKillLine({reader.Int(4), reader.Int(0), reader.Byte(8)});
}

void MatchMessages::OnItemUsed(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  if (m_pMatchSink == nullptr) return;
  // Kinds are sent one higher than the sink counts them: 1 becomes 0, and a 0 becomes -1. Add32
  // lets the smallest integer wrap instead of overflowing.
  m_pMatchSink->OnItemUsed(
      {reader.Int(ZYV_AT(ItemUsedPayload, playerId)), Add32(reader.Int(ZYV_AT(ItemUsedPayload, kindPlusOne)), -1)});
}

void MatchMessages::OnItemEnd(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  // Uses the same kind numbering as OnItemUsed, so both name an item alike to the sink.
  if (m_pMatchSink != nullptr) m_pMatchSink->OnItemEnd({reader.Int(0), Add32(reader.Int(4), -1)});
}

void MatchMessages::OnArmChange(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  if (m_pMatchSink == nullptr) return;
  // The weapon code is made relative to the base and the arm number starts from 0: code 13005 with
  // arm 1 becomes 5 and 0. An arm byte of 0 arrives at the sink as -1. Nothing is range-checked
  // here.
  m_pMatchSink->OnArmChange({reader.Int(0), Add32(reader.Int(4), -kWeaponBase), reader.Byte(8) - 1});
}

void MatchMessages::OnArmSelect(const BYTE* packet, UINT length) {
  if (m_pMatchSink != nullptr) m_pMatchSink->OnArmSelect(WireReader(packet, length).Int(0));
}

void MatchMessages::OnFlattened(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  // Expects the ids and the cause at the offsets that SendFlattened writes: attacker, victim,
  // cause.
  if (m_pMatchSink != nullptr) m_pMatchSink->OnFlattened({reader.Int(0), reader.Int(4), reader.Byte(8)});
}

void MatchMessages::OnRadarAlert(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  // The same layout as SendOwnFlag produces: a 4-byte player id, then one byte.
  if (m_pMatchSink != nullptr) m_pMatchSink->OnRadarAlert({reader.Int(0), reader.Byte(4)});
}

// The flag comes before the kind.
void MatchMessages::OnScale(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  // Offset 5 is read ahead of offset 4 because the record holds the kind before the flag. The last
  // field is not in the packet and is set to 0.
  if (m_pMatchSink != nullptr) m_pMatchSink->OnScale({reader.Int(0), reader.Byte(5), reader.Byte(4), 0});
}

void MatchMessages::OnHp(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  // The word at offset 4 is followed by a byte at offset 6, both belonging to the player named
  // first.
  if (m_pMatchSink != nullptr) m_pMatchSink->OnHitPoints({reader.Int(0), reader.Word(4), reader.Byte(6)});
}

void MatchMessages::OnPlayerFlagOff(const BYTE* packet, UINT length) {
  if (m_pMatchSink != nullptr) m_pMatchSink->OnContactFlagOff(WireReader(packet, length).Int(0));
}

void MatchMessages::OnDisguiseEnd(const BYTE* packet, UINT length) {
  if (m_pMatchSink != nullptr) m_pMatchSink->OnDisguiseEnd(WireReader(packet, length).Int(0));
}

void MatchMessages::OnFreeze(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  if (m_pMatchSink != nullptr) m_pMatchSink->OnFreeze({reader.Int(0), reader.Byte(4)});
}

void MatchMessages::OnStatus(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  if (m_pMatchSink == nullptr) return;
  // Three separate bytes follow the id; they are passed on undecoded, as their meaning is left to
  // the sink.
  m_pMatchSink->OnStatus({reader.Int(0), reader.Byte(4), reader.Byte(5), reader.Byte(6)});
}

void MatchMessages::OnZoom(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  if (m_pMatchSink != nullptr) m_pMatchSink->OnZoom({reader.Int(0), reader.Byte(4)});
}

void MatchMessages::OnAmmo(const BYTE* packet, UINT length) {
  // Carries a single byte and no player id, unlike most of the handlers around it.
  if (m_pMatchSink != nullptr) m_pMatchSink->OnAmmo(WireReader(packet, length).Byte(0));
}

void MatchMessages::OnSpecialState(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  if (m_pMatchSink != nullptr) m_pMatchSink->OnSpecialState({reader.Int(0), reader.Byte(4)});
}

void MatchMessages::OnSpecialGauge(const BYTE* packet, UINT length) {
  // Also comes without a player id; the value is a 16-bit word.
  if (m_pMatchSink != nullptr) m_pMatchSink->OnSpecialGauge(WireReader(packet, length).Word(0));
}

// ---- handlers: cubes, items and event objects ----

void MatchMessages::OnCubePush(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  CubePushRecord push = {};
  // The hit point, then the direction.
  float values[6];
  // Reads hit point and direction as one block of six floats, before the other fields. One value
  // that is not finite discards the push.
  if (m_pMatchSink == nullptr || !ReadFinite(reader, ZYV_AT(CubeImpactPayload, hit), 6, values)) return;
  push.ownerId = reader.Int(ZYV_AT(CubeImpactPayload, ownerId));
  push.cubeKey = reader.Byte(ZYV_AT(CubeImpactPayload, cubeKey));
  push.cubeId = reader.Word(ZYV_AT(CubeImpactPayload, cubeId));
  for (int i = 0; i < 3; ++i) {
    // Values 0 to 2 are the hit point and 3 to 5 the direction, the order SendCubeImpact writes.
    push.hit[i] = values[i];
    push.direction[i] = values[3 + i];
  }
  m_pMatchSink->OnCubePush(push);
}

void MatchMessages::OnCubePosition(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  float at[3];
  if (m_pMatchSink == nullptr || !ReadFinite(reader, ZYV_AT(CubePositionPayload, x), 3, at)) return;
  // The fields stand in the order of the record, with the three checked coordinates before the
  // final byte.
  m_pMatchSink->OnCubePlace({reader.Int(ZYV_AT(CubePositionPayload, playerId)),
                             reader.Byte(ZYV_AT(CubePositionPayload, cubeKey)),
                             reader.Word(ZYV_AT(CubePositionPayload, cubeId)), at[0], at[1], at[2],
                             reader.Byte(ZYV_AT(CubePositionPayload, value))});
}

void MatchMessages::OnBombChain(const BYTE* packet, UINT length) {
  if (m_pMatchSink != nullptr) m_pMatchSink->OnBombChain(WireReader(packet, length).Int(0));
}

void MatchMessages::OnItemCreate(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  float at[3];
  if (m_pMatchSink == nullptr || !ReadFinite(reader, ZYV_AT(ItemCreatePayload, x), 3, at)) return;
  // The position is already checked; the first three fields start at 0. takerId stays 0, since a
  // new item has no taker.
  WorldItemRecord item = {0, 0, 0, at[0], at[1], at[2]};
  // The kind is passed on as sent, whereas OnItemTaken lowers it by one.
  item.kind = reader.Int(ZYV_AT(ItemCreatePayload, kind));
  item.id = reader.Int(ZYV_AT(ItemCreatePayload, id));
  m_pMatchSink->OnItemCreate(item);
}

void MatchMessages::OnItemTaken(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  float at[3];
  if (m_pMatchSink == nullptr || !ReadFinite(reader, ZYV_AT(ItemTakenPayload, x), 3, at)) return;
  WorldItemRecord item = {0, 0, 0, at[0], at[1], at[2]};
  item.takerId = reader.Int(ZYV_AT(ItemTakenPayload, takerId));
  // Here the kind is sent one higher: 4 in the packet is kind 3 for the sink. The id is not
  // shifted.
  item.kind = Add32(reader.Int(ZYV_AT(ItemTakenPayload, kind)), -1);
  item.id = reader.Int(ZYV_AT(ItemTakenPayload, id));
  m_pMatchSink->OnItemTaken(item);
}

void MatchMessages::OnEventObject(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  // May arrive outside a running match, so the sink has to cope with it at that time too.
  if (m_pMatchSink != nullptr) m_pMatchSink->OnEventObject({reader.Int(0), reader.Byte(4), reader.Byte(5)});
}

// ---- handlers: match values and counters ----

void MatchMessages::OnLoadProgress(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  INT playerId = reader.Int(1);
  // The number of slots is taken from the array itself, so resizing memberLoading needs no change
  // here.
  constexpr size_t kSlots = sizeof(m_Records.memberLoading) / sizeof(m_Records.memberLoading[0]);
  // Bounded by both the member list and the slots: members beyond the last slot get no progress
  // recorded, and an unknown id changes nothing.
  for (size_t i = 0; i < m_pClient->Session().members.size() && i < kSlots; ++i) {
    if (m_pClient->Session().members[i].user.playerId != playerId) continue;
    // The slot is the member's present position in the list, so it stands for another member once
    // the list changes its order.
    m_Records.memberLoading[i] = reader.Byte(0);
    return;
  }
}

void MatchMessages::OnTime(const BYTE* packet, UINT length) {
  // A whole-number division: 65535 gives 65, and anything below 1000 gives 0.
  m_Records.matchTime = WireReader(packet, length).Word(0) / 1000;
}

void MatchMessages::OnMatchValues(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  // The values start at offset 1; the byte before them is not read.
  m_Records.matchValues[0] = reader.Int(1);
  m_Records.matchValues[1] = reader.Byte(5);
  m_Records.matchValues[2] = reader.Byte(6);
  m_Records.matchValues[3] = reader.Byte(7);
}

void MatchMessages::OnCountersA(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  // Two 16-bit counters, so the second starts at offset 2; OnCountersB and OnTeamCounters read
  // single bytes instead.
  if (m_pMatchSink != nullptr) m_pMatchSink->OnCountersA({reader.Word(0), reader.Word(2)});
}

void MatchMessages::OnCountersB(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  if (m_pMatchSink != nullptr) m_pMatchSink->OnCountersB({reader.Byte(0), reader.Byte(1)});
}

void MatchMessages::OnTeamCounters(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  if (m_pMatchSink != nullptr) m_pMatchSink->OnTeamCounters({reader.Byte(0), reader.Byte(1)});
}

// ---- handlers: stats ----

StatsRecord MatchMessages::ReadStats(const WireReader& reader, UINT at, UINT armsSent) {
  // Starting from zero matters: arms that were not sent keep code 0, which TakeProfileStats
  // recognises as empty.
  StatsRecord stats = {};
  stats.playerId = reader.Int(at + ZYV_AT(StatsHead, playerId));
  stats.statA = reader.Word(at + ZYV_AT(StatsHead, statA));
  stats.hpMax = reader.Word(at + ZYV_AT(StatsHead, hpMax));
  stats.bpMax = reader.Word(at + ZYV_AT(StatsHead, bpMax));
  stats.statB = reader.Byte(at + ZYV_AT(StatsHead, statB));
  stats.statC = reader.Byte(at + ZYV_AT(StatsHead, statC));
  stats.statD = reader.Byte(at + ZYV_AT(StatsHead, statD));
  stats.statE = reader.Byte(at + ZYV_AT(StatsHead, statE));
  // Limited by the arms sent and by the size of the record's array, so a larger count cannot write
  // past its end.
  for (UINT i = 0; i < armsSent && i < UserProfile::kArmCount; ++i) {
    // The arm entries follow the head without a gap. All offsets are relative to `at`, which lets
    // the same code read a single stats message and the entries of an update.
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

// Copies decoded stats into a profile. `update` marks a partial refresh, which treats statC and
// empty arms differently from the full stats.
void MatchMessages::TakeProfileStats(UserProfile* profile, const StatsRecord& stats, UINT armsSent, bool update) {
  profile->statsPlayerId = stats.playerId;
  profile->statA = stats.statA;
  profile->hpMax = stats.hpMax;
  profile->bpMax = stats.bpMax;
  profile->statB = stats.statB;
  // Full stats set any value. An update must bring 1 to 9, so a 0 in it leaves the present value
  // alone.
  if (!update || (stats.statC >= 1 && stats.statC <= 9)) profile->statC = stats.statC;
  profile->statD = stats.statD;
  profile->statE = stats.statE;
  // A negative slot count has to become 0 before the cast; -1 would otherwise turn into 4294967295
  // and pass as a huge number of slots.
  UINT slots = profile->slotCount < 0 ? 0 : static_cast<UINT>(profile->slotCount);
  // Slots for which no arm was sent keep what they held.
  if (slots > armsSent) slots = armsSent;
  for (UINT i = 0; i < slots; ++i) {
    ArmInfo& arm = profile->arms[i];
    // The `unused` field is not part of the message. The assignment below would overwrite it with
    // the zero from ReadStats, so it is saved and put back.
    INT kept = arm.unused;
    arm = stats.arms[i];
    arm.unused = kept;
    // Full stats mark an empty arm with 12999, while an update leaves its code at 0.
    if (arm.code == 0 && !update) arm.code = kNoWeapon;
  }
}

// Decodes one player's stats, stores them in the own profile or the matching member's, and passes
// them to the sink.
void MatchMessages::TakeStats(const WireReader& reader, UINT at, UINT armsSent, bool update) {
  StatsRecord stats = ReadStats(reader, at, armsSent);
  if (stats.playerId == m_pClient->Session().ownRecord.user.playerId) {
    TakeProfileStats(&m_pClient->Session().ownRecord.user.profile, stats, armsSent, update);
  } else {
    MemberRecord* member = nullptr;
    for (MemberRecord& candidate : m_pClient->Session().members) {
      if (candidate.user.playerId != stats.playerId) continue;
      member = &candidate;
      break;
    }
    // An update for a player who is not in the list ends here. Full stats of such a player are
    // stored in no profile but still reach the sink.
    if (member == nullptr && update) return;
    if (member != nullptr) TakeProfileStats(&member->user.profile, stats, armsSent, update);
  }
  // The sink receives the stats as decoded: an empty arm still has code 0 here, not the 12999 kept
  // in the profile.
  if (m_pMatchSink != nullptr) m_pMatchSink->OnStats(stats, update ? 1 : 0);
}

void MatchMessages::OnStats(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  // The arm count is not in the message; it is worked out from what follows the head, with
  // kArmCount as the limit.
  UINT armsSent = reader.WholeEntries(sizeof(StatsHead), UserProfile::kArmCount, sizeof(ArmEntry));
  // The inventory reads the last stats, whoever they describe.
  m_Records.lastStats = ReadStats(reader, 0, armsSent);
  TakeStats(reader, 0, armsSent, false);
}

void MatchMessages::OnStatsUpdate(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  // The first byte gives the number of entries, but only those completely in the packet are read.
  UINT count = reader.WholeEntries(1, reader.Byte(0), sizeof(StatsUpdateEntry));
  for (UINT i = 0; i < count; ++i) {
    // Entries start behind the count byte and have a fixed size, with room for all kArmCount arms,
    // unlike the variable tail of MSG_STATS.
    TakeStats(reader, 1 + i * static_cast<UINT>(sizeof(StatsUpdateEntry)), UserProfile::kArmCount, true);
  }
}

// ---- handlers: results ----

void MatchMessages::TakeResultEntry(UserRecord* user, const WireReader& reader, UINT at, bool team) {
  // Applies one result entry to a user: totals grow by the match's gains, and the gains themselves
  // are kept in the results arrays. Calling it twice for the same user and entry would count the
  // gains twice.
  INT score = reader.Word(at + ZYV_AT(ResultEntry, score));
  INT beans = reader.Byte(at + ZYV_AT(ResultEntry, beans));
  INT profileGain = reader.Int(at + ZYV_AT(ResultEntry, profileValue));
  // A team result leaves results1[1] with its earlier value.
  if (!team) user->results1[1] = score;
  user->results1[2] = score;
  // Team results carry no use of the entry's own result value; it is reset to 0.
  user->resultValue = team ? 0 : reader.Byte(at + ZYV_AT(ResultEntry, resultValue));
  user->beans = Add32(user->beans, beans);
  user->results1[0] = beans;
  // Total and gain must be stored together, because GainedLevel later subtracts the one from the
  // other.
  user->profileValue = Add32(user->profileValue, profileGain);
  user->results2[0] = profileGain;
  user->money3 = AddMoney(user->money3, reader, at + ZYV_AT(ResultEntry, moneyLow));
  // Keeps just the low 32 bits of the money gained, while the total above takes the full 64-bit
  // amount.
  user->results2[1] = reader.Int(at + ZYV_AT(ResultEntry, moneyLow));
  if (team) {
    // These come from the head at the start of the packet, not from `at`, so every entry of one
    // team result stores the same scores and side.
    user->results2[3] = reader.Word(ZYV_AT(TeamResultHead, teamScoreA));
    user->results2[4] = reader.Word(ZYV_AT(TeamResultHead, teamScoreB));
    user->results2[5] = reader.Byte(ZYV_AT(TeamResultHead, winningSide));
  }
  user->results3[0] = reader.Word(at + ZYV_AT(ResultEntry, valueA));
  user->results3[1] = reader.Word(at + ZYV_AT(ResultEntry, valueB));
  user->results3[2] = reader.Byte(at + ZYV_AT(ResultEntry, byte24));
  // Bytes 25 and 26 change places: results3[3] takes byte 26 and results3[4] takes byte 25.
  user->results3[3] = reader.Byte(at + ZYV_AT(ResultEntry, byte26));
  user->results3[4] = reader.Byte(at + ZYV_AT(ResultEntry, byte25));
}

// Shared end of both result messages: applies the entries, removes unlisted members, sets the
// level flags and stops the match. The order matters, since the level test needs the updated
// totals and its flags follow the shortened list. `first` is the offset of the first entry.
void MatchMessages::TakeResults(const WireReader& reader, UINT first, UINT count, bool team) {
  auto entryAt = [first](UINT i) { return first + i * static_cast<UINT>(sizeof(ResultEntry)); };
  UserRecord& own = m_pClient->Session().ownRecord.user;
  MemberList& members = m_pClient->Session().members;
  bool own_listed = false;
  for (UINT i = 0; i < count; ++i) {
    INT playerId = reader.Int(entryAt(i) + ZYV_AT(ResultEntry, playerId));
    // The search goes on through the members after this, so the own player is also updated there
    // if the list contains that id.
    if (playerId == own.playerId) {
      TakeResultEntry(&own, reader, entryAt(i), team);
      own_listed = true;
    }
    for (MemberRecord& member : members) {
      if (member.user.playerId == playerId) TakeResultEntry(&member.user, reader, entryAt(i), team);
    }
  }
  // Members the results do not list have left the match.
  size_t kept = 0;
  // Closes the gaps in place and keeps the order: from A, B, C with B unlisted, C moves to
  // position 1 and `kept` ends at 2.
  for (size_t m = 0; m < members.size(); ++m) {
    bool listed = false;
    for (UINT i = 0; i < count && !listed; ++i) {
      listed = reader.Int(entryAt(i) + ZYV_AT(ResultEntry, playerId)) == members[m].user.playerId;
    }
    if (!listed) continue;
    // Skips the move when the position is unchanged, so a member is not moved onto itself.
    if (kept != m) members[kept] = std::move(members[m]);
    ++kept;
  }
  // Cuts off the moved-from rest. With no entries at all the list becomes empty.
  members.resize(kept);
  // The result names no level; a player whose experience reached the next level's start
  // gained one.
  memset(m_Records.levelUpFlags, 0, sizeof(m_Records.levelUpFlags));
  // Entry 0 belongs to the own player. If the results did not list them, results2[0] was not
  // refreshed by this message, so the flag stays 0.
  m_Records.levelUpFlags[0] = own_listed && GainedLevel(own);
  // Member m uses entry m + 1, and the loop stops at the end of the array or of the list,
  // whichever comes first.
  for (size_t m = 0; m + 1 < MatchRecords::kLevelUpEntries && m < members.size(); ++m)
    m_Records.levelUpFlags[m + 1] = GainedLevel(members[m].user);
  // From here on the handlers behind WhileMatchRuns and the builders that test this value do
  // nothing.
  m_Records.matchRunning = 0;
  KZOutputLevelStringASC(kGameNoticeLevel, "[Game] The match ends (%u players in its result).\n",
                         static_cast<unsigned>(count));
}

void MatchMessages::OnMatchResult(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  BYTE count = reader.Byte(0);
  // Stores the count as sent, even if fewer complete entries are in the packet.
  m_pClient->Session().ownRecord.room.memberCount = count;
  // The entries begin directly behind the single count byte.
  TakeResults(reader, 1, reader.WholeEntries(1, count, sizeof(ResultEntry)), false);
}

void MatchMessages::OnTeamMatchResult(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  BYTE count = reader.Byte(ZYV_AT(TeamResultHead, count));
  m_pClient->Session().ownRecord.room.memberCount = count;
  // Kept once for the whole match, in addition to the copy that TakeResultEntry stores with each
  // user.
  m_Records.teamResultSide = reader.Byte(ZYV_AT(TeamResultHead, winningSide));
  // Entries follow the team head, so both the start offset and the check for complete entries use
  // its size.
  TakeResults(reader, sizeof(TeamResultHead), reader.WholeEntries(sizeof(TeamResultHead), count, sizeof(ResultEntry)),
              true);
}

void MatchMessages::OnResultValues(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  UINT count = reader.WholeEntries(1, reader.Byte(0), kResultValuesItem);
  for (UINT i = 0; i < count; ++i) {
    // With 5 bytes per entry behind the count byte, entry 0 starts at 1 and entry 2 at 11.
    UINT at = 1 + i * kResultValuesItem;
    BYTE rank = reader.Byte(at);
    INT playerId = reader.Int(at + 1);
    // Skips just this entry; the following ones are still applied.
    if (rank < 1 || rank > kHighestRank) continue;
    if (playerId == m_pClient->Session().ownRecord.user.playerId) {
      m_pClient->Session().ownRecord.user.resultValue = rank;
      // The own player is handled completely here, so the member list is not searched for that id.
      continue;
    }
    for (MemberRecord& member : m_pClient->Session().members) {
      if (member.user.playerId != playerId) continue;
      member.user.resultValue = rank;
      break;
    }
  }
}

// ---- handlers: the event board ----

void MatchMessages::OnEventTable(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  BYTE count = reader.Byte(0);
  // A count larger than the table rejects the whole message, and the table shown before stays.
  if (count > MatchRecords::kEventTableSize) return;
  memset(m_Records.eventTable, 0, sizeof(m_Records.eventTable));
  // If the packet ends early, the rows not sent remain 0 from the clearing above.
  UINT sent = reader.WholeEntries(1, count, 2);
  for (UINT i = 0; i < sent; ++i) {
    // Each pair is stored in reverse: the bytes 7 and 9 at offsets 1 and 2 become the row 9, 7.
    m_Records.eventTable[i][0] = reader.Byte(2 + 2 * i);
    m_Records.eventTable[i][1] = reader.Byte(1 + 2 * i);
  }
}

void MatchMessages::OnEventInfo(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  // Clears the fields that just the long form fills, so that nothing of an earlier event remains
  // beside the two new values.
  memset(m_Records.eventValues, 0, sizeof(m_Records.eventValues));
  m_Records.eventValues[0] = reader.Byte(0);
  m_Records.eventValues[1] = reader.Byte(1);
}

void MatchMessages::OnEventInfoLong(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  memset(m_Records.eventValues, 0, sizeof(m_Records.eventValues));
  // The first two values use the same slots as in the short form, though they lie elsewhere in
  // this payload.
  m_Records.eventValues[0] = reader.Byte(ZYV_AT(EventInfoLongPayload, byte15));
  m_Records.eventValues[1] = reader.Byte(ZYV_AT(EventInfoLongPayload, byte16));
  // Spreads the line over the array, one byte per element from slot 2. It may take 10 bytes at
  // most, since slots 12 and 13 are filled below.
  for (UINT i = 0; i < sizeof(EventInfoLongPayload::line); ++i) {
    m_Records.eventValues[2 + i] = reader.Byte(ZYV_AT(EventInfoLongPayload, line) + i);
  }
  m_Records.eventValues[12] = reader.Int(ZYV_AT(EventInfoLongPayload, amount));
  m_Records.eventValues[13] = reader.Byte(ZYV_AT(EventInfoLongPayload, byte0));
}

// ---- handlers: the tutorial ----

void MatchMessages::OnTutorialStart(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  // Any other first byte leaves the tutorial's state unchanged.
  if (reader.Byte(0) != kTutorialStarted) return;
  m_Records.tutorialStarted = 1;
  BYTE lesson = reader.Byte(1);
  if (lesson == kTutorialLastLesson) {
    g_TutorialProgress.tutorialPage = kTutorialLastPage;
    m_Records.tutorialFlag5 = kTutorialLastLesson;
  } else {
    // Lessons count from 1 and pages from 0, so lesson 2 opens page 1. tutorialFlag5 is left as it
    // was.
    g_TutorialProgress.tutorialPage = lesson - 1;
  }
  // The three bytes follow the lesson, at offsets 2 to 4, and are stored for the last lesson too.
  for (UINT i = 0; i < 3; ++i) g_TutorialProgress.tutorialBytes[i] = reader.Byte(2 + i);
}

void MatchMessages::OnTutorialResult(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  TutorialProgressRecord& progress = g_TutorialProgress;
  progress.tutorialTimes[0] = reader.Float(ZYV_AT(TutorialResultHead, firstTime));
  progress.tutorialTimes[1] = reader.Float(ZYV_AT(TutorialResultHead, secondTime));
  // Three consecutive integers are split over two fields: the first by itself, the other two at 4
  // and 8 bytes further on.
  progress.tutorialResultFirst = reader.Int(ZYV_AT(TutorialResultHead, results));
  progress.tutorialResultsRest[0] = reader.Int(ZYV_AT(TutorialResultHead, results) + 4);
  progress.tutorialResultsRest[1] = reader.Int(ZYV_AT(TutorialResultHead, results) + 8);
  // Starting from 0 makes this the new total and not an addition, unlike the money of a match
  // result.
  m_pClient->Session().ownRecord.user.money3 = AddMoney(0, reader, ZYV_AT(TutorialResultHead, moneyLow));
  BYTE count = reader.Byte(ZYV_AT(TutorialResultHead, count));
  UINT pairs =
      reader.WholeEntries(sizeof(TutorialResultHead), count < kTutorialBonusCount ? count : kTutorialBonusCount,
                          sizeof(TutorialBonusEntry));
  // Slots beyond the entries sent are not cleared and keep their earlier contents.
  for (UINT i = 0; i < pairs; ++i) {
    UINT at = static_cast<UINT>(sizeof(TutorialResultHead) + i * sizeof(TutorialBonusEntry));
    progress.tutorialBonus[i].time = reader.Float(at + ZYV_AT(TutorialBonusEntry, time));
    progress.tutorialBonus[i].value = reader.Int(at + ZYV_AT(TutorialBonusEntry, value));
  }
  // Set last, so whoever sees the mark finds the times, results, money and bonuses already in
  // place.
  m_Records.tutorialResultSeen = 1;
}
