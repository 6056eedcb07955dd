#include "net/peerconnection.h"

int PeerConnection::Open(WORD) {
  PrepareConnect();
  Reset();
  return 0;
}
