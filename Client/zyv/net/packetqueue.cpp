#include "net/packetqueue.h"

#include <cstring>

PacketQueue::PacketQueue() : m_nRead(0), m_nWriteSeen(0), m_nWrite(0), m_nCommitted(0), m_nReadSeen(0) {
  memset(m_aSlots, 0, sizeof(m_aSlots));
}

BYTE* PacketQueue::Push(NetSocket* owner, const BYTE* bytes, int length, int tag) {
  if (owner == nullptr || bytes == nullptr || length < 0 || length > kNetPacketSize) return nullptr;
  BYTE* slot = BeginPush();
  if (slot == nullptr) return nullptr;
  memcpy(slot, bytes, static_cast<size_t>(length));
  CommitPush(owner, length, tag);
  Publish();
  return slot;
}

void PacketQueue::CommitPush(NetSocket* owner, int length, int tag) {
  int next = Next(m_nCommitted);
  PacketSlot& slot = m_aSlots[next];
  // Slots are zero beyond their length; clearing only what the previous packet left
  // keeps that without wiping 4096 bytes per packet.
  if (slot.length > length) memset(slot.bytes + length, 0, static_cast<size_t>(slot.length - length));
  slot.owner = owner;
  slot.length = length;
  slot.tag = tag;
  m_nCommitted = next;
  PrefetchFree(next);
}

bool PacketQueue::Pop(NetSocket** owner, BYTE* bytes, int* length, int* tag) {
  if (owner == nullptr || bytes == nullptr || length == nullptr || tag == nullptr) return false;
  const PacketSlot* slot = PopInPlace();
  if (slot == nullptr) return false;
  memcpy(bytes, slot->bytes, static_cast<size_t>(slot->length));
  *owner = slot->owner;
  *length = slot->length;
  *tag = slot->tag;
  return true;
}

void PacketQueue::DropThrough(int newest) {
  int read = m_nRead.load(std::memory_order_relaxed);
  while (read != newest && HoldsPacket(read)) read = Next(read);
  m_nRead.store(read, std::memory_order_release);
}

bool PacketQueue::DropOldest() {
  int read = m_nRead.load(std::memory_order_relaxed);
  if (!HoldsPacket(read)) return false;
  m_nRead.store(Next(read), std::memory_order_release);
  return true;
}

void PacketQueue::Clear() {
  memset(m_aSlots, 0, sizeof(m_aSlots));
  m_nRead.store(0, std::memory_order_release);
  m_nWrite.store(0, std::memory_order_release);
  m_nCommitted = 0;
  m_nReadSeen = 0;
  m_nWriteSeen = 0;
}

int PacketQueue::Waiting() const {
  int waiting = m_nWrite.load(std::memory_order_acquire) - m_nRead.load(std::memory_order_relaxed);
  return waiting < 0 ? waiting + kSlotCount : waiting;
}

void PacketQueue::PrefetchFree(int slot) {
  // The popping thread read these slots last, on another core: asking for their first
  // lines, for writing, a few pushes ahead keeps the pushes from waiting on each transfer.
  int free = m_nReadSeen - slot - 1;
  if (free < 0) free += kSlotCount;
  if (free < kPrefetchSlots) return;
  int index = slot + kPrefetchSlots;
  if (index >= kSlotCount) index -= kSlotCount;
  const BYTE* first = reinterpret_cast<const BYTE*>(&m_aSlots[index]);
  __builtin_prefetch(first, 1);
  __builtin_prefetch(first + 64, 1);
}
