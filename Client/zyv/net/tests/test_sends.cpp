#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "loopbackserver.h"
#include "net/netframework.h"
#include "testsupport/net_test_support.h"

namespace {

constexpr int kBigPayload = 4000;
constexpr int kBigPacket = kBigPayload + kNetHeaderSize;

// A connection of its own, outside the framework and with no network thread: the test
// takes up completions by hand, sees the unsent bytes and feeds received bytes.
class ProbeConnection : public NetConnection {
 public:
  int Waiting() { return m_RecvQueue.Waiting(); }
  static int ResumeAt() { return kResumeAtWaiting; }
  NetLock& Lock() { return m_Lock; }
  int Unsent() {
    NetLockGuard guard(m_Lock);
    return m_nSendFill;
  }
  // Hands `bytes` over as if received, in reads of at most one buffer each.
  void Feed(const Bytes& bytes) {
    NetLockGuard guard(m_Lock);
    for (size_t at = 0; at < bytes.size(); at += kNetPacketSize) {
      size_t count = std::min(bytes.size() - at, static_cast<size_t>(kNetPacketSize));
      memcpy(m_abRecvBuffer, bytes.data() + at, count);
      ASSERT_TRUE(QueueReceived(static_cast<int>(count)));
    }
  }
};

Bytes Packets(int first_id, int count) {
  Bytes stream;
  for (int i = 0; i < count; ++i) {
    Bytes packet = LoopbackServer::Frame(first_id + i, Payload(8, i));
    stream.insert(stream.end(), packet.begin(), packet.end());
  }
  return stream;
}

class NetProbe : public ::testing::Test {
 protected:
  void SetUp() override {
    WSADATA data;
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
    event_ = WSACreateEvent();
    server_.SetReceiveBuffer(4096);
    ASSERT_TRUE(server_.Start());
    ASSERT_TRUE(connection_.Connect(LoopbackServer::Address(), server_.Port(), 1, event_));
    ASSERT_TRUE(connection_.Start());
    ASSERT_TRUE(server_.WaitForAccepted(1, kPatienceMs));
  }
  void TearDown() override {
    connection_.Reset();
    WSACloseEvent(event_);
    WSACleanup();
  }
  bool Send(int id) {
    BuiltPacket packet(id, Payload(kBigPayload, id));
    bool sent = connection_.SendPacket(packet.bytes, false);
    if (sent) connection_.DropSentCopy();
    return sent;
  }

  WSAEVENT event_ = WSA_INVALID_EVENT;
  LoopbackServer server_;
  ProbeConnection connection_;
};

TEST_F(NetProbe, FullReceiveQueuePausesReadingUntilTheMainThreadMadeRoom) {
  LogCapture log;
  connection_.Feed(Packets(1000, 600));
  EXPECT_EQ(log.Text(), "[NET] Receive queue full, reading paused.\n") << "one line for the pause";

  // Popping the queue down to where reading resumes wakes the network thread, which reads
  // on while the main thread still pops: the packets held back follow the others.
  const size_t kBeforeResume = ReceiveQueue::kSlotCount - 2 - ProbeConnection::ResumeAt();
  std::vector<Received> got;
  BYTE packet[kNetPacketSize];
  int id = 0;
  int length = 0;
  while (got.size() < kBeforeResume && connection_.PopPacket(&id, packet, &length)) {
    got.push_back({id, Bytes(packet, packet + length)});
  }
  EXPECT_EQ(connection_.Waiting(), ProbeConnection::ResumeAt() + 1) << "still paused";
  EXPECT_EQ(WSAWaitForMultipleEvents(1, &event_, FALSE, 0, FALSE), WSA_WAIT_TIMEOUT) << "nobody asked yet";
  ASSERT_TRUE(connection_.PopPacket(&id, packet, &length));
  got.push_back({id, Bytes(packet, packet + length)});
  EXPECT_EQ(connection_.Waiting(), ProbeConnection::ResumeAt()) << "the main thread reads nothing itself";
  ASSERT_EQ(WSAWaitForMultipleEvents(1, &event_, FALSE, 0, FALSE), WSA_WAIT_EVENT_0) << "it woke the network thread";
  ASSERT_TRUE(WSAResetEvent(event_));
  EXPECT_EQ(connection_.CompleteReceives(1, NetConnection::kReadsPerWake), NetCompletion::kServed);
  EXPECT_EQ(connection_.Waiting(), ProbeConnection::ResumeAt() + 101) << "read on";
  for (Received& rest : PopAll(&connection_)) got.push_back(std::move(rest));
  ASSERT_EQ(got.size(), 600u) << "nothing dropped";
  for (int i = 0; i < 600; ++i) {
    EXPECT_EQ(got[i].id, 1000 + i);
    EXPECT_EQ(got[i].packet, LoopbackServer::Frame(1000 + i, Payload(8, i)));
  }
  EXPECT_EQ(log.Count("[NET]"), 1u) << log.Text();
  EXPECT_TRUE(connection_.IsOpen());
}

// The network thread may be slow to wake up to a resume: a main thread that has popped
// every packet meanwhile reads on itself, unless the network thread holds the connection
// (it is reading then), and never waits for it.
TEST_F(NetProbe, AMainThreadOutOfPacketsReadsOnAResumeTheNetworkThreadHasNotTakenUp) {
  connection_.Feed(Packets(1000, 600));
  std::vector<Received> got;
  BYTE packet[kNetPacketSize];
  int id = 0;
  int length = 0;
  while (connection_.Waiting() > 0 && connection_.PopPacket(&id, packet, &length)) {
    got.push_back({id, Bytes(packet, packet + length)});
  }
  ASSERT_EQ(got.size(), ReceiveQueue::kSlotCount - 1u);
  ASSERT_EQ(WSAWaitForMultipleEvents(1, &event_, FALSE, 0, FALSE), WSA_WAIT_EVENT_0) << "the resume was asked for";

  std::atomic<int> step{0};
  std::thread network([&] {
    NetLockGuard guard(connection_.Lock());
    step = 1;
    while (step != 2) std::this_thread::yield();
  });
  while (step != 1) std::this_thread::yield();
  EXPECT_FALSE(connection_.PopPacket(&id, packet, &length));
  EXPECT_EQ(connection_.Waiting(), 0) << "the connection is held: nothing read, nothing waited for";
  step = 2;
  network.join();

  EXPECT_FALSE(connection_.PopPacket(&id, packet, &length)) << "this pop found the queue empty";
  EXPECT_EQ(connection_.Waiting(), 101) << "and read on";
  for (Received& rest : PopAll(&connection_)) got.push_back(std::move(rest));
  ASSERT_EQ(got.size(), 600u);
  for (int i = 0; i < 600; ++i) EXPECT_EQ(got[i].packet, LoopbackServer::Frame(1000 + i, Payload(8, i))) << i;
  EXPECT_EQ(connection_.CompleteReceives(1, NetConnection::kReadsPerWake), NetCompletion::kIgnored)
      << "the network thread, waking late, finds the resume done";
  EXPECT_TRUE(connection_.IsOpen());
}

// What already waits behind a completed receive is read at once with plain receives,
// which complete no overlapped record: the event stays clear, so the network thread is
// not woken again for data it has taken.
TEST_F(NetProbe, ReadingOnLeavesTheEventClearForDataAlreadyTaken) {
  std::vector<Bytes> sent;
  Bytes stream;
  for (int i = 0; i < 300; ++i) {
    sent.push_back(LoopbackServer::Frame(5000 + i, Payload(60, i)));
    stream.insert(stream.end(), sent.back().begin(), sent.back().end());
  }
  ASSERT_GT(stream.size(), 2u * kNetReceiveSize) << "more than two receives' worth";
  ASSERT_TRUE(server_.Send(stream));
  ASSERT_TRUE(server_.WaitUntilAcknowledged(kPatienceMs)) << "all of it waits in the kernel";
  // The wait completes the receive posted at the start, which sets the event.
  ASSERT_EQ(WSAWaitForMultipleEvents(1, &event_, FALSE, kPatienceMs, FALSE), WSA_WAIT_EVENT_0);
  ASSERT_TRUE(WSAResetEvent(event_));

  EXPECT_EQ(connection_.CompleteReceives(1, NetConnection::kReadsPerWake), NetCompletion::kServed);
  EXPECT_EQ(connection_.Waiting(), 300) << "the whole stream read in one go";
  EXPECT_EQ(WSAWaitForMultipleEvents(1, &event_, FALSE, 0, FALSE), WSA_WAIT_TIMEOUT) << "no completion set the event";
  std::vector<Received> got = PopAll(&connection_);
  ASSERT_EQ(got.size(), sent.size());
  for (size_t i = 0; i < sent.size(); ++i) EXPECT_EQ(got[i].packet, sent[i]) << i;
  EXPECT_TRUE(connection_.IsOpen());
}

TEST_F(NetProbe, ADiscardWhileAPacketPoppedInPlaceIsReadTakesEffectAtTheNextPop) {
  connection_.Feed(Packets(2000, 3));
  int id = 0;
  int length = 0;
  const BYTE* first = connection_.PopPacketInPlace(&id, &length);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(id, 2000);
  connection_.DiscardQueued();
  connection_.Feed(Packets(3000, 1));
  EXPECT_EQ(Bytes(first, first + length), LoopbackServer::Frame(2000, Payload(8, 0))) << "the packet read stays whole";
  const BYTE* next = connection_.PopPacketInPlace(&id, &length);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(id, 3000) << "the two queued behind it are gone, the one that came after the discard stays";
  EXPECT_EQ(Bytes(next, next + length), LoopbackServer::Frame(3000, Payload(8, 0)));
  EXPECT_EQ(connection_.PopPacketInPlace(&id, &length), nullptr);

  // With no packet popped in place being read, a discard drops at once.
  connection_.Feed(Packets(4000, 2));
  connection_.DiscardQueued();
  EXPECT_EQ(connection_.Waiting(), 0);
}

TEST_F(NetProbe, HeldSendsGoOutInOrderOnceTheServerReadsAgain) {
  server_.PauseReading();
  // Send until the kernel stops taking bytes and some wait in the connection's buffer,
  // then as many more as the buffer still holds.
  int sent = 0;
  while (connection_.Unsent() == 0 && sent < 10000) ASSERT_TRUE(Send(sent++));
  ASSERT_GT(connection_.Unsent(), 0) << "the kernel never stopped taking bytes";
  while (connection_.Unsent() + kBigPacket <= NetSocket::kSendBufferSize) ASSERT_TRUE(Send(sent++));
  EXPECT_TRUE(connection_.IsOpen());

  // The waiting thread's part: each completed send lets the next waiting bytes go.
  server_.ResumeReading();
  ASSERT_TRUE(WaitUntil(
      [&] {
        if (WSAWaitForMultipleEvents(1, &event_, FALSE, 100, FALSE) == WSA_WAIT_EVENT_0) {
          WSAResetEvent(event_);
          EXPECT_NE(connection_.CompleteSend(1), NetCompletion::kReset);
        }
        return connection_.Unsent() == 0;
      },
      20000));
  ASSERT_TRUE(server_.WaitForPackets(static_cast<size_t>(sent), 20000));
  std::vector<FramedPacket> packets = server_.Packets();
  ASSERT_EQ(packets.size(), static_cast<size_t>(sent));
  for (int i = 0; i < sent; ++i) {
    EXPECT_EQ(packets[i].id, i);
    EXPECT_EQ(packets[i].counter, i & 0xF);
    EXPECT_EQ(packets[i].payload, Payload(kBigPayload, i)) << i;
  }
  EXPECT_EQ(connection_.m_nConnected, 1);
}

TEST_F(NetProbe, ASendThatOverflowsTheBufferClosesTheSocket) {
  server_.PauseReading();
  LogCapture log;
  int sent = 0;
  while (sent < 100000 && Send(sent)) ++sent;
  EXPECT_GE(sent, NetSocket::kSendBufferSize / kBigPacket) << "the buffer held its size";
  EXPECT_FALSE(connection_.IsOpen());
  EXPECT_EQ(log.Count("[NET] Send buffer full, connection reset.\n"), 1u);
  EXPECT_FALSE(Send(sent)) << "a closed socket sends nothing";
}

class NetStuckServer : public ::testing::Test {
 protected:
  void SetUp() override {
    framework_ = GetFramework();
    ASSERT_NE(framework_, nullptr);
    ASSERT_EQ(framework_->Startup(), 1);
  }
  void TearDown() override { DestroyFramework(); }

  NetFramework* framework_ = nullptr;
};

// A server that stops reading never holds up the main thread nor the network thread:
// sends return at once, every other connection keeps delivering both ways, and the
// stuck connection is reset when its buffer overflows.
TEST_F(NetStuckServer, SendsNeverWaitAndOnlyTheStuckConnectionIsReset) {
  LoopbackServer stuck;
  LoopbackServer messenger;
  stuck.SetReceiveBuffer(4096);
  ASSERT_TRUE(stuck.Start());
  ASSERT_TRUE(messenger.Start());
  WORD stuck_port = stuck.Port();
  WORD messenger_port = messenger.Port();
  NetConnection* login = framework_->GetConnection(NET_LOGIN);
  NetConnection* other = framework_->GetConnection(NET_MESSENGER);
  ASSERT_EQ(framework_->ConnectServer(login, LoopbackServer::Address(), &stuck_port), 1);
  ASSERT_EQ(framework_->ConnectServer(other, LoopbackServer::Address(), &messenger_port), 1);
  ASSERT_TRUE(stuck.WaitForAccepted(1, kPatienceMs));
  ASSERT_TRUE(messenger.WaitForAccepted(1, kPatienceMs));
  stuck.PauseReading();
  LogCapture log;

  int sent = 0;
  int round_trips = 0;
  for (;;) {
    BuiltPacket packet(1000, Payload(kBigPayload, sent));
    if (framework_->SendLogin(packet.bytes) == 0) break;
    ++sent;
    ASSERT_LT(sent, 100000) << "the buffer never overflowed";
    if (sent % 8 != 0) continue;
    // Both directions of another connection, and receives of the stuck one, go on.
    ASSERT_TRUE(messenger.SendPacket(9000 + round_trips, Payload(4, round_trips)));
    ASSERT_TRUE(stuck.SendPacket(2000 + round_trips, Payload(4, round_trips)));
    std::vector<Received> got = PopCount(other, 1);
    ASSERT_EQ(got.size(), 1u) << "after " << sent << " sends";
    EXPECT_EQ(got[0].id, 9000 + round_trips);
    got = PopCount(login, 1);
    ASSERT_EQ(got.size(), 1u) << "after " << sent << " sends";
    EXPECT_EQ(got[0].id, 2000 + round_trips);
    BuiltPacket chat(9021, Payload(4, round_trips));
    ASSERT_EQ(framework_->SendMessenger(chat.bytes), 1);
    ASSERT_TRUE(messenger.WaitForPackets(static_cast<size_t>(round_trips) + 1, kPatienceMs));
    ++round_trips;
  }
  EXPECT_GE(sent, NetSocket::kSendBufferSize / kBigPacket) << "the buffer held its size";
  EXPECT_EQ(login->m_nConnected, 0) << "the watchdogs see the stuck connection go down";
  EXPECT_FALSE(login->IsOpen());
  EXPECT_EQ(log.Count("[NET] Send buffer full, connection reset.\n"), 1u);
  stuck.ResumeReading();
  EXPECT_TRUE(stuck.WaitForDisconnect(kPatienceMs));

  EXPECT_EQ(other->m_nConnected, 1);
  ASSERT_TRUE(messenger.SendPacket(9999, Payload(4, 0)));
  std::vector<Received> got = PopCount(other, 1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].id, 9999);
}

}  // namespace
