// The locked ring of whole packets between the network thread and the main thread,
// also used by each socket to keep a copy of every packet it sends.
#pragma once

#include <windows.h>

#include <atomic>

#include "netlock.h"
#include "shortheader.h"

class NetSocket;

// One queued packet.
struct PacketSlot {
  NetSocket* owner;             // the connection (received) or the socket (sent)
  BYTE bytes[kNetPacketSize];   // the packet, word first; zero beyond `length`
  INT length;                   // valid bytes, word included
  INT tag;                      // message id (received packets)
};

class PacketQueue {
 public:
  static constexpr int kSlotCount = 500;

  PacketQueue();
  PacketQueue(const PacketQueue&) = delete;
  PacketQueue& operator=(const PacketQueue&) = delete;

  // Stores a copy of `length` bytes and returns it, or null when the queue is full, owner
  // or bytes is null, or the length does not fit a slot. One slot always stays free, so
  // the ring holds at most 499 packets.
  BYTE* Push(NetSocket* owner, const BYTE* bytes, int length, int tag = 0);
  // Copies the oldest packet out (its length in bytes) and frees its slot; false when the
  // queue is empty or an output is null.
  bool Pop(NetSocket** owner, BYTE* bytes, int* length, int* tag);
  // Frees the oldest slot without touching its bytes; false when empty.
  bool DropOldest();
  void Clear();

 private:
  PacketSlot m_aSlots[kSlotCount];
  // Changed only under the lock. Atomic so that a pop can see an empty queue without
  // taking the lock: the main thread polling an empty queue then never holds up the
  // network thread's pushes.
  std::atomic<int> m_nRead;
  std::atomic<int> m_nWrite;
  NetLock m_Lock;
};
