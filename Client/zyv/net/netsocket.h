// One TCP socket of the network layer: its overlapped receive and send records, the
// buffer its receives land in, the buffer its sends go out from, the event both report
// to, and its lock.
//
// Every member is guarded by the lock: the main thread connects, sends and closes, the
// network thread completes receives and sends and may close the socket when the stream
// ends, and closing under the lock keeps a descriptor from being closed under a send.
// Nothing here waits while holding the lock: a send the kernel cannot take at once
// stays in the send buffer, and the network thread sends the rest when the socket has
// room again.
#pragma once

#include <winsock2.h>

#include "net/netlock.h"
#include "net/shortheader.h"

class NetSocket {
 public:
  // What one socket holds of sends the kernel has not taken yet. A send that would
  // overflow it closes the socket: a peer that reads nothing for this long is gone.
  static constexpr int kSendBufferSize = 256 * 1024;

  NetSocket();
  virtual ~NetSocket();
  NetSocket(const NetSocket&) = delete;
  NetSocket& operator=(const NetSocket&) = delete;

  // How a connect that does not wait started.
  enum ConnectStart { kConnectFailed, kConnectPending, kConnectUp };

  bool IsOpen();
  // The event index the socket's receives report to; 0 while closed.
  int GetEventIndex();

 protected:
  // Opens an overlapped TCP socket without delay on small writes.
  bool CreateTcp();
  // Connects to ip:port; returns once the connection is made or has failed (a failure
  // closes the socket). The lock is not held while the connection is made. A connected
  // socket is made non-blocking, so sends never wait.
  bool ConnectTo(const char* ip, WORD port);
  // Starts connecting to ip:port without waiting; the end of the attempt sets `event`.
  // kConnectFailed closes the socket.
  ConnectStart StartConnectTo(const char* ip, WORD port, WSAEVENT event);
  // Receives and sends of this socket report to `event`, known to the network thread as
  // `index`.
  void BindEvent(int index, WSAEVENT event);
  // Posts one overlapped receive of a whole buffer; a failure closes the socket. With
  // `waiting`, tells whether the receive waits for data (none was there yet).
  bool PostReceive(bool* waiting = nullptr);
  // What a receive made without an overlapped record found.
  enum ReadResult { kRead, kNothingWaits, kStreamEnded };
  // Reads what the kernel holds now, at most `room` bytes, into `into` (`count` bytes),
  // setting no event; no overlapped receive may be pending. kStreamEnded when the peer
  // closed the stream or the receive failed.
  ReadResult ReadWaiting(BYTE* into, int room, int* count);
  // Queues `length` bytes behind those not yet sent and sends what the kernel takes now;
  // never waits. An error, or bytes that do not fit the send buffer, close the socket. A
  // closed socket sends nothing.
  bool SendBytes(const BYTE* bytes, int length);
  // Network thread: takes up the completed send behind event `index` and sends what
  // waited behind it. False when the send failed or the next one cannot be issued (the
  // socket is closed then); true otherwise, also when there was nothing to take up.
  bool FinishSend(int index);
  // Shuts the socket down both ways and closes it.
  void Close();

  // Sets the peer address from ip:port; under the lock.
  void SetPeerAddress(const char* ip, WORD port);

  WSAOVERLAPPED m_RecvOverlapped;
  WSAOVERLAPPED m_SendOverlapped;
  BYTE m_abRecvBuffer[kNetReceiveSize];
  sockaddr_in m_PeerAddress;
  SOCKET m_hSocket;
  int m_nEventIndex;
  // Set while a posted receive has not been taken up by the network thread, so a stray
  // event never reads a result that belongs to no receive.
  bool m_bReceivePosted;
  // Set while a connection attempt started by StartConnectTo is under way.
  bool m_bConnectPending;
  // m_abSendBuffer[0, m_nSendIssued) is the overlapped send in flight (the kernel reads
  // it until the send completes, so it never moves meanwhile); [m_nSendIssued,
  // m_nSendFill) waits behind it.
  BYTE m_abSendBuffer[kSendBufferSize];
  int m_nSendIssued;
  int m_nSendFill;
  NetLock m_Lock;

 private:
  // Sends every waiting byte: what the kernel takes at once, the rest as one overlapped
  // send; false (socket closed) on an error.
  bool IssueSend();
};
