// The connection for direct traffic between players, and the table of the other players
// of the room. This client carries no direct transport: the datagram socket never opens,
// every datagram send reports failure, and the match broadcasts reach each other player
// through the relay server, one copy per player carrying that player's id in its last
// four payload bytes.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "net/netconnection.h"
#include "net/serverendpoint.h"

class NetFramework;

// One other player of the room.
struct PeerInfo {
  INT playerId;
  INT state;  // 1 = reachable directly; never reached without a datagram transport
  ServerEndpoint publicAddress;   // the address the server saw
  ServerEndpoint privateAddress;  // the address the player reported
  ServerEndpoint addressInUse;
};

// Free PeerInfo records: 20 made at construction, more allocated when they run out.
class PeerInfoPool {
 public:
  static constexpr int kInitialCount = 20;

  PeerInfoPool();
  PeerInfo* Take();
  // Zeroes the record and keeps it for the next Take.
  void Give(PeerInfo* info);
  size_t FreeCount() const { return m_Free.size(); }

 private:
  std::vector<std::unique_ptr<PeerInfo>> m_Owned;
  std::vector<PeerInfo*> m_Free;
};

class PeerConnection : public NetConnection {
 public:
  static constexpr WORD kHelloPort = 9007;
  // Bytes of one record of the peer list, and where the player id goes in a relayed copy.
  static constexpr UINT kPeerRecordSize = 36;
  static constexpr UINT kStateTargetOffset = 20;
  static constexpr UINT kPositionTargetOffset = 30;

  PeerConnection();

  // Where relayed broadcasts are sent; set by the framework that owns the connection.
  void SetRelay(NetFramework* framework) { m_pRelay = framework; }

  // Prepares the connection as for a connect; with no datagram transport to open, it
  // then reports failure and stays closed. Returns 0.
  int Open(WORD local_port);

  // Replaces the table with the players of a peer list packet (count byte, then 36-byte
  // records), leaving out `ownPlayerId`; the first record of a repeated id is kept, and a
  // count beyond the records sent stops at the last whole one.
  void SetPeers(const BYTE* packet, UINT length, INT ownPlayerId);
  void RemovePeer(INT playerId);
  // Asks every player not reachable directly for an answer over datagrams.
  void PingPeers(INT ownPlayerId);

  // Send a built state (payload 24 bytes) or position (34 bytes) packet to every other
  // player through the relay, in ascending id order, each copy naming its target in the
  // last four payload bytes. `packet` is changed in place.
  void SendStateToPeers(BYTE* packet) { Broadcast(packet, kStateTargetOffset); }
  void SendPositionToPeers(BYTE* packet) { Broadcast(packet, kPositionTargetOffset); }

  // Datagram messages to the hello address.
  void SendHello(INT ownPlayerId);
  void PingHello(INT ownPlayerId);
  // False while the datagram socket is closed (always, in this client).
  bool SendDatagram(const char* ip, WORD port, const BYTE* packet, UINT length);

  ServerEndpoint& HelloAddress() { return m_HelloAddress; }
  const std::map<INT, PeerInfo*>& Peers() const { return m_Peers; }

 private:
  void Broadcast(BYTE* packet, UINT targetOffset);
  void ClearPeers();

  ServerEndpoint m_HelloAddress;
  std::map<INT, PeerInfo*> m_Peers;  // ascending player id
  PeerInfoPool m_Pool;
  NetFramework* m_pRelay;
};
