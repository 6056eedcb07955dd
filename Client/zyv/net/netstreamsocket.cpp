/*
 * Turns packets into stream bytes and stream bytes back into packets. Outgoing packets get a
 * counter, an optional mask and a queued copy before SendBytes takes them. Incoming bytes gather
 * in the reassembly buffer through AppendReceived or ReadWaitingIntoHeld; CutHeldLocked then
 * measures the whole packets at the front, and ConsumeHeld forgets them once they are taken.
 * Cutting and consuming must happen under one hold of the lock, or the held bytes could move in
 * between.
 */
#include "net/netstreamsocket.h"

#include <cstring>

NetStreamSocket::NetStreamSocket() : m_nReassemblyStart(0), m_nReassemblyFill(0), m_nSendCounter(0) {}

bool NetStreamSocket::SendPacket(BYTE* packet, bool scramble) {
  if (packet == nullptr) return false;
  NetLockGuard guard(m_Lock);
  ShortHeader header = ShortHeader::Read(packet);
  header.SetCounter(m_nSendCounter);
  header.Write(packet);
  // The counter has four bits: after 15 comes 0.
  m_nSendCounter = (m_nSendCounter + 1) & 0xF;
  int length = header.Length() + kNetHeaderSize;
  if (length >= kNetPacketSize) return false;
  if (scramble) {
    // Masking comes last because the length is read from the plain word.
    header.Mask();
    header.Write(packet);
  }
  const BYTE* copy = m_SendQueue.Push(this, packet, length);
  if (copy == nullptr) return false;
  // SendBytes copies the packet into the send buffer, so the staging copy may be dropped as soon
  // as it returns.
  return SendBytes(copy, length);
}

void NetStreamSocket::DropSentCopy() { m_SendQueue.DropOldest(); }

bool NetStreamSocket::AppendReceived(int count) {
  NetLockGuard guard(m_Lock);
  if (m_hSocket == INVALID_SOCKET || count == 0) return true;
  if (count < 0 || count > kNetReceiveSize || m_nReassemblyFill + count > kNetReassemblySize) {
    DiscardReceived();
    return false;
  }
  memcpy(HeldEndWithRoom(count), m_abRecvBuffer, static_cast<size_t>(count));
  m_nReassemblyFill += count;
  return true;
}

NetSocket::ReadResult NetStreamSocket::ReadWaitingIntoHeld(int* count) {
  NetLockGuard guard(m_Lock);
  // Reading stops while more than a partial packet is held, so a receive's worth fits.
  if (m_nReassemblyFill > kNetReassemblySize - kNetReceiveSize) return kStreamEnded;
  // On kRead the bytes already lie behind the held ones, so only the fill has to grow.
  const ReadResult result = ReadWaiting(HeldEndWithRoom(kNetReceiveSize), kNetReceiveSize, count);
  if (result == kRead) m_nReassemblyFill += *count;
  return result;
}

BYTE* NetStreamSocket::HeldEndWithRoom(int count) {
  // Moves the held bytes only when the tail is too short, not for every receive. The caller must
  // have checked that fill plus count fits the whole buffer, as the move gains no more than the
  // start offset.
  if (m_nReassemblyStart + m_nReassemblyFill + count > kNetReassemblySize) {
    memmove(m_abReassembly, m_abReassembly + m_nReassemblyStart, static_cast<size_t>(m_nReassemblyFill));
    m_nReassemblyStart = 0;
  }
  return m_abReassembly + m_nReassemblyStart + m_nReassemblyFill;
}

NetCut NetStreamSocket::CutHeldLocked(bool scramble, int most, int* bytes, int* packets) {
  BYTE* held = m_abReassembly + m_nReassemblyStart;
  int offset = 0;
  int count = 0;
  NetCut result;
  for (;;) {
    if (m_nReassemblyFill - offset < kNetHeaderSize) {
      result = NetCut::kPartial;
      break;
    }
    ShortHeader word = ShortHeader::Read(held + offset);
    if (scramble) word.Mask();
    const int payload = word.Length();
    if (payload == 0) {
      result = NetCut::kZero;
      break;
    }
    if (payload > kNetMaxReceivePayload) {
      result = NetCut::kBroken;
      break;
    }
    // This test precedes the limit test, so kLimit promises that one more whole packet is held.
    if (m_nReassemblyFill - offset < payload + kNetHeaderSize) {
      result = NetCut::kPartial;
      break;
    }
    if (count == most) {
      result = NetCut::kLimit;
      break;
    }
    // The word is unmasked in the buffer only once its packet is whole. A partial packet keeps its
    // masked word, which the next call can then unmask afresh.
    if (scramble) word.Write(held + offset);
    offset += payload + kNetHeaderSize;
    ++count;
  }
  *bytes = offset;
  *packets = count;
  return result;
}

void NetStreamSocket::ConsumeHeld(int bytes) {
  m_nReassemblyStart += bytes;
  m_nReassemblyFill -= bytes;
  // An emptied buffer starts again at offset 0, which spares a later move.
  if (m_nReassemblyFill <= 0) DiscardReceived();
}

bool NetStreamSocket::PrepareConnect() {
  NetLockGuard guard(m_Lock);
  // The framing state is cleared even when the socket turns out to be open and false is returned.
  DiscardReceived();
  m_nSendCounter = 0;
  m_SendQueue.Clear();
  if (m_hSocket != INVALID_SOCKET) return false;
  memset(m_abRecvBuffer, 0, sizeof(m_abRecvBuffer));
  memset(&m_PeerAddress, 0, sizeof(m_PeerAddress));
  return true;
}

void NetStreamSocket::DiscardReceived() {
  // Only the held bytes are ever read: those past them stay as they are.
  m_nReassemblyStart = 0;
  m_nReassemblyFill = 0;
}
