/*
 * Keeps the table of the room's other players and copies match packets to them through the relay.
 * SetPeers rebuilds the table from a list packet with records taken from the pool; RemovePeer and
 * ClearPeers hand the records back. Broadcast walks the table and gives the relay one packet per
 * player. The ping and hello messages end in SendDatagram, which returns false without sending.
 */
#include "net/peerconnection.h"

#include <cstdio>
#include <cstring>

#include "net/messages.h"
#include "net/netframework.h"
#include "net/wirereader.h"
#include "net/wirewriter.h"

namespace {

// An IPv4 socket address as the peer list carries it: family (2 bytes, host order),
// port and address in network order, 8 bytes of padding.
void ReadSocketAddress(const WireReader& reader, UINT offset, ServerEndpoint* endpoint) {
  char text[21];
  snprintf(text, sizeof(text), "%u.%u.%u.%u", reader.Byte(offset + 4), reader.Byte(offset + 5),
           reader.Byte(offset + 6), reader.Byte(offset + 7));
  // The high byte comes first: bytes 0x23 0x2F give 0x232F, port 9007.
  WORD port = static_cast<WORD>((reader.Byte(offset + 2) << 8) | reader.Byte(offset + 3));
  endpoint->Set(text, port);
}

}  // namespace

PeerInfoPool::PeerInfoPool() {
  for (int i = 0; i < kInitialCount; ++i) Give(nullptr);
}

PeerInfo* PeerInfoPool::Take() {
  if (m_Free.empty()) Give(nullptr);
  PeerInfo* info = m_Free.back();
  m_Free.pop_back();
  return info;
}

void PeerInfoPool::Give(PeerInfo* info) {
  // Null asks for a new record. Any other pointer must be one that Take handed out and that is
  // given back once; a second Give would let two players share it.
  if (info == nullptr) {
    m_Owned.push_back(std::make_unique<PeerInfo>());
    // The raw pointer stays valid when m_Owned grows, because only the unique_ptrs move, not the
    // records.
    info = m_Owned.back().get();
  }
  memset(info, 0, sizeof(*info));
  m_Free.push_back(info);
}

PeerConnection::PeerConnection() : m_pRelay(nullptr) { m_HelloAddress.Set(nullptr, kHelloPort); }

int PeerConnection::Open(WORD) {
  PrepareConnect();
  Reset();
  return 0;
}

void PeerConnection::SetPeers(const BYTE* packet, UINT length, INT ownPlayerId) {
  ClearPeers();
  BYTE scratch[kNetPacketSize];
  int id = 0;
  int size = 0;
  // Packets still queued are popped into scratch and dropped before the new table is built.
  while (PopPacket(&id, scratch, &size)) {
  }
  WireReader reader(packet, length);
  UINT count = reader.WholeEntries(1, reader.Byte(0), kPeerRecordSize);
  for (UINT i = 0; i < count; ++i) {
    // The second record starts at 1 + 36 = 37, so its addresses are read at 41 and 57.
    UINT at = 1 + i * kPeerRecordSize;
    INT playerId = reader.Int(at);
    // Tested before Take: replacing an existing entry would lose its record to the pool.
    if (playerId == ownPlayerId || m_Peers.count(playerId) != 0) continue;
    PeerInfo* info = m_Pool.Take();
    info->playerId = playerId;
    ReadSocketAddress(reader, at + 4, &info->publicAddress);
    ReadSocketAddress(reader, at + 20, &info->privateAddress);
    m_Peers[playerId] = info;
  }
}

void PeerConnection::RemovePeer(INT playerId) {
  auto found = m_Peers.find(playerId);
  if (found == m_Peers.end()) return;
  // The record goes back first, since erase makes the iterator invalid.
  m_Pool.Give(found->second);
  m_Peers.erase(found);
}

void PeerConnection::PingPeers(INT ownPlayerId) {
  for (auto& entry : m_Peers) {
    PeerInfo* info = entry.second;
    if (info->state == 1) continue;
    WireWriter ping(MSG_PEER_PING);
    ping.Int(0, ownPlayerId);
    SendDatagram(info->privateAddress.ip, info->privateAddress.port, ping.Packet(), ping.Length());
    SendDatagram(info->publicAddress.ip, info->publicAddress.port, ping.Packet(), ping.Length());
  }
}

void PeerConnection::SendHello(INT ownPlayerId) {
  // The local address fields stay empty: a connection that never opens has none.
  WireWriter hello(MSG_PEER_HELLO);
  hello.Int(0, ownPlayerId);
  SendDatagram(m_HelloAddress.ip, m_HelloAddress.port, hello.Packet(), hello.Length());
}

void PeerConnection::PingHello(INT ownPlayerId) {
  WireWriter ping(MSG_PEER_PING);
  ping.Int(0, ownPlayerId);
  SendDatagram(m_HelloAddress.ip, m_HelloAddress.port, ping.Packet(), ping.Length());
}

bool PeerConnection::SendDatagram(const char*, WORD, const BYTE*, UINT) { return false; }

void PeerConnection::Broadcast(BYTE* packet, UINT targetOffset) {
  if (m_pRelay == nullptr || packet == nullptr) return;
  BYTE* target = packet + kNetHeaderSize + targetOffset;
  for (auto& entry : m_Peers) {
    INT playerId = entry.first;
    // Lowest byte first: id 258 is written as 2, 1, 0, 0. The same buffer is rewritten for each
    // player, so it ends up holding the last id.
    for (int i = 0; i < 4; ++i) target[i] = static_cast<BYTE>(static_cast<DWORD>(playerId) >> (8 * i));
    // A failed relay send is not retried: the broadcast goes on with the next player.
    m_pRelay->SendRelay(packet);
  }
}

void PeerConnection::ClearPeers() {
  for (auto& entry : m_Peers) m_Pool.Give(entry.second);
  m_Peers.clear();
}
