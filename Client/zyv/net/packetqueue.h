// The ring each socket keeps a copy of every packet it sends in, until the send is
// issued.
#pragma once

#include <windows.h>

#include <atomic>

#include "net/shortheader.h"

class NetSocket;

// One queued packet: a record in the ring, its bytes right behind it. Records lie one
// after another, each rounded up to kRecordAlign bytes, so that a small packet takes a
// line or two read in order rather than the lines of a page of its own.
struct PacketRecord {
  NetSocket* owner;  // the connection (received) or the socket (sent)
  INT length;        // valid bytes, word included; the bytes after them are the ring's
  INT tag;           // message id (received packets)

  const BYTE* Bytes() const { return reinterpret_cast<const BYTE*>(this + 1); }
  BYTE* Bytes() { return reinterpret_cast<BYTE*>(this + 1); }
};
static_assert(sizeof(PacketRecord) == 16, "a record's bytes start on its alignment");

class PacketQueue {
 public:
  static constexpr int kSlotCount = 500;
  static constexpr int kRecordAlign = 16;
  // The room a packet of the largest size takes.
  static constexpr int kLargestRecord = static_cast<int>(sizeof(PacketRecord)) + kNetPacketSize;
  // When a push finds a free slot, the packet popped in place and at most 498 waiting
  // take at most 499 records of the largest size, plus the end of the ring a wrap
  // skipped (shorter than a record; while one lies among them, the next push needs no
  // wrap). Room for two more records always takes the new one and the end a wrap may
  // skip for it: a free slot means room for the largest packet.
  static constexpr int kRingSize = (kSlotCount + 1) * kLargestRecord;
  static_assert(kLargestRecord % kRecordAlign == 0 && kRingSize % kRecordAlign == 0, "records stay aligned");

  PacketQueue();
  PacketQueue(const PacketQueue&) = delete;
  PacketQueue& operator=(const PacketQueue&) = delete;

  // Stores a copy of `length` bytes and returns it, or null when the queue is full, owner
  // or bytes is null, or the length exceeds a packet. The ring holds at most 499 packets.
  BYTE* Push(NetSocket* owner, const BYTE* bytes, int length, int tag = 0);
  // Copies the oldest packet out (its length in bytes) and frees it; false when the
  // queue is empty or an output is null.
  bool Pop(NetSocket** owner, BYTE* bytes, int* length, int* tag);
  // Frees the oldest packet without touching its bytes; false when empty.
  bool DropOldest();
  // Empties the ring; only while neither side is pushing or popping.
  void Clear();

 private:
  // Pops the oldest packet without copying it: its record, which the pushing side leaves
  // untouched until the next pop or drop. Null when the queue is empty.
  const PacketRecord* PopInPlace() {
    int read = m_nRead.load(std::memory_order_relaxed);
    if (!HoldsPacket(read)) return nullptr;
    const PacketRecord* record = TakeOldest();
    // The pushing side counts the packet just popped as taken until the read index
    // moves on again: its record stays whole meanwhile.
    m_nRead.store(Next(read), std::memory_order_release);
    return record;
  }
  // Pushing side, a push in steps: where the next push puts its bytes, with room for a
  // packet of the largest size (null when the queue is full); the record of the packet
  // made there; and its publication to the popping side.
  BYTE* BeginPush() {
    if (!HasRoom()) return nullptr;
    return PushRecord()->Bytes();
  }
  void CommitPush(NetSocket* owner, int length, int tag) {
    PacketRecord* record = RecordAt(m_nWriteOffset);
    record->owner = owner;
    record->length = length;
    record->tag = tag;
    m_nWriteOffset = After(record);
    m_nCommitted = Next(m_nCommitted);
  }
  void Publish() { m_nWrite.store(m_nCommitted, std::memory_order_release); }
  // Pushing side: true when a push would find a free slot. Only the pushing thread
  // takes slots, so the answer holds until it pushes.
  bool HasRoom() {
    int next = Next(m_nCommitted);
    if (next != m_nReadSeen) return true;
    m_nReadSeen = m_nRead.load(std::memory_order_acquire);
    return next != m_nReadSeen;
  }
  static int Next(int index) { return index + 1 == kSlotCount ? 0 : index + 1; }
  static int RecordSize(int length) {
    return static_cast<int>(sizeof(PacketRecord)) + ((length + kRecordAlign - 1) & ~(kRecordAlign - 1));
  }
  // A record with this length only says that the next record starts the ring again.
  static constexpr INT kWrapMark = -1;
  PacketRecord* RecordAt(int offset) { return reinterpret_cast<PacketRecord*>(m_abRing + offset); }
  // Where the record after `record` starts; a record that ends the ring exactly is
  // followed by the ring's start.
  int After(const PacketRecord* record) const {
    int end = static_cast<int>(reinterpret_cast<const BYTE*>(record) - m_abRing) + RecordSize(record->length);
    return end == kRingSize ? 0 : end;
  }
  // True when a packet waits after index `read` (popping side).
  bool HoldsPacket(int read) {
    if (read != m_nWriteSeen) return true;
    m_nWriteSeen = m_nWrite.load(std::memory_order_acquire);
    return read != m_nWriteSeen;
  }
  // Popping side, a packet waits: its record, the read position moved past it.
  const PacketRecord* TakeOldest() {
    PacketRecord* record = RecordAt(m_nReadOffset);
    if (record->length == kWrapMark) record = RecordAt(0);
    m_nReadOffset = After(record);
    return record;
  }
  // Pushing side: the record the next push fills, the ring started again when the
  // largest packet would not fit before its end.
  PacketRecord* PushRecord() {
    if (m_nWriteOffset > kRingSize - kLargestRecord) {
      RecordAt(m_nWriteOffset)->length = kWrapMark;
      m_nWriteOffset = 0;
    }
    return RecordAt(m_nWriteOffset);
  }

  alignas(kRecordAlign) BYTE m_abRing[kRingSize];
  // The pushing and the popping side may be two threads (for sent copies they are the
  // same one), and the ring needs no lock: each side publishes its packet index with a
  // release store and reads the other's with an acquire load. Each side keeps its last view of the other's index, reading the
  // shared one again only when the ring looks full (pushing) or empty (popping), and its
  // own byte position in the ring. The shared indices and each side's own fields lie on
  // lines of their own: a popping side that polls an empty ring reads the write index
  // over and over, and must not take the line the pushing side writes for every packet
  // away from it.
  // (Padding rather than alignment: the queue lives in blocks aligned to 16 bytes.)
  [[maybe_unused]] char m_abPadRead[64];
  std::atomic<int> m_nRead;
  int m_nWriteSeen;   // popping side's view of m_nWrite
  int m_nReadOffset;  // popping side: where the oldest waiting record starts
  [[maybe_unused]] char m_abPadWrite[64];
  std::atomic<int> m_nWrite;
  [[maybe_unused]] char m_abPadPush[64];
  int m_nCommitted;    // pushing side: the last packet committed, published or not
  int m_nReadSeen;     // pushing side's view of m_nRead
  int m_nWriteOffset;  // pushing side: where the next record goes
  // Keeps what follows the queue in its owner off the pushing side's line.
  [[maybe_unused]] char m_abPadEnd[64];
};
