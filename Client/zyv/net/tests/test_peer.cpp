/*
 * Checks how a received peer list becomes the table of other players, and how broadcasts to that
 * table go out through the relay server. The fixture connects the client, sets its own player id
 * to 50 and feeds hand-built lists straight into the message handler. The tests then read the
 * table back or look at the packets the relay server got. A broadcast needs a list handled before
 * it, since the table decides who is sent to.
 */
#include <gtest/gtest.h>

#include "net/messages.h"
#include "net/msglogin.h"
#include "net/wirewriter.h"
#include "testsupport/client_test_support.h"

namespace {

// One record of the peer list: id, then public and private IPv4 socket addresses
// (family 2, port and address in network order, 8 bytes of padding).
Bytes PeerRecord(int id, uint8_t last, uint16_t port) {
  Bytes address = {2, 0, static_cast<uint8_t>(port >> 8), static_cast<uint8_t>(port), 10, 0, 0, last};
  address.resize(16, 0);
  // Only the port's low byte is raised, without a carry, so callers pass ports whose low byte is
  // below 0xFF: 8080 is 0x1F90 and gives 0x1F91, 8081.
  Bytes inner = {2, 0, static_cast<uint8_t>(port >> 8), static_cast<uint8_t>(port + 1), 192, 168, 0, last};
  inner.resize(16, 0);
  return Cat({Le(id, 4), address, inner});
}

class Peers : public ClientBench {
 protected:
  void SetUp() override {
    ClientBench::SetUp();
    ConnectAll();
    client_->Session().ownRecord.user.playerId = 50;
  }
  PeerConnection* Peer() { return framework_->GetPeer(); }
  // A negative `count` writes the real number of records. Another value can make the count byte
  // disagree with the data, while the length handed on still covers just the bytes present.
  void PeerList(std::initializer_list<Bytes> records, int count = -1) {
    Bytes list = {static_cast<uint8_t>(count < 0 ? records.size() : static_cast<size_t>(count))};
    for (const Bytes& record : records) list.insert(list.end(), record.begin(), record.end());
    BuiltPacket packet(MSG_PEER_LIST, list);
    client_->HandleGameMessage(MSG_PEER_LIST, packet.bytes, static_cast<UINT>(kNetHeaderSize + list.size()));
  }
};

TEST_F(Peers, APeerListLeavesOutTheOwnPlayerAndKeepsTheFirstOfARepeatedId) {
  // 50 is the own player and the second 7 comes too late, which leaves 3 and 7.
  PeerList({PeerRecord(7, 1, 8080), PeerRecord(50, 2, 8080), PeerRecord(7, 3, 9090), PeerRecord(3, 4, 8080)});
  const auto& peers = Peer()->Peers();
  ASSERT_EQ(peers.size(), 2u);
  const PeerInfo* seven = peers.at(7);
  EXPECT_STREQ(seven->publicAddress.ip, "10.0.0.1");
  EXPECT_EQ(seven->publicAddress.port, 8080);
  EXPECT_STREQ(seven->privateAddress.ip, "192.168.0.1");
  EXPECT_EQ(seven->privateAddress.port, 8081);
  EXPECT_EQ(seven->state, 0);
  EXPECT_EQ(peers.begin()->first, 3) << "ascending ids";

  PeerList({PeerRecord(9, 1, 1)});
  EXPECT_EQ(Peer()->Peers().size(), 1u) << "each list replaces the table";
  Peer()->RemovePeer(9);
  // The second removal finds no such id and must change nothing.
  Peer()->RemovePeer(9);
  EXPECT_TRUE(Peer()->Peers().empty());
}

TEST_F(Peers, ACountBeyondTheRecordsAndMoreThanTwentyPlayers) {
  PeerList({PeerRecord(1, 1, 1), PeerRecord(2, 2, 2)}, 255);
  EXPECT_EQ(Peer()->Peers().size(), 2u);

  Bytes list = {25};
  for (int id = 100; id < 125; ++id) {
    Bytes record = PeerRecord(id, 1, 1);
    list.insert(list.end(), record.begin(), record.end());
  }
  BuiltPacket packet(MSG_PEER_LIST, list);
  client_->HandleGameMessage(MSG_PEER_LIST, packet.bytes, static_cast<UINT>(kNetHeaderSize + list.size()));
  EXPECT_EQ(Peer()->Peers().size(), 25u) << "records beyond the pool's twenty are allocated";
}

TEST_F(Peers, ABroadcastSendsOneRelayPacketPerPlayerNamingItInTheLastFourBytes) {
  // The ids arrive unsorted, but the sends follow the table's ascending order. The largest has
  // four different bytes, so a swapped or cut id would show.
  PeerList({PeerRecord(30, 1, 1), PeerRecord(0x0A0B0C0D, 2, 2), PeerRecord(20, 3, 3)});
  WireWriter state(MSG_PEER_STATE);
  // Byte 19 is the last one before the player id in bytes 20 to 23, so it shows that writing the
  // id spoils nothing ahead of it.
  state.Int(0, 50).Byte(19, 0x77);
  Peer()->SendStateToPeers(state.Packet());
  std::vector<FramedPacket> got = Got(NET_RELAY, 3);
  ASSERT_EQ(got.size(), 3u);
  const int expected[] = {20, 30, 0x0A0B0C0D};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(got[i].id, MSG_PEER_STATE);
    ASSERT_EQ(got[i].payload.size(), 24u);
    EXPECT_EQ(got[i].payload[19], 0x77);
    EXPECT_EQ(Bytes(got[i].payload.begin() + 20, got[i].payload.end()), Le(expected[i], 4)) << i;
  }

  servers_[NET_RELAY].ClearReceived();
  WireWriter position(MSG_PEER_POSITION);
  Peer()->SendPositionToPeers(position.Packet());
  got = Got(NET_RELAY, 3);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].payload.size(), 34u);
  EXPECT_EQ(Bytes(got[0].payload.begin() + 30, got[0].payload.end()), Le(20, 4));
}

TEST_F(Peers, ABroadcastWithNoOtherPlayerSendsNothing) {
  WireWriter state(MSG_PEER_STATE);
  Peer()->SendStateToPeers(state.Packet());
  // The relay connection keeps its order, so a stray broadcast would arrive ahead of this login
  // and be the first packet seen.
  client_->Login().SendRelayLogin();  // a marker behind it
  std::vector<FramedPacket> got = Got(NET_RELAY, 1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].id, MSG_RELAY_LOGIN);
}

TEST_F(Peers, DatagramsFailWhileThePeerConnectionStaysClosed) {
  EXPECT_EQ(Peer()->Open(PeerConnection::kHelloPort), 0);
  EXPECT_EQ(Peer()->m_nConnected, 0);
  WireWriter ping(MSG_PEER_PING);
  EXPECT_FALSE(Peer()->SendDatagram("127.0.0.1", 9007, ping.Packet(), ping.Length()));
}

}  // namespace
