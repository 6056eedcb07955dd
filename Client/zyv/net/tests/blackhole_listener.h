// Loopback addresses that never accept, for the tests of connects that fail or must not wait.
// It speaks raw sockets: include it before any header of the network layer, so the
// system's socket declarations come first.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

// Binds `socket` to a free loopback port; 0 when it cannot.
inline uint16_t BindLoopback(int socket, sockaddr_in* address) {
  *address = sockaddr_in{};
  address->sin_family = AF_INET;
  address->sin_addr.s_addr = inet_addr("127.0.0.1");
  socklen_t length = sizeof(*address);
  if (::bind(socket, reinterpret_cast<sockaddr*>(address), sizeof(*address)) != 0) return 0;
  getsockname(socket, reinterpret_cast<sockaddr*>(address), &length);
  return ntohs(address->sin_port);
}

// A listener on 127.0.0.1 whose queue is full (two connection attempts fill a queue of
// none once one of them waits to be accepted): the kernel drops further requests
// unanswered, so a connect to it neither succeeds nor fails for minutes.
class BlackHoleListener {
 public:
  BlackHoleListener() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address;
    uint16_t port = BindLoopback(listener_, &address);
    if (port == 0 || ::listen(listener_, 0) != 0) return;
    port_ = port;
    for (int& filler : fillers_) {
      filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
      ::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    }
  }
  ~BlackHoleListener() {
    for (int filler : fillers_) close(filler);
    close(listener_);
  }
  BlackHoleListener(const BlackHoleListener&) = delete;
  BlackHoleListener& operator=(const BlackHoleListener&) = delete;

  // True once the queue is full; 0 as the port when the listener could not be made.
  bool Ready() {
    pollfd queued{listener_, POLLIN, 0};
    return port_ != 0 && poll(&queued, 1, 20000) == 1;
  }
  uint16_t Port() const { return port_; }

 private:
  int listener_ = -1;
  int fillers_[2] = {-1, -1};
  uint16_t port_ = 0;
};

// A loopback port held bound without listening: no other program can listen there, so the
// kernel refuses every connect to it.
class RefusingPort {
 public:
  RefusingPort() {
    socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address;
    port_ = BindLoopback(socket_, &address);
  }
  ~RefusingPort() { close(socket_); }
  RefusingPort(const RefusingPort&) = delete;
  RefusingPort& operator=(const RefusingPort&) = delete;

  // 0 when the port could not be bound.
  uint16_t Port() const { return port_; }

 private:
  int socket_ = -1;
  uint16_t port_ = 0;
};
