// One TCP socket of the network layer: its overlapped receive and send records, the
// buffer its receives land in, the event its receives report to, and its lock.
//
// Every member is guarded by the lock: the main thread connects, sends and closes, the
// network thread completes receives and may close the socket when the stream ends, and
// closing under the lock keeps a descriptor from being closed under a send.
#pragma once

#include <winsock2.h>

#include "net/netlock.h"
#include "net/shortheader.h"

class NetSocket {
 public:
  NetSocket();
  virtual ~NetSocket();
  NetSocket(const NetSocket&) = delete;
  NetSocket& operator=(const NetSocket&) = delete;

  bool IsOpen();
  // The event index the socket's receives report to; 0 while closed.
  int GetEventIndex();

 protected:
  // Opens an overlapped TCP socket without delay on small writes.
  bool CreateTcp();
  // Connects to ip:port; returns once the connection is made or has failed (a failure
  // closes the socket). The lock is not held while the connection is made.
  bool ConnectTo(const char* ip, WORD port);
  // Receives of this socket report to `event`, known to the network thread as `index`.
  void BindEvent(int index, WSAEVENT event);
  // Posts one overlapped receive of a whole buffer; a failure closes the socket.
  bool PostReceive();
  // Sends `length` bytes; an error closes the socket. A closed socket sends nothing.
  bool SendBytes(const BYTE* bytes, int length);
  // Shuts the socket down both ways and closes it.
  void Close();

  WSAOVERLAPPED m_RecvOverlapped;
  WSAOVERLAPPED m_SendOverlapped;
  BYTE m_abRecvBuffer[kNetPacketSize];
  sockaddr_in m_PeerAddress;
  SOCKET m_hSocket;
  int m_nEventIndex;
  // Set while a posted receive has not been taken up by the network thread, so a stray
  // event never reads a result that belongs to no receive.
  bool m_bReceivePosted;
  NetLock m_Lock;
};
