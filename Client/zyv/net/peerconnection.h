// The connection for direct traffic between players. This client carries no direct
// transport: the connection never opens, and player-to-player traffic goes through the
// relay server.
#pragma once

#include "net/netconnection.h"

class PeerConnection : public NetConnection {
 public:
  // Prepares the connection as for a connect; with no datagram transport to open, it
  // then reports failure and stays closed. Returns 0.
  int Open(WORD local_port);
};
