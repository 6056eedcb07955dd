#include "net/netframework.h"

#include <kzmemory.h>
#include <kzoutput.h>

#include <cstring>
#include <new>

namespace {
NetFramework* g_pFramework = nullptr;
}

NetFramework::NetFramework() : m_IoThread(this), m_bSocketsStarted(false) {
  memset(m_aEndpoints, 0, sizeof(m_aEndpoints));
  memset(m_apEventTable, 0, sizeof(m_apEventTable));
  m_Peer.SetRelay(this);
  if (!m_IoThread.Start()) KZOutputLevelString(0, u"[NET] Cannot start the network thread.\n");
}

NetFramework::~NetFramework() {
  m_IoThread.Stop();
  // The last clean-up closes every socket still open.
  if (m_bSocketsStarted) WSACleanup();
}

int NetFramework::Startup() {
  if (m_bSocketsStarted) return 1;
  WSADATA data;
  m_bSocketsStarted = WSAStartup(MAKEWORD(2, 2), &data) == 0;
  return m_bSocketsStarted ? 1 : 0;
}

int NetFramework::LendEvent(NetConnection* connection, const char* ip, const WORD* port) {
  if (ip == nullptr || port == nullptr || *port == 0) {
    ResetConnection(connection);
    return 0;
  }
  int index = m_IoThread.AcquireEvent();
  if (index == 0) {
    KZOutputLevelString(0, u"[NET] No free socket event for a new connection.\n");
    ResetConnection(connection);
  }
  return index;
}

void NetFramework::Register(NetConnection* connection, int index) {
  NetLockGuard guard(m_TableLock);
  m_apEventTable[index] = connection;
}

int NetFramework::ConnectServer(NetConnection* connection, const char* ip, const WORD* port) {
  if (connection == nullptr) return 0;
  int index = LendEvent(connection, ip, port);
  if (index == 0) return 0;
  if (!connection->Connect(ip, *port, index, m_IoThread.GetEvent(index))) {
    m_IoThread.ReleaseEvent(index);
    ResetConnection(connection);
    return 0;
  }
  // Registered before the first receive is posted, so its completion always finds the
  // connection in the table.
  Register(connection, index);
  if (!connection->Start()) {
    ResetConnection(connection);
    return 0;
  }
  return 1;
}

int NetFramework::StartConnectServer(NetConnection* connection, const char* ip, const WORD* port) {
  if (connection == nullptr) return 0;
  int index = LendEvent(connection, ip, port);
  if (index == 0) return 0;
  WSAEVENT event = m_IoThread.GetEvent(index);
  if (!connection->OpenForConnect(index, event)) {
    m_IoThread.ReleaseEvent(index);
    ResetConnection(connection);
    return 0;
  }
  // Bound, then registered, then started: the end of the attempt may be reported before
  // the start returns, and the network thread, unregistering this connection after its
  // older socket failed, keeps the entry of the event the connection is bound to.
  Register(connection, index);
  NetSocket::ConnectStart start = connection->StartConnect(ip, *port, event);
  if (start == NetSocket::kConnectFailed || (start == NetSocket::kConnectUp && !connection->Start())) {
    ResetConnection(connection);
    return 0;
  }
  return 1;
}

int NetFramework::DisconnectServer(NetConnection* connection) {
  if (connection != nullptr) ResetConnection(connection);
  return 1;
}

int NetFramework::SendLogin(BYTE* packet) { return Send(&m_aConnections[NET_LOGIN], packet, false); }

int NetFramework::SendGame(BYTE* packet) {
  NetConnection* game = &m_aConnections[NET_GAME];
  if (game->m_nConnected == 0) return 0;
  return Send(game, packet, true);
}

int NetFramework::SendRelay(BYTE* packet) { return Send(&m_aConnections[NET_RELAY], packet, false); }

int NetFramework::SendMessenger(BYTE* packet) { return Send(&m_aConnections[NET_MESSENGER], packet, false); }

void NetFramework::ServeEvent(int index) {
  NetConnection* connection = FindConnection(index);
  if (connection == nullptr) return;
  // Receives and sends of a connection share its event: either may have completed.
  if (connection->CompleteConnect(index) == NetCompletion::kReset ||
      connection->CompleteReceives(index, NetConnection::kReadsPerWake) == NetCompletion::kReset ||
      connection->CompleteSend(index) == NetCompletion::kReset || connection->GetEventIndex() != index) {
    // Reset here, or by the main thread while it read on a paused connection.
    Unregister(connection);
  }
}

int NetFramework::Send(NetConnection* connection, BYTE* packet, bool scramble) {
  if (connection->SendPacket(packet, scramble)) {
    connection->DropSentCopy();
    return 1;
  }
  // A send error has closed the socket: the connection goes down, so the watchdogs see it.
  if (connection->m_nConnected != 0 && !connection->IsOpen()) ResetConnection(connection);
  return 0;
}

void NetFramework::ResetConnection(NetConnection* connection) {
  connection->Reset();
  Unregister(connection);
}

void NetFramework::Unregister(NetConnection* connection) {
  NetLockGuard guard(m_TableLock);
  // An entry for the event the connection is bound to now belongs to a newer connect of
  // it (made by the main thread while the network thread was resetting the old one).
  int bound = connection->GetEventIndex();
  for (int index = 1; index < NetIoThread::kEventCount; ++index) {
    if (m_apEventTable[index] != connection || index == bound) continue;
    m_apEventTable[index] = nullptr;
    m_IoThread.ReleaseEvent(index);
  }
}

NetConnection* NetFramework::FindConnection(int index) {
  NetLockGuard guard(m_TableLock);
  return m_apEventTable[index];
}

NetFramework* GetFramework() {
  if (g_pFramework != nullptr) return g_pFramework;
  static_assert(alignof(NetFramework) <= 16, "KZMalloc blocks are 16-byte aligned");
  void* memory = KZ_MALLOC(1, sizeof(NetFramework));
  if (memory == nullptr) return nullptr;
  auto* framework = new (memory) NetFramework();
  if (!framework->IsRunning()) {
    framework->~NetFramework();
    KZFree(memory);
    return nullptr;
  }
  g_pFramework = framework;
  return g_pFramework;
}

void DestroyFramework() {
  if (g_pFramework == nullptr) return;
  g_pFramework->~NetFramework();
  KZFree(g_pFramework);
  g_pFramework = nullptr;
}
