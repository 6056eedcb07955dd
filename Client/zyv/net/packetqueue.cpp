#include "net/packetqueue.h"

#include <cstring>

PacketQueue::PacketQueue()
    : m_nRead(0), m_nWriteSeen(0), m_nReadOffset(0), m_nWrite(0), m_nCommitted(0), m_nReadSeen(0), m_nWriteOffset(0) {
  // The ring's bytes are left as they come: every record is written before it is read,
  // and clearing two megabytes per queue made each connection's creation cost its pages.
}

BYTE* PacketQueue::Push(NetSocket* owner, const BYTE* bytes, int length, int tag) {
  if (owner == nullptr || bytes == nullptr || length < 0 || length > kNetPacketSize) return nullptr;
  BYTE* stored = BeginPush();
  if (stored == nullptr) return nullptr;
  memcpy(stored, bytes, static_cast<size_t>(length));
  CommitPush(owner, length, tag);
  Publish();
  return stored;
}

bool PacketQueue::Pop(NetSocket** owner, BYTE* bytes, int* length, int* tag) {
  if (owner == nullptr || bytes == nullptr || length == nullptr || tag == nullptr) return false;
  const PacketRecord* record = PopInPlace();
  if (record == nullptr) return false;
  memcpy(bytes, record->Bytes(), static_cast<size_t>(record->length));
  *owner = record->owner;
  *length = record->length;
  *tag = record->tag;
  return true;
}

bool PacketQueue::DropOldest() {
  int read = m_nRead.load(std::memory_order_relaxed);
  if (!HoldsPacket(read)) return false;
  TakeOldest();
  m_nRead.store(Next(read), std::memory_order_release);
  return true;
}

void PacketQueue::Clear() {
  m_nRead.store(0, std::memory_order_release);
  m_nWrite.store(0, std::memory_order_release);
  m_nCommitted = 0;
  m_nReadSeen = 0;
  m_nWriteSeen = 0;
  m_nReadOffset = 0;
  m_nWriteOffset = 0;
}
