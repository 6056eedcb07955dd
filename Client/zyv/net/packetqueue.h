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
  // Pops the oldest packet without copying it: its slot, which the pushing side leaves
  // untouched until the next pop or drop. Null when the queue is empty.
  const PacketSlot* PopInPlace() {
    int read = m_nRead.load(std::memory_order_relaxed);
    if (!HoldsPacket(read)) return nullptr;
    int next = Next(read);
    PrefetchWaiting(next);
    // The slot at the read index is the one the ring always keeps free: the pushing side
    // writes it only once the read index has moved on.
    m_nRead.store(next, std::memory_order_release);
    return &m_aSlots[next];
  }
  // Frees the oldest slot without touching its bytes; false when empty.
  bool DropOldest();
  // Popping side: the slot of the newest packet pushed so far, and the drop of every
  // packet up to that one (packets pushed after it stay).
  int Newest() const { return m_nWrite.load(std::memory_order_acquire); }
  void DropThrough(int newest);
  // Empties the ring; only while neither side is pushing or popping.
  void Clear();

  // Pushing side, a push in steps for packets made in place: the bytes of the slot the
  // next push fills (null when the queue is full); the record of the packet made there;
  // and, for every packet committed so far, their publication to the popping side.
  BYTE* BeginPush() {
    if (!HasRoom()) return nullptr;
    return m_aSlots[Next(m_nCommitted)].bytes;
  }
  void CommitPush(NetSocket* owner, int length, int tag);
  void Publish() { m_nWrite.store(m_nCommitted, std::memory_order_release); }
  // Pushing side: true when a push would find a free slot. Only the pushing thread
  // takes slots, so the answer holds until it pushes.
  bool HasRoom() {
    int next = Next(m_nCommitted);
    if (next != m_nReadSeen) return true;
    m_nReadSeen = m_nRead.load(std::memory_order_acquire);
    return next != m_nReadSeen;
  }
  // Popping side: how many packets wait (at least; the pushing side may be adding).
  int Waiting() const;

 private:
  static int Next(int slot) { return slot + 1 == kSlotCount ? 0 : slot + 1; }
  // True when a packet waits at the slot after `read` (popping side).
  bool HoldsPacket(int read) {
    if (read != m_nWriteSeen) return true;
    m_nWriteSeen = m_nWrite.load(std::memory_order_acquire);
    return read != m_nWriteSeen;
  }
  // Popping side, popping `slot`: starts fetching the slot a few pops ahead when it is
  // known to wait (the pushing thread wrote it on another core: fetching it now overlaps
  // its transfer with the pops before it). The slots in between were asked for by the
  // pops before.
  void PrefetchWaiting(int slot) {
    int waiting = m_nWriteSeen - slot;
    if (waiting < 0) waiting += kSlotCount;
    if (waiting < kPrefetchSlots) return;
    int index = slot + kPrefetchSlots;
    if (index >= kSlotCount) index -= kSlotCount;
    const BYTE* first = reinterpret_cast<const BYTE*>(&m_aSlots[index]);
    __builtin_prefetch(first);
    __builtin_prefetch(first + 64);
  }
  // Pushing side: starts taking over the slots the next pushes fill.
  void PrefetchFree(int slot);
  static constexpr int kPrefetchSlots = 4;

  PacketSlot m_aSlots[kSlotCount];
  // One thread pushes and one thread pops (the network thread and the main thread for
  // received packets; the main thread alone for sent copies), so the ring needs no lock:
  // each side publishes its index with a release store and reads the other's with an
  // acquire load. Each side keeps its last view of the other's index, reading the shared
  // one again only when the ring looks full (pushing) or empty (popping). The shared
  // indices and each side's own fields lie on lines of their own: a popping side that
  // polls an empty ring reads the write index over and over, and must not take the line
  // the pushing side writes for every packet away from it.
  // (Padding rather than alignment: the queue lives in blocks aligned to 16 bytes.)
  [[maybe_unused]] char m_abPadRead[64];
  std::atomic<int> m_nRead;
  int m_nWriteSeen;  // popping side's view of m_nWrite
  [[maybe_unused]] char m_abPadWrite[64];
  std::atomic<int> m_nWrite;
  [[maybe_unused]] char m_abPadPush[64];
  int m_nCommitted;  // pushing side: the last slot committed, published or not
  int m_nReadSeen;   // pushing side's view of m_nRead
  // Keeps what follows the queue in its owner off the pushing side's line.
  [[maybe_unused]] char m_abPadEnd[64];
};
