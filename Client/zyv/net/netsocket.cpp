/*
 * Carries one TCP connection through connecting, overlapped receives and buffered sends. BindEvent
 * must come before PostReceive and SendBytes, because both overlapped records signal the event it
 * stores. SendBytes appends to the send buffer and IssueSend drains it; what the kernel leaves
 * over stays in flight until FinishSend takes it up and issues whatever gathered behind it. Failed
 * connects, posted receives and sends end in Close, which resets the state, while ReadWaiting only
 * reports the end of the stream and leaves closing to its caller.
 */
#include "net/netsocket.h"

#include <kzoutput.h>

#include <cstring>

NetSocket::NetSocket()
    : m_hSocket(INVALID_SOCKET),
      m_nEventIndex(0),
      m_bReceivePosted(false),
      m_bConnectPending(false),
      m_nSendIssued(0),
      m_nSendFill(0) {
  memset(&m_RecvOverlapped, 0, sizeof(m_RecvOverlapped));
  memset(&m_SendOverlapped, 0, sizeof(m_SendOverlapped));
  memset(m_abRecvBuffer, 0, sizeof(m_abRecvBuffer));
  memset(m_abSendBuffer, 0, sizeof(m_abSendBuffer));
  memset(&m_PeerAddress, 0, sizeof(m_PeerAddress));
}

NetSocket::~NetSocket() { Close(); }

bool NetSocket::IsOpen() {
  NetLockGuard guard(m_Lock);
  return m_hSocket != INVALID_SOCKET;
}

int NetSocket::GetEventIndex() {
  NetLockGuard guard(m_Lock);
  return m_nEventIndex;
}

bool NetSocket::CreateTcp() {
  NetLockGuard guard(m_Lock);
  m_hSocket = WSASocket(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_OVERLAPPED);
  if (m_hSocket == INVALID_SOCKET) return false;
  int one = 1;
  setsockopt(m_hSocket, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&one), sizeof(one));
  // Without socket buffers the overlapped operations work on this object's own buffers.
  int zero = 0;
  if (setsockopt(m_hSocket, SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&zero), sizeof(zero)) != 0 ||
      setsockopt(m_hSocket, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&zero), sizeof(zero)) != 0) {
    // Close takes m_Lock again while it is held here, which works because the section is
    // re-entrant.
    Close();
    return false;
  }
  return true;
}

void NetSocket::SetPeerAddress(const char* ip, WORD port) {
  m_PeerAddress.sin_family = AF_INET;
  m_PeerAddress.sin_addr.s_addr = inet_addr(ip);
  m_PeerAddress.sin_port = htons(port);
}

NetSocket::ConnectStart NetSocket::StartConnectTo(const char* ip, WORD port, WSAEVENT event) {
  NetLockGuard guard(m_Lock);
  SetPeerAddress(ip, port);
  // The event reports the end of the attempt; the socket is non-blocking from here on.
  if (WSAEventSelect(m_hSocket, event, FD_CONNECT) != 0) {
    Close();
    return kConnectFailed;
  }
  if (WSAConnect(m_hSocket, reinterpret_cast<const sockaddr*>(&m_PeerAddress), sizeof(m_PeerAddress), nullptr, nullptr,
                 nullptr, nullptr) == 0) {
    // The connection was made at once, so the event association is dropped and m_bConnectPending
    // stays false. The socket remains non-blocking.
    WSAEventSelect(m_hSocket, nullptr, 0);
    return kConnectUp;
  }
  // WSAEWOULDBLOCK is the normal answer of a non-blocking connect under way; other errors end the
  // attempt.
  if (WSAGetLastError() != WSAEWOULDBLOCK) {
    Close();
    return kConnectFailed;
  }
  m_bConnectPending = true;
  return kConnectPending;
}

bool NetSocket::ConnectTo(const char* ip, WORD port) {
  SOCKET handle;
  sockaddr_in address;
  {
    NetLockGuard guard(m_Lock);
    SetPeerAddress(ip, port);
    // The handle and address are copied out so that the connect below, which may block for long,
    // runs without the lock and other threads can still use or close this socket.
    handle = m_hSocket;
    address = m_PeerAddress;
  }
  if (WSAConnect(handle, reinterpret_cast<const sockaddr*>(&address), sizeof(address), nullptr, nullptr, nullptr,
                 nullptr) != 0 &&
      WSAGetLastError() != WSAEWOULDBLOCK) {
    Close();
    return false;
  }
  // Connected: from now on a send hands the kernel what it takes at once and never waits.
  u_long non_blocking = 1;
  if (ioctlsocket(handle, FIONBIO, &non_blocking) != 0) {
    Close();
    return false;
  }
  return true;
}

void NetSocket::BindEvent(int index, WSAEVENT event) {
  NetLockGuard guard(m_Lock);
  // Receive and send share one event, so a wake does not tell which of them completed; each side
  // has to check its own state.
  m_RecvOverlapped.hEvent = event;
  m_SendOverlapped.hEvent = event;
  m_nEventIndex = index;
}

bool NetSocket::PostReceive(bool* waiting) {
  NetLockGuard guard(m_Lock);
  if (m_hSocket == INVALID_SOCKET) return false;
  // The record is cleared for reuse but keeps its event, without which the completion would signal
  // nothing.
  WSAEVENT event = m_RecvOverlapped.hEvent;
  memset(&m_RecvOverlapped, 0, sizeof(m_RecvOverlapped));
  m_RecvOverlapped.hEvent = event;
  WSABUF buffer{kNetReceiveSize, reinterpret_cast<CHAR*>(m_abRecvBuffer)};
  DWORD received = 0;
  DWORD flags = 0;
  bool pending = false;
  if (WSARecv(m_hSocket, &buffer, 1, &received, &flags, &m_RecvOverlapped, nullptr) == SOCKET_ERROR) {
    int error = WSAGetLastError();
    if (error != WSA_IO_PENDING && error != WSAEWOULDBLOCK) {
      Close();
      return false;
    }
    pending = true;
  }
  if (waiting != nullptr) *waiting = pending;
  // Set for an immediate success as well as a pending receive: Winsock signals the event in both
  // cases, so the result is still there to be taken up.
  m_bReceivePosted = true;
  return true;
}

// `room` must be above 0, because a read of 0 bytes is taken as the peer's orderly close. `count`
// is written only when the receive call itself succeeds.
NetSocket::ReadResult NetSocket::ReadWaiting(BYTE* into, int room, int* count) {
  NetLockGuard guard(m_Lock);
  WSABUF buffer{static_cast<ULONG>(room), reinterpret_cast<CHAR*>(into)};
  DWORD received = 0;
  DWORD flags = 0;
  if (WSARecv(m_hSocket, &buffer, 1, &received, &flags, nullptr, nullptr) != 0) {
    return WSAGetLastError() == WSAEWOULDBLOCK ? kNothingWaits : kStreamEnded;
  }
  *count = static_cast<int>(received);
  return received == 0 ? kStreamEnded : kRead;
}

bool NetSocket::SendBytes(const BYTE* bytes, int length) {
  NetLockGuard guard(m_Lock);
  if (m_hSocket == INVALID_SOCKET) return false;
  // The fill includes bytes in flight. With 262000 of the 262144 bytes used, a send of 144 still
  // fits and one of 145 closes the socket.
  if (length > kSendBufferSize - m_nSendFill) {
    KZOutputLevelString(4, u"[NET] Send buffer full, connection reset.\n");
    Close();
    return false;
  }
  memcpy(m_abSendBuffer + m_nSendFill, bytes, static_cast<size_t>(length));
  m_nSendFill += length;
  // While a send is in flight, these bytes go out when it completes.
  if (m_nSendIssued > 0) return true;
  return IssueSend();
}

bool NetSocket::FinishSend(int index) {
  NetLockGuard guard(m_Lock);
  // The index differs when the socket was closed or bound to another event since the wake. With
  // nothing issued, the shared event fired for a receive or for a send that completed at once.
  if (m_nEventIndex != index || m_nSendIssued == 0) return true;
  DWORD count = 0;
  DWORD flags = 0;
  if (!WSAGetOverlappedResult(m_hSocket, &m_SendOverlapped, &count, FALSE, &flags)) {
    // The event fired for the receive while the send is still under way; its bytes must stay where
    // they are.
    if (WSAGetLastError() == WSA_IO_INCOMPLETE) return true;
    Close();
    return false;
  }
  // With 3000 bytes issued and 5000 filled, the 2000 that waited move to the front and go out
  // next. The ranges may overlap, hence memmove.
  m_nSendFill -= m_nSendIssued;
  memmove(m_abSendBuffer, m_abSendBuffer + m_nSendIssued, static_cast<size_t>(m_nSendFill));
  m_nSendIssued = 0;
  return m_nSendFill == 0 || IssueSend();
}

// Needs the lock held, bytes waiting and no send in flight, since it moves the buffer. If 5000
// bytes wait and the kernel takes 3000, the other 2000 move to the front and become the overlapped
// send.
bool NetSocket::IssueSend() {
  // Most sends fit the kernel's buffer whole: a plain send, no completion to take up.
  DWORD taken = 0;
  WSABUF now{static_cast<ULONG>(m_nSendFill), reinterpret_cast<CHAR*>(m_abSendBuffer)};
  if (WSASend(m_hSocket, &now, 1, &taken, 0, nullptr, nullptr) != 0) {
    if (WSAGetLastError() != WSAEWOULDBLOCK) {
      Close();
      return false;
    }
    // Nothing was taken, so the whole fill goes on to the overlapped send.
    taken = 0;
  }
  m_nSendFill -= static_cast<int>(taken);
  if (m_nSendFill == 0) return true;
  memmove(m_abSendBuffer, m_abSendBuffer + taken, static_cast<size_t>(m_nSendFill));
  // The rest goes out as an overlapped send, which the network thread takes up.
  WSAEVENT event = m_SendOverlapped.hEvent;
  memset(&m_SendOverlapped, 0, sizeof(m_SendOverlapped));
  m_SendOverlapped.hEvent = event;
  WSABUF buffer{static_cast<ULONG>(m_nSendFill), reinterpret_cast<CHAR*>(m_abSendBuffer)};
  DWORD sent = 0;
  // Completed at once: m_nSendIssued stays 0, so FinishSend ignores the event this send still
  // signals.
  if (WSASend(m_hSocket, &buffer, 1, &sent, 0, &m_SendOverlapped, nullptr) == 0) {
    m_nSendFill = 0;
    return true;
  }
  if (WSAGetLastError() != WSA_IO_PENDING) {
    Close();
    return false;
  }
  // From here SendBytes only appends behind these bytes, until FinishSend or Close clears the
  // count.
  m_nSendIssued = m_nSendFill;
  return true;
}

void NetSocket::Close() {
  NetLockGuard guard(m_Lock);
  if (m_hSocket != INVALID_SOCKET) {
    shutdown(m_hSocket, SD_BOTH);
    closesocket(m_hSocket);
  }
  m_hSocket = INVALID_SOCKET;
  // Index 0 matches no lent event, so a wake that arrives after the close finds nothing to finish.
  // The event itself is not given back here.
  m_nEventIndex = 0;
  m_bReceivePosted = false;
  m_bConnectPending = false;
  // Closing ended the send in flight: the kernel no longer reads the buffer.
  m_nSendIssued = 0;
  m_nSendFill = 0;
}
