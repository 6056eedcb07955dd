#include "net/netstreamsocket.h"

#include <cstring>

NetStreamSocket::NetStreamSocket() : m_nReassemblyStart(0), m_nReassemblyFill(0), m_nSendCounter(0) {}

bool NetStreamSocket::SendPacket(BYTE* packet, bool scramble) {
  if (packet == nullptr) return false;
  NetLockGuard guard(m_Lock);
  ShortHeader header = ShortHeader::Read(packet);
  header.SetCounter(m_nSendCounter);
  header.Write(packet);
  m_nSendCounter = (m_nSendCounter + 1) & 0xF;
  int length = header.Length() + kNetHeaderSize;
  if (length >= kNetPacketSize) return false;
  if (scramble) {
    header.Mask();
    header.Write(packet);
  }
  const BYTE* copy = m_SendQueue.Push(this, packet, length);
  if (copy == nullptr) return false;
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
  if (m_nReassemblyStart + m_nReassemblyFill + count > kNetReassemblySize) {
    memmove(m_abReassembly, m_abReassembly + m_nReassemblyStart, static_cast<size_t>(m_nReassemblyFill));
    m_nReassemblyStart = 0;
  }
  memcpy(m_abReassembly + m_nReassemblyStart + m_nReassemblyFill, m_abRecvBuffer, static_cast<size_t>(count));
  m_nReassemblyFill += count;
  return true;
}

NetExtract NetStreamSocket::ExtractPacket(BYTE* packet, bool scramble) {
  NetLockGuard guard(m_Lock);
  ShortHeader word;
  return ExtractPacketLocked(packet, scramble, &word);
}

NetExtract NetStreamSocket::ExtractPacketLocked(BYTE* packet, bool scramble, ShortHeader* word) {
  if (packet == nullptr || m_nReassemblyFill < kNetHeaderSize) return NetExtract::kNone;
  const BYTE* held = m_abReassembly + m_nReassemblyStart;
  ShortHeader header = ShortHeader::Read(held);
  if (scramble) header.Mask();
  int payload = header.Length();
  if (payload == 0) {
    DiscardReceived();
    return NetExtract::kNone;
  }
  if (payload > kNetMaxReceivePayload) {
    DiscardReceived();
    return NetExtract::kBroken;
  }
  int length = payload + kNetHeaderSize;
  if (m_nReassemblyFill < length) return NetExtract::kNone;
  header.Write(packet);
  memcpy(packet + kNetHeaderSize, held + kNetHeaderSize, static_cast<size_t>(payload));
  *word = header;
  m_nReassemblyStart += length;
  m_nReassemblyFill -= length;
  if (m_nReassemblyFill <= 0) DiscardReceived();
  return NetExtract::kPacket;
}

bool NetStreamSocket::PrepareConnect() {
  NetLockGuard guard(m_Lock);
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
