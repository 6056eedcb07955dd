// The protocol client's test bench: the framework with its four connections up to
// loopback servers (the game server masking its words), a fresh client, and ways to put
// received packets straight into a connection's queue and to read what each server got.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "loopbackserver.h"
#include "net/gameclient.h"
#include "net/netframework.h"
#include "testsupport/net_test_support.h"

// Reaches a connection's receive queue as the network thread does.
struct ReceiveQueueAccess : NetConnection {
  static ReceiveQueue& Of(NetConnection* connection) { return connection->*(&ReceiveQueueAccess::m_RecvQueue); }
};

// Little-endian payload pieces: Le(value, bytes) and a fixed text field.
inline Bytes Le(long long value, int bytes) {
  Bytes out(static_cast<size_t>(bytes));
  for (int i = 0; i < bytes; ++i) out[static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
  return out;
}
inline Bytes Field(const std::string& text, size_t width) {
  Bytes out(width, 0);
  for (size_t i = 0; i < text.size() && i + 1 < width; ++i) out[i] = static_cast<uint8_t>(text[i]);
  return out;
}
inline Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}
// A payload of `size` bytes with `pieces` placed at their offsets.
inline Bytes At(size_t size, std::initializer_list<std::pair<size_t, Bytes>> pieces) {
  Bytes out(size, 0);
  for (const auto& piece : pieces) {
    for (size_t i = 0; i < piece.second.size() && piece.first + i < size; ++i) out[piece.first + i] = piece.second[i];
  }
  return out;
}

class ClientBench : public ::testing::Test {
 protected:
  void SetUp() override {
    framework_ = GetFramework();
    ASSERT_NE(framework_, nullptr);
    ASSERT_EQ(framework_->Startup(), 1);
    servers_[NET_GAME].SetHeaderMask(kNetHeaderMask);
    for (LoopbackServer& server : servers_) ASSERT_TRUE(server.Start());
    client_ = std::make_unique<GameClient>(framework_);
  }
  void TearDown() override {
    client_.reset();
    DestroyFramework();
  }

  // Connects connection `index` to its loopback server and waits for the accept.
  void Connect(int index) {
    LoopbackServer& server = servers_[index];
    int before = server.Accepted();
    WORD port = server.Port();
    ASSERT_EQ(framework_->ConnectServer(Connection(index), LoopbackServer::Address(), &port), 1);
    if (index == NET_GAME) Connection(index)->m_nScramble = 1;
    ASSERT_TRUE(server.WaitForAccepted(before + 1, 5000));
  }
  void ConnectAll() {
    for (int index = 0; index < NET_CONNECTION_COUNT; ++index) Connect(index);
  }
  // Drops the server's side and waits until the client has seen the connection go down.
  void DropServer(int index) {
    // The server may not have taken up the connection yet.
    ASSERT_TRUE(WaitUntil([&] { return servers_[index].HasClient(); }));
    servers_[index].Drop();
    ASSERT_TRUE(WaitUntil([&] { return Connection(index)->m_nConnected == 0; }));
  }

  NetConnection* Connection(int index) { return framework_->GetConnection(index); }
  // Queues a received packet on connection `index` (or the peer connection for -1).
  void Inject(int index, int id, const Bytes& payload) {
    NetConnection* connection = index < 0 ? framework_->GetPeer() : Connection(index);
    BuiltPacket packet(id, payload);
    ASSERT_NE(ReceiveQueueAccess::Of(connection).Push(packet.bytes, static_cast<int>(kNetHeaderSize + payload.size())),
              nullptr);
  }
  // The packets server `index` received, waiting for at least `count`.
  std::vector<FramedPacket> Got(int index, size_t count) {
    servers_[index].WaitForPackets(count, 5000);
    return servers_[index].Packets();
  }
  std::string Failure() const {
    std::string out;
    WideString text(client_->FailureText());
    if (text.text != nullptr) {
      for (const WCHAR* c = text.text; *c != 0; ++c) {
        // Enough for comparing with UTF-8 literals.
        char16_t u = *c;
        if (u < 0x80) {
          out += static_cast<char>(u);
        } else if (u < 0x800) {
          out += static_cast<char>(0xC0 | (u >> 6));
          out += static_cast<char>(0x80 | (u & 0x3F));
        } else {
          out += static_cast<char>(0xE0 | (u >> 12));
          out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
          out += static_cast<char>(0x80 | (u & 0x3F));
        }
      }
    }
    return out;
  }

  NetFramework* framework_ = nullptr;
  LoopbackServer servers_[NET_CONNECTION_COUNT];
  std::unique_ptr<GameClient> client_;
};
