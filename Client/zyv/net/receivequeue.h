// The queue of whole received packets between the network thread and the main thread.
//
// The network thread cuts the packets it finds whole in one receive's bytes as a run: one
// record holding them back to back as they came (words unmasked), so a run of small
// packets costs one copy and one publication rather than one of each per packet. The main
// thread pops them one at a time; each packet's word gives its length and message id.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>

#include "net/shortheader.h"

class ReceiveQueue {
 public:
  // At most kSlotCount - 1 packets wait.
  static constexpr int kSlotCount = 500;
  static constexpr int kMostWaiting = kSlotCount - 1;
  // The most bytes one run holds: all a connection holds back of its stream.
  static constexpr int kLargestRun = kNetReassemblySize;
  static constexpr int kRunAlign = 16;
  struct RunHeader {
    INT bytes;    // the run's bytes after this header; kWrapMark: the next run starts the ring
    INT packets;  // whole packets in them
    INT unused[2];
  };
  static_assert(sizeof(RunHeader) == kRunAlign, "a run's bytes start on its alignment");
  // The room a run of the largest size takes, alignment included.
  static constexpr int kLargestRunRecord = kRunAlign + kLargestRun + kRunAlign;
  // The bytes in use are at most the waiting packets, each in a run of its own at worst,
  // the run of the packet popped last and the end of the ring a wrap skipped. The ring
  // holds twice the largest run's room more, so while fewer than the most packets wait,
  // one of its two free stretches takes a run: the bytes never run out before the slots.
  static constexpr int kRingSize =
      kMostWaiting * (kRunAlign + kNetPacketSize + kRunAlign) + 4 * kLargestRunRecord;
  static_assert(kRingSize % kRunAlign == 0, "runs stay aligned");

  ReceiveQueue();
  ReceiveQueue(const ReceiveQueue&) = delete;
  ReceiveQueue& operator=(const ReceiveQueue&) = delete;

  // Pushing side, a run made in place: how many more packets the queue takes now (0 when
  // full; only the pushing side adds packets, so the answer holds until it pushes); where
  // the next run's bytes go, with room for kLargestRun bytes (there is while the queue
  // takes a packet; null while the bytes are in use); the run made there, of `packets`
  // whole packets in `bytes` bytes; and, for every run committed so far, their
  // publication to the popping side.
  int Room();
  BYTE* BeginRun();
  void CommitRun(int bytes, int packets);
  void Publish() { m_nWrite.store(m_nCommitted, std::memory_order_release); }
  // One packet (word first, `length` bytes, as the word says) as a run of its own,
  // published at once; null when the queue is full or the bytes are no whole packet.
  BYTE* Push(const BYTE* bytes, int length);

  // Popping side: the oldest packet where it lies, valid until the next pop or drop, its
  // length (word included) and message id; null when the queue is empty.
  const BYTE* PopInPlace(int* id, int* length) {
    if (!HoldsPacket()) return nullptr;
    if (m_nRunLeft == 0) EnterNextRun();
    const BYTE* packet = m_abRing + m_nReadOffset;
    const ShortHeader word = ShortHeader::Read(packet);
    *id = word.Id();
    *length = word.Length() + kNetHeaderSize;
    m_nReadOffset += *length;
    --m_nRunLeft;
    m_nRead.store(m_nRead.load(std::memory_order_relaxed) + 1, std::memory_order_release);
    return packet;
  }
  // Copies the oldest packet out (at least 4096 bytes) and frees it; false when empty or
  // an output is null.
  bool Pop(BYTE* bytes, int* length, int* id);
  // Popping side: how many packets have been published so far, and the drop of every
  // packet up to that count (packets published after it stay).
  uint32_t Newest() const { return m_nWrite.load(std::memory_order_acquire); }
  void DropThrough(uint32_t newest);
  // Popping side: how many packets wait (at least; the pushing side may be adding).
  int Waiting() const {
    return static_cast<int>(m_nWrite.load(std::memory_order_acquire) - m_nRead.load(std::memory_order_relaxed));
  }
  // Empties the ring; only while neither side is pushing or popping.
  void Clear();

 private:
  static constexpr INT kWrapMark = -1;
  static int RunEnd(int offset, int bytes) {
    return offset + kRunAlign + ((bytes + kRunAlign - 1) & ~(kRunAlign - 1));
  }
  RunHeader* HeaderAt(int offset) { return reinterpret_cast<RunHeader*>(m_abRing + offset); }
  // True when a packet waits (popping side).
  bool HoldsPacket() {
    const uint32_t read = m_nRead.load(std::memory_order_relaxed);
    if (read != m_nWriteSeen) return true;
    m_nWriteSeen = m_nWrite.load(std::memory_order_acquire);
    return read != m_nWriteSeen;
  }
  // Popping side: moves on to the next run, freeing the one finished (its last packet may
  // have been read up to this pop) and the end of the ring a wrap skipped.
  void EnterNextRun() {
    int offset = m_nNextRun;
    if (HeaderAt(offset)->bytes == kWrapMark) offset = 0;
    const RunHeader* header = HeaderAt(offset);
    m_nRunStart.store(offset, std::memory_order_release);
    m_nReadOffset = offset + kRunAlign;
    m_nRunLeft = header->packets;
    m_nNextRun = RunEnd(offset, header->bytes);
  }
  // Pushing side: where a run of the largest size goes now (the write offset, or 0 when
  // the ring starts again for it), -1 while its bytes are in use.
  int RunOffset();
  // Pushing side: true when the bytes between `from` and `to` (to > from) hold the
  // largest run with a gap left before `to`.
  static bool Fits(int from, int to) { return to - from >= kLargestRunRecord + kRunAlign; }

  alignas(kRunAlign) BYTE m_abRing[kRingSize];
  // One thread pushes and one thread pops, so the ring needs no lock: each side publishes
  // its count of packets (and the popping side where its run starts) with a release store
  // and reads the other's with an acquire load, keeping its last view of the other's
  // count and reading the shared one again only when the ring looks full or empty. The
  // shared fields and each side's own lie on lines of their own, so that a popping side
  // polling an empty ring never takes the pushing side's line away.
  // (Padding rather than alignment: the queue lives in blocks aligned to 16 bytes.)
  [[maybe_unused]] char m_abPadRead[64];
  std::atomic<uint32_t> m_nRead;      // packets popped
  std::atomic<int> m_nRunStart;       // where the run of the last popped packet starts
  uint32_t m_nWriteSeen;              // popping side's view of m_nWrite
  int m_nReadOffset;                  // popping side: the next packet's bytes
  int m_nRunLeft;                     // popping side: packets of the current run still to pop
  int m_nNextRun;                     // popping side: where the run after the current one starts
  [[maybe_unused]] char m_abPadWrite[64];
  std::atomic<uint32_t> m_nWrite;     // packets published
  [[maybe_unused]] char m_abPadPush[64];
  uint32_t m_nCommitted;              // pushing side: packets committed, published or not
  uint32_t m_nReadSeen;               // pushing side's view of m_nRead
  int m_nWriteOffset;                 // pushing side: where the next run goes
  int m_nRunStartSeen;                // pushing side's view of m_nRunStart
  [[maybe_unused]] char m_abPadEnd[64];
};
