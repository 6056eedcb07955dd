// A connection to one of the game's servers: a framed TCP socket with the queue its
// received packets wait in for the main thread, and the flags the game reads.
#pragma once

#include <atomic>
#include <cstdint>

#include "net/netstreamsocket.h"
#include "net/packetqueue.h"

enum class NetCompletion {
  kIgnored,  // the event carried no completed operation of this connection
  kServed,   // the completion was taken up and the next operation issued
  kReset,    // the stream ended or broke: the connection was reset
};

class NetConnection : public NetStreamSocket {
 public:
  NetConnection();

  // Opens a socket and connects it to ip:port, with its receives reporting to `event`
  // (event index `index`). No receive is posted yet; a failure leaves the socket closed.
  // Fails at once while the socket is still open.
  bool Connect(const char* ip, WORD port, int index, WSAEVENT event);
  // Marks the connection up and posts its first receive; false when that fails.
  bool Start();
  // Closes the socket and clears the flags. Packets already queued stay to be popped.
  int Reset();

  // Pops the oldest received packet (whole, word first) into `packet` (4096 bytes).
  bool PopPacket(int* id, BYTE* packet, int* length);

  // Network thread: takes up the completed receive behind event `index`, queues the
  // packets it finishes and posts the next receive.
  NetCompletion CompleteReceive(int index);
  // Network thread: takes up the completed send behind event `index` and sends what
  // waited behind it; a failed send resets the connection.
  NetCompletion CompleteSend(int index);

  // 1 while the connection is up: from a successful connect until the next reset.
  std::atomic<int32_t> m_nConnected;
  // 1 turns on the header mask for received packets (the game-server connection).
  std::atomic<int32_t> m_nScramble;

 protected:
  // Appends `count` received bytes, queues every whole packet and posts the next receive.
  bool OnReceive(int count);
  // Appends and queues; false when the stream is broken.
  bool QueueReceived(int count);
  // Logs the packets dropped for a full receive queue since the last report, if any.
  void ReportDropped();

  PacketQueue m_RecvQueue;
  // Packets dropped in the current run of a full receive queue: reported in one line
  // when the queue takes a packet again or the connection resets.
  int m_nDropped;
};
