#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <winsock2.h>

#include "../src/socket_state.h"

namespace {

using Clock = std::chrono::steady_clock;

// 64 MB through the loopback under a sanitizer on a busy machine can take well over
// 20 s; the bound only catches a transfer that never ends.
const DWORD kBulkTransferWait = 180000;

// Waits until the kernel holds data (or the peer's close or reset) for `socket`.
bool WaitUntilReadable(SOCKET socket) {
  bxsock::SocketRef object = bxsock::FindSocket(socket);
  if (!object) return false;
  pollfd entry{object->fd, POLLIN, 0};
  return poll(&entry, 1, 20000) == 1;
}

// Waits until `count` threads sleep in (or are about to enter) a wait for events.
bool WaitForEventWaiters(int count) {
  auto give_up = Clock::now() + std::chrono::seconds(20);
  for (;;) {
    {
      bxsock::State& state = bxsock::GetState();
      std::lock_guard<std::mutex> guard(state.lock);
      if (state.waiter_fds.size() >= static_cast<size_t>(count)) return true;
    }
    if (Clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// A plain listening socket on 127.0.0.1 with a kernel-chosen port: the far end of the
// sockets under test.
class Listener {
 public:
  explicit Listener(int backlog = 8) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = Loopback(0);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::listen(fd_, backlog);
    socklen_t length = sizeof(address);
    getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
  }
  ~Listener() {
    if (fd_ >= 0) close(fd_);
  }
  // Accepts one connection (waiting up to 20 s); -1 when none came.
  int Accept() {
    pollfd entry{fd_, POLLIN, 0};
    if (poll(&entry, 1, 20000) != 1) return -1;
    return ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
  }
  void Close() {
    close(fd_);
    fd_ = -1;
  }
  WORD port() const { return port_; }

  static sockaddr_in Loopback(WORD port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = inet_addr("127.0.0.1");
    return address;
  }

 private:
  int fd_ = -1;
  WORD port_ = 0;
};

class Sockets : public ::testing::Test {
 protected:
  void SetUp() override {
    WSADATA data;
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
    event_ = WSACreateEvent();
  }
  void TearDown() override {
    WSACloseEvent(event_);
    WSACleanup();
    BxTestSetSocketWaitBound(BX_SOCKET_WAIT_BOUND_MS);
  }

  static SOCKET NewSocket() {
    return WSASocket(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_OVERLAPPED);
  }
  static int Connect(SOCKET socket, WORD port) {
    sockaddr_in address = Listener::Loopback(port);
    return WSAConnect(socket, reinterpret_cast<sockaddr*>(&address), sizeof(address), nullptr, nullptr, nullptr,
                      nullptr);
  }
  // A connected pair: `client` under test, `peer` the accepted plain descriptor.
  void ConnectPair(Listener& listener, SOCKET* client, int* peer) {
    *client = NewSocket();
    ASSERT_NE(*client, INVALID_SOCKET);
    ASSERT_EQ(Connect(*client, listener.port()), 0) << WSAGetLastError();
    *peer = listener.Accept();
    ASSERT_GE(*peer, 0);
  }
  int PostReceive(SOCKET socket, std::vector<char>& buffer, DWORD* received) {
    memset(&overlapped_, 0, sizeof(overlapped_));
    overlapped_.hEvent = event_;
    WSABUF slice{static_cast<ULONG>(buffer.size()), buffer.data()};
    DWORD flags = 0;
    return WSARecv(socket, &slice, 1, received, &flags, &overlapped_, nullptr);
  }
  bool EventSet(DWORD timeout) { return WSAWaitForMultipleEvents(1, &event_, FALSE, timeout, FALSE) == WSA_WAIT_EVENT_0; }
  BOOL Result(SOCKET socket, DWORD* transferred) {
    DWORD flags = 0;
    return WSAGetOverlappedResult(socket, &overlapped_, transferred, FALSE, &flags);
  }

  WSAEVENT event_ = WSA_INVALID_EVENT;
  WSAOVERLAPPED overlapped_{};
};

TEST(SocketStartup, VersionsAndBalancedCleanup) {
  struct Case {
    WORD requested;
    int result;
    WORD version;
  } cases[] = {{MAKEWORD(2, 2), 0, MAKEWORD(2, 2)},
               {MAKEWORD(1, 1), 0, MAKEWORD(1, 1)},
               {MAKEWORD(3, 0), 0, MAKEWORD(2, 2)},
               {MAKEWORD(2, 9), 0, MAKEWORD(2, 2)},
               {MAKEWORD(0, 2), WSAVERNOTSUPPORTED, 0}};
  for (const Case& c : cases) {
    WSADATA data{};
    EXPECT_EQ(WSAStartup(c.requested, &data), c.result) << std::hex << c.requested;
    if (c.result != 0) continue;
    EXPECT_EQ(data.wVersion, c.version);
    EXPECT_EQ(data.wHighVersion, MAKEWORD(2, 2));
    EXPECT_EQ(WSACleanup(), 0);
  }
  EXPECT_EQ(WSAStartup(MAKEWORD(2, 2), nullptr), WSAEFAULT);

  EXPECT_EQ(WSACleanup(), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
  EXPECT_EQ(WSASocket(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_OVERLAPPED), INVALID_SOCKET);
  EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
}

TEST_F(Sockets, ConnectSucceedsOrFailsQuickly) {
  Listener listener;
  SOCKET socket = NewSocket();
  ASSERT_EQ(Connect(socket, listener.port()), 0);
  int peer = listener.Accept();
  EXPECT_GE(peer, 0);
  close(peer);
  closesocket(socket);

  Listener closed;
  WORD closed_port = closed.port();
  closed.Close();
  socket = NewSocket();
  // A refusal ends the connect at once, far inside a wait bound of a minute.
  BxTestSetSocketWaitBound(60000);
  auto started = Clock::now();
  EXPECT_EQ(Connect(socket, closed_port), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAECONNREFUSED);
  EXPECT_LT(Clock::now() - started, std::chrono::seconds(30));
  closesocket(socket);

  EXPECT_EQ(WSAConnect(INVALID_SOCKET, nullptr, 0, nullptr, nullptr, nullptr, nullptr), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
}

TEST_F(Sockets, ConnectThatIsNeverAnsweredEndsAtTheBound) {
  // A listener that accepts nothing and has no room left in its queue drops further
  // connection requests, so the third connect is never answered.
  Listener full(0);
  std::vector<SOCKET> sockets;
  BxTestSetSocketWaitBound(300);
  bool timed_out = false;
  for (int attempt = 0; attempt < 4 && !timed_out; ++attempt) {
    SOCKET socket = NewSocket();
    sockets.push_back(socket);
    auto started = Clock::now();
    if (Connect(socket, full.port()) == 0) continue;
    auto elapsed = Clock::now() - started;
    EXPECT_EQ(WSAGetLastError(), WSAETIMEDOUT);
    EXPECT_GE(elapsed, std::chrono::milliseconds(290));
    // Far below the kernel's own give-up time of about two minutes.
    EXPECT_LT(elapsed, std::chrono::seconds(60));
    timed_out = true;
  }
  EXPECT_TRUE(timed_out);
  for (SOCKET socket : sockets) closesocket(socket);
}

TEST_F(Sockets, OptionsAndBufferSizesOfZero) {
  SOCKET socket = NewSocket();
  int one = 1;
  int zero = 0;
  int size = 65536;
  EXPECT_EQ(setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&one), sizeof(one)), 0);
  EXPECT_EQ(setsockopt(socket, SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&zero), sizeof(zero)), 0);
  EXPECT_EQ(setsockopt(socket, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&zero), sizeof(zero)), 0);
  EXPECT_EQ(setsockopt(socket, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&size), sizeof(size)), 0);
  EXPECT_EQ(setsockopt(socket, SOL_SOCKET, SO_RCVBUF, nullptr, sizeof(size)), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEFAULT);
  closesocket(socket);
  EXPECT_EQ(setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&one), sizeof(one)),
            SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
}

TEST_F(Sockets, ReceiveCompletesAtOnceOrThroughTheWait) {
  Listener listener;
  SOCKET socket;
  int peer;
  ConnectPair(listener, &socket, &peer);
  std::vector<char> buffer(64);

  // Nothing waiting: the receive is pending until the peer writes.
  DWORD received = 99;
  EXPECT_EQ(PostReceive(socket, buffer, &received), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSA_IO_PENDING);
  DWORD transferred = 0;
  EXPECT_FALSE(Result(socket, &transferred));
  EXPECT_EQ(WSAGetLastError(), WSA_IO_INCOMPLETE);
  EXPECT_FALSE(EventSet(0));
  EXPECT_EQ(PostReceive(socket, buffer, &received), SOCKET_ERROR) << "one pending receive per socket";
  EXPECT_EQ(WSAGetLastError(), WSAEINVAL);

  ASSERT_EQ(::send(peer, "hello", 5, 0), 5);
  ASSERT_TRUE(EventSet(20000));
  ASSERT_TRUE(Result(socket, &transferred));
  EXPECT_EQ(transferred, 5u);
  EXPECT_EQ(std::string(buffer.data(), 5), "hello");

  // Data already waiting: the receive completes inside the call and sets the event.
  WSAResetEvent(event_);
  ASSERT_EQ(::send(peer, "again", 5, 0), 5);
  ASSERT_TRUE(WaitUntilReadable(socket));
  ASSERT_EQ(PostReceive(socket, buffer, &received), 0);
  EXPECT_EQ(received, 5u);
  EXPECT_TRUE(EventSet(0));
  ASSERT_TRUE(Result(socket, &transferred));
  EXPECT_EQ(std::string(buffer.data(), 5), "again");

  // The peer's close completes a receive with success and 0 bytes.
  WSAResetEvent(event_);
  EXPECT_EQ(PostReceive(socket, buffer, &received), SOCKET_ERROR);
  close(peer);
  ASSERT_TRUE(EventSet(20000));
  ASSERT_TRUE(Result(socket, &transferred));
  EXPECT_EQ(transferred, 0u);
  closesocket(socket);
}

// A receive without an OVERLAPPED record takes what waits now and never touches an
// event: a non-blocking socket says when nothing waits, a blocking one waits (bounded).
TEST_F(Sockets, ReceiveWithoutARecordTakesWhatWaitsNow) {
  Listener listener;
  SOCKET socket;
  int peer;
  ConnectPair(listener, &socket, &peer);
  auto receive_now = [&](std::vector<char>& buffer, DWORD* received) {
    WSABUF slice{static_cast<ULONG>(buffer.size()), buffer.data()};
    DWORD flags = 0;
    return WSARecv(socket, &slice, 1, received, &flags, nullptr, nullptr);
  };
  std::vector<char> buffer(64);
  DWORD received = 99;

  // Blocking: no data means a wait, which ends at the bound.
  BxTestSetSocketWaitBound(100);
  DWORD waits = BxTestSocketWaits();
  EXPECT_EQ(receive_now(buffer, &received), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAETIMEDOUT);
  EXPECT_EQ(BxTestSocketWaits(), waits + 1);

  u_long non_blocking = 1;
  ASSERT_EQ(ioctlsocket(socket, FIONBIO, &non_blocking), 0);
  EXPECT_EQ(receive_now(buffer, &received), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
  EXPECT_EQ(BxTestSocketWaits(), waits + 1) << "a non-blocking receive never waits";

  ASSERT_EQ(::send(peer, "hello", 5, 0), 5);
  ASSERT_TRUE(WaitUntilReadable(socket));
  ASSERT_EQ(receive_now(buffer, &received), 0);
  EXPECT_EQ(received, 5u);
  EXPECT_EQ(std::string(buffer.data(), 5), "hello");

  // The data belongs to an overlapped receive while one is pending.
  ASSERT_EQ(PostReceive(socket, buffer, &received), SOCKET_ERROR);
  EXPECT_EQ(receive_now(buffer, &received), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEINVAL);
  ASSERT_EQ(::send(peer, "x", 1, 0), 1);
  ASSERT_TRUE(EventSet(20000));
  DWORD transferred = 0;
  ASSERT_TRUE(Result(socket, &transferred));
  EXPECT_EQ(transferred, 1u);

  // A plain receive sets no event; the peer's close gives 0 bytes.
  WSAResetEvent(event_);
  close(peer);
  ASSERT_TRUE(WaitUntilReadable(socket));
  ASSERT_EQ(receive_now(buffer, &received), 0);
  EXPECT_EQ(received, 0u);
  EXPECT_FALSE(EventSet(0));
  closesocket(socket);
}

TEST_F(Sockets, ClosingAbortsThePendingReceive) {
  Listener listener;
  SOCKET socket;
  int peer;
  ConnectPair(listener, &socket, &peer);
  std::vector<char> buffer(64);
  DWORD received = 0;
  ASSERT_EQ(PostReceive(socket, buffer, &received), SOCKET_ERROR);

  // A thread already waiting on the event sees the abort.
  std::thread waiter([&] { EXPECT_TRUE(EventSet(60000)); });
  ASSERT_TRUE(WaitForEventWaiters(1));
  EXPECT_EQ(closesocket(socket), 0);
  waiter.join();
  DWORD transferred = 1;
  EXPECT_FALSE(Result(socket, &transferred));
  EXPECT_EQ(WSAGetLastError(), WSA_OPERATION_ABORTED);
  EXPECT_EQ(transferred, 0u);

  char byte;
  EXPECT_EQ(::recv(peer, &byte, 1, 0), 0) << "the peer sees the close";
  EXPECT_EQ(closesocket(socket), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
  close(peer);
}

TEST_F(Sockets, OverlappedSendsNeverWaitAndGoOutInOrderWhileAThreadWaits) {
  Listener listener;
  SOCKET socket;
  int peer;
  ConnectPair(listener, &socket, &peer);

  // Nobody reads yet: far more than the kernel's send and receive buffers can grow to
  // stays pending, at once.
  std::vector<char> data(64 << 20);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
  WSABUF first{static_cast<ULONG>(data.size() - 3), data.data()};
  WSABUF second{3, data.data() + data.size() - 3};
  WSAOVERLAPPED overlapped[2] = {};
  overlapped[1].hEvent = event_;  // the last to complete
  DWORD sent = 0;
  EXPECT_EQ(WSASend(socket, &first, 1, &sent, 0, &overlapped[0], nullptr), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSA_IO_PENDING);
  EXPECT_EQ(WSASend(socket, &second, 1, &sent, 0, &overlapped[1], nullptr), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSA_IO_PENDING) << "a later send waits behind the pending one";
  DWORD transferred = 0;
  DWORD flags = 0;
  EXPECT_FALSE(WSAGetOverlappedResult(socket, &overlapped[1], &transferred, FALSE, &flags));
  EXPECT_EQ(WSAGetLastError(), WSA_IO_INCOMPLETE);

  std::vector<char> arrived;
  std::thread reader([&] {
    std::vector<char> chunk(65536);
    while (arrived.size() < data.size()) {
      ssize_t count = ::recv(peer, chunk.data(), chunk.size(), 0);
      if (count <= 0) break;
      arrived.insert(arrived.end(), chunk.begin(), chunk.begin() + count);
    }
  });
  // The waiting thread writes the rest as the reader makes room.
  ASSERT_TRUE(EventSet(kBulkTransferWait));
  reader.join();
  EXPECT_TRUE(arrived == data);
  ASSERT_TRUE(WSAGetOverlappedResult(socket, &overlapped[0], &transferred, FALSE, &flags));
  EXPECT_EQ(transferred, first.len);
  ASSERT_TRUE(WSAGetOverlappedResult(socket, &overlapped[1], &transferred, FALSE, &flags));
  EXPECT_EQ(transferred, 3u);

  // A send the kernel takes whole completes at once.
  WSABUF four_bytes{4, data.data()};
  WSAOVERLAPPED immediate{};
  EXPECT_EQ(WSASend(socket, &four_bytes, 1, &sent, 0, &immediate, nullptr), 0);
  EXPECT_EQ(sent, 4u);
  ASSERT_TRUE(WSAGetOverlappedResult(socket, &immediate, &transferred, FALSE, &flags));
  EXPECT_EQ(transferred, 4u);
  char four[4];
  EXPECT_EQ(::recv(peer, four, 4, MSG_WAITALL), 4);

  // The peer resets the connection; sending then fails instead of raising SIGPIPE.
  linger abort{1, 0};
  ::setsockopt(peer, SOL_SOCKET, SO_LINGER, &abort, sizeof(abort));
  close(peer);
  ASSERT_TRUE(WaitUntilReadable(socket)) << "the reset arrives";
  WSABUF small{4, data.data()};
  EXPECT_EQ(WSASend(socket, &small, 1, &sent, 0, nullptr, nullptr), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAECONNRESET);
  closesocket(socket);
}

TEST_F(Sockets, NonBlockingSendsTakeWhatTheKernelTakesAndNeverOvertake) {
  Listener listener;
  SOCKET socket;
  int peer;
  ConnectPair(listener, &socket, &peer);
  u_long on = 1;
  EXPECT_EQ(ioctlsocket(socket, 0x1234, &on), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEINVAL);
  EXPECT_EQ(ioctlsocket(socket, FIONBIO, nullptr), SOCKET_ERROR);
  ASSERT_EQ(ioctlsocket(socket, FIONBIO, &on), 0);

  // The peer reads nothing: sends shrink to partial counts and then to WSAEWOULDBLOCK.
  std::vector<char> data(1 << 20, 'x');
  WSABUF slice{static_cast<ULONG>(data.size()), data.data()};
  size_t total = 0;
  bool partial = false;
  int result = 0;
  for (int round = 0; round < 10000; ++round) {
    DWORD sent = 0;
    result = WSASend(socket, &slice, 1, &sent, 0, nullptr, nullptr);
    if (result != 0) break;
    partial = partial || sent < slice.len;
    total += sent;
  }
  ASSERT_EQ(result, SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
  EXPECT_TRUE(partial);

  // A pending overlapped send goes first: a plain send behind it is refused. The kernel
  // keeps moving bytes to the peer and growing its buffers after the refusal, so the
  // overlapped send is larger than they can grow to, or it might not stay pending.
  std::vector<char> tail_data(64 << 20, 'y');
  memcpy(tail_data.data() + tail_data.size() - 3, "end", 3);
  WSAOVERLAPPED overlapped{};
  overlapped.hEvent = event_;
  WSABUF tail{static_cast<ULONG>(tail_data.size()), tail_data.data()};
  DWORD sent = 0;
  ASSERT_EQ(WSASend(socket, &tail, 1, &sent, 0, &overlapped, nullptr), SOCKET_ERROR);
  ASSERT_EQ(WSAGetLastError(), WSA_IO_PENDING);
  WSABUF one{1, const_cast<char*>("!")};
  EXPECT_EQ(WSASend(socket, &one, 1, &sent, 0, nullptr, nullptr), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
  std::vector<char> drained;
  std::thread reader([&] {
    std::vector<char> chunk(65536);
    while (drained.size() < total + tail_data.size()) {
      ssize_t count = ::recv(peer, chunk.data(), chunk.size(), 0);
      if (count <= 0) break;
      drained.insert(drained.end(), chunk.begin(), chunk.begin() + count);
    }
  });
  ASSERT_TRUE(EventSet(kBulkTransferWait));
  reader.join();
  ASSERT_EQ(drained.size(), total + tail_data.size());
  EXPECT_EQ(std::string(drained.end() - 3, drained.end()), "end");
  closesocket(socket);
  close(peer);
}

TEST_F(Sockets, ClosingAbortsPendingSends) {
  Listener listener;
  SOCKET socket;
  int peer;
  ConnectPair(listener, &socket, &peer);
  std::vector<char> data(64 << 20);
  WSABUF slice{static_cast<ULONG>(data.size()), data.data()};
  WSAOVERLAPPED overlapped{};
  overlapped.hEvent = event_;
  DWORD sent = 0;
  ASSERT_EQ(WSASend(socket, &slice, 1, &sent, 0, &overlapped, nullptr), SOCKET_ERROR);
  ASSERT_EQ(WSAGetLastError(), WSA_IO_PENDING);
  EXPECT_FALSE(EventSet(0));
  EXPECT_EQ(closesocket(socket), 0);
  EXPECT_TRUE(EventSet(0));
  DWORD transferred = 0;
  DWORD flags = 0;
  EXPECT_FALSE(WSAGetOverlappedResult(socket, &overlapped, &transferred, FALSE, &flags));
  EXPECT_EQ(WSAGetLastError(), WSA_OPERATION_ABORTED);
  EXPECT_LT(transferred, data.size());
  close(peer);
}

TEST_F(Sockets, InjectedSendFailuresWriteNothing) {
  Listener listener;
  SOCKET socket;
  int peer;
  ConnectPair(listener, &socket, &peer);
  BxTestFailSends(2, WSAECONNABORTED);
  WSABUF slice{3, const_cast<char*>("abc")};
  DWORD sent = 0;
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(WSASend(socket, &slice, 1, &sent, 0, nullptr, nullptr), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAECONNABORTED);
  }
  EXPECT_EQ(WSASend(socket, &slice, 1, &sent, 0, nullptr, nullptr), 0);
  char text[4] = {};
  EXPECT_EQ(::recv(peer, text, sizeof(text), 0), 3);
  EXPECT_STREQ(text, "abc");
  closesocket(socket);
  close(peer);
}

TEST_F(Sockets, SendToAPeerThatNeverReadsEndsAtTheBound) {
  Listener listener;
  SOCKET socket;
  int peer;
  ConnectPair(listener, &socket, &peer);
  BxTestSetSocketWaitBound(200);
  std::vector<char> data(64 << 20);
  WSABUF slice{static_cast<ULONG>(data.size()), data.data()};
  DWORD sent = 0;
  auto started = Clock::now();
  EXPECT_EQ(WSASend(socket, &slice, 1, &sent, 0, nullptr, nullptr), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAETIMEDOUT);
  // Without the bound the send would wait for ever.
  EXPECT_LT(Clock::now() - started, std::chrono::seconds(60));
  closesocket(socket);
  close(peer);
}

TEST_F(Sockets, CleanupClosesOpenSocketsAndHandlesAreNeverReused) {
  Listener listener;
  SOCKET first;
  int first_peer;
  ConnectPair(listener, &first, &first_peer);
  std::vector<char> buffer(16);
  DWORD received = 0;
  ASSERT_EQ(PostReceive(first, buffer, &received), SOCKET_ERROR);

  WSADATA data;
  ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
  EXPECT_EQ(WSACleanup(), 0) << "an inner cleanup keeps the sockets";
  char byte;
  EXPECT_EQ(::recv(first_peer, &byte, 1, MSG_DONTWAIT), -1);

  EXPECT_EQ(WSACleanup(), 0);
  EXPECT_EQ(::recv(first_peer, &byte, 1, 0), 0) << "the last cleanup closed the socket";
  DWORD transferred = 0;
  EXPECT_FALSE(Result(first, &transferred));
  EXPECT_EQ(WSAGetLastError(), WSA_OPERATION_ABORTED);
  close(first_peer);

  // A new socket after the old one is gone: the old handle reaches nothing.
  ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
  SOCKET second;
  int second_peer;
  ConnectPair(listener, &second, &second_peer);
  EXPECT_NE(second, first);
  EXPECT_EQ(shutdown(first, SD_BOTH), SOCKET_ERROR);
  EXPECT_EQ(closesocket(first), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
  WSABUF slice{2, const_cast<char*>("ok")};
  DWORD sent = 0;
  EXPECT_EQ(WSASend(second, &slice, 1, &sent, 0, nullptr, nullptr), 0);
  char text[2];
  EXPECT_EQ(::recv(second_peer, text, 2, MSG_WAITALL), 2);
  closesocket(second);
  close(second_peer);
}

}  // namespace
