/*
 * Drives the network framework end to end over loopback sockets, with the test as client and a
 * LoopbackServer in the same process as the other side. The network thread fills a connection's
 * receive queue while the test sends, pops packets and watches m_nConnected, so results coming
 * from that thread are polled for. The NetConnections fixture starts a framework before a test and
 * destroys it afterwards, and a connection must be up before packets can flow. The first two tests
 * need no framework: they cover the copying of an address and the lending of events.
 */
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "blackhole_listener.h"
#include "loopbackserver.h"
#include "net/netframework.h"
#include "testsupport/net_test_support.h"

namespace {

using Clock = std::chrono::steady_clock;

// A connection's receive queue, as the network thread reaches it.
struct ReceiveQueueAccess : NetConnection {
  // Naming the member through the derived class satisfies access control, while the pointer
  // obtained belongs to the class that declares the member. It can therefore be applied to a plain
  // NetConnection that is not a ReceiveQueueAccess.
  static ReceiveQueue& Of(NetConnection* connection) { return connection->*(&ReceiveQueueAccess::m_RecvQueue); }
};
ReceiveQueue& ReceiveQueueOf(NetConnection* connection) { return ReceiveQueueAccess::Of(connection); }

// The address holds 20 characters plus a terminator at index 20. A 25-character text is cut to its
// first 20, one of exactly 20 fits whole, and a null text is stored as an empty string.
TEST(NetServerEndpoint, CopiesAtMost20Characters) {
  struct Case {
    const char* text;
    const char* stored;
  } cases[] = {{"127.0.0.1", "127.0.0.1"},
               {"255.255.255.255", "255.255.255.255"},
               {"12345678901234567890", "12345678901234567890"},
               {"1234567890123456789012345", "12345678901234567890"},
               {nullptr, ""}};
  for (const Case& c : cases) {
    ServerEndpoint endpoint;
    // Filling the endpoint with nonzero bytes first means that the terminator at ip[20] can only
    // come from Set, not from memory that happened to be zero.
    memset(&endpoint, 0x7F, sizeof(endpoint));
    endpoint.Set(c.text, 9001);
    EXPECT_STREQ(endpoint.ip, c.stored);
    EXPECT_EQ(endpoint.ip[20], '\0');
    EXPECT_EQ(endpoint.port, 9001);
  }
}

TEST(NetIoThreadEvents, LendsEachConnectionEventOnceAndTakesItBack) {
  NetIoThread thread(nullptr);
  // Event 0 is never lent, because 0 is the answer for "none free". Connections thus get indexes 1
  // to kEventCount - 1.
  for (int expected = 1; expected < NetIoThread::kEventCount; ++expected) {
    ASSERT_EQ(thread.AcquireEvent(), expected) << "lowest free event first";
    ASSERT_NE(thread.GetEvent(expected), WSA_INVALID_EVENT);
  }
  EXPECT_EQ(thread.AcquireEvent(), 0) << "all 63 are lent";
  // 40 is given back before 7, yet 7 must be lent first: the choice goes by lowest index, not by
  // who has been free longest.
  thread.ReleaseEvent(40);
  thread.ReleaseEvent(7);
  // Index 0 and the index one past the end are ignored. If either release added a free event, the
  // last AcquireEvent below would return something other than 0.
  thread.ReleaseEvent(0);
  thread.ReleaseEvent(NetIoThread::kEventCount);
  EXPECT_EQ(thread.AcquireEvent(), 7);
  EXPECT_EQ(thread.AcquireEvent(), 40);
  EXPECT_EQ(thread.AcquireEvent(), 0);
}

// Gives a test a started framework, plus helpers that hide the waiting which the network thread
// and the server's own progress make necessary.
class NetConnections : public ::testing::Test {
 protected:
  void SetUp() override {
    framework_ = GetFramework();
    ASSERT_NE(framework_, nullptr);
    ASSERT_EQ(framework_->Startup(), 1);
  }
  void TearDown() override {
    // The framework goes first, then the socket hooks return to their normal state. The wait bound
    // and the failing sends are set outside the framework object, so a bound of 300 or 60000
    // chosen by one test would otherwise carry over into the next.
    DestroyFramework();
    BxTestSetSocketWaitBound(BX_SOCKET_WAIT_BOUND_MS);
    BxTestFailSends(0, 0);
  }

  NetConnection* Connection(int index) { return framework_->GetConnection(index); }
  // Connects and, when that succeeds, waits until the server has the connection.
  int Connect(int index, LoopbackServer& server) {
    WORD port = server.Port();
    // Read before connecting, because a server may have accepted connections earlier in the same
    // test. Waiting for one more than this count proves that the new connection arrived, not an
    // old one.
    int accepted = server.Accepted();
    int result = framework_->ConnectServer(Connection(index), LoopbackServer::Address(), &port);
    if (result == 1) {
      // An EXPECT, since gtest's ASSERT macros return without a value and cannot be used in a
      // function that returns int.
      EXPECT_TRUE(server.WaitForAccepted(accepted + 1, kPatienceMs));
    }
    return result;
  }
  // Two connections up at once, each to its own server.
  void ConnectLoginAndMessenger(LoopbackServer& login, LoopbackServer& messenger) {
    ASSERT_TRUE(login.Start());
    ASSERT_TRUE(messenger.Start());
    ASSERT_EQ(Connect(NET_LOGIN, login), 1);
    ASSERT_EQ(Connect(NET_MESSENGER, messenger), 1);
  }
  // Polls, because a close by the server is noticed on the network thread some time after it
  // happens. Returns false when the wait runs out.
  static bool Down(NetConnection* connection) {
    return WaitUntil([&] { return connection->m_nConnected == 0; });
  }

  // Not owned through this pointer: DestroyFramework ends the object. A test that destroys the
  // framework itself must store the new one here, since the helpers go through this field.
  NetFramework* framework_ = nullptr;
};

TEST_F(NetConnections, StartsWithAZeroedAddressTableAndAClosedPeer) {
  EXPECT_EQ(GetFramework(), framework_) << "one framework";
  for (int index = 0; index < NET_ENDPOINT_COUNT; ++index) {
    EXPECT_STREQ(framework_->GetEndpoint(index)->ip, "");
    EXPECT_EQ(framework_->GetEndpoint(index)->port, 0);
  }
  PeerConnection* peer = framework_->GetPeer();
  // Open reports failure with 0 and leaves the peer closed, although the framework itself is
  // running.
  EXPECT_EQ(peer->Open(9007), 0);
  EXPECT_FALSE(peer->IsOpen());
  EXPECT_EQ(peer->m_nConnected, 0);
}

// A header is 4 bytes, so payloads of 1, 20 and 3 bytes make packets of 5, 24 and 7 bytes, a
// 36-byte stream. Cuts 1 to 35 split it inside headers, inside payloads and exactly between
// packets. The second half sends 60 packets in one go, so that a single read can finish several.
TEST_F(NetConnections, ReceivesPacketsSplitAtEveryBoundaryAndManyInOneRead) {
  LoopbackServer login;
  ASSERT_TRUE(login.Start());
  ASSERT_EQ(Connect(NET_LOGIN, login), 1);
  EXPECT_EQ(Connection(NET_LOGIN)->m_nConnected, 1);

  std::vector<Bytes> expected;
  Bytes stream;
  const int sizes[] = {1, 20, 3};
  for (int i = 0; i < 3; ++i) {
    expected.push_back(LoopbackServer::Frame(2000 + i, Payload(sizes[i], i)));
    stream.insert(stream.end(), expected.back().begin(), expected.back().end());
  }
  for (size_t cut = 1; cut < stream.size(); ++cut) {
    ASSERT_TRUE(login.SendSplit(stream, {cut}, 2));
    std::vector<Received> got = PopCount(Connection(NET_LOGIN), 3);
    ASSERT_EQ(got.size(), 3u) << "cut " << cut;
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(got[i].id, 2000 + i);
      EXPECT_EQ(got[i].packet, expected[i]) << "cut " << cut;
    }
  }

  Bytes many;
  for (int i = 0; i < 60; ++i) {
    // Sizes step by 67 and wrap: 1, 68, 135 and so on up to 1475 at i = 22, then 42 at i = 23.
    // Packet ends thus fall at irregular places in the reads.
    Bytes packet = LoopbackServer::Frame(3000 + i, Payload(static_cast<size_t>(i * 67 % 1500 + 1), i));
    many.insert(many.end(), packet.begin(), packet.end());
  }
  ASSERT_TRUE(login.Send(many));
  std::vector<Received> got = PopCount(Connection(NET_LOGIN), 60);
  ASSERT_EQ(got.size(), 60u);
  for (int i = 0; i < 60; ++i) {
    EXPECT_EQ(got[i].id, 3000 + i);
    EXPECT_EQ(got[i].packet, LoopbackServer::Frame(3000 + i, Payload(static_cast<size_t>(i * 67 % 1500 + 1), i)));
  }
}

// Sends alternate between two connections. With one shared counter the login server would see 0,
// 2, 4; with a counter for each connection both see 0 to 15 and then 0 again for the seventeenth
// packet.
TEST_F(NetConnections, CountersAndTheMaskArePerConnection) {
  LoopbackServer login;
  LoopbackServer game;
  ASSERT_TRUE(login.Start());
  ASSERT_TRUE(game.Start());
  // Both ends have to agree on the mask: the server gets it here and the client side turns it on
  // with m_nScramble below. With only one of them set, headers would be read with wrong ids and
  // lengths.
  game.SetHeaderMask(kNetHeaderMask);
  ASSERT_EQ(Connect(NET_LOGIN, login), 1);
  ASSERT_EQ(Connect(NET_GAME, game), 1);
  Connection(NET_GAME)->m_nScramble = 1;

  for (int i = 0; i < 17; ++i) {
    BuiltPacket to_login(1000 + i, Payload(5, i));
    BuiltPacket to_game(8000 + i, Payload(5, i));
    ASSERT_EQ(framework_->SendLogin(to_login.bytes), 1);
    ASSERT_EQ(framework_->SendGame(to_game.bytes), 1);
  }
  ASSERT_TRUE(login.WaitForPackets(17, kPatienceMs));
  ASSERT_TRUE(game.WaitForPackets(17, kPatienceMs));
  std::vector<FramedPacket> login_packets = login.Packets();
  std::vector<FramedPacket> game_packets = game.Packets();
  for (int i = 0; i < 17; ++i) {
    EXPECT_EQ(login_packets[i].id, 1000 + i);
    EXPECT_EQ(login_packets[i].counter, i % 16);
    EXPECT_EQ(game_packets[i].id, 8000 + i);
    EXPECT_EQ(game_packets[i].counter, i % 16);
    EXPECT_EQ(game_packets[i].payload, Payload(5, i));
  }
  Bytes login_wire = login.ReceivedBytes();
  Bytes game_wire = game.ReceivedBytes();
  // A header word holds the id in its upper 16 bits, the counter in bits 12 to 15 and the payload
  // length in the low 12 bits. The first packet has counter 0, so only the id and the length 5
  // appear here.
  EXPECT_EQ(ShortHeader::Read(login_wire.data()).word, (1000u << 16) | 5u) << "login words travel plain";
  EXPECT_EQ(ShortHeader::Read(game_wire.data()).word, ((8000u << 16) | 5u) ^ kNetHeaderMask)
      << "game words travel masked";

  // Received words are unmasked on the game connection only.
  ASSERT_TRUE(login.SendPacket(2002, Payload(7, 1)));
  ASSERT_TRUE(game.SendPacket(8004, Payload(7, 2)));
  std::vector<Received> from_login = PopCount(Connection(NET_LOGIN), 1);
  std::vector<Received> from_game = PopCount(Connection(NET_GAME), 1);
  ASSERT_EQ(from_login.size(), 1u);
  ASSERT_EQ(from_game.size(), 1u);
  EXPECT_EQ(from_login[0].id, 2002);
  EXPECT_EQ(from_login[0].packet, LoopbackServer::Frame(2002, Payload(7, 1)));
  EXPECT_EQ(from_game[0].id, 8004);
  // The popped packet equals the plain frame, so the mask has been removed from the header before
  // the packet is handed out.
  EXPECT_EQ(from_game[0].packet, LoopbackServer::Frame(8004, Payload(7, 2)));
}

TEST_F(NetConnections, SendsNeedAnOpenConnection) {
  BuiltPacket packet(8001, Payload(4, 1));
  EXPECT_EQ(framework_->SendGame(packet.bytes), 0);
  // The send functions write into the caller's buffer, so a refused packet is checked for being
  // unchanged as well as for the result 0.
  EXPECT_EQ(packet.Header().word, (8001u << 16) | 4u) << "refused before anything is stamped";
  EXPECT_EQ(framework_->SendRelay(packet.bytes), 0);
  EXPECT_EQ(framework_->SendMessenger(packet.bytes), 0);
  EXPECT_EQ(framework_->SendLogin(nullptr), 0);
}

TEST_F(NetConnections, ConnectFailuresLeaveTheConnectionClosed) {
  LoopbackServer server;
  ASSERT_TRUE(server.Start());
  NetConnection* login = Connection(NET_LOGIN);
  WORD port = server.Port();
  WORD zero = 0;
  struct Case {
    const char* name;
    const char* ip;
    // The port is passed by pointer, which makes a missing port and a port of 0 two separate
    // failures.
    const WORD* port;
  } cases[] = {{"no address", nullptr, &port}, {"port 0", "127.0.0.1", &zero}, {"no port", "127.0.0.1", nullptr}};
  for (const Case& c : cases) {
    EXPECT_EQ(framework_->ConnectServer(login, c.ip, c.port), 0) << c.name;
    EXPECT_FALSE(login->IsOpen()) << c.name;
    EXPECT_EQ(login->m_nConnected, 0) << c.name;
  }
  // Checks for an absence, so it waits out the full 100 when things go well. The count would reach
  // 1 if one of the three calls had got as far as connecting.
  EXPECT_FALSE(server.WaitForAccepted(1, 100)) << "no socket was opened";
  EXPECT_EQ(framework_->ConnectServer(nullptr, "127.0.0.1", &port), 0);

  WORD closed_port;
  {
    // The listener ends with this block, which leaves a port number that was in use a moment ago
    // and that now refuses connections.
    LoopbackServer gone;
    ASSERT_TRUE(gone.Start());
    closed_port = gone.Port();
  }
  // A refusal ends the connect at once, far inside a wait bound of a minute.
  BxTestSetSocketWaitBound(60000);
  auto started = Clock::now();
  EXPECT_EQ(framework_->ConnectServer(login, "127.0.0.1", &closed_port), 0);
  // 30 seconds lies well below the one-minute bound, so a connect that sat out its wait fails this
  // check, while a slow machine still passes it.
  EXPECT_LT(Clock::now() - started, std::chrono::seconds(30));
  EXPECT_FALSE(login->IsOpen());

  // Connecting a connection that is still open fails and closes it.
  ASSERT_EQ(Connect(NET_LOGIN, server), 1);
  EXPECT_EQ(Connect(NET_LOGIN, server), 0);
  EXPECT_FALSE(login->IsOpen());
  EXPECT_EQ(login->m_nConnected, 0);
  // The server must have seen the first connection end before the next connect, which then shows
  // that the failure left nothing behind.
  EXPECT_TRUE(server.WaitForDisconnect(kPatienceMs));
  EXPECT_EQ(Connect(NET_LOGIN, server), 1) << "and it can be connected again";
}

TEST_F(NetConnections, ConnectToAnAddressThatNeverAnswersEndsAtTheBound) {
  BlackHoleListener hole;
  ASSERT_TRUE(hole.Ready());

  BxTestSetSocketWaitBound(300);
  WORD port = hole.Port();
  auto started = Clock::now();
  EXPECT_EQ(framework_->ConnectServer(Connection(NET_MESSENGER), "127.0.0.1", &port), 0);
  auto elapsed = Clock::now() - started;
  // 10 ms less than the bound of 300, to allow for rounding between the timer of the wait and the
  // clock read here.
  EXPECT_GE(elapsed, std::chrono::milliseconds(290));
  // Far below the kernel's own give-up time of about two minutes.
  EXPECT_LT(elapsed, std::chrono::seconds(60));
  EXPECT_FALSE(Connection(NET_MESSENGER)->IsOpen());
}

TEST_F(NetConnections, AConnectThatDoesNotWaitIsStartedOrResetByTheNetworkThread) {
  BlackHoleListener hole;
  ASSERT_TRUE(hole.Ready());
  LoopbackServer server;
  ASSERT_TRUE(server.Start());
  // Earlier tests may already have counted waits, so the value is remembered and compared at the
  // end instead of being expected to be 0.
  DWORD waits = BxTestSocketWaits();

  NetConnection* game = Connection(NET_GAME);
  WORD port = hole.Port();
  // The black hole keeps the attempt pending, which makes the connecting state steady enough to be
  // checked and then cancelled.
  ASSERT_EQ(framework_->StartConnectServer(game, "127.0.0.1", &port), 1);
  EXPECT_TRUE(game->IsConnecting()) << "returns while the attempt goes on";
  EXPECT_EQ(game->m_nConnected, 0);
  framework_->DisconnectServer(game);
  EXPECT_FALSE(game->IsConnecting()) << "a disconnect ends the attempt";

  port = server.Port();
  ASSERT_EQ(framework_->StartConnectServer(game, LoopbackServer::Address(), &port), 1);
  ASSERT_TRUE(WaitUntil([&] { return game->m_nConnected == 1; })) << "started once made";
  ASSERT_TRUE(server.WaitForAccepted(1, kPatienceMs));
  ASSERT_TRUE(server.SendPacket(8001, Payload(5, 1)));
  std::vector<Received> got = PopCount(game, 1);
  ASSERT_EQ(got.size(), 1u) << "and receiving";
  EXPECT_EQ(got[0].packet, LoopbackServer::Frame(8001, Payload(5, 1)));

  // Nothing listens at port 1: refused at once, or soon after on the network thread.
  port = 1;
  NetConnection* relay = Connection(NET_RELAY);
  // Both outcomes are valid. A result of 0 means the refusal came within the call; 1 means the
  // attempt was pending, and then the network thread has to end it.
  if (framework_->StartConnectServer(relay, "127.0.0.1", &port) == 1) {
    EXPECT_TRUE(WaitUntil([&] { return !relay->IsConnecting(); }));
  }
  EXPECT_EQ(relay->m_nConnected, 0);
  EXPECT_FALSE(relay->IsOpen());
  EXPECT_EQ(BxTestSocketWaits(), waits) << "no call waited for a socket";
}

TEST_F(NetConnections, AFullQueueHoldsTheStreamBackWhileOtherConnectionsFlow) {
  LoopbackServer login;
  LoopbackServer messenger;
  ConnectLoginAndMessenger(login, messenger);
  LogCapture log;

  // 5,000 packets of many sizes, far more than a queue holds, while nobody pops.
  constexpr int kPackets = 5000;
  std::vector<Bytes> sent;
  Bytes stream;
  for (int i = 0; i < kPackets; ++i) {
    // Ids repeat after 3000 packets, but packet i + 3000 differs from packet i in payload size as
    // well (400 more or 300 fewer bytes), so a mix-up between the two would show.
    sent.push_back(LoopbackServer::Frame(1000 + i % 3000, Payload(1 + (i * 37) % 700, i)));
    stream.insert(stream.end(), sent.back().begin(), sent.back().end());
  }
  // Sent from a second thread, because Send can block once reading is paused and the socket
  // buffers are full. On this thread it would then wait for pops that never come. The join follows
  // the pops for the same reason.
  std::thread sender([&] { login.Send(stream); });
  ReceiveQueue& queue = ReceiveQueueOf(Connection(NET_LOGIN));
  // A full queue holds one packet fewer than it has slots.
  EXPECT_TRUE(WaitUntil([&] { return queue.Waiting() == ReceiveQueue::kSlotCount - 1; })) << "the queue fills";

  // The other connection keeps flowing meanwhile.
  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(messenger.SendPacket(9002 + round, Payload(20, round)));
    std::vector<Received> got = PopCount(Connection(NET_MESSENGER), 1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].packet, LoopbackServer::Frame(9002 + round, Payload(20, round)));
  }

  std::vector<Received> got = PopCount(Connection(NET_LOGIN), kPackets);
  sender.join();
  size_t lines = log.Count("[NET]");
  EXPECT_GE(lines, 1u);
  // How often the queue fills again during popping depends on timing, so the number of lines is
  // open. Equal counts mean that no other kind of [NET] line was logged.
  EXPECT_EQ(log.Count("[NET] Receive queue full, reading paused.\n"), lines) << log.Text();
  ASSERT_EQ(got.size(), sent.size()) << "nothing dropped";
  for (size_t i = 0; i < sent.size(); ++i) {
    ASSERT_EQ(got[i].packet, sent[i]) << "packet " << i << " in order, with its contents";
  }
  EXPECT_EQ(Connection(NET_LOGIN)->m_nConnected, 1);
  EXPECT_EQ(log.Count("[NET] Broken"), 0u);
}

// Packets of every size, up to the largest, go round the receive queue and the queue of
// sent copies more than once, whole and in order.
TEST_F(NetConnections, PacketsOfEverySizeGoRoundBothQueues) {
  LoopbackServer login;
  ASSERT_TRUE(login.Start());
  ASSERT_EQ(Connect(NET_LOGIN, login), 1);
  constexpr int kPackets = 2000;
  auto payload = [](int i, size_t largest) {
    // Sizes repeat in groups of four, so the smallest and the largest packets are neighbours. For
    // receiving, 500 groups of 1, 4092, 100 and 2000 payload bytes come to about 3 MB.
    const size_t sizes[] = {1, largest, 100, 2000};
    return Payload(sizes[i % 4], i);
  };

  Bytes stream;
  for (int i = 0; i < kPackets; ++i) {
    Bytes packet = LoopbackServer::Frame(1000 + i, payload(i, kNetMaxReceivePayload));
    stream.insert(stream.end(), packet.begin(), packet.end());
  }
  // Sending runs beside the popping; 3 MB sent first and popped later could leave Send blocked on
  // a full queue.
  std::thread sender([&] { login.Send(stream); });
  std::vector<Received> got = PopCount(Connection(NET_LOGIN), kPackets);
  sender.join();
  ASSERT_EQ(got.size(), static_cast<size_t>(kPackets));
  for (int i = 0; i < kPackets; ++i) {
    ASSERT_EQ(got[i].packet, LoopbackServer::Frame(1000 + i, payload(i, kNetMaxReceivePayload))) << i;
  }

  for (int i = 0; i < kPackets; ++i) {
    BuiltPacket packet(3000 + i, payload(i, kNetMaxSendPayload));
    ASSERT_EQ(framework_->SendLogin(packet.bytes), 1) << i;
    // Paced below what the send buffer holds, for a server the machine's load slows.
    if (i % 32 == 31) {
      // The count is a running total: 32, then 64, up to 1984. The last 16 packets are covered by
      // the wait after the loop.
      ASSERT_TRUE(login.WaitForPackets(static_cast<size_t>(i) + 1, kPatienceMs));
    }
  }
  ASSERT_TRUE(login.WaitForPackets(kPackets, kPatienceMs));
  std::vector<FramedPacket> packets = login.Packets();
  ASSERT_EQ(packets.size(), static_cast<size_t>(kPackets));
  for (int i = 0; i < kPackets; ++i) {
    EXPECT_EQ(packets[i].id, 3000 + i);
    ASSERT_EQ(packets[i].payload, payload(i, kNetMaxSendPayload)) << i;
  }
}

TEST_F(NetConnections, OversizedLengthResetsOnlyThatConnection) {
  LoopbackServer login;
  LoopbackServer messenger;
  ConnectLoginAndMessenger(login, messenger);
  LogCapture log;

  Bytes stream = LoopbackServer::Frame(2002, Payload(6, 1));
  // One byte more than the largest payload that may be received, 4092.
  const uint32_t oversized = (2003u << 16) | 4093u;
  // The word goes out low byte first, as a header does on the wire.
  for (int shift : {0, 8, 16, 24}) stream.push_back(static_cast<uint8_t>(oversized >> shift));
  // Only 300 of the announced 4093 bytes follow. The reset must therefore come from the header
  // alone; waiting for the whole packet would never end.
  stream.resize(stream.size() + 300, 0x44);
  ASSERT_TRUE(login.Send(stream));

  ASSERT_TRUE(Down(Connection(NET_LOGIN)));
  EXPECT_FALSE(Connection(NET_LOGIN)->IsOpen());
  EXPECT_TRUE(login.WaitForDisconnect(kPatienceMs));
  // The queue outlives the reset, so packets completed before the break can still be popped from a
  // closed connection.
  std::vector<Received> got = PopAll(Connection(NET_LOGIN));
  ASSERT_EQ(got.size(), 1u) << "the packet before the broken word is still delivered";
  EXPECT_EQ(got[0].id, 2002);
  EXPECT_EQ(log.Count("[NET] Broken stream, connection reset."), 1u);

  ASSERT_TRUE(messenger.SendPacket(9002, Payload(3, 3)));
  got = PopCount(Connection(NET_MESSENGER), 1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].id, 9002);
  EXPECT_EQ(Connection(NET_MESSENGER)->m_nConnected, 1);
}

TEST_F(NetConnections, DroppedServerIsSeenAsNotConnected) {
  // Outside the loop on purpose: this one connection has to survive both ways of losing the login
  // server.
  LoopbackServer messenger;
  ASSERT_TRUE(messenger.Start());
  ASSERT_EQ(Connect(NET_MESSENGER, messenger), 1);
  struct Case {
    const char* name;
    bool abort;
  } cases[] = {{"orderly close", false}, {"reset", true}};
  for (const Case& c : cases) {
    LoopbackServer login;
    ASSERT_TRUE(login.Start());
    ASSERT_EQ(Connect(NET_LOGIN, login), 1) << c.name;
    ASSERT_TRUE(login.SendPacket(2002, Payload(5, 1)));
    if (c.abort) {
      // An abort throws away data that has not been delivered. Without this wait the packet might
      // never reach the client, and there would be nothing queued to pop.
      ASSERT_TRUE(login.WaitUntilAcknowledged(20000)) << c.name;
      login.Abort();
    } else {
      login.Drop();
    }
    ASSERT_TRUE(Down(Connection(NET_LOGIN))) << c.name;
    EXPECT_FALSE(Connection(NET_LOGIN)->IsOpen()) << c.name;
    std::vector<Received> queued = PopAll(Connection(NET_LOGIN));
    ASSERT_EQ(queued.size(), 1u) << c.name << ": packets queued before the close are still popped";
    EXPECT_EQ(queued[0].id, 2002);
    BuiltPacket packet(1001, Payload(2, 0));
    EXPECT_EQ(framework_->SendLogin(packet.bytes), 0) << c.name;

    ASSERT_TRUE(messenger.SendPacket(9050, Payload(4, 4)));
    std::vector<Received> got = PopCount(Connection(NET_MESSENGER), 1);
    ASSERT_EQ(got.size(), 1u) << c.name << ": the other connection keeps receiving";
    EXPECT_EQ(Connection(NET_MESSENGER)->m_nConnected, 1);
  }
}

TEST_F(NetConnections, SendErrorTakesTheConnectionDown) {
  LoopbackServer login;
  ASSERT_TRUE(login.Start());
  ASSERT_EQ(Connect(NET_LOGIN, login), 1);
  BuiltPacket first(1001, Payload(3, 1));
  ASSERT_EQ(framework_->SendLogin(first.bytes), 1);

  // Makes one send fail with a connection reset. The send after the reconnect succeeds without the
  // hook being cleared.
  BxTestFailSends(1, WSAECONNRESET);
  BuiltPacket failing(1002, Payload(3, 2));
  EXPECT_EQ(framework_->SendLogin(failing.bytes), 0);
  EXPECT_EQ(Connection(NET_LOGIN)->m_nConnected, 0) << "the watchdogs see the connection go down";
  EXPECT_FALSE(Connection(NET_LOGIN)->IsOpen());
  EXPECT_TRUE(login.WaitForDisconnect(kPatienceMs));
  BuiltPacket after(1003, Payload(3, 3));
  EXPECT_EQ(framework_->SendLogin(after.bytes), 0);

  ASSERT_EQ(Connect(NET_LOGIN, login), 1);
  // The server still holds packet 1001 from the first connection. Clearing makes index 0 the first
  // packet of the new connection, whose counter must start at 0 again.
  login.ClearReceived();
  BuiltPacket again(1004, Payload(3, 4));
  ASSERT_EQ(framework_->SendLogin(again.bytes), 1);
  ASSERT_TRUE(login.WaitForPackets(1, kPatienceMs));
  EXPECT_EQ(login.Packets()[0].id, 1004);
  EXPECT_EQ(login.Packets()[0].counter, 0);
}

TEST_F(NetConnections, DisconnectedConnectionQueuesNothing) {
  LoopbackServer login;
  ASSERT_TRUE(login.Start());
  ASSERT_EQ(Connect(NET_LOGIN, login), 1);
  EXPECT_EQ(framework_->DisconnectServer(Connection(NET_LOGIN)), 1);
  EXPECT_EQ(Connection(NET_LOGIN)->m_nConnected, 0);
  EXPECT_FALSE(Connection(NET_LOGIN)->IsOpen());
  // The result is ignored: the client has already closed, so this send may succeed or fail
  // depending on how far the close has got.
  login.SendPacket(2002, Payload(5, 1));
  EXPECT_TRUE(login.WaitForDisconnect(kPatienceMs));
  // A packet that reached the closed connection would be queued ahead of any that
  // arrives after it is connected again.
  ASSERT_EQ(Connect(NET_LOGIN, login), 1);
  ASSERT_TRUE(login.SendPacket(2003, Payload(5, 2)));
  std::vector<Received> got = PopCount(Connection(NET_LOGIN), 1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].id, 2003);
  EXPECT_TRUE(PopAll(Connection(NET_LOGIN)).empty());
  EXPECT_EQ(framework_->DisconnectServer(nullptr), 1);
}

// 100 cycles against 63 events: if each cycle lost one event, none would be left by cycle 64.
TEST_F(NetConnections, EventsAreLentAgainAcrossReconnects) {
  // More connects than there are events: each reset returns its event.
  LoopbackServer login;
  ASSERT_TRUE(login.Start());
  NetConnection* connection = Connection(NET_LOGIN);
  for (int cycle = 0; cycle < 100; ++cycle) {
    ASSERT_EQ(Connect(NET_LOGIN, login), 1) << cycle;
    int index = connection->GetEventIndex();
    EXPECT_TRUE(index == 1 || index == 2) << "at most the event of a reset still being finished is held, " << index;
    ASSERT_TRUE(login.SendPacket(5000 + cycle, Payload(4, cycle)));
    std::vector<Received> got = PopCount(connection, 1);
    ASSERT_EQ(got.size(), 1u) << cycle;
    EXPECT_EQ(got[0].id, 5000 + cycle);
    // Alternates between a disconnect by the client and a close by the server, so the event has to
    // come back by both routes.
    if (cycle % 2 == 0) {
      framework_->DisconnectServer(connection);
    } else {
      login.Drop();
      // A drop is noticed later, on the network thread. Connecting while the old connection still
      // counted as open would fail, whereas DisconnectServer has closed it by the time it returns.
      ASSERT_TRUE(Down(connection)) << cycle;
    }
  }
}

TEST_F(NetConnections, DestroyWithOpenConnectionsEndsTheThreadAndClosesThem) {
  LoopbackServer servers[NET_CONNECTION_COUNT];
  for (int index = 0; index < NET_CONNECTION_COUNT; ++index) {
    ASSERT_TRUE(servers[index].Start());
    ASSERT_EQ(Connect(index, servers[index]), 1);
  }
  // framework_ is stale from here until it is fetched again below. The servers live on, so they
  // can report that their connections ended.
  DestroyFramework();
  for (LoopbackServer& server : servers) EXPECT_TRUE(server.WaitForDisconnect(kPatienceMs));

  framework_ = GetFramework();
  ASSERT_NE(framework_, nullptr);
  ASSERT_EQ(framework_->Startup(), 1);
  ASSERT_EQ(Connect(NET_RELAY, servers[NET_RELAY]), 1) << "a new framework works";
}

}  // namespace
