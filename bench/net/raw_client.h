// The baselines' side of the loopback: a plain blocking TCP socket connected to the
// server, without the network layer.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include "loopbackserver.h"

// Connects (with TCP_NODELAY, as the game's sockets) and waits until the server holds
// connection number `accepted`; -1 when either fails.
inline int ConnectRaw(LoopbackServer& server, int accepted) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(server.Port());
  address.sin_addr.s_addr = inet_addr(LoopbackServer::Address());
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      !server.WaitForAccepted(accepted, 5000)) {
    close(fd);
    return -1;
  }
  return fd;
}
