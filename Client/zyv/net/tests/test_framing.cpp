/*
 * Tests how a single connection frames and reassembles packets, without a framework or network
 * thread. Outgoing packets travel over a real loopback connection and are checked on the server.
 * Incoming bytes never touch the socket: FramingSocket copies them into the receive buffer and
 * calls the step that normally follows a receive, which lets a test choose exactly where a stream
 * is cut. The socket still has to be connected, because a closed one takes in nothing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "loopbackserver.h"
#include "net/netconnection.h"
#include "testsupport/net_test_support.h"

namespace {

// A connection driven by hand, without the network thread: bytes are placed in its
// receive buffer as a completed receive would leave them, and the whole packets they
// finish are queued.
class FramingSocket : public NetConnection {
 public:
  using NetConnection::Connect;

  // False when the stream broke or the bytes could not be held.
  bool Feed(const Bytes& chunk, bool scramble = false) {
    // Set again on each call, so one connection can be fed masked and plain streams in turn.
    m_nScramble = scramble ? 1 : 0;
    Place(chunk);
    return QueueReceived(static_cast<int>(chunk.size()));
  }
  // Holds the bytes without queueing what they finish, as while reading is paused.
  bool Append(const Bytes& chunk) {
    Place(chunk);
    return AppendReceived(static_cast<int>(chunk.size()));
  }
  std::vector<Bytes> PopAll() {
    std::vector<Bytes> packets;
    // Large enough for the biggest packet, header included. The id is dropped because the header
    // in the returned bytes still carries it.
    BYTE packet[kNetPacketSize];
    int id = 0;
    int length = 0;
    while (PopPacket(&id, packet, &length)) packets.emplace_back(packet, packet + length);
    return packets;
  }

 private:
  void Place(const Bytes& chunk) {
    // An empty vector may have a null data pointer, which memcpy must not be given even for 0
    // bytes. A chunk has to fit the receive buffer; the largest used here is one full receive of
    // 4096 bytes.
    if (!chunk.empty()) memcpy(m_abRecvBuffer, chunk.data(), chunk.size());
  }
};

// Holds one server and one connection made by hand. Winsock and the event must exist before
// ConnectSocket, which passes the event on.
class NetFraming : public ::testing::Test {
 protected:
  void SetUp() override {
    WSADATA data;
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
    event_ = WSACreateEvent();
    ASSERT_TRUE(server_.Start());
    ConnectSocket();
  }
  void TearDown() override {
    // The connection uses the event, so it is destroyed before the event is closed and Winsock is
    // shut down.
    socket_.reset();
    WSACloseEvent(event_);
    WSACleanup();
  }
  void ConnectSocket() {
    ASSERT_TRUE(socket_->Connect(LoopbackServer::Address(), server_.Port(), 1, event_));
    // The server counts connections over the whole test, so a reconnect waits for 2, not for 1
    // again.
    ASSERT_TRUE(server_.WaitForAccepted(++accepted_, kPatienceMs));
  }
  bool Send(int id, const Bytes& payload, bool scramble = false) {
    BuiltPacket packet(id, payload);
    if (!socket_->SendPacket(packet.bytes, scramble)) return false;
    // A successful send leaves a copy of the packet with the connection. Nothing here consumes
    // these copies, so each is dropped at once.
    socket_->DropSentCopy();
    return true;
  }

  LoopbackServer server_;
  WSAEVENT event_ = WSA_INVALID_EVENT;
  std::unique_ptr<FramingSocket> socket_ = std::make_unique<FramingSocket>();
  int accepted_ = 0;
};

TEST_F(NetFraming, SendCounterRunsModulo16AndRestartsOnConnect) {
  for (int i = 0; i < 17; ++i) ASSERT_TRUE(Send(8000 + i, Payload(3, i)));
  ASSERT_TRUE(server_.WaitForPackets(17, kPatienceMs));
  std::vector<FramedPacket> packets = server_.Packets();
  for (int i = 0; i < 17; ++i) {
    EXPECT_EQ(packets[i].counter, i % 16) << i;
    EXPECT_EQ(packets[i].id, 8000 + i);
    EXPECT_EQ(packets[i].payload, Payload(3, i));
  }

  // The connection is closed and made again: the counter starts over.
  socket_->Reset();
  // Clearing only after the server has seen the close keeps late bytes of the old connection out
  // of the new list.
  ASSERT_TRUE(server_.WaitForDisconnect(kPatienceMs));
  server_.ClearReceived();
  ConnectSocket();
  ASSERT_TRUE(Send(9000, Payload(1, 0)));
  ASSERT_TRUE(server_.WaitForPackets(1, kPatienceMs));
  EXPECT_EQ(server_.Packets()[0].counter, 0);
}

TEST_F(NetFraming, PayloadLimitAndTheCounterOfARefusedPacket) {
  ASSERT_TRUE(Send(1, Payload(kNetMaxSendPayload, 1))) << "4091 bytes: a 4095-byte packet";
  EXPECT_FALSE(Send(2, Payload(kNetMaxSendPayload + 1, 2))) << "4092 bytes are refused";
  // The receive limit is 4092, one byte above the send limit, so this size is refused for sending
  // too.
  EXPECT_FALSE(Send(3, Payload(kNetMaxReceivePayload, 3)));
  ASSERT_TRUE(Send(4, Payload(10, 4)));
  ASSERT_TRUE(server_.WaitForPackets(2, kPatienceMs));
  std::vector<FramedPacket> packets = server_.Packets();
  ASSERT_EQ(packets.size(), 2u);
  EXPECT_EQ(packets[0].payload.size(), 4091u);
  EXPECT_EQ(packets[0].counter, 0);
  EXPECT_EQ(packets[1].id, 4);
  EXPECT_EQ(packets[1].counter, 3) << "the refused packets used up counters 1 and 2";
  // 4091 + 4 bytes for the first packet and 10 + 4 for the last: nothing of the refused ones
  // reached the wire.
  EXPECT_EQ(server_.ReceivedBytes().size(), 4095u + 14u);
  EXPECT_FALSE(socket_->SendPacket(nullptr, false));
}

// Calls SendPacket directly, because the test needs the buffers afterwards to see what was written
// into them. The second packet carries counter 1, which is the 1 << 12 in its word.
TEST_F(NetFraming, MaskCoversOnlyTheWord) {
  const Bytes payload = Payload(12, 7);
  BuiltPacket plain(8010, payload);
  BuiltPacket masked(8010, payload);
  ASSERT_TRUE(socket_->SendPacket(plain.bytes, false));
  ASSERT_TRUE(socket_->SendPacket(masked.bytes, true));
  EXPECT_EQ(plain.Header().word, (8010u << 16) | 12u);
  EXPECT_EQ(masked.Header().word, ((8010u << 16) | (1u << 12) | 12u) ^ kNetHeaderMask)
      << "stamped, then masked, in the caller's buffer";

  // Waits for raw bytes, 2 * (4 + 12). This server has no mask set, so it would misread the second
  // header and its packet count could not be relied on.
  ASSERT_TRUE(WaitUntil([&] { return server_.ReceivedBytes().size() == 32u; }));
  Bytes wire = server_.ReceivedBytes();
  EXPECT_EQ(Bytes(wire.begin(), wire.begin() + 16), Bytes(plain.bytes, plain.bytes + 16));
  EXPECT_EQ(Bytes(wire.begin() + 16, wire.begin() + 20), Bytes(masked.bytes, masked.bytes + 4));
  EXPECT_EQ(Bytes(wire.begin() + 20, wire.end()), payload) << "the payload travels plain";
}

// Three packets of different sizes back to back, as one stream.
Bytes Stream(const std::vector<int>& sizes, uint32_t mask, std::vector<Bytes>* plain_packets) {
  Bytes stream;
  for (size_t i = 0; i < sizes.size(); ++i) {
    Bytes payload = Payload(static_cast<size_t>(sizes[i]), static_cast<int>(i));
    Bytes packet = LoopbackServer::Frame(8100 + static_cast<int>(i), payload, mask, static_cast<int>(i));
    stream.insert(stream.end(), packet.begin(), packet.end());
    plain_packets->push_back(LoopbackServer::Frame(8100 + static_cast<int>(i), payload, 0, static_cast<int>(i)));
  }
  return stream;
}

TEST_F(NetFraming, ReassemblyAtEveryByteBoundary) {
  for (uint32_t mask : {0u, kNetHeaderMask}) {
    std::vector<Bytes> expected;
    Bytes stream = Stream({1, 20, 3}, mask, &expected);
    // Two receives split at `cut`, and three receives split at `cut` and `cut + 5`.
    for (size_t cut = 1; cut < stream.size(); ++cut) {
      for (size_t pieces : {2u, 3u}) {
        std::vector<size_t> cuts = {0, cut};
        // Capped at the end of the 36-byte stream. From cut 31 on the third piece is empty, so a
        // receive of 0 bytes is covered as well.
        if (pieces == 3) cuts.push_back(std::min(cut + 5, stream.size()));
        cuts.push_back(stream.size());
        std::vector<Bytes> got;
        for (size_t i = 0; i + 1 < cuts.size(); ++i) {
          // The same connection serves each round, so bytes left over from one cut would spoil the
          // next.
          ASSERT_TRUE(socket_->Feed(Bytes(stream.begin() + cuts[i], stream.begin() + cuts[i + 1]), mask != 0));
          for (Bytes& packet : socket_->PopAll()) got.push_back(packet);
        }
        EXPECT_EQ(got, expected) << "mask " << mask << ", cut " << cut << ", pieces " << pieces;
      }
    }
  }
}

TEST_F(NetFraming, LargestPacketsSplitAndFollowedByAFullReceive) {
  std::vector<Bytes> expected;
  Bytes stream = Stream({kNetMaxReceivePayload, kNetMaxReceivePayload, 100}, 0, &expected);
  // A held partial packet of 4095 bytes plus a full 4096-byte receive still fits.
  const std::vector<size_t> cuts = {0, 4095, 4095 + 4096, stream.size()};
  std::vector<Bytes> got;
  for (size_t i = 0; i + 1 < cuts.size(); ++i) {
    ASSERT_TRUE(socket_->Feed(Bytes(stream.begin() + cuts[i], stream.begin() + cuts[i + 1]))) << i;
    for (Bytes& packet : socket_->PopAll()) got.push_back(packet);
  }
  EXPECT_EQ(got, expected);
}

TEST_F(NetFraming, ZeroLengthWordDiscardsEverythingHeld) {
  Bytes stream = LoopbackServer::Frame(1, Payload(5, 1));
  Bytes empty = LoopbackServer::Frame(2, {});
  Bytes after = LoopbackServer::Frame(3, Payload(5, 3));
  stream.insert(stream.end(), empty.begin(), empty.end());
  // Two bytes short, so that if this packet were kept as a partial one, the next receive would be
  // swallowed as its tail. The zero length word drops it along with itself, and Feed still reports
  // success.
  stream.insert(stream.end(), after.begin(), after.end() - 2);
  ASSERT_TRUE(socket_->Feed(stream));
  std::vector<Bytes> got = socket_->PopAll();
  ASSERT_EQ(got.size(), 1u);
  // Extraction goes on with the next receive.
  Bytes next = LoopbackServer::Frame(4, Payload(2, 4));
  ASSERT_TRUE(socket_->Feed(next));
  got = socket_->PopAll();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], next);
}

TEST_F(NetFraming, OversizedLengthBreaksTheStream) {
  struct Case {
    const char* name;
    uint32_t word;
    bool scramble;
  } cases[] = {
      {"4093 bytes", (8001u << 16) | 4093u, false},
      {"4095 bytes", (8001u << 16) | 4095u, false},
      {"masked 4094 bytes", ((8001u << 16) | 4094u) ^ kNetHeaderMask, true},
  };
  for (const Case& c : cases) {
    // Masked like the bad word after it, so the packet before the break is readable in each case.
    Bytes good = LoopbackServer::Frame(7, Payload(9, 7), c.scramble ? kNetHeaderMask : 0);
    Bytes bad = {static_cast<uint8_t>(c.word), static_cast<uint8_t>(c.word >> 8), static_cast<uint8_t>(c.word >> 16),
                 static_cast<uint8_t>(c.word >> 24)};
    Bytes stream = good;
    stream.insert(stream.end(), bad.begin(), bad.end());
    stream.resize(stream.size() + 200, 0x11);
    EXPECT_FALSE(socket_->Feed(stream, c.scramble)) << c.name;
    EXPECT_EQ(socket_->PopAll().size(), 1u) << c.name << ": the packet before it is queued";
    // Feeding nothing runs the extraction again. Had the bad word stayed in the buffer, this call
    // would fail as the one before did.
    EXPECT_TRUE(socket_->Feed({}, c.scramble));
    EXPECT_EQ(socket_->PopAll().size(), 0u) << c.name << ": the held bytes were discarded";
  }
}

TEST_F(NetFraming, AppendNeverPassesTheBuffer) {
  // Whole and partial packets held while nothing is queued, up to the reassembly buffer.
  Bytes start = LoopbackServer::Frame(1, Payload(kNetMaxReceivePayload, 1));
  start.resize(kNetPacketSize);
  ASSERT_TRUE(socket_->Append(start));
  // Starts with one packet's worth held and adds as much per step, so the loop ends with the
  // buffer filled to its last byte.
  for (int held = kNetPacketSize; held < kNetReassemblySize; held += kNetPacketSize) {
    ASSERT_TRUE(socket_->Append(Bytes(kNetPacketSize, 0x22))) << held;
  }
  EXPECT_FALSE(socket_->Append(Bytes(1, 0x33))) << "one byte past the reassembly buffer cannot be held";
  // The first 4096 bytes were a whole packet, so if they were still held this call would queue it.
  EXPECT_TRUE(socket_->Feed({}));
  EXPECT_TRUE(socket_->PopAll().empty()) << "and what was held is gone";

  // Nothing is appended from a receive of 0 bytes, or once the socket is closed.
  EXPECT_TRUE(socket_->Feed({}));
  socket_->Reset();
  EXPECT_TRUE(socket_->Feed(LoopbackServer::Frame(2, Payload(3, 2))));
  EXPECT_TRUE(socket_->PopAll().empty());
}

}  // namespace
