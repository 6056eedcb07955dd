// The ring of whole packets between the network thread and the main thread,
// also used by each socket to keep a copy of every packet it sends.
#pragma once

#include <windows.h>

#include <atomic>

#include "net/shortheader.h"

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
  // Empties the ring; only while neither side is pushing or popping.
  void Clear();

 private:
  // True when a packet waits at the slot after `read` (popping side).
  bool HoldsPacket(int read);
  // Popping side: starts fetching the slots known to wait after `slot`.
  void PrefetchWaiting(int slot);
  static constexpr int kPrefetchSlots = 4;

  PacketSlot m_aSlots[kSlotCount];
  // One thread pushes and one thread pops (the network thread and the main thread for
  // received packets; the main thread alone for sent copies), so the ring needs no lock:
  // each side publishes its index with a release store and reads the other's with an
  // acquire load. The indices are kept a cache line apart, and each side keeps its
  // last view of the other's index, reading the shared one again only when the ring
  // looks full (pushing) or empty (popping).
  char m_abPadRead[64];
  std::atomic<int> m_nRead;
  int m_nWriteSeen;  // popping side's view of m_nWrite
  char m_abPadWrite[64];
  std::atomic<int> m_nWrite;
  int m_nReadSeen;  // pushing side's view of m_nRead
};
