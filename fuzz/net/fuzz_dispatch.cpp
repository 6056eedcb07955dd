// Feeds arbitrary received messages (queue, id and payload) to the protocol client's
// dispatch with its records in a valid state chosen by the input (room members, room
// list, item slots, upgrade table, flags, whether a match runs) and, when the input asks
// for one, a match world built from the members with empty entries and missing objects,
// reached through the match's rules registered as the client's sink:
// no handler may read or write outside the packet or its stores, or hang, whatever a
// server sends. The connects to the server addresses messages carry are taken as under
// way and dial nothing.
#include <cstdint>
#include <cstring>

#include "match/matchrules.h"
#include "net/gameclient.h"
#include "net/messages.h"
#include "net/msgfactory.h"
#include "net/msglobby.h"
#include "net/msgmatch.h"
#include "net/msgmessenger.h"
#include "net/msgroom.h"
#include "net/netframework.h"
#include "net/serverconnector.h"
#include "recording_match_link.h"

namespace {

// Answers every connect as under way, without dialling.
class NoDialConnector : public ServerConnector {
 public:
  int StartConnectServer(NetConnection*, const char*, const WORD*) override { return 1; }
};

// The addresses an input's messages left in the process's framework go with it.
void ForgetAddresses(NetFramework* framework) {
  for (int index = 0; index < NET_ENDPOINT_COUNT; ++index) *framework->GetEndpoint(index) = ServerEndpoint{};
  framework->GetPeer()->HelloAddress() = ServerEndpoint{};
}

void Feed(GameClient* client, int queue, WORD id, const BYTE* packet, UINT length) {
  switch (queue) {
    case 0:
      client->HandlePeerMessage(id, packet, length);
      break;
    case 1:
      client->HandleRelayMessage(id, packet, length);
      break;
    case 2:
      client->HandleLoginMessage(id, packet, length);
      break;
    case 3:
      client->HandleMessengerMessage(id, packet, length);
      break;
    default:
      client->HandleGameMessage(id, packet, length);
      break;
  }
}

// Takes one byte of the input; 0 once it is used up.
BYTE Take(const uint8_t** data, size_t* size) {
  if (*size == 0) return 0;
  BYTE byte = **data;
  ++*data;
  --*size;
  return byte;
}

// Puts the client's records in a state the input chooses, as earlier messages could have
// left them. Small ids, so that packets name them often.
void Arrange(GameClient* client, const uint8_t** data, size_t* size) {
  BYTE flags = Take(data, size);
  client->Room().Records().inRoom = flags & 1;
  client->Match().Records().matchRunning = (flags >> 1) & 1;
  client->Session().pendingJoin = (flags >> 2) & 1;
  client->Lobby().Records().roomCreatePending = (flags >> 3) & 1;
  client->Messenger().Records().messengerLoggedIn = (flags >> 4) & 1;
  client->Session().clientLocation = (flags >> 5) & 1 ? 4 : 5;
  int members = Take(data, size) % 8;
  for (int i = 0; i < members; ++i) {
    MemberRecord member;
    member.user.playerId = Take(data, size);
    client->Session().members.push_back(member);
  }
  client->Session().ownRecord.room.memberCount = static_cast<signed char>(Take(data, size));
  int rooms = Take(data, size) % 9;
  for (int i = 0; i < rooms; ++i) {
    RoomRecord room{};
    room.number = Take(data, size);
    client->Lobby().Records().roomList.push_back(room);
  }
  client->Lobby().Records().roomListPage = Take(data, size) % 2;
  int slots = Take(data, size) % 6;
  client->Session().ownRecord.user.profile.slotCount = slots;
  client->Session().ownRecord.user.profile.itemSlots.assign(static_cast<size_t>(slots), ItemSlotEntry{1, 1, 1});
  int records = Take(data, size) % (FactoryRecords::kUpgradeRecords + 1);
  client->Factory().Records().upgradeRecordCount = records;
  for (int r = 0; r < records; ++r) {
    MechroUpgradeRecord& record = client->Factory().Records().upgradeTable[r];
    record.mechro = 12000 + Take(data, size);
    for (UpgradeStep& step : record.steps) step.attribute = static_cast<BYTE>(Take(data, size) % 8);
  }
}

// A match world over the members the input chose: the local character, then a remote
// character per member, some entries empty or left; each other object may be missing.
// False when the input asks for no world.
bool ArrangeWorld(GameClient* client, RecordingLink* link, const uint8_t** data, size_t* size) {
  BYTE shape = Take(data, size);
  if ((shape & 1) == 0) return false;
  link->countOnly = true;
  link->hasCubes = (shape & 2) != 0;
  link->hasItems = (shape & 4) != 0;
  link->hasItemBar = (shape & 8) != 0;
  link->hasEvents = (shape & 16) != 0;
  link->hasSpecialAttacks = (shape & 32) != 0;
  link->hasHud = (shape & 64) != 0;
  if ((shape & 128) != 0) link->SetLocal(client->Session().ownRecord.user.playerId, 0);
  for (const MemberRecord& member : client->Session().members) {
    BYTE entry = Take(data, size);
    RecordingLink::Character* character = link->AddRemote((entry & 1) != 0 ? 0 : member.user.playerId, entry & 2);
    if (character != nullptr) character->left_ = (entry >> 2) & 1;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static NetFramework* framework = GetFramework();
  if (framework == nullptr) return 0;
  static NoDialConnector connector;
  GameClient client(framework);
  client.SetServerConnector(&connector);
  client.Session().ownRecord.user.playerId = 7;
  CopyField(client.Session().ownRecord.user.profile.nickname, "Hero");
  Arrange(&client, &data, &size);
  RecordingLink link;
  MatchRules rules(link, client.Session(), client.Match());
  if (ArrangeWorld(&client, &link, &data, &size)) client.Match().SetMatchSink(&rules);
  static BYTE packet[kNetPacketSize];
  // Each message: queue byte, id (2 bytes), declared length (2 bytes, 12 bits used), then
  // up to that many payload bytes; the rest of the buffer keeps stale bytes.
  while (size >= 5) {
    int queue = data[0] % 5;
    WORD id = static_cast<WORD>(data[1] | (data[2] << 8));
    int declared = (data[3] | (data[4] << 8)) & 0xFFF;
    data += 5;
    size -= 5;
    size_t sent = static_cast<size_t>(declared) < size ? static_cast<size_t>(declared) : size;
    if (sent > static_cast<size_t>(kNetMaxReceivePayload)) sent = kNetMaxReceivePayload;
    ShortHeader::Build(packet, id, declared);
    memcpy(packet + kNetHeaderSize, data, sent);
    data += sent;
    size -= sent;
    Feed(&client, queue, id, packet, static_cast<UINT>(kNetHeaderSize + sent));
  }
  client.Match().SetMatchSink(nullptr);
  ForgetAddresses(framework);
  return 0;
}
