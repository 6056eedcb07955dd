// The ring of whole packets between the network thread and the main thread,
// also used by each socket to keep a copy of every packet it sends.
#pragma once

#include <windows.h>

#include <atomic>

#include "net/shortheader.h"

class NetSocket;

// One queued packet. The length and the tag come before the bytes, so that a small
// packet and its record share the slot's first cache lines.
struct PacketSlot {
  NetSocket* owner;            // the connection (received) or the socket (sent)
  INT length;                  // valid bytes, word included
  INT tag;                     // message id (received packets)
  BYTE bytes[kNetPacketSize];  // the packet, word first; zero beyond `length`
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

  // Pushing side, a push in steps for packets made in place: the bytes of the slot the
  // next push fills (null when the queue is full); the record of the packet made there;
  // and, for every packet committed so far, their publication to the popping side.
  BYTE* BeginPush();
  void CommitPush(NetSocket* owner, int length, int tag);
  void Publish();
  // Pushing side: true when a push would find a free slot. Only the pushing thread
  // takes slots, so the answer holds until it pushes.
  bool HasRoom();
  // Popping side: how many packets wait (at least; the pushing side may be adding).
  int Waiting() const;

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
  int m_nCommitted;  // pushing side: the last slot committed, published or not
  int m_nReadSeen;   // pushing side's view of m_nRead
  // Keeps what follows the queue in its owner off the pushing side's line, which that
  // side writes for every packet.
  char m_abPadEnd[64];
};
