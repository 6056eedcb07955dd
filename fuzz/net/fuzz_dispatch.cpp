// Feeds arbitrary received messages (queue, id and payload) to the protocol client's
// dispatch with its records in a valid state: no handler may read or write outside the
// packet or its stores, or hang, whatever a server sends. Messages that make the client
// connect to a server address they carry are left out: they would dial out.
#include <cstdint>
#include <cstring>

#include "net/gameclient.h"
#include "net/messages.h"
#include "net/netframework.h"

namespace {

bool Dials(WORD id) { return id == MSG_SERVER_ADDRESSES || id == MSG_RELAY_ADDRESS; }

void Feed(GameClient* client, int queue, WORD id, const BYTE* packet, UINT length) {
  switch (queue) {
    case 0: client->HandlePeerMessage(id, packet, length); break;
    case 1: client->HandleRelayMessage(id, packet, length); break;
    case 2: client->HandleLoginMessage(id, packet, length); break;
    case 3: client->HandleMessengerMessage(id, packet, length); break;
    default: client->HandleGameMessage(id, packet, length); break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static NetFramework* framework = GetFramework();
  if (framework == nullptr) return 0;
  GameClient client(framework);
  client.ownRecord.user.playerId = 7;
  CopyField(client.ownRecord.user.profile.nickname, "Hero");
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
    if (Dials(id)) continue;
    Feed(&client, queue, id, packet, static_cast<UINT>(kNetHeaderSize + sent));
  }
  return 0;
}
