/*
 * Moves received packets from one pushing thread to one popping thread through a ring of runs. The
 * pushing side calls Room, BeginRun, CommitRun and Publish in that order, and Push does all four
 * for a single packet. Bytes are reused only after the popping side has moved its run start past
 * them.
 */
#include "net/receivequeue.h"

#include <cstring>

ReceiveQueue::ReceiveQueue() { Clear(); }

int ReceiveQueue::Room() {
  m_nReadSeen = m_nRead.load(std::memory_order_acquire);
  // The unsigned difference stays right when the counters wrap past their maximum.
  const int room = kMostWaiting - static_cast<int>(m_nCommitted - m_nReadSeen);
  return room > 0 && RunOffset() >= 0 ? room : 0;
}

int ReceiveQueue::RunOffset() {
  for (int attempt = 0; attempt < 2; ++attempt) {
    // Runs in use lie from the popping side's run to the write offset, round the ring.
    const int in_use_from = m_nRunStartSeen;
    if (m_nWriteOffset >= in_use_from) {
      // Strictly less than the ring: the offset after a run never reaches its end.
      if (kRingSize - m_nWriteOffset > kLargestRunRecord) return m_nWriteOffset;
      // Fits keeps a gap before the run in use, as equal offsets would be taken for the unwrapped
      // case.
      if (Fits(0, in_use_from)) return 0;
    } else if (Fits(m_nWriteOffset, in_use_from)) {
      return m_nWriteOffset;
    }
    // The first attempt uses the last seen run start; only if that fails is the shared value read
    // again.
    m_nRunStartSeen = m_nRunStart.load(std::memory_order_acquire);
  }
  return -1;
}

BYTE* ReceiveQueue::BeginRun() {
  const int offset = RunOffset();
  if (offset < 0) return nullptr;
  if (offset != m_nWriteOffset) {
    // The mark goes at the old offset before it moves, so the popping side knows to continue at 0.
    HeaderAt(m_nWriteOffset)->bytes = kWrapMark;
    m_nWriteOffset = offset;
  }
  return m_abRing + offset + kRunAlign;
}

void ReceiveQueue::CommitRun(int bytes, int packets) {
  RunHeader* header = HeaderAt(m_nWriteOffset);
  header->bytes = bytes;
  header->packets = packets;
  // A run of 100 bytes advances the offset by 16 + 112 = 128.
  m_nWriteOffset = RunEnd(m_nWriteOffset, bytes);
  m_nCommitted += static_cast<uint32_t>(packets);
}

BYTE* ReceiveQueue::Push(const BYTE* bytes, int length) {
  if (bytes == nullptr || length < kNetHeaderSize || length > kNetPacketSize) return nullptr;
  if (ShortHeader::Read(bytes).Length() + kNetHeaderSize != length) return nullptr;
  if (Room() == 0) return nullptr;
  BYTE* run = BeginRun();
  if (run == nullptr) return nullptr;
  memcpy(run, bytes, static_cast<size_t>(length));
  CommitRun(length, 1);
  Publish();
  return run;
}

bool ReceiveQueue::Pop(BYTE* bytes, int* length, int* id) {
  if (bytes == nullptr || length == nullptr || id == nullptr) return false;
  const BYTE* packet = PopInPlace(id, length);
  if (packet == nullptr) return false;
  memcpy(bytes, packet, static_cast<size_t>(*length));
  return true;
}

void ReceiveQueue::DropThrough(uint32_t newest) {
  int id = 0;
  int length = 0;
  // Compared with != so that a wrapped count still ends the loop.
  while (m_nRead.load(std::memory_order_relaxed) != newest && PopInPlace(&id, &length) != nullptr) {
  }
}

void ReceiveQueue::Clear() {
  m_nRead.store(0, std::memory_order_release);
  m_nRunStart.store(0, std::memory_order_release);
  m_nWrite.store(0, std::memory_order_release);
  m_nWriteSeen = 0;
  m_nReadOffset = 0;
  m_nRunLeft = 0;
  m_nNextRun = 0;
  m_nCommitted = 0;
  m_nReadSeen = 0;
  m_nWriteOffset = 0;
  m_nRunStartSeen = 0;
}
