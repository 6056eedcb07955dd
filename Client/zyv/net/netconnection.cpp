#include "net/netconnection.h"

#include <kzoutput.h>

NetConnection::NetConnection() : m_nConnected(0), m_nScramble(0), m_nDropped(0) {}

bool NetConnection::Connect(const char* ip, WORD port, int index, WSAEVENT event) {
  if (ip == nullptr || port == 0) return false;
  if (!PrepareConnect() || !CreateTcp() || !ConnectTo(ip, port)) return false;
  BindEvent(index, event);
  return true;
}

bool NetConnection::Start() {
  NetLockGuard guard(m_Lock);
  // Up before the first receive is posted, so a stream that ends at once is seen going
  // down and never left marked up.
  m_nConnected = 1;
  return PostReceive();
}

int NetConnection::Reset() {
  NetLockGuard guard(m_Lock);
  ReportDropped();
  Close();
  m_nScramble = 0;
  m_nConnected = 0;
  return 1;
}

bool NetConnection::PopPacket(int* id, BYTE* packet, int* length) {
  NetSocket* owner = nullptr;
  return m_RecvQueue.Pop(&owner, packet, length, id);
}

NetCompletion NetConnection::CompleteReceive(int index) {
  NetLockGuard guard(m_Lock);
  if (m_nEventIndex != index || !m_bReceivePosted) return NetCompletion::kIgnored;
  DWORD count = 0;
  DWORD flags = 0;
  if (!WSAGetOverlappedResult(m_hSocket, &m_RecvOverlapped, &count, FALSE, &flags)) {
    if (WSAGetLastError() == WSA_IO_INCOMPLETE) return NetCompletion::kIgnored;
    // The receive failed: the stream is gone, and the watchdogs must see it go down.
    Reset();
    return NetCompletion::kReset;
  }
  m_bReceivePosted = false;
  // 0 bytes: the server closed the connection.
  if (count == 0 || !OnReceive(static_cast<int>(count))) {
    Reset();
    return NetCompletion::kReset;
  }
  return NetCompletion::kServed;
}

NetCompletion NetConnection::CompleteSend(int index) {
  NetLockGuard guard(m_Lock);
  if (FinishSend(index)) return NetCompletion::kServed;
  Reset();
  return NetCompletion::kReset;
}

bool NetConnection::OnReceive(int count) {
  if (!QueueReceived(count)) {
    KZOutputLevelString(4, u"[NET] Broken stream, connection reset.\n");
    return false;
  }
  return PostReceive();
}

bool NetConnection::QueueReceived(int count) {
  if (!AppendReceived(count)) return false;
  bool scramble = m_nScramble != 0;
  BYTE packet[kNetPacketSize];
  NetExtract result;
  while ((result = ExtractPacket(packet, scramble)) == NetExtract::kPacket) {
    ShortHeader header = ShortHeader::Read(packet);
    if (m_RecvQueue.Push(this, packet, header.Length() + kNetHeaderSize, header.Id()) == nullptr) {
      ++m_nDropped;
    } else {
      ReportDropped();
    }
  }
  return result != NetExtract::kBroken;
}

void NetConnection::ReportDropped() {
  if (m_nDropped == 0) return;
  KZOutputLevelString(4, u"[NET] Receive queue full, %d messages dropped.\n", m_nDropped);
  m_nDropped = 0;
}
