#include "packetqueue.h"

#include <cstring>

PacketQueue::PacketQueue() : m_nRead(0), m_nWrite(0) { memset(m_aSlots, 0, sizeof(m_aSlots)); }

BYTE* PacketQueue::Push(NetSocket* owner, const BYTE* bytes, int length, int tag) {
  if (owner == nullptr || bytes == nullptr || length < 0 || length > kNetPacketSize) return nullptr;
  NetLockGuard guard(m_Lock);
  int next = (m_nWrite + 1) % kSlotCount;
  if (next == m_nRead) return nullptr;
  PacketSlot& slot = m_aSlots[next];
  // Slots are zero beyond their length; clearing only what the previous packet left
  // keeps that without wiping 4096 bytes per packet.
  if (slot.length > length) memset(slot.bytes + length, 0, static_cast<size_t>(slot.length - length));
  memcpy(slot.bytes, bytes, static_cast<size_t>(length));
  slot.owner = owner;
  slot.length = length;
  slot.tag = tag;
  m_nWrite = next;
  return slot.bytes;
}

bool PacketQueue::Pop(NetSocket** owner, BYTE* bytes, int* length, int* tag) {
  if (owner == nullptr || bytes == nullptr || length == nullptr || tag == nullptr) return false;
  if (m_nRead.load(std::memory_order_relaxed) == m_nWrite.load(std::memory_order_relaxed)) return false;
  NetLockGuard guard(m_Lock);
  if (m_nRead == m_nWrite) return false;
  int next = (m_nRead + 1) % kSlotCount;
  const PacketSlot& slot = m_aSlots[next];
  memcpy(bytes, slot.bytes, static_cast<size_t>(slot.length));
  *owner = slot.owner;
  *length = slot.length;
  *tag = slot.tag;
  m_nRead = next;
  return true;
}

bool PacketQueue::DropOldest() {
  NetLockGuard guard(m_Lock);
  if (m_nRead == m_nWrite) return false;
  m_nRead = (m_nRead + 1) % kSlotCount;
  return true;
}

void PacketQueue::Clear() {
  NetLockGuard guard(m_Lock);
  memset(m_aSlots, 0, sizeof(m_aSlots));
  m_nRead = 0;
  m_nWrite = 0;
}
