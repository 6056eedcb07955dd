#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

#include "loopbackserver.h"
#include "net/netframework.h"
#include "testsupport/net_test_support.h"

namespace {

// The main thread sends on a connection without pause while its server drops it, so the
// network thread closes the socket in the middle of the sends. No send may reach another
// connection's socket, and the layer must hold no data race (run under ThreadSanitizer).
TEST(NetConcurrency, SendsWhileTheNetworkThreadResets) {
  NetFramework* framework = GetFramework();
  ASSERT_NE(framework, nullptr);
  ASSERT_EQ(framework->Startup(), 1);
  NetConnection* login = framework->GetConnection(NET_LOGIN);
  NetConnection* messenger = framework->GetConnection(NET_MESSENGER);

  LoopbackServer login_server;
  LoopbackServer messenger_server;
  ASSERT_TRUE(login_server.Start());
  ASSERT_TRUE(messenger_server.Start());
  WORD login_port = login_server.Port();
  WORD messenger_port = messenger_server.Port();
  ASSERT_EQ(framework->ConnectServer(messenger, LoopbackServer::Address(), &messenger_port), 1);

  std::mt19937 random(12345);
  int messenger_sent = 0;
  for (int round = 0; round < 40; ++round) {
    ASSERT_EQ(framework->ConnectServer(login, LoopbackServer::Address(), &login_port), 1) << round;
    ASSERT_TRUE(login_server.WaitForAccepted(round + 1, kPatienceMs));
    std::atomic<bool> dropped{false};
    int delay_us = static_cast<int>(random() % 3000);
    bool abort = (round % 2) == 1;
    std::thread dropper([&] {
      std::this_thread::sleep_for(std::chrono::microseconds(delay_us));
      if (abort) {
        login_server.Abort();
      } else {
        login_server.Drop();
      }
      dropped = true;
    });
    // Keep sending until the network thread has taken the connection down.
    int sends = 0;
    while (!dropped || login->m_nConnected != 0) {
      BuiltPacket packet(1111, Payload(16, sends));
      framework->SendLogin(packet.bytes);
      if (++sends % 16 == 0) {
        BuiltPacket other(2222, Payload(16, messenger_sent));
        ASSERT_EQ(framework->SendMessenger(other.bytes), 1);
        ++messenger_sent;
      }
      if (sends > 2000000) break;
    }
    dropper.join();
    EXPECT_EQ(login->m_nConnected, 0) << round;
    BuiltPacket late(1111, Payload(16, 0));
    EXPECT_EQ(framework->SendLogin(late.bytes), 0) << round;
  }

  // Everything the messenger's server received is the messenger's own stream.
  ASSERT_TRUE(messenger_server.WaitForPackets(static_cast<size_t>(messenger_sent), kPatienceMs));
  std::vector<FramedPacket> packets = messenger_server.Packets();
  ASSERT_EQ(packets.size(), static_cast<size_t>(messenger_sent));
  for (int i = 0; i < messenger_sent; ++i) {
    ASSERT_EQ(packets[i].id, 2222) << i;
    ASSERT_EQ(packets[i].payload, Payload(16, i)) << i;
  }
  EXPECT_EQ(messenger->m_nConnected, 1);
  DestroyFramework();
}

}  // namespace
